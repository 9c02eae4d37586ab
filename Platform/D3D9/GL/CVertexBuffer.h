#pragma once

#include "Platform/D3D9/GL/CBufferStorage.h"
#include "Platform/D3D9/GL/CDeviceChild.h"

namespace d3d9 {

class CVertexBuffer final : public CDeviceChild<IDirect3DVertexBuffer9> {
public:
    CVertexBuffer(CDevice* device, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~CVertexBuffer() override;
    HRESULT Create(UINT length);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    const CBufferStorage& Storage() const { return storage_; }

private:
    CBufferStorage storage_;
    DWORD usage_;
    DWORD fvf_;
    D3DPOOL pool_;
};

}  // namespace d3d9
