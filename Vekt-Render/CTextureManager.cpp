/*
 * Registers CTexture as the "Texture" resource type and places each texture on a surface of its
 * group. The resource manager shares textures by file, usage and group. The first request for one
 * reads the file's format, checks it against the device, and puts the texture on a matching
 * surface of the group or on a new one. Surfaces live in one owning list tagged with their group
 * ID, so a group can be allocated, released or deleted together. Fonts and sprites are owned lists
 * of their own.
 */
#include "Vekt-Render/CTextureManager.h"

#include <algorithm>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CResourceManager.h"
#include "Vekt-Render/CTexture.h"

namespace vekt {

namespace {

const std::string kTextureType = "Texture";

// A group ID that CreateTexture refuses outright.
constexpr std::uint32_t kInvalidGroupID = 0xFFFFFFFFu;

// kAdjusted counts as success: the request was met after a change of size or format.
bool Succeeded(EResult result) { return result == kOK || result == kAdjusted; }

// Removes the entry that holds `object` from an owning list: false when there is none.
template <class T, class U>
bool EraseOwned(std::vector<std::unique_ptr<T>>& list, const U* object) {
    const auto entry =
        std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<T>& owned) { return owned.get() == object; });
    if (entry == list.end()) return false;
    // Erasing the entry destroys the object through its unique_ptr.
    list.erase(entry);
    return true;
}

// Appends what `made` points at to an owning list; null stays null.
template <class T>
T* AppendOwned(std::vector<std::unique_ptr<T>>& list, T* made) {
    // Ownership passes to the list, and the returned raw pointer stays valid until the entry is
    // erased.
    std::unique_ptr<T> owned(made);
    if (owned != nullptr) list.push_back(std::move(owned));
    return made;
}

}  // namespace

CTextureManager::CTextureManager(CResourceManager* resourceManager) : resourceManager_(resourceManager) {
    VEKT_GUARD("vekt::CTextureManager::CTextureManager", [&] {
        if (resourceManager_ == nullptr) VEKT_FATAL("Invalid parameter");
        // An empty default extension leaves names without a dot unchanged when they are resolved.
        resourceManager_->RegisterResourceType<CTexture>(kTextureType, std::string());
    });
}

CTextureManager::~CTextureManager() {
    // Fonts and sprites go first, then the surfaces. Only then are the textures deleted, by
    // forcing the type's removal whatever their counts, so texture pointers handed out are invalid
    // afterwards.
    DeleteFontsAndSprites();
    surfaces_.clear();
    resourceManager_->RemoveResourceType(kTextureType, true);
}

// --- Formats ---

EResult CTextureManager::CheckTextureFormat(TextureUsage usage, STextureInfo* info, STextureInfo* surfaceInfo) {
    return VEKT_GUARD("vekt::CTextureManager::CheckTextureFormat", [&] {
        if (info == nullptr) VEKT_FATAL("Invalid parameter");
        const STextureInfo incoming = *info;
        STextureInfo working = *info;
        // A surface at least as large as the texture; failing that, the largest one the device
        // takes, with the texture shrunk to fit on it. The texture itself is never enlarged.
        if (!Succeeded(CheckTextureSurfaceFormat(usage, &working, kRoundUp))) {
            // If the round-down check gives a 2048 by 2048 surface for a 3000 by 1000 texture,
            // info becomes 2048 by 1000 and the result is kAdjusted.
            if (!Succeeded(CheckTextureSurfaceFormat(usage, &working, kRoundDown))) return kUnsupportedFormat;
            info->width = std::min(info->width, working.width);
            info->height = std::min(info->height, working.height);
        }
        info->format = working.format;
        if (surfaceInfo != nullptr) {
            *surfaceInfo = working;
            // The surface takes the checked format but not a size; its dimensions are left
            // undecided.
            surfaceInfo->width = kUndecidedDimension;
            surfaceInfo->height = kUndecidedDimension;
        }
        const bool adjusted =
            info->width != incoming.width || info->height != incoming.height || info->format != incoming.format;
        return adjusted ? kAdjusted : kOK;
    });
}

// --- Surfaces ---

CTextureSurface* CTextureManager::AppendSurface(TextureUsage usage, const STextureInfo& info, std::uint32_t groupID) {
    std::unique_ptr<CTextureSurface> surface(MakeCTextureSurface(usage, info));
    if (surface == nullptr) VEKT_FATAL("Invalid texture surface");
    surfaces_.push_back({std::move(surface), groupID});
    // The list owns the surface, and the pointer stays valid until its entry is erased.
    return surfaces_.back().surface.get();
}

