// The importer: the readers of a Mesh's objects, and the matching of its normal faces to positions.

#include <cstring>
#include <unordered_map>
#include <vector>

#include "Platform/D3DX9/XFile/XFileTemplates.h"
#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Render/DirectX/CImportXFile.h"
#include "Vekt-Render/DirectX/XFileDataAccess.h"

namespace vekt {

using namespace xfile_access;

namespace {

// Links each corner's position with the normal its normal face gives it. A position met with a
// second normal is copied: the first copies of one position form a chain through `next`, and a
// position with more normals than that has the rest found by the pair, so that a file giving one
// position thousands of normals costs no more than any other.
class CNormalMatcher {
public:
    explicit CNormalMatcher(std::size_t numPositions) : normalOf_(numPositions, kUnset) {}

    // The vertex that has position p and normal m; kUnset when the vertex count would overflow.
    std::uint32_t VertexFor(std::uint32_t p, std::uint32_t m, std::vector<std::uint32_t>& copiedFrom) {
        if (normalOf_[p] == kUnset) {
            normalOf_[p] = m;
            return p;
        }
        if (normalOf_[p] == m) return p;
        // Most files give a position one normal: the chains are made when one has two.
        if (next_.empty()) next_.assign(normalOf_.size(), kUnset);
        std::uint32_t v = p;
        for (std::uint32_t walked = 1;; ++walked) {
            if (normalOf_[v] == m) return v;
            if (next_[v] == kUnset) {
                if (walked < kMaxChain) return AddCopy(p, m, v, copiedFrom);
                break;
            }
            v = next_[v];
        }
        const auto [entry, added] = farCopies_.try_emplace((std::uint64_t{p} << 32) | m, kUnset);
        if (!added) return entry->second;
        const std::uint32_t created = AddCopy(p, m, kUnset, copiedFrom);
        if (created == kUnset) {
            farCopies_.erase(entry);
        } else {
            entry->second = created;
        }
        return created;
    }

    std::size_t NumVertices() const { return normalOf_.size(); }
    std::uint32_t NormalOf(std::size_t vertex) const { return normalOf_[vertex]; }

private:
    // Vertices of one position in its chain, the position itself included.
    static constexpr std::uint32_t kMaxChain = 16;

    // A new vertex for position p with normal m, linked after last unless that is kUnset.
    std::uint32_t AddCopy(std::uint32_t p, std::uint32_t m, std::uint32_t last, std::vector<std::uint32_t>& copiedFrom) {
        if (normalOf_.size() >= kUnset) return kUnset;
        const auto created = static_cast<std::uint32_t>(normalOf_.size());
        normalOf_.push_back(m);
        next_.push_back(kUnset);
        copiedFrom.push_back(p);
        if (last != kUnset) next_[last] = created;
        return created;
    }

