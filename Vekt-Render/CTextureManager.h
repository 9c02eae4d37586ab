#pragma once
// The API-independent half of the texture manager: the surfaces in their groups, the textures
// placed on them, and the lists of fonts and sprites. The API manager checks formats against the
// device and makes surfaces, fonts and sprites. The manager owns its surfaces, fonts and sprites;
// textures belong to the resource manager, under the type "Texture".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vekt-Render/CFont.h"
#include "Vekt-Render/CSprite.h"
#include "Vekt-Render/CTextureSurface.h"
#include "Vekt-Render/Interface/ITextureManager.h"

namespace vekt {

class CResourceManager;

class CTextureManager : public ITextureManager {
public:
    // Registers the resource type "Texture" with the resource manager, which must outlive this one.
    explicit CTextureManager(CResourceManager* resourceManager);
    // Deletes every sprite, every font, every surface, then every texture.
    ~CTextureManager() override;
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    EResult CheckTextureFormat(TextureUsage usage, STextureInfo* info, STextureInfo* surfaceInfo) override;
    EResult CreateTextureSurface(TextureUsage usage, const STextureInfo& info, std::uint32_t groupID,
                                 ITextureSurface** surface) override;
    EResult DeleteTextureSurface(ITextureSurface* surface) override;
    EResult CreateTexture(TextureUsage usage, const std::string& fileName, std::uint32_t groupID,
                          CTexture** texture) override;
    EResult CreateTexture(TextureUsage usage, const STextureInfo& info, std::uint32_t groupID,
                          CTexture** texture) override;
    EResult DeleteTexture(CTexture* texture) override;
    void ReleaseTexture(CTexture* texture) override;
    EResult AllocateGroupResources(std::uint32_t groupID) override;
    void ReleaseGroupResources(std::uint32_t groupID) override;
    void DeleteGroupTextureSurfaces(std::uint32_t groupID) override;

    IFont* CreateFont(const std::string& faceName, int height) override;
    bool RemoveFont(IFont* font) override;
    ISprite* CreateSprite(const std::string& fileName, const CVector3& position) override;
    bool RemoveSprite(ISprite* sprite) override;
    void RenderSprites() override;

    std::size_t GetNumTextureSurfaces() const { return surfaces_.size(); }
    std::size_t GetNumFonts() const { return fonts_.size(); }
    std::size_t GetNumSprites() const { return sprites_.size(); }

protected:
    // Deletes every sprite, then every font; the API manager does so before it releases what they
    // draw with.
    void DeleteFontsAndSprites();

    // Null when the font or sprite cannot be made.
    virtual CFont* MakeCFont(const std::string& faceName, int height) = 0;
    // Starts the sprite batch; false when there is none to draw with.
    virtual bool BeginSprites() = 0;
    virtual void EndSprites() = 0;
    virtual CSprite* MakeCSprite(const std::string& fileName, const CVector3& position) = 0;
    virtual CTextureSurface* MakeCTextureSurface(TextureUsage usage, const STextureInfo& info) = 0;
    // The size and engine format of an image file: kOK, or kFileError when it cannot be read.
    virtual EResult SurfaceFormatFromFile(const std::string& file, STextureInfo* info) = 0;

private:
    struct SSurfaceEntry {
        std::unique_ptr<CTextureSurface> surface;
        std::uint32_t groupID;
    };

    // The surface of the group that takes the texture, or null when none does.
    CTextureSurface* PlaceOnGroupSurface(TextureUsage usage, const STextureInfo& info, std::uint32_t groupID,
                                         CTexture* texture);
    void PlaceOnNewSurface(TextureUsage usage, const STextureInfo& info, const STextureInfo& surfaceInfo,
                           std::uint32_t groupID, CTexture* texture);
    CTextureSurface* AppendSurface(TextureUsage usage, const STextureInfo& info, std::uint32_t groupID);

    std::vector<SSurfaceEntry> surfaces_;  // in order of creation
    CResourceManager* resourceManager_;
    std::vector<std::unique_ptr<CFont>> fonts_;
    std::vector<std::unique_ptr<CSprite>> sprites_;
};

}  // namespace vekt
