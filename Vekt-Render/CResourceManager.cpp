/*
 * Keeps, per registered type name, a factory, a default extension, a folder list, a map of shared
 * resources and a list of unshared ones, and turns file names into existing paths by trying the
 * name as given and then each folder as a string prefix. GetResource resolves the name and either
 * hands out the map's resource for an equal description or calls the factory. It records every
 * object it hands out in held_. ReleaseResource and GetReferenceCount look a pointer up in held_
 * before touching it, and Delete drops it from there before freeing it.
 */
#include "Vekt-Render/CResourceManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Platform/Win32/Path.h"
#include "Vekt-Render/FileSystemPath.h"

namespace vekt {

namespace {

// Appends a backslash unless the folder already ends in one, so "data" becomes "data\\" and folder
// + name is a path. The folder must not be empty; AddFolder and RemoveFolder reject an empty one
// before calling this.
std::string NormalisedFolder(const std::string& folder) {
    std::string normalised = folder;
    if (normalised.back() != '\\') normalised += '\\';
    return normalised;
}

// A name has an extension when a dot follows its last folder separator.
bool HasExtension(const std::string& file) {
    const auto dot = file.rfind('.');
    if (dot == std::string::npos) return false;
    const auto separator = file.find_last_of("\\/");
    return separator == std::string::npos || dot > separator;
}

// PathFileExistsA takes the path as given, so a relative one is resolved against the current
// directory, and it is true for folders as well as files.
bool FileExists(const std::string& path) { return PathFileExistsA(path.c_str()) != FALSE; }

// The last part of a name written on any system: after its last backslash or slash, and after a
// drive letter ("C:wood.jpg"). Empty when that is no plain file name.
std::string LastNamePart(const std::string& file) {
    const auto separator = file.find_last_of("\\/");
    std::string part = separator == std::string::npos ? file : file.substr(separator + 1);
    // OR-ing in 0x20 folds an ASCII capital to lower case, so one range test accepts both "C:" and
    // "c:".
    const char letter = static_cast<char>(part.empty() ? 0 : part[0] | 0x20);
    const bool drive =
        separator == std::string::npos && part.size() > 2 && part[1] == ':' && letter >= 'a' && letter <= 'z';
    if (drive) part.erase(0, 2);
    // These do not name a file inside a folder, and a null byte would cut the name short at
    // c_str(), so they all give an empty result, which callers treat as not found.
    if (part == "." || part == ".." || part.find('\0') != std::string::npos) return std::string();
    return part;
}

// Letter case of A to Z only: whatever the locale, a name matches the same files.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsRegularFile(const std::string& path) {
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(FileSystemPath(path), error);
}

// folder + name when that is a regular file.
std::string FileInFolder(const std::string& folder, const std::string& name) {
    return IsRegularFile(folder + name) ? folder + name : std::string();
}

// folder + the first name in byte order, of the regular files in folder, that matches name but for
// letter case.
std::string FileInFolderIgnoringCase(const std::string& folder, const std::string& name) {
    std::error_code error;
    // An empty folder stands for the current directory: it is listed as ".", and folder + name
    // then stays a relative name.
    const std::filesystem::path listed = folder.empty() ? "." : FileSystemPath(folder);
    std::string best;
    std::filesystem::directory_iterator entry(listed, error);
    // A listing error, on opening or while stepping, ends the search with whatever was found so
    // far.
    for (const std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::string candidate = entry->path().filename().string();
        // Skipping any candidate not below the current best keeps the byte-wise smallest match.
        // With "Wood.JPG" and "wood.jpg" both present, "Wood.JPG" wins because 'W' sorts before
        // 'w'.
        if (!SameNameIgnoringCase(candidate, name) || (!best.empty() && candidate >= best)) continue;
        if (IsRegularFile(folder + candidate)) best = candidate;
    }
    return best.empty() ? std::string() : folder + best;
}

}  // namespace

CResourceManager::CResourceManager(IRenderDevice* device) : device_(device) {}

CResourceManager::~CResourceManager() {
    // Every type's shared and unshared resources are deleted here regardless of their reference
    // counts.
    for (auto& [name, type] : types_) DeleteResources(type);
}

bool CResourceManager::AddResourceType(const std::string& type, const std::string& defaultExtension,
                                       FResourceFactory factory) {
    if (types_.count(type) != 0) return false;
    // factories_ and types_ hold the same keys: both are added here and both are erased in
    // RemoveResourceType.
    factories_.emplace(type, factory);
    types_[type].defaultExtension = defaultExtension;
    return true;
}