    FilledList<std::uint32_t> normalOf_;
    FilledList<std::uint32_t> next_;  // empty until a position has a second normal
    std::unordered_map<std::uint64_t, std::uint32_t> farCopies_;  // (position << 32 | normal) → vertex
};

// Turns the fan of one polygon from positions into vertices, one lookup per corner. The fan's
// triangles hold the polygon's positions as read: corner 0 and 1 in the first triangle, corner k
// as the last of triangle k - 2. The reason when a normal index is out of range or the vertex
// count would overflow; null otherwise.
const char* MatchFanCorners(const std::uint8_t* normalIndices, std::uint32_t corners, std::uint32_t numNormals,
                            CImportXFile::SXFileFace* fan, CNormalMatcher& matcher,
                            std::vector<std::uint32_t>& copiedFrom) {
    std::uint32_t firstVertex = 0;
    std::uint32_t previousVertex = 0;
    for (std::uint32_t corner = 0; corner < corners; ++corner) {
        std::uint32_t normal = 0;
        std::memcpy(&normal, normalIndices + corner * sizeof(std::uint32_t), sizeof(normal));
        if (normal >= numNormals) return "Normal index out of range in X-File mesh";
        if (corners < 3) continue;  // a polygon without triangles has no vertices to match
        const std::uint32_t position = corner < 2 ? fan[0].v[corner] : fan[corner - 2].v[2];
        const std::uint32_t vertex = matcher.VertexFor(position, normal, copiedFrom);
        if (vertex == kUnset) return kParseError;
        if (corner == 0) firstVertex = vertex;
        if (corner >= 2) fan[corner - 2] = CImportXFile::SXFileFace{{firstVertex, previousVertex, vertex}};
        previousVertex = vertex;
    }
    return nullptr;
}

}  // namespace

EResult CImportXFile::ReadMeshData(ID3DXFileData* object, SXFileMesh& mesh) {
    return VEKT_GUARD("vekt::CImportXFile::ReadMeshData", [&] {
        CLockedData data(object);
        std::uint32_t numVertices = 0;
        std::uint32_t numFaces = 0;
        if (!data.ReadUInt(numVertices) || !data.ReadList(numVertices, mesh.positions)) return kInvalidFormat;
        if (!data.ReadUInt(numFaces) || !data.Fits(numFaces, sizeof(std::uint32_t))) return kInvalidFormat;

        // A first pass checks the face records and counts the triangles, so that the lists are
        // allocated once at their final size.
        const std::size_t facesStart = data.Consumed();
        std::uint64_t numTriangles = 0;
        for (std::uint32_t face = 0; face < numFaces; ++face) {
            std::uint32_t corners = 0;
            if (!data.ReadUInt(corners) || corners < 2) return kInvalidFormat;
            if (data.Take(std::size_t{corners} * sizeof(std::uint32_t)) == nullptr) return kInvalidFormat;
            numTriangles += corners - 2;
        }
        if (data.Consumed() != data.Size()) return kInvalidFormat;

        data.Seek(facesStart);
        mesh.faceSizes.resize(numFaces);
        mesh.triangles.resize(numTriangles);
        SXFileFace* triangle = mesh.triangles.data();
        for (std::uint32_t face = 0; face < numFaces; ++face) {
            std::uint32_t corners = 0;
            data.ReadUInt(corners);
            mesh.faceSizes[face] = corners;
            const std::uint8_t* indices = data.Take(std::size_t{corners} * sizeof(std::uint32_t));
            std::uint32_t first = 0;
            std::uint32_t previous = 0;
            for (std::uint32_t corner = 0; corner < corners; ++corner) {
                std::uint32_t index = 0;
                std::memcpy(&index, indices + corner * sizeof(std::uint32_t), sizeof(index));
                if (index >= numVertices) return Invalid(2, "Vertex index out of range in X-File mesh");
                if (corner == 0) first = index;
                if (corner >= 2) *triangle++ = SXFileFace{{first, previous, index}};
                previous = index;
            }
        }
        return kOK;
    });
}

EResult CImportXFile::ReadNormalData(ID3DXFileData* object, SXFileMesh& mesh) {
    return VEKT_GUARD("vekt::CImportXFile::ReadNormalData", [&] {
        if (mesh.hasNormals) return Invalid(2, "Multiple mesh normal definitions in X-File mesh");
        mesh.hasNormals = true;
        CLockedData data(object);
        std::uint32_t numNormals = 0;
        std::uint32_t numFaces = 0;
        if (!data.ReadUInt(numNormals) || !data.Fits(numNormals, sizeof(CVector3))) return Invalid(2, kParseError);
        const std::uint8_t* normals = data.Take(std::size_t{numNormals} * sizeof(CVector3));
        if (!data.ReadUInt(numFaces)) return Invalid(2, kParseError);
        if (numFaces != mesh.faceSizes.size()) return Invalid(2, "Inconsistent number of normal faces in X-File mesh");

        // Each corner of a polygon meets its normal face's corner: the pair picks (or makes) the
        // vertex. The polygon's fan of triangles then uses the corners' vertices.
        CNormalMatcher matcher(mesh.positions.size());
        SXFileFace* fan = mesh.triangles.data();
        for (std::uint32_t face = 0; face < numFaces; ++face) {
            std::uint32_t corners = 0;
            if (!data.ReadUInt(corners)) return Invalid(2, kParseError);
            if (corners != mesh.faceSizes[face]) {
                return Invalid(2, "Mismatch between face and face normal lists in X-File mesh");
            }
            const std::uint8_t* indices = data.Take(std::size_t{corners} * sizeof(std::uint32_t));
            if (indices == nullptr) return Invalid(2, kParseError);
            if (const char* reason = MatchFanCorners(indices, corners, numNormals, fan, matcher, mesh.copiedFrom)) {
                return Invalid(2, reason);
            }
            if (corners >= 3) fan += corners - 2;
        }
        // No normals read (no faces then either): the mesh has none, not a zero one per vertex.
        if (numNormals == 0) return kOK;

        // One normal per vertex; a position that no face uses has none.
        mesh.normals.resize(matcher.NumVertices());
        for (std::size_t vertex = 0; vertex < mesh.normals.size(); ++vertex) {
            const std::uint32_t normal = matcher.NormalOf(vertex);
            if (normal == kUnset) {
                mesh.normals[vertex] = CVector3(0.0f, 0.0f, 0.0f);
            } else {
                std::memcpy(&mesh.normals[vertex], normals + std::size_t{normal} * sizeof(CVector3), sizeof(CVector3));
            }
        }
        return kOK;
    });
}

EResult CImportXFile::ReadTextureUVData(ID3DXFileData* object, SXFileMesh& mesh) {
    return VEKT_GUARD("vekt::CImportXFile::ReadTextureUVData", [&] {
        if (mesh.hasUVs) return Invalid(2, "Multiple texture coordinate definitions in X-File mesh");
        mesh.hasUVs = true;
        CLockedData data(object);
        std::uint32_t count = 0;
        if (!data.ReadUInt(count)) return Invalid(2, kParseError);
        if (count != mesh.positions.size()) {
            return Invalid(2, "Inconsistent number of texture coordinates in X-File mesh (or format unsupported)");
        }
        if (!data.ReadList(count, mesh.uvs)) return Invalid(2, kParseError);
        return kOK;
    });
}

EResult CImportXFile::ReadVertexColourData(ID3DXFileData* object, SXFileMesh& mesh) {
    return VEKT_GUARD("vekt::CImportXFile::ReadVertexColourData", [&] {
        if (mesh.hasColours) return Invalid(2, "Multiple vertex colour definitions in X-File mesh");
        mesh.hasColours = true;
        mesh.colours.assign(mesh.positions.size(), SXFileRGBAColour{1.0f, 1.0f, 1.0f, 1.0f});
        CLockedData data(object);
        std::uint32_t count = 0;
        if (!data.ReadUInt(count)) return Invalid(2, kParseError);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t vertex = 0;
            SXFileRGBAColour colour{};
            if (!data.ReadUInt(vertex) || !data.Read(&colour, sizeof(colour))) return Invalid(2, kParseError);
            if (vertex >= mesh.colours.size()) return Invalid(2, "Vertex colour index out of range in X-File mesh");
            mesh.colours[vertex] = colour;
        }
        return kOK;
    });
}

