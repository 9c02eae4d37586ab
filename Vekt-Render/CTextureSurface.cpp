#include "Vekt-Render/CTextureSurface.h"

#include <algorithm>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CTexture.h"

namespace vekt {

CTextureSurface::STextureArea::STextureArea(CTextureSurface* surface, const STextureInfo& info, CTexture* placed)
    : width(info.width), height(info.height), format(info.format), texture(placed) {
    if (surface == nullptr) VEKT_FATAL("Invalid texture surface");
    texture->SetSurface(surface, this);
}

CTextureSurface::STextureArea::~STextureArea() {
    if (texture != nullptr) texture->SetSurface(nullptr, nullptr);
}

CTextureSurface::CTextureSurface(TextureUsage usage, const STextureInfo& info) : usage_(usage), info_(info) {}

CTextureSurface::~CTextureSurface() = default;

EResult CTextureSurface::AddTexture(TextureUsage, const STextureInfo& info, CTexture* texture) {
    return VEKT_GUARD("vekt::CTextureSurface::AddTexture", [&] {
        if (texture == nullptr) VEKT_FATAL("Invalid parameter");
        if (allocated_ || !areas_.empty()) return kSurfaceFull;
        areas_.push_back(std::make_unique<STextureArea>(this, info, texture));
        return kOK;
    });
}

EResult CTextureSurface::DeleteTexture(CTexture* texture) {
    return VEKT_GUARD("vekt::CTextureSurface::DeleteTexture", [&] {
        // Only the surface that carries the texture objects to being allocated, so a search
        // through every surface may pass allocated ones.
        const auto area = std::find_if(areas_.begin(), areas_.end(),
                                       [&](const std::unique_ptr<STextureArea>& a) { return a->texture == texture; });
        if (area == areas_.end()) return kNotFound;
        if (allocated_) VEKT_FATAL("Deletion of textures from allocated surfaces is not supported");
        areas_.erase(area);
        return kOK;
    });
}

bool CTextureSurface::HasUndecidedSize() const {
    return info_.width == kUndecidedDimension || info_.height == kUndecidedDimension;
}

EResult CTextureSurface::PackTextures() {
    if (areas_.empty()) return kOK;
    STextureArea& area = *areas_.front();
    area.x = 0;
    area.y = 0;
    info_.width = area.width;
    info_.height = area.height;
    if (CheckDimensions(usage_, &info_.width, &info_.height, kRoundUp) != kOK)
        VEKT_FATAL("Unexpected failure to find surface dimensions for single texture");
    return kOK;
}

EResult CTextureSurface::LoadTextureSources() {
    EResult result = kOK;
    for (const std::unique_ptr<STextureArea>& area : areas_) {
        if (area->texture == nullptr || !area->texture->HasFileSource()) continue;
        if (area->texture->LoadFileSource() != kOK) result = kFileError;
    }
    return result;
}

EResult CTextureSurface::AllocateResources() {
    return VEKT_GUARD("vekt::CTextureSurface::AllocateResources", [&] {
        if (allocated_) VEKT_FATAL("Buffer is already allocated");
        // A surface left empty before it was ever sized (its texture was deleted) has nothing to
        // allocate; it stays free to take the next texture of its group.
        if (areas_.empty() && HasUndecidedSize()) return kOK;
        if (const EResult packed = PackTextures(); packed != kOK) return packed;
        if (const EResult made = AllocateDeviceResources(); made != kOK) return made;
        allocated_ = true;
        return LoadTextureSources();
    });
}

EResult CTextureSurface::ReleaseResources() {
    return VEKT_GUARD("vekt::CTextureSurface::ReleaseResources", [&] {
        if (!allocated_) VEKT_FATAL("Texture surface is not allocated");
        // Cleared first: a device texture whose release is refused is gone from the surface all the same.
        allocated_ = false;
        return ReleaseDeviceResources();
    });
}

}  // namespace vekt
