#pragma once
// The importer of DirectX .x model files. The file syntax (text, binary or compressed) is parsed
// by the D3DXFile interfaces; this class decides which objects are read, validates them and
// converts them: frames become nodes, each Mesh object a sub-mesh whose positions and separately
// indexed normals are merged into one index per vertex, and the materials of all meshes one list
// of distinct materials.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3DX9/D3DX9File.h"
#include "Platform/D3DX9/HugePages.h"
#include "Vekt-Common/BaseMath.h"
#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Render/Interface/IImportMesh.h"

namespace vekt {

class CResourceManager;

// Sizing a list with this allocator leaves its new elements uninitialised: the importer's lists
// are filled from the file as soon as they are sized, and zeroing them first would cost as much
// again as filling them. Large lists take huge pages, for the same reason.
template <class T>
class CUninitialisedAllocator : public std::allocator<T> {
public:
    template <class U>
    struct rebind {
        using other = CUninitialisedAllocator<U>;
    };
    CUninitialisedAllocator() = default;
    template <class U>
    CUninitialisedAllocator(const CUninitialisedAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::allocator_traits<std::allocator<T>>::max_size(*this)) throw std::bad_array_new_length();
        return static_cast<T*>(d3dx9_detail::AllocateLarge(count * sizeof(T)));
    }
    void deallocate(T* list, std::size_t count) noexcept { d3dx9_detail::FreeLarge(list, count * sizeof(T)); }

    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using FilledList = std::vector<T, CUninitialisedAllocator<T>>;

class CImportXFile : public IImportMesh {
public:
    static constexpr std::uint32_t kNoTransform = 0xFFFFFFFFu;

    // A frame as a node: its name in the importer's name store, its place in the tree and its
    // transform, if it has one, in the transform list; matrix2 of every node is the identity.
    // Frames met again through references are nodes again, so this record is kept small.
    struct SXFileFrame {
        std::size_t nameOffset = 0;  // "Root" for frame 0
        std::uint32_t nameLength = 0;
        std::uint32_t depth = 0;
        std::uint32_t parent = 0;
        std::uint32_t numChildren = 0;
        std::uint32_t transform = kNoTransform;  // identity unless the frame has a FrameTransformMatrix
    };

    struct SXFileFace {
        std::uint32_t v[3];
    };
    struct SXFileUV {
        float u, v;
    };
    struct SXFileRGBAColour {
        float r, g, b, a;
    };
    struct SXFileBoneWeight {
        std::uint32_t vertex;
        float weight;
    };
    struct SXFileBone {
        std::string name;
        std::uint32_t frame = 0;  // the frame of the same name
        std::vector<SXFileBoneWeight> weights;
        CMatrix4x4 offset;  // identity
    };

    // The 44 data bytes of a Material object, its name and its texture file.
    struct SXFileMaterial {
        std::string name;
        float faceColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float power = 20.0f;
        float specular[3] = {0.0f, 0.0f, 0.0f};
        float emissive[3] = {0.0f, 0.0f, 0.0f};
        std::string textureFile;

        // Every field equal, floats compared exactly.
        friend bool operator==(const SXFileMaterial&, const SXFileMaterial&) = default;
    };

    // One Mesh object as read, however often references place it.
    struct SXFileMesh {
        std::uint32_t frame = 0;  // the frame that contains the mesh where it is first met
        FilledList<CVector3> positions;
        FilledList<CVector3> normals;  // one per vertex once the normal faces are matched
        FilledList<SXFileUV> uvs;
        FilledList<SXFileRGBAColour> colours;
        FilledList<SXFileFace> triangles;
        FilledList<std::uint32_t> triangleMaterials;  // local material index per triangle
        FilledList<std::uint32_t> faceSizes;          // corner count of each polygon as stored
        // Vertices that normal matching added, each a copy of this position (vertex count + i).
        std::vector<std::uint32_t> copiedFrom;
        std::vector<SXFileMaterial> materials;
        std::vector<std::uint32_t> materialMap;  // local material index → global index
        FilledList<std::uint32_t> adjacency;
        std::uint32_t numSourceVertices = 0;
        FilledList<std::uint32_t> duplicationIndices;
        std::uint16_t maxWeightsPerVertex = 0;
        std::uint16_t maxWeightsPerFace = 0;
        std::vector<SXFileBone> bones;
        std::uint32_t numSkinWeights = 0;  // SkinWeights objects read
        // Which optional children were read, each at most once.
        bool hasNormals = false;
        bool hasUVs = false;
        bool hasColours = false;
        bool hasMaterialList = false;
        bool hasDuplication = false;
        bool hasAdjacency = false;
        bool hasSkinHeader = false;
    };