EResult CImportXFile::ReadMaterialData(ID3DXFileData* object, SXFileMesh& mesh) {
    return VEKT_GUARD("vekt::CImportXFile::ReadMaterialData", [&] {
        if (mesh.hasMaterialList) return Invalid(2, "Multiple material lists in X-File mesh");
        mesh.hasMaterialList = true;
        constexpr const char* kWrongMaterialCount = "Incorrect number of materials in X-File mesh";
        CLockedData data(object);
        std::uint32_t numMaterials = 0;
        std::uint32_t numFaceIndexes = 0;
        if (!data.ReadUInt(numMaterials) || !data.ReadUInt(numFaceIndexes)) return Invalid(2, kParseError);

        const auto numPolygons = mesh.faceSizes.size();
        const bool oneForAll = numFaceIndexes == 1 && numPolygons != 1;
        if (oneForAll) {
            gLog.Warn(4, "Non-standard single material reference in X-File mesh");
        } else if (numFaceIndexes != numPolygons) {
            return Invalid(2, "Inconsistent number of face material references in X-File mesh");
        }
        const std::uint8_t* faceIndexes = data.Take(std::size_t{numFaceIndexes} * sizeof(std::uint32_t));
        if (faceIndexes == nullptr) return Invalid(2, kParseError);
        auto faceIndex = [faceIndexes](std::size_t i) {
            std::uint32_t index = 0;
            std::memcpy(&index, faceIndexes + i * sizeof(std::uint32_t), sizeof(index));
            return index;
        };
        for (std::size_t i = 0; i < numFaceIndexes; ++i) {
            if (faceIndex(i) >= numMaterials) return Invalid(2, "Material index out of range in X-File mesh");
        }
        if (oneForAll) {
            mesh.triangleMaterials.assign(mesh.triangles.size(), faceIndex(0));
        } else {
            mesh.triangleMaterials.resize(mesh.triangles.size());
            std::size_t triangle = 0;
            for (std::size_t polygon = 0; polygon < numPolygons; ++polygon) {
                const std::uint32_t index = faceIndex(polygon);
                for (std::uint32_t k = 2; k < mesh.faceSizes[polygon]; ++k) mesh.triangleMaterials[triangle++] = index;
            }
        }
        data.Unlock();

        // Each material is made as its object is read, never from the count alone: a count that
        // no file holds then costs nothing, and the count is judged once the objects are read.
        mesh.materials.clear();
        const EResult result = ForEachChild(object, [&](ID3DXFileData* child, const GUID& type) {
            if (type != TID_D3DRMMaterial) {
                gLog.Warn(3, "Unexpected data object type in X-File material list");
                return kOK;
            }
            if (mesh.materials.size() >= numMaterials) return Invalid(2, kWrongMaterialCount);
            return ReadMaterial(child, mesh.materials.emplace_back());
        });
        if (result != kOK) return result;
        if (mesh.materials.size() != numMaterials) return Invalid(2, kWrongMaterialCount);
        return kOK;
    });
}

