#pragma once
// The render device's registry of file-backed resources: the folders searched for resource
// files, the resolution of a file name to an existing path, and one shared, reference-counted
// resource per distinct request, made by the factory that its type registered.
//
// A type is registered once per resource class (the texture manager registers "Texture", the
// mesh manager "Mesh"). GetResource resolves the name, then hands out the live resource with an
// equal description (counting one more reference) or creates a new one; ReleaseResource counts a
// reference down and deletes the resource with the last one. The manager owns every resource it
// holds and deletes those still held when it is destroyed.
//
// Folders end in a backslash (one is appended when missing) and are plain prefixes: a relative
// folder is relative to the current directory. A name is looked for in the current directory
// first, then in its type's folders, then in the general folders (type name empty).
//
// The sharing key kUnsharedResourceId asks for a resource of its own: every such request creates
// a new resource, kept apart from the shared ones, and its one release deletes it.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CResource.h"

namespace vekt {

class IRenderDevice;

class CResourceManager {
public:
    // Makes a new resource of one type from the device and the description; null or an exception
    // when the resource cannot be made.
    using FResourceFactory = CResource* (*)(IRenderDevice* device, const SResourceSpec& description);

    explicit CResourceManager(IRenderDevice* device);
    ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // Registers `type`, whose resources are T objects built as T(device, description). A name
    // without a dot gets `defaultExtension` appended. False when the type is already registered (the
    // first registration stays).
    template <class T>
    bool RegisterResourceType(const std::string& type, const std::string& defaultExtension);

    // False when the type is not registered, or still has resources and `force` is false. With
    // force, every resource of the type is deleted whatever its count: pointers held elsewhere
    // become invalid.
    bool RemoveResourceType(const std::string& type, bool force);

    // Folder lists: an empty type name means the general list. False for an unregistered type
    // name or an empty folder; RemoveFolder also when the folder is not in the list (it removes
    // the first equal entry only).
    bool AddFolder(const std::string& folder, const std::string& type);
    bool RemoveFolder(const std::string& folder, const std::string& type);
    bool RemoveAllFolders(const std::string& type);

    // The path under which `file` exists, or an empty string when the type is not registered or
    // the file is found nowhere.
    std::string FindResourceFile(const std::string& type, const std::string& file) const;

    // For a file that a model names and FindResourceFile does not find, as models made on other
    // systems name them ("C:\\models\\data\\Wood.JPG" for a wood.jpg beside the model): looks
    // for the name's last part, after its last backslash or slash and any drive letter, in
    // modelFolder, then the type's folders, then the general folders; first as spelt, and only
    // when no folder has that, regardless of letter case (of A to Z; the first such name in byte
    // order when a folder has several). Only regular files are taken, and only by a plain name
    // inside those folders: a last part that is empty, "." or ".." is looked for nowhere. The path
    // found, or an empty string.
    std::string FindModelFileElsewhere(const std::string& type, const std::string& file,
                                       const std::string& modelFolder) const;

    // The resource for (type, resolved file, param, id), shared with earlier equal requests; null
    // when the type is not registered, the file is not found or the resource cannot be made.
    CResource* GetResource(const std::string& type, const std::string& file, std::int32_t param, std::uint32_t id);

    // Gives back one reference; the last one deletes the resource. False when the resource is
    // not held by this manager (null, already released, never handed out): such a pointer is
    // never dereferenced. A resource whose description no longer matches its own entry ("Data
    // structure error") leaves the index unchanged.
    bool ReleaseResource(CResource* resource);

    // The references handed out for the resource and not yet given back: 0 for one this manager
    // does not hold (never dereferenced), 1 for an unshared one.
    std::int32_t GetReferenceCount(const CResource* resource) const;

private:
    struct SResourceInfo {
        std::int32_t count;
        CResource* resource;
    };
    struct SResourceType {
        std::string defaultExtension;
        std::vector<std::string> folders;
        std::map<SResourceSpec, SResourceInfo, CResourceTypeLess> resources;
        std::vector<CResource*> unshared;  // one entry per request with the unshared key
    };

    bool AddResourceType(const std::string& type, const std::string& defaultExtension, FResourceFactory factory);
    std::vector<std::string>* FolderList(const std::string& type);
    std::string ResolveFile(const SResourceType& type, const std::string& file) const;
    CResource* CreateResource(const std::string& type, const SResourceSpec& description) const;
    void DeleteResources(SResourceType& type);
    void Delete(CResource* resource);

    IRenderDevice* device_;
    std::map<std::string, FResourceFactory> factories_;
    std::map<std::string, SResourceType> types_;
    std::vector<std::string> generalFolders_;
    std::unordered_set<const CResource*> held_;  // every resource handed out and not yet deleted
};

template <class T>
bool CResourceManager::RegisterResourceType(const std::string& type, const std::string& defaultExtension) {
    return VEKT_GUARD("vekt::CResourceManager::RegisterResourceType", [&] {
        return AddResourceType(type, defaultExtension,
                               [](IRenderDevice* device, const SResourceSpec& description) -> CResource* {
                                   return new T(device, description);
                               });
    });
}

}  // namespace vekt
