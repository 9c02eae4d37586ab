#pragma once
// The buffer manager: sub-buffers in groups, packed into shared root buffers.
//
// CreateBuffer places a sub-buffer in the first root of its group that can hold it (same caps,
// same element layout, within the root's byte limit), growing that root to exactly the needed
// size; otherwise it makes a new root. Roots are created without API storage, so growing is
// bookkeeping until AllocateGroupResources creates each root once at its final size. The
// manager owns every root; each root owns its sub-buffers.

#include <cstdint>

#include "Vekt-Render/Interface/IBuffer.h"

namespace vekt {

class IBufferManager {
public:
    // Destroys every root with its sub-buffers.
    virtual ~IBufferManager() = default;

    // A sub-buffer of `count` elements in group `groupID`, returned through `buffer`. Caps with
    // kDynamic need a root of their own (CreateRootBuffer); kRootGroupID is reserved. Results:
    // kOK, kOutOfMemory, kOutOfVideoMemory (an allocated root could not grow).
    virtual EResult CreateBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                                 std::uint32_t groupID, IBuffer** buffer) = 0;
    // Deletes a sub-buffer; the later ones of its root move down to close the gap. With
    // `compact`, the root shrinks to what it holds and is destroyed when it holds nothing.
    // kNotFound when no root holds it.
    virtual EResult DeleteBuffer(IBuffer* buffer, bool compact) = 0;

    // A root of its own (group kRootGroupID); the only way to get a kDynamic buffer.
    virtual EResult CreateRootBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                                     IBuffer** root) = 0;
    // Destroys a root made by CreateRootBuffer or CreateBuffer; kNotFound when not held here.
    virtual EResult DeleteRootBuffer(IBuffer* root) = 0;

    // Creates the API storage of every root of the group that has none. On the first failure
    // the whole group is released again and that failure's code returned.
    virtual EResult AllocateGroupResources(std::uint32_t groupID) = 0;
    virtual void ReleaseGroupResources(std::uint32_t groupID) = 0;
    // Destroys every root of the group with its sub-buffers.
    virtual void DeleteGroupBuffers(std::uint32_t groupID) = 0;
};

}  // namespace vekt
