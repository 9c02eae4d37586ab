/*
 * Makes the Direct3D 9 objects behind the texture manager's surfaces, fonts and sprites, and owns
 * the one sprite batch. Surface format checks and surface creation both pass on the device and the
 * caps record given at construction. Font and sprite factories turn any exception from their
 * constructors into nullptr. The sprite batch may be missing. In that case BeginSprites reports
 * false, and sprites are still made, each holding a null batch.
 */
#include "Vekt-Render/DirectX/CTextureManagerDX.h"

#include "Platform/D3DX9/D3DX9Image.h"
#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/DirectX/CFontDX.h"
#include "Vekt-Render/DirectX/CSpriteDX.h"
#include "Vekt-Render/DirectX/CTextureSurfaceDX.h"
#include "Vekt-Render/DirectX/FormatD3D.h"

namespace vekt {

CTextureManagerDX::CTextureManagerDX(CResourceManager* resourceManager, IDirect3DDevice9* device,
                                     const D3DCAPS9* caps)
    : CTextureManager(resourceManager), device_(device), caps_(caps) {
    VEKT_GUARD("vekt::CTextureManagerDX::CTextureManagerDX", [&] {
        // Both are needed by every surface the manager makes.
        if (device_ == nullptr || caps_ == nullptr) VEKT_FATAL("Invalid parameter");
        // Without a batch (the device could not make one) sprites are made but not drawn.
        if (FAILED(D3DXCreateSprite(device_, &sprite_))) sprite_ = nullptr;
    });
}

CTextureManagerDX::~CTextureManagerDX() {
    // Sprites and fonts go before the batch they use.
    DeleteFontsAndSprites();
    if (sprite_ != nullptr) sprite_->Release();
}

EResult CTextureManagerDX::CheckTextureSurfaceFormat(TextureUsage usage, STextureInfo* info, ERoundingMethod method) {
    return VEKT_GUARD("vekt::CTextureManagerDX::CheckTextureSurfaceFormat",
                      [&] { return CTextureSurfaceDX::CheckFormat(device_, *caps_, usage, info, method); });
}

// Any exception from CFontDX makes the result nullptr.
CFont* CTextureManagerDX::MakeCFont(const std::string& faceName, int height) {
    try {
        return new CFontDX(device_, faceName, height);
    } catch (...) {
        return nullptr;
    }
}

// A sprite whose image cannot be loaded throws in its constructor, which makes the result nullptr
// here.
CSprite* CTextureManagerDX::MakeCSprite(const std::string& fileName, const CVector3& position) {
    try {
        return new CSpriteDX(sprite_, this, fileName, position);
    } catch (...) {
        return nullptr;
    }
}

bool CTextureManagerDX::BeginSprites() {
    if (sprite_ == nullptr) return false;
    // Blends with alpha, and sorts queued sprites by texture and by depth from front to back.
    sprite_->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE | D3DXSPRITE_SORT_DEPTH_FRONTTOBACK);
    sprite_->SetWorldViewLH(nullptr, nullptr);
    return true;
}

// Relies on BeginSprites having returned true, since the batch is not checked here.
void CTextureManagerDX::EndSprites() { sprite_->End(); }

CTextureSurface* CTextureManagerDX::MakeCTextureSurface(TextureUsage usage, const STextureInfo& info) {
    return VEKT_GUARD("vekt::CTextureManagerDX::MakeCTextureSurface",
                      [&] { return new CTextureSurfaceDX(device_, caps_, usage, info); });
}

// Reads only the image's header facts. An unreadable file gives kFileError, and a format the
// engine has no name for comes back as kNoPixelFormat.
EResult CTextureManagerDX::SurfaceFormatFromFile(const std::string& file, STextureInfo* info) {
    return VEKT_GUARD("vekt::CTextureManagerDX::SurfaceFormatFromFile", [&] {
        if (info == nullptr) VEKT_FATAL("Invalid parameter");
        D3DXIMAGE_INFO image{};
        if (FAILED(D3DXGetImageInfoFromFileA(file.c_str(), &image))) return kFileError;
        info->width = image.Width;
        info->height = image.Height;
        info->format = FormatFromD3D(image.Format);
        return kOK;
    });
}

}  // namespace vekt
