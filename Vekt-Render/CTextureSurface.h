#pragma once
// The API-independent half of a texture surface: its usage, dimensions and allocation state, and
// the areas of the textures it carries. A surface carries at most one texture; it is sized when it
// is allocated, from that texture's area rounded up to what the device accepts, and the texture
// takes its top-left corner. The API surface creates the device texture and loads the images.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vekt-Common/BaseMath.h"
#include "Vekt-Render/Interface/ITextureSurface.h"

namespace vekt {

class CTexture;

class CTextureSurface : public ITextureSurface {
public:
    // The place of one texture on the surface, owned by the surface.
    struct STextureArea {
        // Places `texture` on `surface` (fatal "Invalid texture surface" for a null surface).
        STextureArea(CTextureSurface* surface, const STextureInfo& info, CTexture* texture);
        // The texture forgets the area.
        ~STextureArea();
        STextureArea(const STextureArea&) = delete;
        STextureArea& operator=(const STextureArea&) = delete;

        std::uint32_t x = kUndecidedDimension;
        std::uint32_t y = kUndecidedDimension;
        std::uint32_t width;
        std::uint32_t height;
        EPixelFormat format;
        CTexture* texture;  // null once the texture itself has gone
    };

    // An unallocated surface without areas.
    CTextureSurface(TextureUsage usage, const STextureInfo& info);
    ~CTextureSurface() override;
    CTextureSurface(const CTextureSurface&) = delete;
    CTextureSurface& operator=(const CTextureSurface&) = delete;

    TextureUsage GetUsage() const override { return usage_; }
    std::uint32_t GetWidth() const override { return info_.width; }
    std::uint32_t GetHeight() const override { return info_.height; }
    EPixelFormat GetFormat() const override { return info_.format; }
    bool IsAllocated() const override { return allocated_; }
    EResult AllocateResources() override;
    EResult ReleaseResources() override;

    // Gives the texture an area of the described size: kOK, or kSurfaceFull when the surface is
    // allocated or already carries a texture.
    EResult AddTexture(TextureUsage usage, const STextureInfo& info, CTexture* texture);
    // Takes the texture's area off the surface: kOK, or kNotFound when the surface does not carry
    // the texture. Fatal when the surface carries it and is allocated.
    EResult DeleteTexture(CTexture* texture);
    bool IsEmpty() const { return areas_.empty(); }

protected:
    virtual EResult AllocateDeviceResources() = 0;
    virtual EResult ReleaseDeviceResources() = 0;
    // Rounds the dimensions by `method` to what the device accepts for this surface's usage:
    // kOK or kUnsupportedFormat.
    virtual EResult CheckDimensions(TextureUsage usage, std::uint32_t* width, std::uint32_t* height,
                                    ERoundingMethod method) const = 0;

private:
    EResult PackTextures();
    EResult LoadTextureSources();
    bool HasUndecidedSize() const;

    TextureUsage usage_;
    STextureInfo info_;
    bool allocated_ = false;
    std::vector<std::unique_ptr<STextureArea>> areas_;
};

}  // namespace vekt
