#include "Vekt-Render/CBufferManager.h"

#include <algorithm>

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

CBufferManager::~CBufferManager() = default;

CBuffer* CBufferManager::FindRootFor(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                                     std::uint32_t groupID) const {
    for (const SRootEntry& entry : roots_) {
        if (entry.groupID == groupID && entry.root->CanHoldSubBuffer(caps, dataStruct, count)) return entry.root.get();
    }
    return nullptr;
}

EResult CBufferManager::CreateBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                                     std::uint32_t groupID, IBuffer** buffer) {
    return VEKT_GUARD("vekt::CBufferManager::CreateBuffer", [&] {
        if (buffer == nullptr) VEKT_FATAL("Invalid parameter");
        if (groupID == kRootGroupID) VEKT_FATAL("Reserved group ID");
        if ((caps & kDynamic) != 0) VEKT_FATAL("Must use a root buffer for kDynamic caps");
        CBuffer* root = FindRootFor(caps, dataStruct, count, groupID);
        if (root != nullptr) return root->AddSubBuffer(dataStruct, count, buffer, true);
        root = NewRootBuffer(caps, dataStruct, count, true);
        if (root == nullptr) return kOutOfMemory;
        roots_.push_back({std::unique_ptr<CBuffer>(root), groupID});
        // A new root that cannot take its first sub-buffer is not kept empty.
        EResult result = kOK;
        try {
            result = root->AddSubBuffer(dataStruct, count, buffer, true);
        } catch (...) {
            roots_.pop_back();
            throw;
        }
        if (result != kOK) roots_.pop_back();
        return result;
    });
}

EResult CBufferManager::DeleteBuffer(IBuffer* buffer, bool compact) {
    return VEKT_GUARD("vekt::CBufferManager::DeleteBuffer", [&] {
        for (auto entry = roots_.begin(); entry != roots_.end(); ++entry) {
            CBuffer& root = *entry->root;
            if (!root.HoldsSubBuffer(buffer)) continue;
            // A root about to be emptied and destroyed is not shrunk first.
            const bool emptied = compact && root.GetNumSubBuffers() == 1;
            const EResult result = root.DeleteSubBuffer(buffer, compact && !emptied);
            if (emptied) roots_.erase(entry);
            return result;
        }
        return kNotFound;
    });
}

EResult CBufferManager::CreateRootBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                                         IBuffer** root) {
    return VEKT_GUARD("vekt::CBufferManager::CreateRootBuffer", [&] {
        if (root == nullptr) VEKT_FATAL("Invalid parameter");
        CBuffer* made = NewRootBuffer(caps, dataStruct, count, false);
        *root = made;
        if (made == nullptr) return kOutOfMemory;
        roots_.push_back({std::unique_ptr<CBuffer>(made), kRootGroupID});
        return kOK;
    });
}

EResult CBufferManager::DeleteRootBuffer(IBuffer* root) {
    return VEKT_GUARD("vekt::CBufferManager::DeleteRootBuffer", [&] {
        const auto entry =
            std::find_if(roots_.begin(), roots_.end(), [&](const SRootEntry& e) { return e.root.get() == root; });
        if (entry == roots_.end()) return kNotFound;
        roots_.erase(entry);
        return kOK;
    });
}

EResult CBufferManager::AllocateGroupResources(std::uint32_t groupID) {
    return VEKT_GUARD("vekt::CBufferManager::AllocateGroupResources", [&] {
        for (SRootEntry& entry : roots_) {
            if (entry.groupID != groupID || entry.root->IsAllocated()) continue;
            EResult result = kOK;
            // A group is allocated whole or not at all, whether a root refuses or throws.
            try {
                result = entry.root->AllocateResources();
            } catch (...) {
                ReleaseGroupResources(groupID);
                throw;
            }
            if (result != kOK) {
                ReleaseGroupResources(groupID);
                return result;
            }
        }
        return kOK;
    });
}

void CBufferManager::ReleaseGroupResources(std::uint32_t groupID) {
    VEKT_GUARD("vekt::CBufferManager::ReleaseGroupResources", [&] {
        for (SRootEntry& entry : roots_) {
            if (entry.groupID == groupID && entry.root->IsAllocated()) entry.root->ReleaseResources();
        }
    });
}

void CBufferManager::DeleteGroupBuffers(std::uint32_t groupID) {
    VEKT_GUARD("vekt::CBufferManager::DeleteGroupBuffers", [&] {
        std::erase_if(roots_, [&](const SRootEntry& entry) { return entry.groupID == groupID; });
    });
}

}  // namespace vekt
