#pragma once
// Vertex and index buffers. A root buffer is a real graphics-API buffer; a sub-buffer is a
// contiguous range of elements inside a root, with its own element layout. Callers get
// sub-buffers from the buffer manager (IBufferManager.h), which packs the sub-buffers of one
// group into shared roots and allocates or releases a group's API storage in one call.
//
// Every element is described by a mesh data struct; its size in bytes is the element size. All
// positions and counts are in elements of the buffer they are given to unless bytes are named.
// Misuse (bad positions, locking unallocated storage, dynamic locks on sub-buffers or static
// buffers) throws CFatalException; lack of memory or room is returned as a result code.

#include <cstdint>

#include "Vekt-Common/Interface/Result.h"
#include "Vekt-Render/Interface/MeshData.h"

namespace vekt {

// Buffer caps: a bit set. A sub-buffer always has its root's caps.
using BufferCaps = std::uint32_t;
constexpr BufferCaps kStatic = 0;
constexpr BufferCaps kDynamic = 1;    // dynamic API usage in the default pool; takes dynamic locks
constexpr BufferCaps kWriteOnly = 2;  // write-only API usage

// Group IDs tie buffers (and textures and meshes) together for sharing and for allocating and
// releasing device memory as a group; this one is reserved for roots made by CreateRootBuffer.
constexpr std::uint32_t kRootGroupID = 0xFFFFFFFFu;

// A stride that means "the buffer's own element size".
constexpr std::uint32_t kDefaultStride = 0x7FFFFFFFu;

class IBuffer {
public:
    // Destroys the buffer's own sub-buffers; a root releases its API storage first.
    virtual ~IBuffer() = default;

    virtual BufferCaps GetCaps() const = 0;
    virtual const SMeshDataStruct& GetDataStruct() const = 0;
    // Bytes per element.
    virtual std::uint32_t GetElementSize() const = 0;
    // Capacity in elements.
    virtual std::uint32_t GetNumElements() const = 0;
    // The root that holds this buffer's storage: itself for a root.
    virtual IBuffer* GetRootBuffer() = 0;
    // Position of the first element within the root (0 for a root); draw calls start there.
    virtual std::uint32_t GetRootOffset() const = 0;

    // Whether API storage exists. A sub-buffer is allocated exactly when its root is.
    virtual bool IsAllocated() const = 0;
    // Creates the API storage: kOK, kOutOfMemory or kOutOfVideoMemory.
    virtual EResult AllocateResources() = 0;
    virtual EResult ReleaseResources() = 0;

    // Locks `count` elements from `first` for writing (count 0: to the end of the root) and
    // returns the first byte. A sub-buffer's positions are relative to its own start and are
    // not checked against its own size.
    virtual void* Lock(std::uint32_t first, std::uint32_t count) = 0;
    // The same for reading only.
    virtual const void* ReadLock(std::uint32_t first, std::uint32_t count) = 0;
    virtual EResult Unlock() = 0;

    // Dynamic roots only: room for `count` elements after what was written since the last
    // restart, without disturbing data in use; when it does not fit, null unless
    // `discardAllowed`, which restarts at element 0 on fresh storage.
    virtual void* DynamicWriteLock(std::uint32_t count, bool discardAllowed) = 0;
    // Ends a dynamic lock; the next one starts after the `countUsed` elements written.
    virtual void DynamicUnlock(std::uint32_t countUsed) = 0;

    // Binds the buffer for drawing: a vertex buffer as the data of `stream` with `stride` bytes
    // per vertex (kDefaultStride: its element size), an index buffer as the current indices.
    virtual void UseAsDataSource(std::uint32_t stream, std::uint32_t stride, std::uint32_t byteOffset) = 0;
};

}  // namespace vekt
