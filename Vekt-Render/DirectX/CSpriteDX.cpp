#include "Vekt-Render/DirectX/CSpriteDX.h"

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CTexture.h"
#include "Vekt-Render/DirectX/CTextureSurfaceDX.h"
#include "Vekt-Render/Interface/ITextureManager.h"

namespace vekt {

namespace {

constexpr std::uint32_t kSpriteGroup = 0;

bool Succeeded(EResult result) { return result == kOK || result == kAdjusted; }

}  // namespace

CSpriteDX::CSpriteDX(ID3DXSprite* batch, ITextureManager* textureManager, const std::string& fileName,
                     const CVector3& position)
    : batch_(batch), textureManager_(textureManager), position_{position.x, position.y, position.z} {
    CTexture* texture = nullptr;
    if (!Succeeded(textureManager_->CreateTexture(0, fileName, kSpriteGroup, &texture)))
        throw CErrorException(kResourceNotFound);
    // A sprite is shown from the first frame, so its image is loaded now. One that cannot be
    // loaded makes no sprite, and leaves the surface unallocated so that the next sprite of the
    // image tries again rather than showing what the failed load left.
    ITextureSurface* surface = texture->GetSurface();
    if (!surface->IsAllocated() && surface->AllocateResources() != kOK) {
        if (surface->IsAllocated()) surface->ReleaseResources();
        throw CErrorException(kResourceNotFound);
    }
    texture_ = texture;
    std::uint32_t x = 0, y = 0;
    texture_->GetPosition(&x, &y);
    source_ = {LONG(x), LONG(y), LONG(x + texture_->GetWidth()), LONG(y + texture_->GetHeight())};
}

void CSpriteDX::Draw() {
    VEKT_GUARD("vekt::CSpriteDX::Draw", [&] {
        // A texture taken off its surface through the manager has nothing left to show.
        const auto* surface = static_cast<const CTextureSurfaceDX*>(texture_->GetSurface());
        if (surface == nullptr) return;
        batch_->Draw(surface->GetD3DTexture(), &source_, &centre_, &position_, colour_);
    });
}

}  // namespace vekt
