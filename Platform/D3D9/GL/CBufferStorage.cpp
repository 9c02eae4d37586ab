#include "Platform/D3D9/GL/CBufferStorage.h"

#include <algorithm>
#include <new>

namespace d3d9 {

HRESULT CBufferStorage::Create(UINT size, DWORD usage) {
    try {
        bytes_.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    dynamic_ = (usage & D3DUSAGE_DYNAMIC) != 0;
    while (glGetError() != GL_NO_ERROR) {}
    glGenBuffers(1, &buffer_);
    // A buffer target that no vertex array or draw depends on, so uploads disturb nothing.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    glBufferData(GL_COPY_WRITE_BUFFER, size, bytes_.data(), dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (glGetError() == GL_OUT_OF_MEMORY) return D3DERR_OUTOFVIDEOMEMORY;
    return D3D_OK;
}

void CBufferStorage::Destroy() {
    if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
}

HRESULT CBufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (offset > Size() || size > Size() - offset) return D3DERR_INVALIDCALL;
    if (size == 0) size = Size() - offset;
    if ((flags & D3DLOCK_READONLY) == 0) {
        dirtyBegin_ = locks_ == 0 && dirtyBegin_ == dirtyEnd_ ? offset : std::min(dirtyBegin_, offset);
        dirtyEnd_ = std::max(dirtyEnd_, offset + size);
        // Discarding is a promise about dynamic buffers only, as in Direct3D.
        if ((flags & D3DLOCK_DISCARD) != 0 && dynamic_) discard_ = true;
    }
    ++locks_;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT CBufferStorage::Unlock() {
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    if (--locks_ != 0 || dirtyBegin_ == dirtyEnd_) return D3D_OK;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    if (discard_) {
        // Fresh storage, so the GPU need not wait for draws still reading the old one.
        glBufferData(GL_COPY_WRITE_BUFFER, Size(), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_COPY_WRITE_BUFFER, dirtyBegin_, dirtyEnd_ - dirtyBegin_, bytes_.data() + dirtyBegin_);
    dirtyBegin_ = dirtyEnd_ = 0;
    discard_ = false;
    ++generation_;
    return D3D_OK;
}

}  // namespace d3d9
