#pragma once
// A mesh made by the resource manager for the type "Mesh" and filled by an importer (IMesh.h).
// Import groups the faces of each sub-mesh by material into face blocks with vertices of their
// own, creates the materials' textures and gives every block a primitive: a vertex and a 16-bit
// index sub-buffer of the mesh's group, drawn in the render bucket of its material. A block that
// would need more than 65535 vertices is cut at a face into blocks that fit 16-bit indices.

#include <cstdint>
#include <vector>

#include "Vekt-Render/CResource.h"
#include "Vekt-Render/Interface/IMesh.h"
#include "Vekt-Render/Interface/MeshTypes.h"
#include "Vekt-Render/Interface/RenderTypes.h"

namespace vekt {

class IBufferManager;
class IImportMesh;
class IRenderDevice;
class IRenderManager;
class ITextureManager;
class CRenderBucket;

// One face block as it is drawn. Instances copy the list and may give their copy another first
// texture surface and other buckets.
struct SPrimitive {
    std::vector<CRenderBucket*> buckets;  // the buckets it is drawn in
    std::uint32_t material = 0;           // index into the mesh's materials
    SRenderBucketDesc bucketDesc;         // vertex sub-buffer, index sub-buffer, texture surfaces
    SRenderRecord record;
    std::uint32_t tag = 1;                // kept at 1 beside the record

    bool IsTextured() const { return bucketDesc.numTextures != 0; }
};

class CMesh : public IMesh, public CResource {
public:
    // The most vertices a face block may have: its indices are 16-bit.
    static constexpr std::uint32_t kMaxBlockVertices = 65535;

    // The resource manager's factory: an empty mesh drawing through the device's managers. A device
    // without buffer or render manager is fatal ("Device has not been started").
    CMesh(IRenderDevice* device, const SResourceSpec& description);
    ~CMesh() override;
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    bool IsLoaded() const override { return loaded_; }
    bool IsAllocated() const override { return allocated_; }
    std::uint32_t GetNumTriangles() const override;
    void BeginEnumTriangles() override;
    bool GetTriangle(CVector3& a, CVector3& b, CVector3& c) override;
    std::uint32_t GetNumVertices() const override;
    void BeginEnumVertices() override;
    bool GetVertex(CVector3& position) override;
    std::uint32_t GetNumNodes() const override;
    const SMeshNode& GetNode(std::uint32_t index) const override;
    EResult AllocateResources() override;
    void Render(NodeMatrixHolder matrices) override;

    // Reads an importer's model: kOK; kInvalidFormat for a null importer, one that has imported
    // nothing, or a model whose faces refer past its vertices or materials; or the failure of a
    // sub-mesh copy, a texture, a buffer or a render bucket. After a failure the mesh holds nothing,
    // and the buffers and textures the import made are given back.
    EResult Import(IImportMesh* importer);
    // Reading and writing the engine's own format is not implemented (fatal "Function unimplemented").
    EResult Load();
    EResult Save();
    // Frees the model data; buffers and textures stay with their managers.
    void Unload();

    void GroupSharableFaces();
    void CreateFaceBlocks();
    // One texture per stage of every material, from its texture file: kOK or the failure of the
    // first that cannot be made (reported on standard output), with every texture given back.
    EResult CreateMaterialTextures();
    void ReleaseMaterialTextures();
    EResult CreatePrimitives();
    // Maps the texture coordinates of `count` vertices onto the areas of the material's textures.
    static void AdjustUVs(const SMaterial& material, const SMeshDataStruct& layout, std::uint8_t* vertices,
                          std::uint32_t count);

    // What instances read.
    const std::vector<SPrimitive>& GetPrimitives() const { return primitives_; }
    const std::vector<SMaterial>& GetMaterials() const { return materials_; }
    const std::vector<SSubMesh>& GetSubMeshes() const { return subMeshes_; }
    ITextureManager* GetTextureManager() const { return textureManager_; }
    IRenderManager* GetRenderManager() const { return renderManager_; }

private:
    struct SCursor {
        std::size_t subMesh = 0;
        std::uint32_t item = 0;   // face or vertex within the sub-mesh
        std::uint32_t block = 0;  // the face block of the face
    };

    EResult BuildFrom(IImportMesh* importer);
    void Discard();
    EResult ReadModel(IImportMesh* importer);
    bool RefersWithinLists() const;
    EResult CreateBlockPrimitive(const SSubMesh& subMesh, const SMeshFaceBlock& block);
    void DeletePrimitiveBuffers();
    EResult AllocatePrimitiveResources(const SPrimitive& primitive);
    void FillPrimitive(const SSubMesh& subMesh, const SMeshFaceBlock& block, const SPrimitive& primitive);
    std::uint32_t GroupID() const { return GetSpec().id; }

    IBufferManager* bufferManager_;
    ITextureManager* textureManager_;
    IRenderManager* renderManager_;
    bool loaded_ = false;
    bool allocated_ = false;
    std::vector<SMeshNode> nodes_;
    std::vector<SSubMesh> subMeshes_;
    std::vector<SMaterial> materials_;
    std::vector<SPrimitive> primitives_;
    SCursor triangleCursor_;
    SCursor vertexCursor_;
};

}  // namespace vekt