EResult CImportXFile::ReadMaterial(ID3DXFileData* object, SXFileMaterial& material) {
    return VEKT_GUARD("vekt::CImportXFile::ReadMaterial", [&] {
        EResult result = GetXFileDataName(object, material.name);
        if (result != kOK) return result;
        float values[11];
        result = CopyXFileData(object, values, sizeof(values));
        if (result != kOK) return result;
        std::memcpy(material.faceColour, values, sizeof(material.faceColour));
        material.power = values[4];
        std::memcpy(material.specular, values + 5, sizeof(material.specular));
        std::memcpy(material.emissive, values + 8, sizeof(material.emissive));
        return ForEachChild(object, [&](ID3DXFileData* child, const GUID& type) {
            if (type != TID_D3DRMTextureFilename) {
                gLog.Warn(3, "Unexpected data object type in X-File material");
                return kOK;
            }
            CLockedData data(child);
            if (!data.ReadString(material.textureFile)) return Invalid(2, kParseError);
            return kOK;
        });
    });
}

EResult CImportXFile::ReadDuplicationData(ID3DXFileData* object, SXFileMesh& mesh) {
    return VEKT_GUARD("vekt::CImportXFile::ReadDuplicationData", [&] {
        if (mesh.hasDuplication) return Invalid(2, "Multiple vertex duplication lists in X-File mesh");
        mesh.hasDuplication = true;
        CLockedData data(object);
        std::uint32_t count = 0;
        if (!data.ReadUInt(count)) return Invalid(2, kParseError);
        if (count != mesh.positions.size()) {
            return Invalid(2, "Inconsistent number of vertices in vertex duplication list in X-File mesh");
        }
        if (!data.ReadUInt(mesh.numSourceVertices) || !data.ReadList(count, mesh.duplicationIndices)) {
            return Invalid(2, kParseError);
        }
        return kOK;
    });
}

