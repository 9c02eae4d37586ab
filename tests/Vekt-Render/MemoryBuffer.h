#pragma once
// A root buffer kept in system memory, and a buffer manager that makes such roots: the generic
// sub-allocation tested without a graphics device.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CBufferManager.h"

namespace test_buffers {

using namespace vekt;

struct SDataSourceCall {
    std::uint32_t stream;
    std::uint32_t stride;
    std::uint32_t byteOffset;
};

class CMemoryBuffer : public CBuffer {
public:
    CMemoryBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count, std::uint32_t byteLimit)
        : CBuffer(caps, dataStruct, count), byteLimit_(byteLimit) {}

    bool IsAllocated() const override { return allocated_; }
    EResult AllocateResources() override {
        if (failAllocation) return kOutOfVideoMemory;
        storage_.assign(std::size_t(GetNumElements()) * GetElementSize(), 0xCD);
        allocated_ = true;
        ++allocations;
        return kOK;
    }
    EResult ReleaseResources() override {
        storage_.clear();
        allocated_ = false;
        return kOK;
    }
    void* Lock(std::uint32_t first, std::uint32_t count) override {
        if (!allocated_) VEKT_FATAL("Cannot lock unallocated buffer");
        if (first >= GetNumElements()) VEKT_FATAL("Invalid first element parameter");
        if (std::uint64_t(first) + count > GetNumElements()) VEKT_FATAL("Invalid number of elements parameter");
        lastLockFirst = first;
        lastLockCount = count;
        return storage_.data() + std::size_t(first) * GetElementSize();
    }
    const void* ReadLock(std::uint32_t first, std::uint32_t count) override { return Lock(first, count); }
    EResult Unlock() override { return kOK; }
    void UseAsDataSource(std::uint32_t stream, std::uint32_t stride, std::uint32_t byteOffset) override {
        lastDataSource = {stream, stride, byteOffset};
    }
    bool CanHoldSubBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count) const override {
        if (MeshDataStructSize(dataStruct) != GetElementSize()) return false;
        const std::uint64_t room = GetNumElements() - GetUsedElements();
        if (room < count && (std::uint64_t(count) + GetUsedElements()) * GetElementSize() > byteLimit_) return false;
        return caps == GetCaps();
    }

    const std::vector<std::uint8_t>& Storage() const { return storage_; }

    bool failAllocation = false;
    int allocations = 0;
    std::uint32_t lastLockFirst = 0;
    std::uint32_t lastLockCount = 0;
    SDataSourceCall lastDataSource{};

private:
    std::uint32_t byteLimit_;
    bool allocated_ = false;
    std::vector<std::uint8_t> storage_;
};

class CMemoryBufferManager : public CBufferManager {
public:
    explicit CMemoryBufferManager(std::uint32_t byteLimit) : byteLimit_(byteLimit) {}

    CBuffer* NewRootBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count, bool) override {
        return new CMemoryBuffer(caps, dataStruct, count, byteLimit_);
    }

private:
    std::uint32_t byteLimit_;
};

inline CMemoryBuffer& RootOf(IBuffer* buffer) { return *dynamic_cast<CMemoryBuffer*>(buffer->GetRootBuffer()); }

// Fills a sub-buffer's elements with `value` bytes through its own lock.
inline void Fill(IBuffer* buffer, std::uint8_t value) {
    std::memset(buffer->Lock(0, buffer->GetNumElements()), value,
                std::size_t(buffer->GetNumElements()) * buffer->GetElementSize());
    buffer->Unlock();
}

}  // namespace test_buffers
