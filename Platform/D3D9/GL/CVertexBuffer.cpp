#include "Platform/D3D9/GL/CVertexBuffer.h"

#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace d3d9 {

CVertexBuffer::CVertexBuffer(CDevice* device, DWORD usage, DWORD fvf, D3DPOOL pool)
    : CDeviceChild(device), usage_(usage), fvf_(fvf), pool_(pool) {}

CVertexBuffer::~CVertexBuffer() {
    Device()->MakeCurrent();
    Device()->GL().ForgetBuffer(storage_.Buffer());
    storage_.Destroy();
}

HRESULT CVertexBuffer::Create(UINT length) { return storage_.Create(length, usage_); }

HRESULT CVertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
    if (const HRESULT injected = InjectedFailure("IDirect3DVertexBuffer9::Lock")) return injected;
    return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT CVertexBuffer::Unlock() {
    Device()->MakeCurrent();
    return storage_.Unlock();
}

HRESULT CVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
    if (pDesc == nullptr) return D3DERR_INVALIDCALL;
    *pDesc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, storage_.Size(), fvf_};
    return D3D_OK;
}

}  // namespace d3d9
