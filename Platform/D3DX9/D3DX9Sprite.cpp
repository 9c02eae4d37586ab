#include "Platform/D3DX9/D3DX9Sprite.h"

#include <new>

namespace {

// Placeholder until the batch draws: keeps the protocol (Begin, Draw, End) and draws nothing.
class CSprite final : public ID3DXSprite {
public:
    explicit CSprite(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG remaining = --refs_;
        if (remaining == 0) delete this;
        return remaining;
    }
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
        if (ppDevice == nullptr) return D3DERR_INVALIDCALL;
        device_->AddRef();
        *ppDevice = device_;
        return D3D_OK;
    }
    HRESULT SetWorldViewLH(const D3DXMATRIX*, const D3DXMATRIX*) override { return D3D_OK; }
    HRESULT Begin(DWORD) override {
        if (inBatch_) return D3DERR_INVALIDCALL;
        inBatch_ = true;
        return D3D_OK;
    }
    HRESULT Draw(IDirect3DTexture9* pTexture, const RECT*, const D3DXVECTOR3*, const D3DXVECTOR3*, D3DCOLOR) override {
        return inBatch_ && pTexture != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    }
    HRESULT Flush() override { return inBatch_ ? D3D_OK : D3DERR_INVALIDCALL; }
    HRESULT End() override {
        if (!inBatch_) return D3DERR_INVALIDCALL;
        inBatch_ = false;
        return D3D_OK;
    }

private:
    ~CSprite() { device_->Release(); }

    ULONG refs_ = 1;
    IDirect3DDevice9* device_;
    bool inBatch_ = false;
};

}  // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, LPD3DXSPRITE* ppSprite) {
    if (ppSprite == nullptr) return D3DERR_INVALIDCALL;
    *ppSprite = nullptr;
    if (pDevice == nullptr) return D3DERR_INVALIDCALL;
    auto* sprite = new (std::nothrow) CSprite(pDevice);
    if (sprite == nullptr) return E_OUTOFMEMORY;
    *ppSprite = sprite;
    return D3D_OK;
}
