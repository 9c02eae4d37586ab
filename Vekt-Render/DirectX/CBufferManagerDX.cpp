#include "Vekt-Render/DirectX/CBufferManagerDX.h"

#include <new>

#include "Vekt-Render/DirectX/CIndexBufferDX.h"
#include "Vekt-Render/DirectX/CVertexBufferDX.h"

namespace vekt {

namespace {

template <class Root>
CBuffer* NewRoot(IDirect3DDevice9* device, BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                 bool forSubBuffers) {
    SMeshDataStruct layout = dataStruct;
    std::uint32_t rootCount = count;
    if (forSubBuffers) Root::GeneraliseSpec(caps, dataStruct, count, &layout, &rootCount);
    try {
        return new Root(device, caps, layout, rootCount);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

CBufferManagerDX::CBufferManagerDX(IDirect3DDevice9* device) : device_(device) {
    VEKT_GUARD("vekt::CBufferManagerDX::CBufferManagerDX", [&] {
        if (device == nullptr) VEKT_FATAL("Invalid Direct3D device");
    });
}

CBuffer* CBufferManagerDX::NewRootBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                                         bool forSubBuffers) {
    return VEKT_GUARD("vekt::CBufferManagerDX::NewRootBuffer", [&] {
        const bool indices = !dataStruct.empty() && dataStruct[0].usage == kIndex;
        return indices ? NewRoot<CIndexBufferDX>(device_, caps, dataStruct, count, forSubBuffers)
                       : NewRoot<CVertexBufferDX>(device_, caps, dataStruct, count, forSubBuffers);
    });
}

}  // namespace vekt
