#pragma once
// The texture manager of a started render device. It makes textures from image files on behalf of
// meshes and sprites, keeps their surfaces in groups identified by a caller's group ID, allocates
// and releases the device memory of a whole group at once, and owns the device's fonts and sprites.
// Textures are shared through the resource manager: the same file with the same usage and group
// gives the same texture.

#include <cstdint>
#include <string>

#include "Vekt-Common/BaseMath.h"  // ERoundingMethod, CVector3
#include "Vekt-Common/Interface/Result.h"
#include "Vekt-Render/Interface/IFont.h"
#include "Vekt-Render/Interface/ISprite.h"
#include "Vekt-Render/Interface/ITexture.h"
#include "Vekt-Render/Interface/ITextureSurface.h"
#include "Vekt-Render/Interface/TextureTypes.h"

namespace vekt {

class CTexture;

class ITextureManager {
public:
    // Deletes every sprite, every font and every surface, then every texture.
    virtual ~ITextureManager() = default;

    // Adjusts a surface description to what the device accepts, rounding its dimensions by
    // `method`: kOK, kAdjusted or kUnsupportedFormat.
    virtual EResult CheckTextureSurfaceFormat(TextureUsage usage, STextureInfo* info, ERoundingMethod method) = 0;
    // Adjusts a texture description to what a surface can carry (never enlarging it) and, when
    // `surfaceInfo` is given, describes that surface with undecided dimensions: kOK, kAdjusted or
    // kUnsupportedFormat.
    virtual EResult CheckTextureFormat(TextureUsage usage, STextureInfo* info, STextureInfo* surfaceInfo) = 0;
    // A new empty surface of the group, its description rounded to the nearest accepted size: kOK,
    // kAdjusted or kUnsupportedFormat.
    virtual EResult CreateTextureSurface(TextureUsage usage, const STextureInfo& info, std::uint32_t groupID,
                                         ITextureSurface** surface) = 0;
    // kOK, or kNotFound when the surface is not held by this manager.
    virtual EResult DeleteTextureSurface(ITextureSurface* surface) = 0;
    // The texture of an image file in the group (shared when requested before): kOK or kAdjusted,
    // kUnsupportedFormat, kFileError.
    virtual EResult CreateTexture(TextureUsage usage, const std::string& fileName, std::uint32_t groupID,
                                  CTexture** texture) = 0;
    // Not supported: always fatal.
    virtual EResult CreateTexture(TextureUsage usage, const STextureInfo& info, std::uint32_t groupID,
                                  CTexture** texture) = 0;
    // Takes the texture off its surface: kOK, or kNotFound when no surface holds it.
    virtual EResult DeleteTexture(CTexture* texture) = 0;
    // Gives back one texture that CreateTexture handed out. While another holder remains (a mesh of
    // the group that shares the image file), the texture stays where it is; the last holder's
    // release takes it off its surface (an allocated surface keeps the area) and deletes it.
    virtual void ReleaseTexture(CTexture* texture) = 0;
    // Allocates every unallocated surface of the group: kOK or the first failure.
    virtual EResult AllocateGroupResources(std::uint32_t groupID) = 0;
    virtual void ReleaseGroupResources(std::uint32_t groupID) = 0;
    virtual void DeleteGroupTextureSurfaces(std::uint32_t groupID) = 0;

    // A font of the face and pixel height; null when none can be made.
    virtual IFont* CreateFont(const std::string& faceName, int height) = 0;
    // Whether the font was this manager's (it is then deleted).
    virtual bool RemoveFont(IFont* font) = 0;
    // A sprite showing an image file at a screen position; null when the image cannot be loaded.
    virtual ISprite* CreateSprite(const std::string& fileName, const CVector3& position) = 0;
    // Whether the sprite was this manager's (it is then deleted).
    virtual bool RemoveSprite(ISprite* sprite) = 0;
    // Draws every sprite in one batch, sorted by texture and depth.
    virtual void RenderSprites() = 0;
};

}  // namespace vekt
