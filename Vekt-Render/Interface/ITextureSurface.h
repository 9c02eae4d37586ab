#pragma once
// A texture surface: one device texture that carries the area of one texture. Its dimensions are
// decided when it is allocated, from the texture's area rounded up to what the device accepts.

#include <cstdint>
#include <string>

#include "Vekt-Render/Interface/TextureTypes.h"
#include "Vekt-Common/Interface/Result.h"

namespace vekt {

class ITextureSurface {
public:
    virtual ~ITextureSurface() = default;

    virtual TextureUsage GetUsage() const = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual EPixelFormat GetFormat() const = 0;
    // Whether the device texture exists.
    virtual bool IsAllocated() const = 0;

    // Packs the areas, creates the device texture and loads every texture's image: kOK,
    // kUnsupportedFormat, kOutOfMemory, kOutOfVideoMemory or kFileError (an image failed to load;
    // the surface is allocated). Fatal when already allocated.
    virtual EResult AllocateResources() = 0;
    // Frees the device texture, keeping the areas and dimensions. Fatal when not allocated.
    virtual EResult ReleaseResources() = 0;
    // Loads an image file into the rectangle (x, y, width, height) of the surface (kWholeSurface for
    // the whole width or height), scaled to fit: kOK or kFileError.
    virtual EResult LoadFileSource(const std::string& file, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                   std::uint32_t height) = 0;
    // Binds the device texture to texture stage `stage`.
    virtual void UseAsTextureSource(std::uint32_t stage) = 0;
};

}  // namespace vekt
