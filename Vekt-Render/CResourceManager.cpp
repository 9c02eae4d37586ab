#include "Vekt-Render/CResourceManager.h"

#include <algorithm>
#include <memory>

#include "Platform/Win32/Path.h"

namespace vekt {

namespace {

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

bool FileExists(const std::string& path) { return PathFileExistsA(path.c_str()) != FALSE; }

}  // namespace

CResourceManager::CResourceManager(IRenderDevice* device) : device_(device) {}

CResourceManager::~CResourceManager() {
    for (auto& [name, type] : types_) DeleteResources(type);
}

bool CResourceManager::AddResourceType(const std::string& type, const std::string& defaultExtension,
                                       FResourceFactory factory) {
    if (types_.count(type) != 0) return false;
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
    for (auto& [description, info] : type.resources) Delete(info.resource);
    type.resources.clear();
    for (CResource* resource : type.unshared) Delete(resource);
    type.unshared.clear();
}

void CResourceManager::Delete(CResource* resource) {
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
    const std::string completed = HasExtension(file) ? file : file + type.defaultExtension;
    if (FileExists(completed)) return completed;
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

CResource* CResourceManager::CreateResource(const std::string& type, const SResourceSpec& description) const {
    try {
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
        std::unique_ptr<CResource> resource(CreateResource(type, description));
        if (!resource) return nullptr;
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
