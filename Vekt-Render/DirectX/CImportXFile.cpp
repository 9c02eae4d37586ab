#include "Vekt-Render/DirectX/CImportXFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <type_traits>
#include <unordered_map>

#include "Platform/D3DX9/D3DX9Image.h"
#include "Platform/D3DX9/XFileFailure.h"
#include "Platform/D3DX9/XFileTemplates.h"
#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Render/CResourceManager.h"
#include "Vekt-Render/DirectX/CComRef.h"
#include "Vekt-Render/FileSystemPath.h"

namespace vekt {

namespace {

static_assert(sizeof(CVector3) == 12 && std::is_trivially_copyable_v<CVector3>, "positions are copied as stored");
static_assert(sizeof(CMatrix4x4) == 64 && std::is_trivially_copyable_v<CMatrix4x4>, "transforms are copied as stored");

constexpr const char* kParseError = "Error parsing data objects in X-File";
constexpr std::uint32_t kUnset = 0xFFFFFFFFu;
// Frames nest no deeper than this; deeper files are refused rather than recursed into.
constexpr std::uint32_t kMaxFrameDepth = 1024;

CMatrix4x4 MakeIdentity() {
    CMatrix4x4 matrix;
    matrix.MakeIdentity();
    return matrix;
}

const CMatrix4x4& Identity() {
    static const CMatrix4x4 identity = MakeIdentity();
    return identity;
}

EResult Invalid(int level, const char* warning) {
    gLog.Warn(level, warning);
    return kInvalidFormat;
}

template <class TParent>
EResult GetXFileNumChildren(TParent* parent, SIZE_T& count) {
    return VEKT_GUARD("vekt::CImportXFile::GetXFileNumChildren", [&] {
        if (FAILED(parent->GetChildren(&count))) return Invalid(2, kParseError);
        return kOK;
    });
}

template <class TParent>
EResult GetXFileChild(TParent* parent, SIZE_T index, CComRef<ID3DXFileData>& child, GUID& type) {
    return VEKT_GUARD("vekt::CImportXFile::GetXFileChild", [&] {
        const HRESULT result = parent->GetChild(index, child.Out());
        if (result == D3DXFERR_NOMOREOBJECTS) VEKT_FATAL("Invalid child ID");
        if (FAILED(result)) return Invalid(2, kParseError);
        if (FAILED(child->GetType(&type))) VEKT_FATAL("Failure getting X-File GUID");
        return kOK;
    });
}

// Calls visit(child, type) for every child in order; the first result that is not kOK ends the walk.
template <class TParent, class Visit>
EResult ForEachChild(TParent* parent, Visit&& visit) {
    SIZE_T count = 0;
    EResult result = GetXFileNumChildren(parent, count);
    for (SIZE_T i = 0; result == kOK && i < count; ++i) {
        CComRef<ID3DXFileData> child;
        GUID type{};
        result = GetXFileChild(parent, i, child, type);
        if (result == kOK) result = visit(child.Get(), type);
    }
    return result;
}

// Appends the object's name to names; the name's length in length.
EResult AppendXFileDataName(ID3DXFileData* object, std::string& names, std::size_t& length) {
    return VEKT_GUARD("vekt::CImportXFile::GetXFileDataName", [&] {
        SIZE_T size = 0;
        if (FAILED(object->GetName(nullptr, &size))) VEKT_FATAL("Failure getting X-File name");
        length = 0;
        if (size <= 1) return kOK;
        const std::size_t start = names.size();
        try {
            names.resize(start + size);
        } catch (const std::bad_alloc&) {
            return kOutOfMemory;
        }
        if (FAILED(object->GetName(names.data() + start, &size))) VEKT_FATAL("Failure getting X-File name");
        length = ::strnlen(names.data() + start, names.size() - start);
        names.resize(start + length);
        return kOK;
    });
}

EResult GetXFileDataName(ID3DXFileData* object, std::string& name) {
    name.clear();
    std::size_t length = 0;
    return AppendXFileDataName(object, name, length);
}

// The hash of a material's fields, with +0 and -0 alike because they compare equal.
std::size_t MaterialHash(const CImportXFile::SXFileMaterial& material) {
    std::size_t hash = std::hash<std::string>()(material.name) ^ (std::hash<std::string>()(material.textureFile) << 1);
    auto mix = [&hash](float value) { hash = hash * 1099511628211u + std::hash<float>()(value == 0.0f ? 0.0f : value); };
    for (float value : material.faceColour) mix(value);
    mix(material.power);
    for (float value : material.specular) mix(value);
    for (float value : material.emissive) mix(value);
    return hash;
}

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

// An object's data locked for reading with a cursor that never passes its end; unlocked when it
// goes out of scope.
class CLockedData {
public:
    explicit CLockedData(ID3DXFileData* object) : object_(object) {
        VEKT_GUARD("vekt::CImportXFile::LockXFileData", [&] {
            SIZE_T size = 0;
            LPCVOID data = nullptr;
            if (FAILED(object_->Lock(&size, &data))) VEKT_FATAL("Unexpected failure in Lock");
            data_ = static_cast<const std::uint8_t*>(data);
            size_ = data_ == nullptr ? 0 : size;
            locked_ = true;
        });
    }
    ~CLockedData() { Unlock(); }
    CLockedData(const CLockedData&) = delete;
    CLockedData& operator=(const CLockedData&) = delete;

