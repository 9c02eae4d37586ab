#pragma once
// A texture: a rectangular area of a texture surface, filled from an image file when the surface is
// allocated. Textures are made and shared by the texture manager (through the resource manager,
// keyed by file, usage and group) and address only their own area of the surface, so every mesh
// that uses one rewrites its texture coordinates once with AdjustUVData.

#include <cstdint>
#include <string>

#include "Vekt-Render/Interface/TextureTypes.h"
#include "Vekt-Common/Interface/Result.h"

namespace vekt {

class ITextureSurface;

class ITexture {
public:
    virtual ~ITexture() = default;

    // The size and format of the texture's area (undecided until it is placed on a surface).
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual EPixelFormat GetFormat() const = 0;

    // Whether the texture has an image file to load from.
    virtual bool HasFileSource() const = 0;
    virtual const std::string& GetFileSource() const = 0;
    // The surface that holds the texture's area; null until it is placed.
    virtual ITextureSurface* GetSurface() const = 0;
    // The top-left corner of the area on its surface (kUndecidedDimension until packed).
    virtual void GetPosition(std::uint32_t* x, std::uint32_t* y) const = 0;

    // Loads the file source into the area: kOK, kNoFileSource, or the surface's kFileError.
    virtual EResult LoadFileSource() = 0;
    // Stores a new file source and loads it.
    virtual EResult SetFileSource(const std::string& fileName) = 0;

    // Maps `count` texture coordinates in 0..1 over the image onto the area of the surface, aiming
    // at texel centres. `uv` points at the first U value (V follows it); `stride` is the distance in
    // bytes from one vertex's U to the next.
    virtual void AdjustUVData(float* uv, std::uint32_t stride, std::uint32_t count) const = 0;
    // Binds the texture's surface to texture stage `stage`.
    virtual void UseAsTextureSource(std::uint32_t stage) = 0;
};

}  // namespace vekt
