/*
 * The mesh manager shares meshes through the resource manager and fills each mesh only once, by
 * import or by load. FindMesh returns the (file, group) mesh with one more reference. FillOnce
 * then fills a mesh that is not yet loaded, and gives the reference back if filling fails.
 * ImportMesh and LoadMesh chain these two steps and write the mesh out only on success.
 * MakeIImportMesh returns null here, which ImportInto turns into kFileError.
 */
#include "Vekt-Render/CMeshManager.h"

#include <iostream>
#include <memory>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CMesh.h"
#include "Vekt-Render/CResourceManager.h"

namespace vekt {

namespace {

constexpr const char* kMeshType = "Mesh";

}  // namespace

CMeshManager::CMeshManager(CResourceManager* resources) : resources_(resources) {
    VEKT_GUARD("vekt::CMeshManager::CMeshManager", [&] {
        if (resources_ == nullptr) VEKT_FATAL("Invalid parameter");
        resources_->RegisterResourceType<CMesh>(kMeshType, "");
    });
}

CMeshManager::~CMeshManager() {
    try {
        resources_->RemoveResourceType(kMeshType, true);
    } catch (...) {
        // Nothing may leave a destructor; the resource manager reports its own failures.
    }
}

// The out pointer is cleared first, so every return leaves it defined. A resource-manager
// exception becomes its code rather than a throw.
EResult CMeshManager::FindMesh(const std::string& file, std::uint32_t groupID, CMesh** mesh) {
    *mesh = nullptr;
    CResource* resource = nullptr;
    try {
        resource = resources_->GetResource(kMeshType, file, 0, groupID);
    } catch (const CErrorException& error) {
        return error.Code();
    }
    *mesh = dynamic_cast<CMesh*>(resource);
    // A resource of another class would keep a reference nobody could release, so it is given back
    // and the caller sees null.
    if (resource != nullptr && *mesh == nullptr) resources_->ReleaseResource(resource);
    return kOK;
}

// A mesh found for the first time is filled by `fill`; one whose filling failed, by a result or a
// throw, is given back at once: it holds nothing.
template <class Fill>
EResult CMeshManager::FillOnce(CMesh* found, Fill fill) {
    // A mesh already filled by an earlier call is shared as it is, and `fill` does not run again.
    if (found->IsLoaded()) return kOK;
    EResult result = kOK;
    try {
        result = fill();
    } catch (...) {
        // The reference is given back before the throw goes on to the guard, so a failed mesh is
        // not left held.
        resources_->ReleaseResource(found);
        throw;
    }
    if (result != kOK) resources_->ReleaseResource(found);
    return result;
}

EResult CMeshManager::ImportMesh(const std::string& file, std::uint32_t groupID, IMesh** mesh) {
    return VEKT_GUARD("vekt::CMeshManager::ImportMesh", [&] {
        if (mesh == nullptr) VEKT_FATAL("Invalid parameter");
        CMesh* found = nullptr;
        if (const EResult result = FindMesh(file, groupID, &found); result != kOK) return result;
        if (found == nullptr) {
            // Only the import path prints this; LoadMesh returns the same code silently.
            std::cout << "Can't find/load mesh: " << file << std::endl;
            return kResourceNotFound;
        }
        if (const EResult result = FillOnce(found, [&] { return ImportInto(*found); }); result != kOK) return result;
        *mesh = found;
        return kOK;
    });
}

EResult CMeshManager::ImportInto(CMesh& mesh) {
    // The importer is deleted when ImportInto returns, after Import has read it.
    const std::unique_ptr<IImportMesh> importer(MakeIImportMesh(resources_, mesh.GetSpec().file));
    if (importer == nullptr) return kFileError;
    return mesh.Import(importer.get());
}

EResult CMeshManager::LoadMesh(const std::string& file, std::uint32_t groupID, IMesh** mesh) {
    return VEKT_GUARD("vekt::CMeshManager::LoadMesh", [&] {
        if (mesh == nullptr) VEKT_FATAL("Invalid parameter");
        CMesh* found = nullptr;
        if (const EResult result = FindMesh(file, groupID, &found); result != kOK) return result;
        if (found == nullptr) return kResourceNotFound;
        if (const EResult result = FillOnce(found, [&] { return found->Load(); }); result != kOK) return result;
        *mesh = found;
        return kOK;
    });
}

void CMeshManager::RemoveMesh(IMesh* mesh) {
    VEKT_GUARD("vekt::CMeshManager::RemoveMesh", [&] {
        auto* shared = dynamic_cast<CMesh*>(mesh);
        if (shared == nullptr) VEKT_FATAL("Invalid parameter");
        resources_->ReleaseResource(shared);
    });
}

IImportMesh* CMeshManager::MakeIImportMesh(CResourceManager*, const std::string&) { return nullptr; }

}  // namespace vekt
