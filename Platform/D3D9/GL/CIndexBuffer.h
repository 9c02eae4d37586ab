#pragma once

#include "Platform/D3D9/GL/CBufferStorage.h"
#include "Platform/D3D9/GL/CDeviceChild.h"

namespace d3d9 {

class CIndexBuffer final : public CDeviceChild<IDirect3DIndexBuffer9> {
public:
    CIndexBuffer(CDevice* device, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~CIndexBuffer() override;
    HRESULT Create(UINT length);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

    const CBufferStorage& Storage() const { return storage_; }
    UINT IndexSize() const { return format_ == D3DFMT_INDEX16 ? 2u : 4u; }
    UINT IndexCount() const { return storage_.Size() / IndexSize(); }
    // The largest index of the whole buffer, and of a range of it.
    UINT MaxIndex();
    UINT MaxIndex(UINT first, UINT count) const;

private:
    CBufferStorage storage_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    UINT maxIndex_ = 0;
    std::uint64_t maxIndexGeneration_ = ~0ull;
};

}  // namespace d3d9
