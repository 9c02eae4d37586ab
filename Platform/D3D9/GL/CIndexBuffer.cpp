#include "Platform/D3D9/GL/CIndexBuffer.h"

#include <cstring>

#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace d3d9 {

CIndexBuffer::CIndexBuffer(CDevice* device, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : CDeviceChild(device), usage_(usage), format_(format), pool_(pool) {}

CIndexBuffer::~CIndexBuffer() {
    Device()->MakeCurrent();
    Device()->GL().ForgetBuffer(storage_.Buffer());
    storage_.Destroy();
}

HRESULT CIndexBuffer::Create(UINT length) { return storage_.Create(length, usage_); }

HRESULT CIndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
    if (const HRESULT injected = InjectedFailure("IDirect3DIndexBuffer9::Lock")) return injected;
    return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT CIndexBuffer::Unlock() {
    Device()->MakeCurrent();
    return storage_.Unlock();
}

HRESULT CIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
    if (pDesc == nullptr) return D3DERR_INVALIDCALL;
    *pDesc = {format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, storage_.Size()};
    return D3D_OK;
}

UINT CIndexBuffer::MaxIndex() {
    if (maxIndexGeneration_ != storage_.Generation()) {
        maxIndex_ = MaxIndex(0, IndexCount());
        maxIndexGeneration_ = storage_.Generation();
    }
    return maxIndex_;
}

UINT CIndexBuffer::MaxIndex(UINT first, UINT count) const {
    UINT largest = 0;
    const BYTE* bytes = storage_.Bytes() + static_cast<std::size_t>(first) * IndexSize();
    for (UINT i = 0; i < count; ++i) {
        UINT index;
        if (format_ == D3DFMT_INDEX16) {
            std::uint16_t value;
            std::memcpy(&value, bytes + i * 2, 2);
            index = value;
        } else {
            std::memcpy(&index, bytes + i * 4, 4);
        }
        largest = index > largest ? index : largest;
    }
    return largest;
}

}  // namespace d3d9
