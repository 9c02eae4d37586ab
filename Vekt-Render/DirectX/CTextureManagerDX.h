#pragma once
// The texture manager on Direct3D 9: surfaces are CTextureSurfaceDX objects checked against the
// device's caps, fonts are CFontDX objects, and every sprite is drawn through the manager's one
// ID3DXSprite batch.

#include <string>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Sprite.h"
#include "Vekt-Render/CTextureManager.h"

namespace vekt {

class CTextureManagerDX : public CTextureManager {
public:
    // None of the three is owned; the caps record must stay valid as long as the manager. Makes
    // the sprite batch.
    CTextureManagerDX(CResourceManager* resourceManager, IDirect3DDevice9* device, const D3DCAPS9* caps);
    ~CTextureManagerDX() override;

    EResult CheckTextureSurfaceFormat(TextureUsage usage, STextureInfo* info, ERoundingMethod method) override;

protected:
    CFont* MakeCFont(const std::string& faceName, int height) override;
    bool BeginSprites() override;
    void EndSprites() override;
    CSprite* MakeCSprite(const std::string& fileName, const CVector3& position) override;
    CTextureSurface* MakeCTextureSurface(TextureUsage usage, const STextureInfo& info) override;
    EResult SurfaceFormatFromFile(const std::string& file, STextureInfo* info) override;

private:
    IDirect3DDevice9* device_;
    const D3DCAPS9* caps_;
    d3d9::CComRef<ID3DXSprite> sprite_;  // the one batch every sprite is drawn in
};

}  // namespace vekt
