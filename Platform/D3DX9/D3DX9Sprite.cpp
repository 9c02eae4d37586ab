#include "Platform/D3DX9/D3DX9Sprite.h"

#include "Platform/D3DX9/CD3DXSprite.h"

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, LPD3DXSPRITE* ppSprite) {
    if (ppSprite == nullptr) return D3DERR_INVALIDCALL;
    *ppSprite = nullptr;
    if (pDevice == nullptr) return D3DERR_INVALIDCALL;
    d3dx9::CD3DXSprite* sprite = nullptr;
    if (const HRESULT result = d3dx9::CD3DXSprite::Create(pDevice, &sprite); FAILED(result)) return result;
    *ppSprite = sprite;
    return D3D_OK;
}
