#pragma once
// A Direct3D 9 vertex buffer as a root buffer. Its vertex declaration and flexible-vertex-format
// code come from its data struct; a root made for sub-buffers has a generic layout of 4-byte
// words and takes sub-buffers of its own element size, up to 4 MiB.

#include "Vekt-Render/DirectX/CRootBufferDX.h"

namespace vekt {

struct SVertexBufferKind {
    using ApiBuffer = IDirect3DVertexBuffer9;
    static constexpr const char* kFile = "Vekt-Render/DirectX/CVertexBufferDX.cpp";
    static constexpr const char* kConstructorName = "vekt::CVertexBufferDX::CVertexBufferDX";
    static constexpr const char* kAllocateName = "vekt::CVertexBufferDX::AllocateResources";
    static constexpr const char* kReleaseName = "vekt::CVertexBufferDX::ReleaseResources";
    static constexpr const char* kLockName = "vekt::CVertexBufferDX::Lock";
    static constexpr const char* kReadLockName = "vekt::CVertexBufferDX::ReadLock";
    static constexpr const char* kUnlockName = "vekt::CVertexBufferDX::Unlock";
    static constexpr const char* kDynamicWriteLockName = "vekt::CVertexBufferDX::DynamicWriteLock";
    static constexpr const char* kDynamicUnlockName = "vekt::CVertexBufferDX::DynamicUnlock";
    static constexpr const char* kCreateFailure = "Invalid call to CreateVertexBuffer";
    static constexpr const char* kReferenceOnRelease = "D3D vertex buffer has reference on destruction";
    static constexpr const char* kLockFailure = "Failure locking vertex buffer";
    static constexpr const char* kUnlockFailure = "Failure unlocking vertex buffer";
};

class CVertexBufferDX : public CRootBufferDX<SVertexBufferKind> {
public:
    // Bytes a root for sub-buffers may grow to.
    static constexpr std::uint64_t kMaxSharedBytes = 0x400000;

    CVertexBufferDX(IDirect3DDevice9* device, BufferCaps caps, const SMeshDataStruct& dataStruct,
                    std::uint32_t count);

    // The layout of a root for sub-buffers: as many generic 4-byte words as fit in one element.
    static void GeneraliseSpec(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                               SMeshDataStruct* generalStruct, std::uint32_t* generalCount);

    bool CanHoldSubBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count) const override;
    // Binds the whole buffer as the data of `stream`; sub-buffer positions reach the draw call
    // through their root offset, so the byte offset is not passed on.
    void UseAsDataSource(std::uint32_t stream, std::uint32_t stride, std::uint32_t byteOffset) override;

    // Null when the data struct has no vertex declaration.
    IDirect3DVertexDeclaration9* GetVertexDeclaration() const { return declaration_.Get(); }
    // 0 when the data struct has no flexible-vertex-format code.
    DWORD GetFVF() const { return fvf_; }

protected:
    HRESULT CreateApiBuffer(UINT length, DWORD usage, D3DPOOL pool, IDirect3DVertexBuffer9** buffer) override;

private:
    D3DVERTEXELEMENT9 elements_[MAXD3DDECLLENGTH + 1] = {};
    d3d9::CComRef<IDirect3DVertexDeclaration9> declaration_;
    DWORD fvf_ = 0;
};

}  // namespace vekt
