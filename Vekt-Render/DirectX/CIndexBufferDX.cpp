#include "Vekt-Render/DirectX/CIndexBufferDX.h"

namespace vekt {

CIndexBufferDX::CIndexBufferDX(IDirect3DDevice9* device, BufferCaps caps, const SMeshDataStruct& dataStruct,
                               std::uint32_t count)
    : CRootBufferDX(device, caps, dataStruct, count) {}

void CIndexBufferDX::GeneraliseSpec(BufferCaps, const SMeshDataStruct& dataStruct, std::uint32_t count,
                                    SMeshDataStruct* generalStruct, std::uint32_t* generalCount) {
    VEKT_GUARD("vekt::CIndexBufferDX::GeneraliseSpec", [&] {
        if (generalStruct == nullptr || generalCount == nullptr) VEKT_FATAL("Invalid parameter");
        *generalStruct = dataStruct;
        *generalCount = count;
    });
}

bool CIndexBufferDX::CanHoldSubBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct,
                                      std::uint32_t count) const {
    return VEKT_GUARD("vekt::CIndexBufferDX::CanHoldSubBuffer", [&] {
        const SMeshDataStruct& own = GetDataStruct();
        if (dataStruct.size() != 1 || own.empty() || !(dataStruct[0] == own[0])) return false;
        const std::uint32_t room = GetNumElements() - GetUsedElements();
        if (room < count && (std::uint64_t(count) + GetUsedElements()) * GetElementSize() > kMaxSharedBytes)
            return false;
        return caps == GetCaps();
    });
}

void CIndexBufferDX::UseAsDataSource(std::uint32_t, std::uint32_t stride, std::uint32_t) {
    VEKT_GUARD("vekt::CIndexBufferDX::UseAsDataSource", [&] {
        if (stride != kDefaultStride && stride != GetElementSize())
            VEKT_FATAL("Must use default stride (1 element) for index buffers in DirectX");
        Device()->SetIndices(GetApiBuffer());
    });
}

HRESULT CIndexBufferDX::CreateApiBuffer(UINT length, DWORD usage, D3DPOOL pool, IDirect3DIndexBuffer9** buffer) {
    const EMeshDataType type = GetDataStruct().empty() ? kFloat1 : GetDataStruct()[0].type;
    if (type != kUShort1 && type != kUInt) VEKT_FATAL("Invalid index buffer data syntax");
    return Device()->CreateIndexBuffer(length, usage, type == kUShort1 ? D3DFMT_INDEX16 : D3DFMT_INDEX32, pool, buffer,
                                       nullptr);
}

}  // namespace vekt