    void Unlock() {
        if (locked_) object_->Unlock();
        locked_ = false;
    }

    const void* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    std::size_t Consumed() const { return position_; }
    // True when count elements of elementSize bytes remain.
    bool Fits(std::uint64_t count, std::size_t elementSize) const {
        return count <= (size_ - position_) / elementSize;
    }

    bool Read(void* out, std::size_t bytes) {
        if (bytes > size_ - position_) return false;
        if (bytes != 0) std::memcpy(out, data_ + position_, bytes);
        position_ += bytes;
        return true;
    }
    bool ReadUInt(std::uint32_t& value) { return Read(&value, sizeof(value)); }
    bool ReadUInt16(std::uint16_t& value) { return Read(&value, sizeof(value)); }
    // Reads count values of T into a list that it resizes.
    template <class TList>
    bool ReadList(std::uint64_t count, TList& list) {
        using T = typename TList::value_type;
        if (!Fits(count, sizeof(T))) return false;
        list.resize(count);
        return Read(list.data(), count * sizeof(T));
    }
    // The address of the next bytes, skipping them; null when fewer remain.
    const std::uint8_t* Take(std::size_t bytes) {
        if (bytes > size_ - position_) return nullptr;
        const std::uint8_t* at = data_ + position_;
        position_ += bytes;
        return at;
    }
    // An inline zero-terminated string.
    bool ReadString(std::string& text) {
        const void* end = position_ < size_ ? std::memchr(data_ + position_, 0, size_ - position_) : nullptr;
        if (end == nullptr) return false;
        const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (data_ + position_));
        text.assign(reinterpret_cast<const char*>(data_ + position_), length);
        position_ += length + 1;
        return true;
    }
    void Seek(std::size_t position) { position_ = position; }

private:
    ID3DXFileData* object_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool locked_ = false;
};

// Copies exactly `bytes` bytes of an object's data; data of another size is malformed.
EResult CopyXFileData(ID3DXFileData* object, void* out, std::size_t bytes) {
    return VEKT_GUARD("vekt::CImportXFile::CopyXFileData", [&] {
        CLockedData data(object);
        if (data.Size() != bytes) {
            data.Unlock();
            return Invalid(2, kParseError);
        }
        data.Read(out, bytes);
        return kOK;
    });
}

}  // namespace

CImportXFile::CImportXFile(CResourceManager* resourceManager) : resourceManager_(resourceManager) {}

CImportXFile::~CImportXFile() = default;

