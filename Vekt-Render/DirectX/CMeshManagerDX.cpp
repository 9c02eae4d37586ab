#include "Vekt-Render/DirectX/CMeshManagerDX.h"

#include <memory>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/DirectX/CImportXFile.h"

namespace vekt {

IImportMesh* CMeshManagerDX::MakeIImportMesh(CResourceManager* resources, const std::string& path) {
    return VEKT_GUARD("vekt::CMeshManagerDX::MakeIImportMesh", [&]() -> IImportMesh* {
        if (!CImportXFile::IsXFile(path)) return nullptr;
        auto importer = std::make_unique<CImportXFile>(resources);
        if (importer->ImportFile(path) != kOK) return nullptr;
        return importer.release();
    });
}

}  // namespace vekt
