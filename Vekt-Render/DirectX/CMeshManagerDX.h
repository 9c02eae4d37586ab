#pragma once
// The mesh manager on Direct3D 9: model files are DirectX .x files, read by CImportXFile.

#include "Vekt-Render/CMeshManager.h"

namespace vekt {

class CMeshManagerDX : public CMeshManager {
public:
    explicit CMeshManagerDX(CResourceManager* resources) : CMeshManager(resources) {}

    // An importer that has read the .x file at `path`; null when the file is not a .x file or
    // cannot be imported.
    IImportMesh* MakeIImportMesh(CResourceManager* resources, const std::string& path) override;
};

}  // namespace vekt
