#pragma once
// The generic buffer: a sub-buffer of a root, and the base of the API root buffers, which
// carries the sub-allocation shared by every kind of root (packing, deletion with moving
// contents, resizing).

#include <cstdint>
#include <memory>
#include <vector>

#include "Vekt-Render/Interface/IBuffer.h"

namespace vekt {

class CBuffer : public IBuffer {
public:
    // A root of `count` elements without sub-buffers.
    CBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count);
    // A sub-buffer of `parent` starting at `firstElement` (in its own elements).
    CBuffer(CBuffer* parent, std::uint32_t firstElement, const SMeshDataStruct& dataStruct, std::uint32_t count);
    ~CBuffer() override;
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    BufferCaps GetCaps() const override { return caps_; }
    const SMeshDataStruct& GetDataStruct() const override { return dataStruct_; }
    std::uint32_t GetElementSize() const override { return elementSize_; }
    std::uint32_t GetNumElements() const override { return numElements_; }
    IBuffer* GetRootBuffer() override;
    std::uint32_t GetRootOffset() const override { return rootOffset_; }

    bool IsAllocated() const override;
    EResult AllocateResources() override;
    EResult ReleaseResources() override;
    void* Lock(std::uint32_t first, std::uint32_t count) override;
    const void* ReadLock(std::uint32_t first, std::uint32_t count) override;
    EResult Unlock() override;
    void* DynamicWriteLock(std::uint32_t count, bool discardAllowed) override;
    void DynamicUnlock(std::uint32_t countUsed) override;
    void UseAsDataSource(std::uint32_t stream, std::uint32_t stride, std::uint32_t byteOffset) override;

    virtual bool CanHoldSubBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count) const;

    EResult AddSubBuffer(const SMeshDataStruct& dataStruct, std::uint32_t count, IBuffer** buffer, bool growingAllowed);
    EResult DeleteSubBuffer(IBuffer* buffer, bool compact);
    EResult Compact();
    EResult Resize(std::uint32_t newCount);

    bool HoldsSubBuffer(const IBuffer* buffer) const;
    std::size_t GetNumSubBuffers() const { return subBuffers_.size(); }
    std::uint32_t GetUsedElements() const { return used_; }
    std::uint32_t GetFirstElement() const { return firstElement_; }
    CBuffer* GetParent() const { return parent_; }

private:
    CBuffer* RequireParent(const char* messageForRoots) const;
    void MoveTo(std::uint32_t firstElement);
    void ShiftRootOffset(std::int64_t change);
    void CloseGap(std::size_t index, std::uint32_t gapStart);
    EResult Reallocate(std::uint32_t newCount);

    BufferCaps caps_;
    SMeshDataStruct dataStruct_;
    std::uint32_t elementSize_;
    std::uint32_t numElements_;
    CBuffer* parent_ = nullptr;
    std::uint32_t firstElement_ = 0;
    std::uint32_t rootOffset_ = 0;
    std::vector<std::unique_ptr<CBuffer>> subBuffers_;  // in order of position
    std::uint32_t used_ = 0;                             // end of the last sub-buffer
};

}  // namespace vekt