    // A sub-mesh handed out: a Mesh object in a frame. A Mesh met again through a reference is
    // read once and placed again.
    struct SXFileMeshCopy {
        std::uint32_t frame = 0;
        std::uint32_t mesh = 0;  // index in the list of Mesh objects
    };

    // resourceManager locates the texture files that materials name (may be null: no file is found).
    explicit CImportXFile(CResourceManager* resourceManager);
    ~CImportXFile() override;

    // True when path is not empty, opens for binary reading and starts with "xof ".
    static bool IsXFile(const std::string& path);

    bool IsImported() const override;
    EResult ImportFile(const std::string& path) override;
    std::uint32_t GetNumNodes() const override;
    void GetNode(std::uint32_t index, SMeshNode& node) const override;
    std::uint32_t GetNumSubMeshes() const override;
    EResult GetSubMesh(std::uint32_t index, SSubMesh& subMesh) const override;
    std::uint32_t GetNumMaterials() const override;
    void GetMaterial(std::uint32_t index, SMaterial& material) const override;

private:
    void Clear();
    EResult PrepareXFileObject(d3d9::CComRef<ID3DXFile>& file);
    EResult GetXFileEnumerator(ID3DXFile* file, const std::string& path, ID3DXFileEnumObject** enumObject);
    EResult ParseXFile(ID3DXFileEnumObject* enumObject);
    EResult ParseXFileFrame(ID3DXFileData* object, std::uint32_t parent);
    EResult ParseFrameChild(ID3DXFileData* child, const GUID& type, std::uint32_t frame);
    EResult ParseXFileMesh(ID3DXFileData* object, std::uint32_t frame);
    EResult ReadXFileMesh(ID3DXFileData* object, SXFileMesh& mesh);
    EResult ParseMeshChild(ID3DXFileData* child, const GUID& type, SXFileMesh& mesh);
    EResult ReadMeshData(ID3DXFileData* object, SXFileMesh& mesh);
    EResult ReadNormalData(ID3DXFileData* object, SXFileMesh& mesh);
    EResult ReadTextureUVData(ID3DXFileData* object, SXFileMesh& mesh);
    EResult ReadVertexColourData(ID3DXFileData* object, SXFileMesh& mesh);
    EResult ReadMaterialData(ID3DXFileData* object, SXFileMesh& mesh);
    EResult ReadMaterial(ID3DXFileData* object, SXFileMaterial& material);
    EResult ReadDuplicationData(ID3DXFileData* object, SXFileMesh& mesh);
    EResult ReadAdjacencyData(ID3DXFileData* object, SXFileMesh& mesh);
    EResult ReadSkinDefnData(ID3DXFileData* object, SXFileMesh& mesh);
    EResult ReadSkinWeightsData(ID3DXFileData* object, SXFileMesh& mesh, std::uint32_t bone);
    void MatchFaceLists(SXFileMesh& mesh);
    void MakeGlobalMaterialList();
    EResult ProcessBones();
    std::string_view FrameName(std::uint32_t frame) const;

    void LocateTextureFiles(const std::string& path);
    bool IsAlphaImage(const std::string& textureFile) const;

    CResourceManager* resourceManager_;
    bool imported_ = false;
    std::vector<SXFileFrame> frames_;
    std::string frameNames_;             // the frames' names, one after the other
    std::vector<CMatrix4x4> transforms_;  // the frames' FrameTransformMatrix objects
    std::vector<SXFileMesh> meshes_;
    std::vector<SXFileMeshCopy> subMeshes_;
    // Mesh objects read so far by the address of their locked data: an object's data stays where
    // it is while the file is read, and no two objects that have data start at one address.
    std::unordered_map<const void*, std::uint32_t> meshesByData_;
    std::vector<SXFileMaterial> materials_;
    // For each global material, the file its texture was found as when not found as named (see
    // LocateTextureFiles); empty otherwise.
    std::vector<std::string> foundTextureFiles_;
};

}  // namespace vekt
