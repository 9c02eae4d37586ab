#pragma once
// The storage behind a vertex or index buffer: a CPU copy that Lock hands out and a GL buffer
// that Unlock brings up to date with the bytes written.

#include <epoxy/gl.h>

#include <vector>

#include "Platform/D3D9/D3D9Types.h"

namespace d3d9 {

class CBufferStorage {
public:
    CBufferStorage() = default;
    CBufferStorage(const CBufferStorage&) = delete;
    CBufferStorage& operator=(const CBufferStorage&) = delete;

    // E_OUTOFMEMORY when the CPU copy cannot be had, D3DERR_OUTOFVIDEOMEMORY when the GL one.
    HRESULT Create(UINT size, DWORD usage);
    void Destroy();

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

    GLuint Buffer() const { return buffer_; }
    UINT Size() const { return static_cast<UINT>(bytes_.size()); }
    const BYTE* Bytes() const { return bytes_.data(); }
    // Changes whenever new contents reach the GPU.
    std::uint64_t Generation() const { return generation_; }

private:
    std::vector<BYTE> bytes_;
    GLuint buffer_ = 0;
    bool dynamic_ = false;
    UINT locks_ = 0;
    UINT dirtyBegin_ = 0;
    UINT dirtyEnd_ = 0;
    bool discard_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace d3d9