EResult CImportXFile::ReadAdjacencyData(ID3DXFileData* object, SXFileMesh& mesh) {
    return VEKT_GUARD("vekt::CImportXFile::ReadAdjacencyData", [&] {
        if (mesh.hasAdjacency) return Invalid(2, "Multiple face adjacency lists in X-File mesh");
        mesh.hasAdjacency = true;
        CLockedData data(object);
        std::uint32_t count = 0;
        if (!data.ReadUInt(count) || !data.ReadList(count, mesh.adjacency)) return Invalid(2, kParseError);
        return kOK;
    });
}

EResult CImportXFile::ReadSkinDefnData(ID3DXFileData* object, SXFileMesh& mesh) {
    return VEKT_GUARD("vekt::CImportXFile::ReadSkinDefnData", [&] {
        if (mesh.hasSkinHeader) return Invalid(2, "Multiple skinning definitions in X-File mesh");
        mesh.hasSkinHeader = true;
        CLockedData data(object);
        std::uint16_t numBones = 0;
        if (!data.ReadUInt16(mesh.maxWeightsPerVertex) || !data.ReadUInt16(mesh.maxWeightsPerFace) ||
            !data.ReadUInt16(numBones)) {
            return Invalid(2, kParseError);
        }
        mesh.bones.resize(numBones);
        for (SXFileBone& bone : mesh.bones) bone.offset = Identity();
        return kOK;
    });
}

EResult CImportXFile::ReadSkinWeightsData(ID3DXFileData* object, SXFileMesh& mesh, std::uint32_t boneIndex) {
    return VEKT_GUARD("vekt::CImportXFile::ReadSkinWeightsData", [&] {
        if (boneIndex >= mesh.bones.size()) {
            return Invalid(2, "Incorrect number of bones, or bones without skinning definition in X-File mesh");
        }
        SXFileBone& bone = mesh.bones[boneIndex];
        CLockedData data(object);
        std::uint32_t count = 0;
        if (!data.ReadString(bone.name) || !data.ReadUInt(count) || !data.Fits(count, 2 * sizeof(std::uint32_t))) {
            return Invalid(2, kParseError);
        }
        const std::uint8_t* vertices = data.Take(std::size_t{count} * sizeof(std::uint32_t));
        const std::uint8_t* weights = data.Take(std::size_t{count} * sizeof(float));
        bone.weights.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::memcpy(&bone.weights[i].vertex, vertices + i * sizeof(std::uint32_t), sizeof(std::uint32_t));
            std::memcpy(&bone.weights[i].weight, weights + i * sizeof(float), sizeof(float));
        }
        return kOK;
    });
}

void CImportXFile::MatchFaceLists(SXFileMesh& mesh) {
    VEKT_GUARD("vekt::CImportXFile::MatchFaceLists", [&] {
        // The vertices that normal matching made copy their position's other data.
        const std::size_t numCopies = mesh.copiedFrom.size();
        mesh.positions.reserve(mesh.positions.size() + numCopies);
        if (!mesh.uvs.empty()) mesh.uvs.reserve(mesh.uvs.size() + numCopies);
        if (!mesh.colours.empty()) mesh.colours.reserve(mesh.colours.size() + numCopies);
        if (!mesh.duplicationIndices.empty()) {
            mesh.duplicationIndices.reserve(mesh.duplicationIndices.size() + numCopies);
        }
        for (std::uint32_t source : mesh.copiedFrom) {
            mesh.positions.push_back(mesh.positions[source]);
            if (!mesh.uvs.empty()) mesh.uvs.push_back(mesh.uvs[source]);
            if (!mesh.colours.empty()) mesh.colours.push_back(mesh.colours[source]);
            if (!mesh.duplicationIndices.empty()) mesh.duplicationIndices.push_back(mesh.duplicationIndices[source]);
        }
        mesh.copiedFrom = {};
        mesh.faceSizes = {};
    });
}

}  // namespace vekt
