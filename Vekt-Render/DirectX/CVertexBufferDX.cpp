#include "Vekt-Render/DirectX/CVertexBufferDX.h"

#include "Vekt-Render/DirectX/DXUtility.h"

namespace vekt {

CVertexBufferDX::CVertexBufferDX(IDirect3DDevice9* device, BufferCaps caps, const SMeshDataStruct& dataStruct,
                                 std::uint32_t count)
    : CRootBufferDX(device, caps, dataStruct, count) {
    VEKT_GUARD("vekt::CVertexBufferDX::CVertexBufferDX", [&] {
        // Without a declaration (the device refused one) the buffer is still made.
        if (VertexDeclFromDataStruct(GetDataStruct(), elements_))
            device->CreateVertexDeclaration(elements_, declaration_.Out());
        fvf_ = FVFFromDataStruct(GetDataStruct());
    });
}

void CVertexBufferDX::GeneraliseSpec(BufferCaps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                                     SMeshDataStruct* generalStruct, std::uint32_t* generalCount) {
    VEKT_GUARD("vekt::CVertexBufferDX::GeneraliseSpec", [&] {
        if (generalStruct == nullptr || generalCount == nullptr) VEKT_FATAL("Invalid parameter");
        generalStruct->assign(MeshDataStructSize(dataStruct) / 4, SMeshDataType{kInt, kGeneric});
        *generalCount = count;
    });
}

bool CVertexBufferDX::CanHoldSubBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct,
                                       std::uint32_t count) const {
    return VEKT_GUARD("vekt::CVertexBufferDX::CanHoldSubBuffer", [&] {
        if (MeshDataStructSize(dataStruct) != GetElementSize()) return false;
        const std::uint32_t room = GetNumElements() - GetUsedElements();
        if (room < count && (std::uint64_t(count) + GetUsedElements()) * GetElementSize() > kMaxSharedBytes)
            return false;
        return caps == GetCaps();
    });
}

void CVertexBufferDX::UseAsDataSource(std::uint32_t stream, std::uint32_t stride, std::uint32_t) {
    VEKT_GUARD("vekt::CVertexBufferDX::UseAsDataSource", [&] {
        Device()->SetStreamSource(stream, GetApiBuffer(), 0, stride == kDefaultStride ? GetElementSize() : stride);
    });
}

HRESULT CVertexBufferDX::CreateApiBuffer(UINT length, DWORD usage, D3DPOOL pool, IDirect3DVertexBuffer9** buffer) {
    return Device()->CreateVertexBuffer(length, usage, fvf_, pool, buffer, nullptr);
}

}  // namespace vekt
