#pragma once
// The mesh manager of a started render device: imports model files into shared meshes. A file is
// found through the device's resource folders; the same file with the same group ID gives the same
// mesh, counted once more, until RemoveMesh has been called as often as it was handed out. The
// manager deletes the meshes still held when it is destroyed.
//
// A model or texture file that cannot be found is reported on standard output ("Can't find/load
// mesh: " or "Can't find/load texture: " and the name).

#include <cstdint>
#include <string>

#include "Vekt-Common/Interface/Result.h"
#include "Vekt-Render/Interface/IImportMesh.h"
#include "Vekt-Render/Interface/IMesh.h"

namespace vekt {

class CResourceManager;

class IMeshManager {
public:
    virtual ~IMeshManager() = default;

    // A mesh already imported: kOK, or kResourceNotFound. Loading a mesh from the engine's own
    // format is not implemented (fatal "Function unimplemented").
    virtual EResult LoadMesh(const std::string& file, std::uint32_t groupID, IMesh** mesh) = 0;
    // The mesh of a model file, imported on first request: kOK; kResourceNotFound when the file is
    // not found; kFileError when it is not a model the importer reads or a texture is missing;
    // kInvalidFormat, kOutOfMemory, or a buffer or render-manager failure. A failed import keeps
    // nothing.
    virtual EResult ImportMesh(const std::string& file, std::uint32_t groupID, IMesh** mesh) = 0;
    // Gives back one reference; a null mesh is fatal ("Invalid parameter").
    virtual void RemoveMesh(IMesh* mesh) = 0;
    // An importer that has imported the file at `path`, or null when it cannot read it.
    virtual IImportMesh* MakeIImportMesh(CResourceManager* resources, const std::string& path) = 0;
};

}  // namespace vekt