bool CImportXFile::IsXFile(const std::string& path) {
    return VEKT_GUARD("vekt::CImportXFile::IsXFile", [&] {
        if (path.empty()) return false;
        std::ifstream file(FileSystemPath(path), std::ios::binary);
        char signature[4] = {};
        return file.read(signature, sizeof(signature)) && std::memcmp(signature, "xof ", 4) == 0;
    });
}

bool CImportXFile::IsImported() const { return imported_; }

void CImportXFile::Clear() {
    imported_ = false;
    frames_.clear();
    frameNames_.clear();
    transforms_.clear();
    meshes_.clear();
    subMeshes_.clear();
    meshesByData_.clear();
    materials_.clear();
    foundTextureFiles_.clear();
}

EResult CImportXFile::ImportFile(const std::string& path) {
    return VEKT_GUARD("vekt::CImportXFile::ImportFile", [&] {
        Clear();
        if (!IsXFile(path)) return kFileError;
        EResult result = kOK;
        try {
            CComRef<ID3DXFile> file;
            result = PrepareXFileObject(file.Out());
            if (result != kOK) return result;
            CComRef<ID3DXFileEnumObject> enumObject;
            result = GetXFileEnumerator(file.Get(), path, enumObject.Out());
            if (result != kOK) return result;
            // What the reader let pass though the file spells it otherwise than the format does.
            for (const std::string& warning : xfile::LastWarnings()) gLog.Warn(4, ("X-File " + warning).c_str());
            result = ParseXFile(enumObject.Get());
            if (result == kOK) LocateTextureFiles(path);
        } catch (const std::bad_alloc&) {
            result = kOutOfMemory;
        } catch (...) {
            Clear();
            throw;
        }
        if (result != kOK) {
            Clear();
            return result;
        }
        imported_ = true;
        return kOK;
    });
}

EResult CImportXFile::PrepareXFileObject(ID3DXFile** file) {
    return VEKT_GUARD("vekt::CImportXFile::PrepareXFileObject", [&] {
        const HRESULT created = D3DXFileCreate(file);
        if (created == E_POINTER) VEKT_FATAL("Invalid parameter to D3DXFileCreate");
        if (created == E_OUTOFMEMORY) return kOutOfMemory;
        if (FAILED(created)) return kFailure;

        struct STemplateSet {
            const char* data;
            SIZE_T bytes;
            const char* warning;
            EResult failure;
        };
        const STemplateSet sets[] = {
            {D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES, "Error registering RM templates for X-File", kFailure},
            {XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES, "Error registering skinning templates for X-File", kFailure},
            {XEXTENSIONS_TEMPLATES, XEXTENSIONS_TEMPLATE_BYTES, "Error registering extension templates for X-File",
             kInvalidFormat},
        };
        for (const STemplateSet& set : sets) {
            const HRESULT registered = (*file)->RegisterTemplates(set.data, set.bytes);
            if (registered == D3DXFERR_BADVALUE) VEKT_FATAL("Invalid parameter to RegisterTemplates");
            if (FAILED(registered)) {
                (*file)->Release();
                *file = nullptr;
                gLog.Warn(1, set.warning);
                return set.failure;
            }
        }
        return kOK;
    });
}

EResult CImportXFile::GetXFileEnumerator(ID3DXFile* file, const std::string& path, ID3DXFileEnumObject** enumObject) {
    return VEKT_GUARD("vekt::CImportXFile::GetXFileEnumerator", [&] {
        const HRESULT created = file->CreateEnumObject(path.c_str(), D3DXF_FILELOAD_FROMFILE, enumObject);
        if (created == D3DXFERR_BADVALUE) VEKT_FATAL("Invalid parameter to CreateEnumObject");
        if (created == D3DXFERR_PARSEERROR) return kInvalidFormat;
        if (FAILED(created)) {
            gLog.Warn(1, "Error creating enumerator for X-File");
            return kFailure;
        }
        return kOK;
    });
}