EResult CTextureManager::CreateTextureSurface(TextureUsage usage, const STextureInfo& info, std::uint32_t groupID,
                                              ITextureSurface** surface) {
    return VEKT_GUARD("vekt::CTextureManager::CreateTextureSurface", [&] {
        if (surface == nullptr) VEKT_FATAL("Invalid parameter");
        *surface = nullptr;
        STextureInfo adjusted = info;
        // Rounds to the nearest size the device takes. A kAdjusted result passes through to the
        // caller, with the surface made from the adjusted info.
        const EResult result = CheckTextureSurfaceFormat(usage, &adjusted, kRoundNearest);
        if (!Succeeded(result)) return kUnsupportedFormat;
        *surface = AppendSurface(usage, adjusted, groupID);
        return result;
    });
}

EResult CTextureManager::DeleteTextureSurface(ITextureSurface* surface) {
    return VEKT_GUARD("vekt::CTextureManager::DeleteTextureSurface", [&] {
        const auto entry = std::find_if(surfaces_.begin(), surfaces_.end(),
                                        [&](const SSurfaceEntry& e) { return e.surface.get() == surface; });
        if (entry == surfaces_.end()) return kNotFound;
        // Erasing the entry destroys the surface.
        surfaces_.erase(entry);
        return kOK;
    });
}

// --- Textures ---

CTextureSurface* CTextureManager::PlaceOnGroupSurface(TextureUsage usage, const STextureInfo& info,
                                                      std::uint32_t groupID, CTexture* texture) {
    // Surfaces are tried in creation order. The first one with the same group, usage and format
    // that accepts the texture wins; null means a new surface is needed.
    for (const SSurfaceEntry& entry : surfaces_) {
        CTextureSurface& surface = *entry.surface;
        if (entry.groupID != groupID) continue;
        // An empty surface made for other usage or another format would give the texture a
        // device texture it was not checked for.
        if (surface.GetUsage() != usage || surface.GetFormat() != info.format) continue;
        if (surface.AddTexture(usage, info, texture) == kOK) return &surface;
    }
    return nullptr;
}

void CTextureManager::PlaceOnNewSurface(TextureUsage usage, const STextureInfo& info, const STextureInfo& surfaceInfo,
                                        std::uint32_t groupID, CTexture* texture) {
    CTextureSurface* surface = AppendSurface(usage, surfaceInfo, groupID);
    // A fresh surface made for this texture must accept it, so a refusal is fatal rather than
    // reported.
    if (surface->AddTexture(usage, info, texture) != kOK)
        VEKT_FATAL("Unexpected error from CTextureSurface::AddTexture");
}

EResult CTextureManager::CreateTexture(TextureUsage usage, const std::string& fileName, std::uint32_t groupID,
                                       CTexture** texture) {
    return VEKT_GUARD("vekt::CTextureManager::CreateTexture", [&] {
        if (texture == nullptr) VEKT_FATAL("Invalid parameter");
        *texture = nullptr;
        if (groupID == kInvalidGroupID) VEKT_FATAL("A valid group ID must be specified for a texture");
        CResource* resource = nullptr;
        try {
            // The group ID is the sharing key, so one file with the same usage in two groups gives
            // two textures. The usage travels as the description's param.
            resource = resourceManager_->GetResource(kTextureType, fileName, static_cast<std::int32_t>(usage), groupID);
        } catch (const CErrorException& error) {
            return error.Code();
        }
        auto* made = dynamic_cast<CTexture*>(resource);
        // A null from GetResource, because the file was not found or the texture could not be
        // made, becomes kFileError.
        if (made == nullptr) return kFileError;
        // A texture already placed is a shared one handed out again with one more reference, so no
        // file read or placing is done.
        if (made->IsPlaced()) {
            *texture = made;
            return kOK;
        }

        // A file that cannot be read leaves the texture with the resource manager, which a
        // later request for the same file finds again.
        STextureInfo info;
        if (SurfaceFormatFromFile(made->GetFileSource(), &info) != kOK) return kFileError;
        STextureInfo surfaceInfo;
        const EResult result = CheckTextureFormat(usage, &info, &surfaceInfo);
        if (!Succeeded(result)) {
            // Gives back the reference just taken; for a texture made by this call, that deletes
            // it.
            resourceManager_->ReleaseResource(made);
            return kUnsupportedFormat;
        }
        if (PlaceOnGroupSurface(usage, info, groupID, made) == nullptr)
            PlaceOnNewSurface(usage, info, surfaceInfo, groupID, made);
        *texture = made;
        // kAdjusted when the size or format was changed to fit.
        return result;
    });
}