bool CResourceManager::RemoveResourceType(const std::string& type, bool force) {
    return VEKT_GUARD("vekt::CResourceManager::RemoveResourceType", [&] {
        const auto found = types_.find(type);
        if (found == types_.end()) return false;
        SResourceType& entry = found->second;
        const bool hasResources = !entry.resources.empty() || !entry.unshared.empty();
        if (hasResources && !force) return false;
        DeleteResources(entry);
        factories_.erase(type);
        types_.erase(found);
        return true;
    });
}

void CResourceManager::DeleteResources(SResourceType& type) {
    // Goes through Delete so that each pointer also leaves held_. The containers are cleared
    // afterwards because their entries now point at freed objects.
    for (auto& [description, info] : type.resources) Delete(info.resource);
    type.resources.clear();
    for (CResource* resource : type.unshared) Delete(resource);
    type.unshared.clear();
}

void CResourceManager::Delete(CResource* resource) {
    // Erasing from held_ first makes a later ReleaseResource or GetReferenceCount with this
    // pointer return false or 0 without dereferencing it.
    held_.erase(resource);
    delete resource;
}

std::vector<std::string>* CResourceManager::FolderList(const std::string& type) {
    if (type.empty()) return &generalFolders_;
    const auto found = types_.find(type);
    return found == types_.end() ? nullptr : &found->second.folders;
}

bool CResourceManager::AddFolder(const std::string& folder, const std::string& type) {
    return VEKT_GUARD("vekt::CResourceManager::AddFolder", [&] {
        std::vector<std::string>* folders = FolderList(type);
        if (folders == nullptr || folder.empty()) return false;
        folders->push_back(NormalisedFolder(folder));
        return true;
    });
}

bool CResourceManager::RemoveFolder(const std::string& folder, const std::string& type) {
    return VEKT_GUARD("vekt::CResourceManager::RemoveFolder", [&] {
        std::vector<std::string>* folders = FolderList(type);
        if (folders == nullptr || folder.empty()) return false;
        // Compared after normalising, so "data" removes an entry added as "data" or "data\\". Only
        // the first equal entry goes, so duplicates from repeated AddFolder calls remain.
        const auto found = std::find(folders->begin(), folders->end(), NormalisedFolder(folder));
        if (found == folders->end()) return false;
        folders->erase(found);
        return true;
    });
}

bool CResourceManager::RemoveAllFolders(const std::string& type) {
    return VEKT_GUARD("vekt::CResourceManager::RemoveAllFolders", [&] {
        std::vector<std::string>* folders = FolderList(type);
        if (folders == nullptr) return false;
        folders->clear();
        return true;
    });
}

std::string CResourceManager::ResolveFile(const SResourceType& type, const std::string& file) const {
    if (file.empty()) return std::string();
    // "wood" with default ".jpg" becomes "wood.jpg" and "wood.png" stays. With an empty default
    // extension the name is unchanged.
    const std::string completed = HasExtension(file) ? file : file + type.defaultExtension;
    if (FileExists(completed)) return completed;
    // The type's own folders come before the general ones, each list in the order its folders were
    // added, and the first existing path wins.
    for (const auto* folders : {&type.folders, &generalFolders_}) {
        for (const std::string& folder : *folders) {
            std::string candidate = folder + completed;
            if (FileExists(candidate)) return candidate;
        }
    }
    return std::string();
}

std::string CResourceManager::FindResourceFile(const std::string& type, const std::string& file) const {
    return VEKT_GUARD("vekt::CResourceManager::FindResourceFile", [&] {
        const auto found = types_.find(type);
        return found == types_.end() ? std::string() : ResolveFile(found->second, file);
    });
}