EResult CImportXFile::ParseXFile(ID3DXFileEnumObject* enumObject) {
    return VEKT_GUARD("vekt::CImportXFile::ParseXFile", [&] {
        frameNames_ = "Root";
        SXFileFrame root;
        root.nameLength = static_cast<std::uint32_t>(frameNames_.size());
        frames_.push_back(root);
        const EResult result = ForEachChild(
            enumObject, [&](ID3DXFileData* child, const GUID& type) { return ParseFrameChild(child, type, 0); });
        if (result != kOK) return result;
        MakeGlobalMaterialList();
        return ProcessBones();
    });
}

EResult CImportXFile::ParseFrameChild(ID3DXFileData* child, const GUID& type, std::uint32_t frame) {
    if (type == TID_D3DRMFrame) {
        ++frames_[frame].numChildren;
        return ParseXFileFrame(child, frame);
    }
    if (type == TID_D3DRMFrameTransformMatrix) {
        if (frames_[frame].transform == kNoTransform) {
            frames_[frame].transform = static_cast<std::uint32_t>(transforms_.size());
            transforms_.emplace_back();
        }
        return CopyXFileData(child, transforms_[frames_[frame].transform].e, 64);
    }
    if (type == TID_D3DRMMesh) return ParseXFileMesh(child, frame);
    return kOK;
}

EResult CImportXFile::ParseXFileFrame(ID3DXFileData* object, std::uint32_t parent) {
    return VEKT_GUARD("vekt::CImportXFile::ParseXFileFrame", [&] {
        SXFileFrame frame;
        frame.nameOffset = frameNames_.size();
        std::size_t nameLength = 0;
        EResult result = AppendXFileDataName(object, frameNames_, nameLength);
        if (result != kOK) return result;
        frame.nameLength = static_cast<std::uint32_t>(nameLength);
        frame.depth = frames_[parent].depth + 1;
        if (frame.depth > kMaxFrameDepth) return Invalid(2, kParseError);
        frame.parent = parent;
        frames_.push_back(frame);
        const auto index = static_cast<std::uint32_t>(frames_.size() - 1);
        return ForEachChild(object,
                            [&](ID3DXFileData* child, const GUID& type) { return ParseFrameChild(child, type, index); });
    });
}

// A Mesh object is read where it is first met; met again through a reference, it is placed again.
EResult CImportXFile::ParseXFileMesh(ID3DXFileData* object, std::uint32_t frame) {
    return VEKT_GUARD("vekt::CImportXFile::ParseXFileMesh", [&] {
        const void* data = nullptr;
        std::size_t size = 0;
        {
            CLockedData locked(object);
            data = locked.Data();
            size = locked.Size();
        }
        if (size != 0) {
            const auto known = meshesByData_.find(data);
            if (known != meshesByData_.end()) {
                subMeshes_.push_back(SXFileMeshCopy{frame, known->second});
                return kOK;
            }
        }
        const auto index = static_cast<std::uint32_t>(meshes_.size());
        SXFileMesh& mesh = meshes_.emplace_back();
        mesh.frame = frame;
        const EResult result = ReadXFileMesh(object, mesh);
        if (result != kOK) return result;
        if (size != 0) meshesByData_.emplace(data, index);
        subMeshes_.push_back(SXFileMeshCopy{frame, index});
        return kOK;
    });
}

EResult CImportXFile::ReadXFileMesh(ID3DXFileData* object, SXFileMesh& mesh) {
    EResult result = ReadMeshData(object, mesh);
    if (result != kOK) return result;
    result = ForEachChild(object, [&](ID3DXFileData* child, const GUID& type) { return ParseMeshChild(child, type, mesh); });
    if (result != kOK) return result;
    if (mesh.bones.size() != mesh.numSkinWeights) return Invalid(2, "Incorrect number of bones in X-File mesh");
    if (!mesh.hasMaterialList) {
        // Without a material list every triangle takes the default material.
        mesh.materials.emplace_back();
        mesh.triangleMaterials.assign(mesh.triangles.size(), 0);
    }
    MatchFaceLists(mesh);
    return kOK;
}

