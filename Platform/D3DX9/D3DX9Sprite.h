#pragma once
// Sprites of the D3DX 9 subset: ID3DXSprite draws rectangles of textures in screen pixels, batched.
// Draw only queues; Flush and End draw the queue, sorted as Begin asked, with one draw call for
// each run of sprites that share a texture. Begin sets the states the batch needs and End puts
// every one of them back; the depth states are left as the caller set them, so sprites are
// depth-tested at their z (0 nearest, 1 farthest) when the caller has the depth test on.

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Types.h"

// Begin flags.
// ALPHABLEND: the texture's alpha times the colour's blends over what is there; pixels of alpha 0
//   are not drawn at all (nor written to the depth buffer).
// SORT_TEXTURE: sprites are grouped by texture (after depth, when a depth order is asked too).
// SORT_DEPTH_FRONTTOBACK / BACKTOFRONT: sprites are drawn in order of their depth after the
//   world and view matrices of SetWorldViewLH.
// DONOTSAVESTATE: the states are set but not put back.
// DO_NOT_ADDREF_TEXTURE: queued textures are not referenced until drawn; the caller keeps them.
constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x00000001;
constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x00000002;
constexpr DWORD D3DXSPRITE_OBJECTSPACE = 0x00000004;
constexpr DWORD D3DXSPRITE_BILLBOARD = 0x00000008;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x00000010;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x00000020;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_FRONTTOBACK = 0x00000040;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_BACKTOFRONT = 0x00000080;
constexpr DWORD D3DXSPRITE_DO_NOT_ADDREF_TEXTURE = 0x00000100;

struct ID3DXSprite : IUnknown {
    // The device the sprite draws on, with a reference added for the caller.
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    // The world and view matrices (row vectors, as D3DX multiplies) that give each sprite its depth
    // for sorting; null stands for the identity.
    virtual HRESULT SetWorldViewLH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) = 0;
    // Starts a batch. D3DERR_INVALIDCALL inside a batch or for flags not offered here
    // (D3DXSPRITE_OBJECTSPACE, D3DXSPRITE_BILLBOARD, D3DXSPRITE_DONOTMODIFY_RENDERSTATE, or both
    // depth orders at once).
    virtual HRESULT Begin(DWORD Flags) = 0;
    // Queues the source rectangle of level 0 of a texture (null: the whole level) with its centre
    // (null: its top-left corner) at the position (null: the origin) in viewport pixels, tinted by
    // the colour 0xAARRGGBB. D3DERR_INVALIDCALL outside a batch or for a null texture.
    virtual HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                         const D3DXVECTOR3* pPosition, D3DCOLOR Color) = 0;
    // Draws what is queued now, and keeps the batch open.
    virtual HRESULT Flush() = 0;
    // Draws what is queued and ends the batch.
    virtual HRESULT End() = 0;

protected:
    ~ID3DXSprite() = default;
};

using LPD3DXSPRITE = ID3DXSprite*;

// D3D_OK; D3DERR_INVALIDCALL for a null device or out pointer; E_OUTOFMEMORY.
HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, LPD3DXSPRITE* ppSprite);