std::string CResourceManager::FindModelFileElsewhere(const std::string& type, const std::string& file,
                                                     const std::string& modelFolder) const {
    return VEKT_GUARD("vekt::CResourceManager::FindModelFileElsewhere", [&] {
        const auto found = types_.find(type);
        const std::string part = LastNamePart(file);
        if (found == types_.end() || part.empty()) return std::string();
        const SResourceType& entry = found->second;
        const std::string name = HasExtension(part) ? part : part + entry.defaultExtension;

        // The model folder gets a backslash only when it ends in neither separator, and an empty
        // one stays empty, meaning the current directory. With modelFolder "art" and file
        // "C:\\models\\data\\Wood.JPG", the first path tried is "art\\Wood.JPG".
        const bool separated = modelFolder.empty() || modelFolder.back() == '/' || modelFolder.back() == '\\';
        std::vector<std::string> folders{separated ? modelFolder : modelFolder + '\\'};
        folders.insert(folders.end(), entry.folders.begin(), entry.folders.end());
        folders.insert(folders.end(), generalFolders_.begin(), generalFolders_.end());
        // The outer loop runs over the two lookups, so an exact match in any folder beats a
        // case-insensitive match in an earlier folder.
        for (const auto lookIn : {&FileInFolder, &FileInFolderIgnoringCase}) {
            for (const std::string& folder : folders) {
                std::string path = lookIn(folder, name);
                if (!path.empty()) return path;
            }
        }
        return std::string();
    });
}

CResource* CResourceManager::CreateResource(const std::string& type, const SResourceSpec& description) const {
    try {
        // at throws std::out_of_range for a type without a factory; the catch below turns that
        // into null, like any exception from the factory.
        return factories_.at(type)(device_, description);
    } catch (...) {
        // A resource that cannot be made is reported as null; the caller turns that into its code.
        return nullptr;
    }
}

CResource* CResourceManager::GetResource(const std::string& type, const std::string& file, std::int32_t param,
                                         std::uint32_t id) {
    return VEKT_GUARD("vekt::CResourceManager::GetResource", [&]() -> CResource* {
        const auto found = types_.find(type);
        if (found == types_.end()) return nullptr;
        SResourceType& entry = found->second;
        // The description keys on the resolved path, so "wood" and "wood.jpg" that resolve to the
        // same file share one resource.
        SResourceSpec description{type, ResolveFile(entry, file), param, id};
        if (description.file.empty()) return nullptr;

        const bool shared = id != kUnsharedResourceId;
        if (shared) {
            const auto live = entry.resources.find(description);
            if (live != entry.resources.end()) {
                ++live->second.count;
                return live->second.resource;
            }
        }
        // The unique_ptr owns the new object until it is indexed, so an insertion that throws
        // deletes it instead of leaking it.
        std::unique_ptr<CResource> resource(CreateResource(type, description));
        if (!resource) return nullptr;
        // held_ is filled before the index; if the insertion throws, the catch below undoes this,
        // so held_ never names a deleted object.
        held_.insert(resource.get());
        try {
            if (shared) {
                entry.resources.emplace(description, SResourceInfo{1, resource.get()});
            } else {
                entry.unshared.push_back(resource.get());
            }
        } catch (...) {
            held_.erase(resource.get());
            throw;
        }
        return resource.release();
    });
}

std::int32_t CResourceManager::GetReferenceCount(const CResource* resource) const {
    return VEKT_GUARD("vekt::CResourceManager::GetReferenceCount", [&]() -> std::int32_t {
        if (held_.count(resource) == 0) return 0;
        const SResourceSpec& description = resource->GetSpec();
        const auto found = types_.find(description.type);
        if (found == types_.end()) return 0;
        if (description.id == kUnsharedResourceId) return 1;
        const auto held = found->second.resources.find(description);
        // The entry must point at this very object; another object with an equal description gives
        // 0.
        if (held == found->second.resources.end() || held->second.resource != resource) return 0;
        return held->second.count;
    });
}

bool CResourceManager::ReleaseResource(CResource* resource) {
    return VEKT_GUARD("vekt::CResourceManager::ReleaseResource", [&] {
        if (held_.count(resource) == 0) return false;
        const SResourceSpec& description = resource->GetSpec();
        const auto found = types_.find(description.type);
        if (found == types_.end()) return false;
        SResourceType& entry = found->second;

        if (description.id == kUnsharedResourceId) {
            const auto held = std::find(entry.unshared.begin(), entry.unshared.end(), resource);
            if (held == entry.unshared.end()) return false;
            entry.unshared.erase(held);
            Delete(resource);
            return true;
        }

        const auto held = entry.resources.find(description);
        if (held == entry.resources.end()) return false;
        SResourceInfo& info = held->second;
        // A count of 1 or less is the last reference, so the map entry is erased and the resource
        // deleted; otherwise only the count drops, say from 3 to 2.
        if (info.count <= 1) {
            // An equal description indexed under another object means the index is broken.
            if (info.resource != resource) VEKT_FATAL("Data structure error");
            entry.resources.erase(held);
            Delete(resource);
            return true;
        }
        --info.count;
        return true;
    });
}

}  // namespace vekt