EResult CImportXFile::ParseMeshChild(ID3DXFileData* child, const GUID& type, SXFileMesh& mesh) {
    if (type == TID_D3DRMMeshNormals) return ReadNormalData(child, mesh);
    if (type == TID_D3DRMMeshTextureCoords) return ReadTextureUVData(child, mesh);
    if (type == TID_D3DRMMeshVertexColors) return ReadVertexColourData(child, mesh);
    if (type == TID_D3DRMMeshMaterialList) return ReadMaterialData(child, mesh);
    if (type == TID_VertexDuplicationIndices) return ReadDuplicationData(child, mesh);
    if (type == TID_FaceAdjacency) return ReadAdjacencyData(child, mesh);
    if (type == TID_XSkinMeshHeader) return ReadSkinDefnData(child, mesh);
    if (type == TID_SkinWeights) return ReadSkinWeightsData(child, mesh, mesh.numSkinWeights++);
    gLog.Warn(3, "Unexpected data object type in X-File mesh");
    return kOK;
}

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

void CImportXFile::MakeGlobalMaterialList() {
    VEKT_GUARD("vekt::CImportXFile::MakeGlobalMaterialList", [&] {
        std::unordered_multimap<std::size_t, std::uint32_t> byHash;
        for (SXFileMesh& mesh : meshes_) {
            mesh.materialMap.resize(mesh.materials.size());
            for (std::size_t local = 0; local < mesh.materials.size(); ++local) {
                const SXFileMaterial& material = mesh.materials[local];
                const std::size_t hash = MaterialHash(material);
                std::uint32_t global = kUnset;
                const auto [first, last] = byHash.equal_range(hash);
                for (auto entry = first; entry != last && global == kUnset; ++entry) {
                    if (materials_[entry->second] == material) global = entry->second;
                }
                if (global == kUnset) {
                    global = static_cast<std::uint32_t>(materials_.size());
                    materials_.push_back(material);
                    byHash.emplace(hash, global);
                }
                mesh.materialMap[local] = global;
            }
        }
    });
}

EResult CImportXFile::ProcessBones() {
    return VEKT_GUARD("vekt::CImportXFile::ProcessBones", [&] {
        const bool anyBones = std::any_of(meshes_.begin(), meshes_.end(), [](const SXFileMesh& mesh) { return !mesh.bones.empty(); });
        if (!anyBones) return kOK;
        std::unordered_map<std::string_view, std::uint32_t> firstFrameNamed;
        for (std::uint32_t frame = 0; frame < frames_.size(); ++frame) firstFrameNamed.emplace(FrameName(frame), frame);
        for (SXFileMesh& mesh : meshes_) {
            for (SXFileBone& bone : mesh.bones) {
                const auto found = firstFrameNamed.find(bone.name);
                if (found == firstFrameNamed.end()) return Invalid(2, "Bone without matching frame in X-File");
                bone.frame = found->second;
            }
        }
        return kOK;
    });
}

std::string_view CImportXFile::FrameName(std::uint32_t frame) const {
    return std::string_view(frameNames_).substr(frames_[frame].nameOffset, frames_[frame].nameLength);
}

std::uint32_t CImportXFile::GetNumNodes() const { return static_cast<std::uint32_t>(frames_.size()); }

void CImportXFile::GetNode(std::uint32_t index, SMeshNode& node) const {
    VEKT_GUARD("vekt::CImportXFile::GetNode", [&] {
        if (index >= frames_.size()) VEKT_FATAL("Invalid parameter");
        const SXFileFrame& frame = frames_[index];
        node.name = FrameName(index);
        node.depth = frame.depth;
        node.parent = frame.parent;
        node.numChildren = frame.numChildren;
        node.transform = frame.transform == kNoTransform ? Identity() : transforms_[frame.transform];
        node.matrix2 = Identity();
    });
}

std::uint32_t CImportXFile::GetNumSubMeshes() const { return static_cast<std::uint32_t>(subMeshes_.size()); }

