#pragma once
// Group bookkeeping of the buffer manager; the API manager derives from it and makes the roots.

#include <cstdint>
#include <memory>
#include <vector>

#include "Vekt-Render/CBuffer.h"
#include "Vekt-Render/Interface/IBufferManager.h"

namespace vekt {

class CBufferManager : public IBufferManager {
public:
    CBufferManager() = default;
    ~CBufferManager() override;
    CBufferManager(const CBufferManager&) = delete;
    CBufferManager& operator=(const CBufferManager&) = delete;

    EResult CreateBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count, std::uint32_t groupID,
                         IBuffer** buffer) override;
    EResult DeleteBuffer(IBuffer* buffer, bool compact) override;
    EResult CreateRootBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                             IBuffer** root) override;
    EResult DeleteRootBuffer(IBuffer* root) override;
    EResult AllocateGroupResources(std::uint32_t groupID) override;
    void ReleaseGroupResources(std::uint32_t groupID) override;
    void DeleteGroupBuffers(std::uint32_t groupID) override;

    // A new root without storage, or null when memory runs out. A root for sub-buffers gets the
    // general layout its kind packs sub-buffers under.
    virtual CBuffer* NewRootBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                                   bool forSubBuffers) = 0;

    std::size_t GetNumRootBuffers() const { return roots_.size(); }

private:
    struct SRootEntry {
        std::unique_ptr<CBuffer> root;
        std::uint32_t groupID;
    };

    CBuffer* FindRootFor(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                         std::uint32_t groupID) const;

    std::vector<SRootEntry> roots_;  // in order of creation
};

}  // namespace vekt
