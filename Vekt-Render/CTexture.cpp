/*
 * Holds a texture's file source and usage, and reads its size, format and position from the
 * surface area that SetSurface assigns; until then the getters return kUndecidedDimension and
 * kNoPixelFormat. AdjustUVData maps vertex coordinates onto the area's part of the surface, and
 * loading and binding are passed on to the surface.
 */
#include "Vekt-Render/CTexture.h"

#include <cstring>

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

CTexture::CTexture(IRenderDevice*, const SResourceSpec& description)
    : CResource(description), usage_(static_cast<TextureUsage>(description.param)), fileSource_(description.file) {}

CTexture::~CTexture() {
    // Clears the area's back-pointer, so the area no longer names a deleted texture.
    if (area_ != nullptr) area_->texture = nullptr;
}

void CTexture::SetSurface(CTextureSurface* surface, CTextureSurface::STextureArea* area) {
    surface_ = surface;
    area_ = area;
}

std::uint32_t CTexture::GetWidth() const { return area_ != nullptr ? area_->width : kUndecidedDimension; }

std::uint32_t CTexture::GetHeight() const { return area_ != nullptr ? area_->height : kUndecidedDimension; }

EPixelFormat CTexture::GetFormat() const { return area_ != nullptr ? area_->format : kNoPixelFormat; }

void CTexture::GetPosition(std::uint32_t* x, std::uint32_t* y) const {
    VEKT_GUARD("vekt::CTexture::GetPosition", [&] {
        if (x != nullptr) *x = area_ != nullptr ? area_->x : kUndecidedDimension;
        if (y != nullptr) *y = area_ != nullptr ? area_->y : kUndecidedDimension;
    });
}

EResult CTexture::LoadFileSource() {
    return VEKT_GUARD("vekt::CTexture::LoadFileSource", [&] {
        if (fileSource_.empty()) return kNoFileSource;
        if (surface_ == nullptr) VEKT_FATAL("Texture is not on a surface");
        // The image is loaded into the texture's own rectangle of the surface. An empty source
        // gives kNoFileSource before the surface is needed.
        return surface_->LoadFileSource(fileSource_, area_->x, area_->y, area_->width, area_->height);
    });
}

EResult CTexture::SetFileSource(const std::string& fileName) {
    return VEKT_GUARD("vekt::CTexture::SetFileSource", [&] {
        // The new name is kept even when loading it fails.
        fileSource_ = fileName;
        return LoadFileSource();
    });
}

void CTexture::AdjustUVData(float* uv, std::uint32_t stride, std::uint32_t count) const {
    VEKT_GUARD("vekt::CTexture::AdjustUVData", [&] {
        // Before packing neither the area's place nor the surface's size is known.
        if (area_ == nullptr || area_->x == kUndecidedDimension) VEKT_FATAL("Texture is not on a surface");
        const auto surfaceWidth = static_cast<float>(surface_->GetWidth());
        const auto surfaceHeight = static_cast<float>(surface_->GetHeight());
        // Scale and offset that map 0..1 over the image onto the area, pulled in by half a texel
        // at each end so that 0 and 1 land on the centres of the area's edge texels.
        float uOffset = static_cast<float>(area_->x) / surfaceWidth;
        float uScale = static_cast<float>(area_->width) / surfaceWidth;
        // For a surface width of 256 and an area at x 64 with width 32, the offset is 0.25, the
        // scale 0.125 and the texel 1/256. So u = 0 maps to 64.5/256 and u = 1 to 95.5/256, the
        // centres of texels 64 and 95.
        const float uTexel = uScale / static_cast<float>(area_->width);
        uOffset += 0.5f * uTexel;
        uScale -= uTexel;
        float vOffset = static_cast<float>(area_->y) / surfaceHeight;
        float vScale = static_cast<float>(area_->height) / surfaceHeight;
        const float vTexel = vScale / static_cast<float>(area_->height);
        vOffset += 0.5f * vTexel;
        vScale -= vTexel;

        // stride is the byte distance between vertices. The first two floats at each step are u
        // and v, copied with memcpy because those bytes need not be float-aligned.
        auto* vertex = reinterpret_cast<std::uint8_t*>(uv);
        for (std::uint32_t i = 0; i < count; ++i, vertex += stride) {
            float coordinates[2];
            std::memcpy(coordinates, vertex, sizeof(coordinates));
            coordinates[0] = coordinates[0] * uScale + uOffset;
            coordinates[1] = coordinates[1] * vScale + vOffset;
            std::memcpy(vertex, coordinates, sizeof(coordinates));
        }
    });
}

void CTexture::UseAsTextureSource(std::uint32_t stage) {
    VEKT_GUARD("vekt::CTexture::UseAsTextureSource", [&] {
        if (surface_ == nullptr) VEKT_FATAL("Texture is not on a surface");
        surface_->UseAsTextureSource(stage);
    });
}

}  // namespace vekt