EResult CImportXFile::GetSubMesh(std::uint32_t index, SSubMesh& subMesh) const {
    return VEKT_GUARD("vekt::CImportXFile::GetSubMesh", [&] {
        if (index >= subMeshes_.size()) VEKT_FATAL("Invalid parameter");
        const SXFileMesh& mesh = meshes_[subMeshes_[index].mesh];
        subMesh.node = subMeshes_[index].frame;
        subMesh.vertexLayout = {{kFloat3, kPosition0}};
        if (!mesh.normals.empty()) subMesh.vertexLayout.push_back({kFloat3, kNormal});
        if (!mesh.uvs.empty()) subMesh.vertexLayout.push_back({kFloat2, kTexCoord});
        if (!mesh.colours.empty()) subMesh.vertexLayout.push_back({kFloat4, kDiffuse});
        const std::size_t stride = MeshDataStructSize(subMesh.vertexLayout);
        const std::size_t numVertices = mesh.positions.size();

        subMesh.numVertices = static_cast<std::uint32_t>(numVertices);
        subMesh.vertexData.reset(new (std::nothrow) std::uint8_t[numVertices * stride]);
        if (!subMesh.vertexData) return kOutOfMemory;
        d3dx9_detail::AdviseHugePages(subMesh.vertexData.get(), numVertices * stride);
        std::uint8_t* out = subMesh.vertexData.get();
        for (std::size_t v = 0; v < numVertices; ++v) {
            std::memcpy(out, &mesh.positions[v], sizeof(CVector3));
            out += sizeof(CVector3);
            if (!mesh.normals.empty()) {
                std::memcpy(out, &mesh.normals[v], sizeof(CVector3));
                out += sizeof(CVector3);
            }
            if (!mesh.uvs.empty()) {
                std::memcpy(out, &mesh.uvs[v], sizeof(SXFileUV));
                out += sizeof(SXFileUV);
            }
            if (!mesh.colours.empty()) {
                std::memcpy(out, &mesh.colours[v], sizeof(SXFileRGBAColour));
                out += sizeof(SXFileRGBAColour);
            }
        }

        subMesh.primitiveType = kTriangleList;
        subMesh.faces.clear();
        try {
            subMesh.faces.reserve(mesh.triangles.size());
            d3dx9_detail::AdviseHugePages(subMesh.faces.data(), subMesh.faces.capacity() * sizeof(SMeshFace));
        } catch (const std::bad_alloc&) {
            subMesh.vertexData.reset();
            return kOutOfMemory;
        }
        // Appended into reserved room rather than sized and overwritten, which would zero them first.
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
            const SXFileFace& triangle = mesh.triangles[t];
            subMesh.faces.push_back(SMeshFace{{triangle.v[0], triangle.v[1], triangle.v[2]},
                                              mesh.materialMap[mesh.triangleMaterials[t]]});
        }
        subMesh.faceBlocks.clear();
        return kOK;
    });
}

std::uint32_t CImportXFile::GetNumMaterials() const { return static_cast<std::uint32_t>(materials_.size()); }

namespace {

// Texture names that choose how a textured material is drawn, tested in this order.
struct STextureKeyword {
    const char* keyword;
    unsigned cullMode;
    unsigned alphaTest;
    unsigned alphaRef;
    unsigned blendMode;
};
constexpr STextureKeyword kTextureKeywords[] = {
    {"vektdecal", 0, 1, 127, 0}, {"vektcutout", 2, 1, 127, 0}, {"vektadd", 2, 0, 0, 4},
    {"vektmul2", 2, 0, 0, 2},    {"vektmul", 2, 0, 0, 3},
};
constexpr STextureKeyword kAlphaImage = {"", 2, 1, 16, 1};

}  // namespace

