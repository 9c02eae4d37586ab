#pragma once
// A texture made from an image file: shared through the resource manager (keyed by file, usage
// flags and group) and placed by the texture manager on a surface, whose area it reads its size,
// format and position from.

#include <cstdint>
#include <string>

#include "Vekt-Render/CResource.h"
#include "Vekt-Render/CTextureSurface.h"
#include "Vekt-Render/Interface/ITexture.h"

namespace vekt {

class IRenderDevice;

class CTexture : public ITexture, public CResource {
public:
    // The resource manager's factory: usage flags from the description's param, the file source
    // from its path. The texture is not placed on a surface yet.
    CTexture(IRenderDevice* device, const SResourceSpec& description);
    // A texture still placed (only when the resource manager drops it first) leaves its area
    // without a texture.
    ~CTexture() override;
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // kUndecidedDimension and no format while the texture is not placed.
    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;
    EPixelFormat GetFormat() const override;
    bool HasFileSource() const override { return !fileSource_.empty(); }
    const std::string& GetFileSource() const override { return fileSource_; }
    ITextureSurface* GetSurface() const override { return surface_; }
    void GetPosition(std::uint32_t* x, std::uint32_t* y) const override;
    EResult LoadFileSource() override;
    EResult SetFileSource(const std::string& fileName) override;
    void AdjustUVData(float* uv, std::uint32_t stride, std::uint32_t count) const override;
    void UseAsTextureSource(std::uint32_t stage) override;

    TextureUsage GetUsage() const { return usage_; }
    // Whether the texture has an area on a surface.
    bool IsPlaced() const { return area_ != nullptr; }

private:
    friend struct CTextureSurface::STextureArea;
    // Called by the area that places the texture on a surface, and with nulls by the area when it
    // goes, so that the texture never reads a freed area.
    void SetSurface(CTextureSurface* surface, CTextureSurface::STextureArea* area);

    CTextureSurface* surface_ = nullptr;
    CTextureSurface::STextureArea* area_ = nullptr;
    TextureUsage usage_;
    std::string fileSource_;
};

}  // namespace vekt
