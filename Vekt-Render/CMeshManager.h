#pragma once
// The API-independent half of the mesh manager: meshes shared through the resource manager under
// the type "Mesh". The API form supplies the importer.

#include "Vekt-Render/Interface/IMeshManager.h"

namespace vekt {

class CMesh;
class CResourceManager;

class CMeshManager : public IMeshManager {
public:
    // Registers the type "Mesh" with the resource manager (not owned).
    explicit CMeshManager(CResourceManager* resources);
    // Removes the type "Mesh", deleting every mesh still held.
    ~CMeshManager() override;
    CMeshManager(const CMeshManager&) = delete;
    CMeshManager& operator=(const CMeshManager&) = delete;

    EResult LoadMesh(const std::string& file, std::uint32_t groupID, IMesh** mesh) override;
    EResult ImportMesh(const std::string& file, std::uint32_t groupID, IMesh** mesh) override;
    void RemoveMesh(IMesh* mesh) override;
    // None here: the API form reads model files.
    IImportMesh* MakeIImportMesh(CResourceManager* resources, const std::string& path) override;

    CResourceManager* GetResourceManager() const { return resources_; }

private:
    // The shared mesh of (file, group) with one more reference, or null; a code from the resource
    // manager is returned as it is.
    EResult FindMesh(const std::string& file, std::uint32_t groupID, CMesh** mesh);
    EResult ImportInto(CMesh& mesh);
    template <class Fill>
    EResult FillOnce(CMesh* found, Fill fill);

    CResourceManager* resources_;
};

}  // namespace vekt