void CImportXFile::GetMaterial(std::uint32_t index, SMaterial& material) const {
    VEKT_GUARD("vekt::CImportXFile::GetMaterial", [&] {
        if (index >= materials_.size()) VEKT_FATAL("Invalid parameter");
        const SXFileMaterial& source = materials_[index];
        SRenderState& state = material.renderState;
        state.Clear();
        material.name = source.name;
        std::memcpy(material.diffuse, source.faceColour, sizeof(material.diffuse));
        material.specular[0] = source.specular[0];
        material.specular[1] = source.specular[1];
        material.specular[2] = source.specular[2];
        material.specular[3] = 0.0f;
        material.power = source.power;
        material.textureStages.clear();

        const float* colour = source.faceColour;
        const bool white = IsEqual(colour[0], 1.0f) && IsEqual(colour[1], 1.0f) && IsEqual(colour[2], 1.0f) &&
                           IsEqual(colour[3], 1.0f);
        state.SetDiffuseMode(white ? 0 : (colour[3] == 1.0f ? 1 : 2));
        const float* specular = source.specular;
        const float specularSquared = specular[0] * specular[0] + specular[1] * specular[1] + specular[2] * specular[2];
        state.SetSpecularMode(specularSquared < 0.000001f ? 0 : 1);
        state.SetLighting(1);
        state.SetMaterialColours(1);
        state.SetHasPower(source.power < 0.000001f ? 0 : 1);
        state.SetFlatShading(0);
        state.SetFillMode(0);
        state.SetBlendExtra(0);

        if (source.textureFile.empty()) {
            state.SetNumTextures(0);
            state.SetBlendMode(0);
            state.SetAlphaTest(0);
            return;
        }
        state.SetNumTextures(1);
        const std::string& found = foundTextureFiles_[index];
        const std::string& textureFile = found.empty() ? source.textureFile : found;
        material.textureStages.push_back(STextureStage{textureFile, nullptr});
        state.SetStageTexCoordSet(0, 0);
        state.SetStageFlag(0, 0);
        state.SetStageColourOp(0, 2);

        const STextureKeyword* chosen = nullptr;
        for (const STextureKeyword& keyword : kTextureKeywords) {
            if (source.textureFile.find(keyword.keyword) != std::string::npos) {
                chosen = &keyword;
                break;
            }
        }
        if (chosen == nullptr && IsAlphaImage(textureFile)) chosen = &kAlphaImage;
        if (chosen == nullptr) return;
        state.SetCullMode(chosen->cullMode);
        state.SetAlphaTest(chosen->alphaTest);
        if (chosen->alphaTest != 0) state.SetAlphaRef(chosen->alphaRef);
        state.SetBlendMode(chosen->blendMode);
    });
}

// Models made on other systems name their textures by paths of those systems, or in another
// letter case than the files have here. A texture not found as named is looked for by the last
// part of its name beside the model and in the resource folders, and the file found is the one the
// material loads; the log says which.
void CImportXFile::LocateTextureFiles(const std::string& path) {
    foundTextureFiles_.assign(materials_.size(), std::string());
    if (resourceManager_ == nullptr) return;
    const std::size_t separator = path.find_last_of("\\/");
    const std::string modelFolder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        const std::string& named = materials_[i].textureFile;
        if (named.empty() || !resourceManager_->FindResourceFile("Texture", named).empty()) continue;
        foundTextureFiles_[i] = resourceManager_->FindModelFileElsewhere("Texture", named, modelFolder);
        if (foundTextureFiles_[i].empty()) continue;
        gLog.Warn(4, ("Texture " + named + " of X-File found as " + foundTextureFiles_[i]).c_str());
    }
}

bool CImportXFile::IsAlphaImage(const std::string& textureFile) const {
    if (resourceManager_ == nullptr) return false;
    const std::string path = resourceManager_->FindResourceFile("Texture", textureFile);
    if (path.empty()) return false;
    D3DXIMAGE_INFO info{};
    return SUCCEEDED(D3DXGetImageInfoFromFileA(path.c_str(), &info)) && info.Format == D3DFMT_A8R8G8B8;
}

}  // namespace vekt
