// The importer: opening a file, walking its frames and meshes, and handing out nodes and sub-meshes.

#include "Vekt-Render/DirectX/CImportXFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>
#include <unordered_map>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3DX9/XFile/XFileFailure.h"
#include "Platform/D3DX9/XFile/XFileTemplates.h"
#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Render/DirectX/XFileDataAccess.h"
#include "Vekt-Render/FileSystemPath.h"

namespace vekt {

using namespace xfile_access;

namespace {

// Frames nest no deeper than this; deeper files are refused rather than recursed into.
constexpr std::uint32_t kMaxFrameDepth = 1024;

}  // namespace

// The pointer is only stored: the defaulted destructor does not release it, and when it is null
// LocateTextureFiles and IsAlphaImage find no file.
CImportXFile::CImportXFile(CResourceManager* resourceManager) : resourceManager_(resourceManager) {}

CImportXFile::~CImportXFile() = default;

// Only the four signature bytes are checked. A file shorter than four bytes fails the read and
// yields false, and the header fields after the signature are left to the D3DX reader.
bool CImportXFile::IsXFile(const std::string& path) {
    return VEKT_GUARD("vekt::CImportXFile::IsXFile", [&] {
        if (path.empty()) return false;
        std::ifstream file(FileSystemPath(path), std::ios::binary);
        char signature[4] = {};
        return file.read(signature, sizeof(signature)) && std::memcmp(signature, "xof ", 4) == 0;
    });
}

bool CImportXFile::IsImported() const { return imported_; }

// Empties every list, so that a repeated or failed import keeps nothing from an earlier file;
// ImportFile calls it first and again on every failed result.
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

// The steps run in a fixed order: clear, check the signature, create the file object and register
// templates, make the enumerator, log the reader's warnings, parse, then locate textures.
// imported_ becomes true only if every step returned kOK.
EResult CImportXFile::ImportFile(const std::string& path) {
    return VEKT_GUARD("vekt::CImportXFile::ImportFile", [&] {
        Clear();
        if (!IsXFile(path)) return kFileError;
        EResult result = kOK;
        try {
            d3d9::CComRef<ID3DXFile> file;
            // The templates must be registered on the file object before the enumerator is made
            // from it, so that the enumerator knows the frame, mesh and skinning object types.
            result = PrepareXFileObject(file);
            if (result != kOK) return result;
            d3d9::CComRef<ID3DXFileEnumObject> enumObject;
            result = GetXFileEnumerator(file.Get(), path, enumObject.Out());
            if (result != kOK) return result;
            // What the reader let pass though the file spells it otherwise than the format does.
            for (const std::string& warning : xfile::LastWarnings()) gLog.Warn(4, ("X-File " + warning).c_str());
            result = ParseXFile(enumObject.Get());
            // Texture lookup runs only after ParseXFile has built the global material list,
            // because foundTextureFiles_ is indexed by that list.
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

EResult CImportXFile::PrepareXFileObject(d3d9::CComRef<ID3DXFile>& file) {
    return VEKT_GUARD("vekt::CImportXFile::PrepareXFileObject", [&] {
        // E_POINTER is fatal, E_OUTOFMEMORY gives kOutOfMemory and any other failure gives
        // kFailure.
        const HRESULT created = D3DXFileCreate(file.Out());
        if (created == E_POINTER) VEKT_FATAL("Invalid parameter to D3DXFileCreate");
        if (created == E_OUTOFMEMORY) return kOutOfMemory;
        if (FAILED(created)) return kFailure;

        struct STemplateSet {
            const char* data;
            SIZE_T bytes;
            const char* warning;
            EResult failure;
        };
        // The sets are registered in this order and the first failure stops the loop, so later
        // sets are not registered. A failure gives kFailure for the first two sets and
        // kInvalidFormat for the extension set; D3DXFERR_BADVALUE is fatal.
        const STemplateSet sets[] = {
            {D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES, "Error registering RM templates for X-File", kFailure},
            {XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES, "Error registering skinning templates for X-File", kFailure},
            {XEXTENSIONS_TEMPLATES, XEXTENSIONS_TEMPLATE_BYTES, "Error registering extension templates for X-File",
             kInvalidFormat},
        };
        for (const STemplateSet& set : sets) {
            const HRESULT registered = file->RegisterTemplates(set.data, set.bytes);
            if (registered == D3DXFERR_BADVALUE) VEKT_FATAL("Invalid parameter to RegisterTemplates");
            if (FAILED(registered)) {
                gLog.Warn(1, set.warning);
                return set.failure;
            }
        }
        return kOK;
    });
}

EResult CImportXFile::GetXFileEnumerator(ID3DXFile* file, const std::string& path, ID3DXFileEnumObject** enumObject) {
    return VEKT_GUARD("vekt::CImportXFile::GetXFileEnumerator", [&] {
        // A parse error in the file gives kInvalidFormat, a bad argument is fatal, and any other
        // failure is logged and gives kFailure.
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

// Frame 0 is a root that does not come from the file: its name "Root" sits at offset 0 with length
// 4 in frameNames_. Top-level objects are parsed as its children, so a top-level Mesh is placed in
// frame 0 and a top-level FrameTransformMatrix becomes the root's transform.
EResult CImportXFile::ParseXFile(ID3DXFileEnumObject* enumObject) {
    return VEKT_GUARD("vekt::CImportXFile::ParseXFile", [&] {
        frameNames_ = "Root";
        SXFileFrame root;
        root.nameLength = static_cast<std::uint32_t>(frameNames_.size());
        frames_.push_back(root);
        const EResult result = ForEachChild(
            enumObject, [&](ID3DXFileData* child, const GUID& type) { return ParseFrameChild(child, type, 0); });
        if (result != kOK) return result;
        // Materials can be merged only after every mesh is read. ProcessBones runs last because it
        // matches bone names against all frames.
        MakeGlobalMaterialList();
        return ProcessBones();
    });
}

// numChildren counts only child Frame objects, and it is raised before the child is parsed. Object
// types not handled here are skipped and return kOK.
EResult CImportXFile::ParseFrameChild(ID3DXFileData* child, const GUID& type, std::uint32_t frame) {
    if (type == TID_D3DRMFrame) {
        ++frames_[frame].numChildren;
        return ParseXFileFrame(child, frame);
    }
    if (type == TID_D3DRMFrameTransformMatrix) {
        // A frame gets at most one slot in transforms_, so a second FrameTransformMatrix in the
        // same frame overwrites the 64 bytes of the first.
        if (frames_[frame].transform == kNoTransform) {
            frames_[frame].transform = static_cast<std::uint32_t>(transforms_.size());
            transforms_.emplace_back();
        }
        return CopyXFileData(child, transforms_[frames_[frame].transform].e, 64);
    }
    if (type == TID_D3DRMMesh) return ParseXFileMesh(child, frame);
    return kOK;
}

// Depth is the parent's depth plus one, so top-level frames have depth 1. A frame at depth 1025 is
// refused with kParseError before any of its children are read.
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
        // Children receive this index rather than a reference, because later push_back calls can
        // move the elements of frames_.
        const auto index = static_cast<std::uint32_t>(frames_.size() - 1);
        return ForEachChild(object,
                            [&](ID3DXFileData* child, const GUID& type) { return ParseFrameChild(child, type, index); });
    });
}

// A Mesh object is read where it is first met; met again through a reference, it is placed again.
EResult CImportXFile::ParseXFileMesh(ID3DXFileData* object, std::uint32_t frame) {
    // The object is locked only long enough to take its data address and size. That address is the
    // key that recognises the same Mesh when a reference meets it again.
    return VEKT_GUARD("vekt::CImportXFile::ParseXFileMesh", [&] {
        const void* data = nullptr;
        std::size_t size = 0;
        {
            CLockedData locked(object);
            data = locked.Data();
            size = locked.Size();
        }
        // Objects with no data are never looked up or stored, because distinct addresses are
        // promised only for objects that have data.
        if (size != 0) {
            const auto known = meshesByData_.find(data);
            if (known != meshesByData_.end()) {
                subMeshes_.push_back(SXFileMeshCopy{frame, known->second});
                return kOK;
            }
        }
        // The index is taken before emplace_back. The reference to the new mesh stays valid while
        // it is read, since reading a mesh's children adds nothing to meshes_.
        const auto index = static_cast<std::uint32_t>(meshes_.size());
        SXFileMesh& mesh = meshes_.emplace_back();
        mesh.frame = frame;
        const EResult result = ReadXFileMesh(object, mesh);
        // On failure the address is not recorded; ImportFile then clears every list anyway.
        if (result != kOK) return result;
        if (size != 0) meshesByData_.emplace(data, index);
        subMeshes_.push_back(SXFileMeshCopy{frame, index});
        return kOK;
    });
}

// The core data is read first, then the children, then the counts are checked. MatchFaceLists runs
// last because it needs the normals and the per-triangle materials already in place.
EResult CImportXFile::ReadXFileMesh(ID3DXFileData* object, SXFileMesh& mesh) {
    EResult result = ReadMeshData(object, mesh);
    if (result != kOK) return result;
    result = ForEachChild(object, [&](ID3DXFileData* child, const GUID& type) { return ParseMeshChild(child, type, mesh); });
    if (result != kOK) return result;
    // numSkinWeights counts the SkinWeights objects met. If two were read but bones holds one
    // entry, the mesh is invalid.
    if (mesh.bones.size() != mesh.numSkinWeights) return Invalid(2, "Incorrect number of bones in X-File mesh");
    if (!mesh.hasMaterialList) {
        // Without a material list every triangle takes the default material.
        mesh.materials.emplace_back();
        // The default material is white, with power 20 and no texture. For example, a mesh of 12
        // triangles gets twelve zeros here.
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
    // The post-increment gives the first SkinWeights object bone 0 and the second bone 1.
    if (type == TID_SkinWeights) return ReadSkinWeightsData(child, mesh, mesh.numSkinWeights++);
    gLog.Warn(3, "Unexpected data object type in X-File mesh");
    return kOK;
}

EResult CImportXFile::ProcessBones() {
    return VEKT_GUARD("vekt::CImportXFile::ProcessBones", [&] {
        // Files without any skinned mesh skip the name map entirely.
        const bool anyBones = std::any_of(meshes_.begin(), meshes_.end(), [](const SXFileMesh& mesh) { return !mesh.bones.empty(); });
        if (!anyBones) return kOK;
        std::unordered_map<std::string_view, std::uint32_t> firstFrameNamed;
        // emplace keeps the first frame of each name, so a bone whose name is shared by several
        // frames binds to the lowest index; frame 0 "Root" is included. The string_view keys point
        // into frameNames_, which does not change during this function.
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
    // The view stays valid only until frameNames_ changes, that is until the next Clear or import.
    return std::string_view(frameNames_).substr(frames_[frame].nameOffset, frames_[frame].nameLength);
}

std::uint32_t CImportXFile::GetNumNodes() const { return static_cast<std::uint32_t>(frames_.size()); }

void CImportXFile::GetNode(std::uint32_t index, SMeshNode& node) const {
    VEKT_GUARD("vekt::CImportXFile::GetNode", [&] {
        // An index at or past GetNumNodes is fatal. A frame without a FrameTransformMatrix yields
        // the identity.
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

// The layout always starts with position, then adds normal, UV and colour only when those lists
// are non-empty, and the vertices are interleaved in that same order. Every list that is present
// must hold an entry for each position, since each is indexed by the vertex number.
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
        // The nothrow allocation turns a failed allocation into kOutOfMemory instead of an
        // exception.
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
        // If reserve throws, the vertex data just filled is released, so that a failed call leaves
        // no half-built sub-mesh.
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
            // Each face takes the global material index: its triangle's local material passed
            // through materialMap.
            subMesh.faces.push_back(SMeshFace{{triangle.v[0], triangle.v[1], triangle.v[2]},
                                              mesh.materialMap[mesh.triangleMaterials[t]]});
        }
        // No face blocks are given; the material of each face is carried in the faces themselves.
        subMesh.faceBlocks.clear();
        return kOK;
    });
}

}  // namespace vekt
