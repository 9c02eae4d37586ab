#pragma once
// ID3DXSprite: a queue of textured rectangles drawn in one go, sorted as Begin asks, one draw call
// for each run of rectangles that share a texture.

#include <vector>

#include "Platform/D3DX9/D3DX9Sprite.h"
#include "Platform/D3DX9/QuadPipeline.h"
#include "Platform/D3DX9/SavedDeviceState.h"

namespace d3dx9 {

class CD3DXSprite final : public ID3DXSprite {
public:
    // Failures of the device (shaders, declaration) come back.
    static HRESULT Create(IDirect3DDevice9* device, CD3DXSprite** sprite);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    HRESULT SetWorldViewLH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) override;
    HRESULT Begin(DWORD Flags) override;
    HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                 const D3DXVECTOR3* pPosition, D3DCOLOR Color) override;
    HRESULT Flush() override;
    HRESULT End() override;

private:
    struct SQueued {
        IDirect3DTexture9* texture;
        float left, top, right, bottom, z;
        float u0, v0, u1, v1;
        D3DCOLOR colour;
        float depth;  // after the world and view matrices, for sorting
        UINT order;   // place in the queue, so that equal keys keep it
    };

    explicit CD3DXSprite(IDirect3DDevice9* device);
    ~CD3DXSprite();

    // The size of level 0 of the texture, remembered for the texture drawn last.
    bool LevelSize(IDirect3DTexture9* texture, float* width, float* height);
    void Hold(IDirect3DTexture9* texture);
    void LetGoOfTextures();
    void Sort();
    void SetStatesOnce();
    HRESULT DrawQueued(std::size_t first, UINT count);

    ULONG refs_ = 1;
    IDirect3DDevice9* device_;
    CQuadPipeline pipeline_;
    CSavedDeviceState saved_;
    float depthRow_[4] = {0.0f, 0.0f, 1.0f, 0.0f};  // the third column of world × view
    bool inBatch_ = false;
    bool statesSet_ = false;
    DWORD flags_ = 0;
    std::vector<SQueued> queue_;
    std::vector<IDirect3DTexture9*> held_;
    IDirect3DTexture9* sizedTexture_ = nullptr;
    float sizedWidth_ = 0.0f;
    float sizedHeight_ = 0.0f;
};

}  // namespace d3dx9