EResult CTextureManager::CreateTexture(TextureUsage, const STextureInfo&, std::uint32_t, CTexture**) {
    return VEKT_GUARD("vekt::CTextureManager::CreateTexture", []() -> EResult { VEKT_FATAL("Function unimplemented"); });
}

EResult CTextureManager::DeleteTexture(CTexture* texture) {
    return VEKT_GUARD("vekt::CTextureManager::DeleteTexture", [&] {
        for (const SSurfaceEntry& entry : surfaces_) {
            // The first surface that reports kOK held the texture; kNotFound when none does.
            if (entry.surface->DeleteTexture(texture) == kOK) return kOK;
        }
        return kNotFound;
    });
}

void CTextureManager::ReleaseTexture(CTexture* texture) {
    VEKT_GUARD("vekt::CTextureManager::ReleaseTexture", [&] {
        // Only the last reference takes the texture off its surface, and this must happen before
        // ReleaseResource deletes it. An unheld pointer gives a count of 0 and is not dereferenced
        // here.
        if (resourceManager_->GetReferenceCount(texture) == 1) {
            // An allocated surface takes no deletions; its area forgets the texture when it goes.
            const ITextureSurface* surface = texture->GetSurface();
            if (surface != nullptr && !surface->IsAllocated()) DeleteTexture(texture);
        }
        resourceManager_->ReleaseResource(texture);
    });
}

// --- Groups ---

EResult CTextureManager::AllocateGroupResources(std::uint32_t groupID) {
    return VEKT_GUARD("vekt::CTextureManager::AllocateGroupResources", [&] {
        for (const SSurfaceEntry& entry : surfaces_) {
            if (entry.groupID != groupID || entry.surface->IsAllocated()) continue;
            // Stops at the first failure and returns its code; surfaces allocated before it stay
            // allocated.
            if (const EResult result = entry.surface->AllocateResources(); result != kOK) return result;
        }
        return kOK;
    });
}

void CTextureManager::ReleaseGroupResources(std::uint32_t groupID) {
    VEKT_GUARD("vekt::CTextureManager::ReleaseGroupResources", [&] {
        for (const SSurfaceEntry& entry : surfaces_) {
            // Only the group's allocated surfaces are released.
            if (entry.groupID == groupID && entry.surface->IsAllocated()) entry.surface->ReleaseResources();
        }
    });
}

void CTextureManager::DeleteGroupTextureSurfaces(std::uint32_t groupID) {
    VEKT_GUARD("vekt::CTextureManager::DeleteGroupTextureSurfaces", [&] {
        // Destroys every surface of the group, allocated or not.
        std::erase_if(surfaces_, [&](const SSurfaceEntry& entry) { return entry.groupID == groupID; });
    });
}

// --- Fonts and sprites ---

void CTextureManager::DeleteFontsAndSprites() {
    sprites_.clear();
    fonts_.clear();
}

IFont* CTextureManager::CreateFont(const std::string& faceName, int height) {
    return VEKT_GUARD("vekt::CTextureManager::CreateFont",
                      [&]() -> IFont* { return AppendOwned(fonts_, MakeCFont(faceName, height)); });
}

bool CTextureManager::RemoveFont(IFont* font) {
    return VEKT_GUARD("vekt::CTextureManager::RemoveFont", [&] { return EraseOwned(fonts_, font); });
}

ISprite* CTextureManager::CreateSprite(const std::string& fileName, const CVector3& position) {
    return VEKT_GUARD("vekt::CTextureManager::CreateSprite",
                      [&]() -> ISprite* { return AppendOwned(sprites_, MakeCSprite(fileName, position)); });
}

bool CTextureManager::RemoveSprite(ISprite* sprite) {
    return VEKT_GUARD("vekt::CTextureManager::RemoveSprite", [&] { return EraseOwned(sprites_, sprite); });
}

void CTextureManager::RenderSprites() {
    VEKT_GUARD("vekt::CTextureManager::RenderSprites", [&] {
        // When BeginSprites fails, no sprite is queued and EndSprites is not called.
        if (!BeginSprites()) return;
        for (const std::unique_ptr<CSprite>& sprite : sprites_) sprite->Draw();
        EndSprites();
    });
}

}  // namespace vekt
