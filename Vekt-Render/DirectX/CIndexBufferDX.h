#pragma once
// A Direct3D 9 index buffer as a root buffer: 16-bit indices for kUShort1 data, 32-bit ones for
// kUInt. A root takes sub-buffers of its own index type, up to 1 MiB.

#include "Vekt-Render/DirectX/CRootBufferDX.h"

namespace vekt {

struct SIndexBufferKind {
    using ApiBuffer = IDirect3DIndexBuffer9;
    static constexpr const char* kFile = "Vekt-Render/DirectX/CIndexBufferDX.cpp";
    static constexpr const char* kConstructorName = "vekt::CIndexBufferDX::CIndexBufferDX";
    static constexpr const char* kAllocateName = "vekt::CIndexBufferDX::AllocateResources";
    static constexpr const char* kReleaseName = "vekt::CIndexBufferDX::ReleaseResources";
    static constexpr const char* kLockName = "vekt::CIndexBufferDX::Lock";
    static constexpr const char* kReadLockName = "vekt::CIndexBufferDX::ReadLock";
    static constexpr const char* kUnlockName = "vekt::CIndexBufferDX::Unlock";
    static constexpr const char* kDynamicWriteLockName = "vekt::CIndexBufferDX::DynamicWriteLock";
    static constexpr const char* kDynamicUnlockName = "vekt::CIndexBufferDX::DynamicUnlock";
    static constexpr const char* kCreateFailure = "Invalid call to CreateIndexBuffer";
    static constexpr const char* kReferenceOnRelease = "D3D index buffer has reference on destruction";
    static constexpr const char* kLockFailure = "Failure locking index buffer";
    static constexpr const char* kUnlockFailure = "Failure unlocking index buffer";
};

class CIndexBufferDX : public CRootBufferDX<SIndexBufferKind> {
public:
    // Bytes a root for sub-buffers may grow to.
    static constexpr std::uint64_t kMaxSharedBytes = 0x100000;

    CIndexBufferDX(IDirect3DDevice9* device, BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count);

    // Index roots keep the layout they are given.
    static void GeneraliseSpec(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                               SMeshDataStruct* generalStruct, std::uint32_t* generalCount);

    bool CanHoldSubBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count) const override;
    // Binds the buffer as the current indices; the stride must be one element.
    void UseAsDataSource(std::uint32_t stream, std::uint32_t stride, std::uint32_t byteOffset) override;

protected:
    HRESULT CreateApiBuffer(UINT length, DWORD usage, D3DPOOL pool, IDirect3DIndexBuffer9** buffer) override;
};

}  // namespace vekt
