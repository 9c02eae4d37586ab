#pragma once
// An importer turns a model file into the engine's intermediate form (MeshTypes.h). The mesh
// manager makes one importer per file, calls ImportFile, lets the mesh read the result through
// the Get operations, and deletes the importer.

#include <cstdint>
#include <string>

#include "Vekt-Common/Interface/Result.h"
#include "Vekt-Render/Interface/MeshTypes.h"

namespace vekt {

class IImportMesh {
public:
    virtual ~IImportMesh() = default;

    // True once ImportFile has succeeded.
    virtual bool IsImported() const = 0;
    // Reads the file at path, replacing what an earlier import read. kOK, or the code of the
    // failure (kFileError for a file that is missing or not of the importer's kind, kInvalidFormat
    // for malformed or inconsistent content); nothing is kept after a failure.
    virtual EResult ImportFile(const std::string& path) = 0;

    // The model's nodes (frames), node 0 being the root.
    virtual std::uint32_t GetNumNodes() const = 0;
    virtual void GetNode(std::uint32_t index, SMeshNode& node) const = 0;

    // One sub-mesh per mesh in the file, with freshly allocated interleaved vertices (the caller
    // owns them); kOutOfMemory when they cannot be allocated.
    virtual std::uint32_t GetNumSubMeshes() const = 0;
    virtual EResult GetSubMesh(std::uint32_t index, SSubMesh& subMesh) const = 0;

    // The distinct materials of the whole model, referred to by SMeshFace::material.
    virtual std::uint32_t GetNumMaterials() const = 0;
    virtual void GetMaterial(std::uint32_t index, SMaterial& material) const = 0;
};

}  // namespace vekt
