#include "Vekt-Render/CMesh.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <numeric>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CRenderBucket.h"
#include "Vekt-Render/CTexture.h"
#include "Vekt-Render/Interface/IBufferManager.h"
#include "Vekt-Render/Interface/IImportMesh.h"
#include "Vekt-Render/Interface/IRenderDevice.h"
#include "Vekt-Render/Interface/IRenderManager.h"
#include "Vekt-Render/Interface/ITextureManager.h"

namespace vekt {

namespace {

constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;
const SMeshDataStruct kIndexLayout = {{kUShort1, kIndex}};

bool SameColour(const float* a, const float* b, int components) { return std::equal(a, a + components, b); }

// Whether two materials draw alike: equal render states and equal colours where the state uses
// them. Their textures may differ.
bool CanShare(const SMaterial& a, const SMaterial& b) {
    if (!(a.renderState == b.renderState)) return false;
    const SRenderState& state = a.renderState;
    if (state.DiffuseMode() != 0 && !SameColour(a.diffuse, b.diffuse, state.DiffuseMode() == 2 ? 4 : 3)) return false;
    if (state.SpecularMode() != 0 && !SameColour(a.specular, b.specular, state.SpecularMode() == 2 ? 4 : 3))
        return false;
    return !(state.Lighting() != 0 && state.HasPower() != 0 && a.power != b.power);
}

// The colour a primitive shows without vertex colours, as the material's diffuse mode says: white
// for mode 0, the colour opaque for mode 1, the colour with its alpha for mode 2.
void SetMaterialColour(const SMaterial& material, SRenderRecord& record) {
    const unsigned mode = material.renderState.DiffuseMode();
    for (int channel = 0; channel < 3; ++channel) record.materialColour[channel] = mode == 0 ? 1.0f : material.diffuse[channel];
    record.materialColour[3] = mode == 2 ? material.diffuse[3] : 1.0f;
}

std::uint32_t IndexCount(const SSubMesh& subMesh, const SMeshFaceBlock& block) {
    return subMesh.primitiveType == kTriangleList ? 3 * block.numFaces : block.numFaces + 2;
}

CVector3 PositionOf(const SSubMesh& subMesh, std::uint32_t stride, std::uint32_t vertex) {
    float xyz[3];
    std::memcpy(xyz, subMesh.vertexData.get() + std::size_t(vertex) * stride, sizeof(xyz));
    return CVector3(xyz[0], xyz[1], xyz[2]);
}

// The first `count` elements of a sub-buffer locked for writing, unlocked when the lock goes. Only
// those are sent to the device: locking to the end of the root would send the rest of the root
// again for every block.
class CBufferLock {
public:
    CBufferLock(IBuffer* buffer, std::uint32_t count)
        : buffer_(buffer), bytes_(static_cast<std::uint8_t*>(buffer->Lock(0, count))) {}
    ~CBufferLock() { buffer_->Unlock(); }
    CBufferLock(const CBufferLock&) = delete;
    CBufferLock& operator=(const CBufferLock&) = delete;
    std::uint8_t* Bytes() const { return bytes_; }

private:
    IBuffer* buffer_;
    std::uint8_t* bytes_;
};

// Writes a block's faces as 16-bit indices: three per face for a list; for a strip the first face
// whole and then the third corner of each further face.
void WriteIndices(const SSubMesh& subMesh, const SMeshFaceBlock& block, std::uint16_t* indices) {
    const SMeshFace* face = subMesh.faces.data() + block.firstFace;
    const bool list = subMesh.primitiveType == kTriangleList;
    for (std::uint32_t f = 0; f < block.numFaces; ++f, ++face) {
        for (int corner = (list || f == 0) ? 0 : 2; corner < 3; ++corner)
            *indices++ = static_cast<std::uint16_t>(face->vertices[corner]);
    }
}

// Orders faces by material, keeping the order of faces of one material: counted into place, since
// a model has few materials and many faces.
void SortByMaterial(std::vector<SMeshFace>& faces, std::size_t numMaterials) {
    const auto byMaterial = [](const SMeshFace& a, const SMeshFace& b) { return a.material < b.material; };
    if (std::is_sorted(faces.begin(), faces.end(), byMaterial)) return;
    std::vector<std::size_t> next(numMaterials + 1, 0);
    for (const SMeshFace& face : faces) ++next[face.material + 1];
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<SMeshFace> sorted(faces.size());
    for (const SMeshFace& face : faces) sorted[next[face.material]++] = face;
    faces = std::move(sorted);
}

// Cuts a sub-mesh's faces into blocks at every change of material and wherever a block would
// outgrow 16-bit indices, and gives each block its own copy of the vertices it uses.
class CFaceBlockBuilder {
public:
    explicit CFaceBlockBuilder(SSubMesh& subMesh)
        : subMesh_(subMesh), blockOf_(subMesh.numVertices, kNoBlock), localIndex_(subMesh.numVertices) {
        sources_.reserve(subMesh.numVertices);
    }

    void Build() {
        subMesh_.faceBlocks.clear();
        for (std::uint32_t f = 0; f < subMesh_.faces.size(); ++f) AddFace(f);
        CopyVertices();
    }

private:
    void AddFace(std::uint32_t f) {
        SMeshFace& face = subMesh_.faces[f];
        if (NeedsNewBlock(face)) {
            subMesh_.faceBlocks.push_back({face.material, f, 0, static_cast<std::uint32_t>(sources_.size()), 0});
        }
        const auto blockIndex = static_cast<std::uint32_t>(subMesh_.faceBlocks.size() - 1);
        SMeshFaceBlock& block = subMesh_.faceBlocks.back();
        for (std::uint32_t& vertex : face.vertices) {
            if (blockOf_[vertex] != blockIndex) {
                blockOf_[vertex] = blockIndex;
                localIndex_[vertex] = block.numVertices++;
                sources_.push_back(vertex);
            }
            vertex = localIndex_[vertex];
        }
        ++block.numFaces;
    }

    bool NeedsNewBlock(const SMeshFace& face) const {
        if (subMesh_.faceBlocks.empty()) return true;
        const SMeshFaceBlock& block = subMesh_.faceBlocks.back();
        if (block.material != face.material) return true;
        const auto blockIndex = static_cast<std::uint32_t>(subMesh_.faceBlocks.size() - 1);
        std::uint32_t added = 0;
        for (int corner = 0; corner < 3; ++corner) {
            const std::uint32_t vertex = face.vertices[corner];
            const bool repeated = std::find(face.vertices, face.vertices + corner, vertex) != face.vertices + corner;
            if (blockOf_[vertex] != blockIndex && !repeated) ++added;
        }
        return block.numVertices + added > CMesh::kMaxBlockVertices;
    }

    void CopyVertices() {
        const std::uint32_t stride = MeshDataStructSize(subMesh_.vertexLayout);
        std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[std::max<std::size_t>(sources_.size() * stride, 1)]);
        for (std::size_t i = 0; i < sources_.size(); ++i) {
            std::memcpy(data.get() + i * stride, subMesh_.vertexData.get() + std::size_t(sources_[i]) * stride, stride);
        }
        subMesh_.vertexData = std::move(data);
        subMesh_.numVertices = static_cast<std::uint32_t>(sources_.size());
    }

    SSubMesh& subMesh_;
    std::vector<std::uint32_t> blockOf_;     // the last block that took each old vertex
    std::vector<std::uint32_t> localIndex_;  // its index within that block
    std::vector<std::uint32_t> sources_;     // the old vertex of every new one, in order
};

}  // namespace

CMesh::CMesh(IRenderDevice* device, const SResourceSpec& description)
    : CResource(description), bufferManager_(nullptr), textureManager_(nullptr), renderManager_(nullptr) {
    VEKT_GUARD("vekt::CMesh::CMesh", [&] {
        if (device == nullptr) VEKT_FATAL("Invalid parameter");
        bufferManager_ = device->GetBufferManager();
        textureManager_ = device->GetTextureManager();
        renderManager_ = device->GetRenderManager();
        // A mesh is built through these two; textures are looked for only when a material has one.
        if (bufferManager_ == nullptr || renderManager_ == nullptr) VEKT_FATAL("Device has not been started");
    });
}

CMesh::~CMesh() { Unload(); }

// --- Import ---

EResult CMesh::Import(IImportMesh* importer) {
    return VEKT_GUARD("vekt::CMesh::Import", [&] {
        if (importer == nullptr || !importer->IsImported()) return kInvalidFormat;
        Unload();
        EResult result = kOK;
        try {
            result = BuildFrom(importer);
        } catch (...) {
            Discard();
            throw;
        }
        if (result != kOK) {
            Discard();
            return result;
        }
        loaded_ = true;
        return kOK;
    });
}

EResult CMesh::BuildFrom(IImportMesh* importer) {
    if (const EResult result = ReadModel(importer); result != kOK) return result;
    if (!RefersWithinLists()) return kInvalidFormat;
    CreateFaceBlocks();
    if (const EResult result = CreateMaterialTextures(); result != kOK) return result;
    return CreatePrimitives();
}

// Gives back what a failed import made and empties the mesh.
void CMesh::Discard() {
    DeletePrimitiveBuffers();
    ReleaseMaterialTextures();
    Unload();
}

EResult CMesh::ReadModel(IImportMesh* importer) {
    nodes_.resize(importer->GetNumNodes());
    for (std::uint32_t i = 0; i < nodes_.size(); ++i) importer->GetNode(i, nodes_[i]);
    subMeshes_.resize(importer->GetNumSubMeshes());
    for (std::uint32_t i = 0; i < subMeshes_.size(); ++i) {
        if (const EResult result = importer->GetSubMesh(i, subMeshes_[i]); result != kOK) return result;
    }
    materials_.resize(importer->GetNumMaterials());
    for (std::uint32_t i = 0; i < materials_.size(); ++i) importer->GetMaterial(i, materials_[i]);
    return kOK;
}

// Whether every index of the model stays within the list it refers to, so that nothing later reads
// past a list: nodes before their children, faces within their vertices and materials, stages
// within what a bucket binds.
bool CMesh::RefersWithinLists() const {
    if (nodes_.empty()) return false;
    for (std::uint32_t i = 1; i < nodes_.size(); ++i) {
        if (nodes_[i].parent >= i) return false;
    }
    for (const SMaterial& material : materials_) {
        const std::size_t stages = material.renderState.NumTextures();
        if (stages != material.textureStages.size() || stages > kMaxBucketTextures) return false;
    }
    for (const SSubMesh& subMesh : subMeshes_) {
        if (subMesh.node >= nodes_.size()) return false;
        // Vertices start with their position: three floats.
        if (subMesh.numVertices != 0 &&
            (subMesh.vertexData == nullptr || MeshDataStructSize(subMesh.vertexLayout) < 3 * sizeof(float))) {
            return false;
        }
        for (const SMeshFace& face : subMesh.faces) {
            if (face.material >= materials_.size()) return false;
            for (std::uint32_t vertex : face.vertices) {
                if (vertex >= subMesh.numVertices) return false;
            }
        }
    }
    return true;
}

EResult CMesh::Load() {
    return VEKT_GUARD("vekt::CMesh::Load", []() -> EResult { VEKT_FATAL("Function unimplemented"); });
}

EResult CMesh::Save() {
    return VEKT_GUARD("vekt::CMesh::Save", []() -> EResult { VEKT_FATAL("Function unimplemented"); });
}

void CMesh::Unload() {
    for (SSubMesh& subMesh : subMeshes_) subMesh.vertexData.reset();
    nodes_.clear();
    subMeshes_.clear();
    materials_.clear();
    primitives_.clear();
    loaded_ = false;
    allocated_ = false;
    triangleCursor_ = SCursor();
    vertexCursor_ = SCursor();
}

// --- Face blocks ---

void CMesh::GroupSharableFaces() {
    VEKT_GUARD("vekt::CMesh::GroupSharableFaces", [&] {
        // Each material joins the group of the first earlier material it can share with.
        std::vector<std::uint32_t> groupOf(materials_.size());
        std::uint32_t groups = 0;
        for (std::size_t m = 0; m < materials_.size(); ++m) {
            std::size_t k = 0;
            while (k < m && !CanShare(materials_[k], materials_[m])) ++k;
            groupOf[m] = k < m ? groupOf[k] : groups++;
        }
        // Group by group in order of first appearance, each in its old order.
        std::vector<std::uint32_t> order(materials_.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return groupOf[a] < groupOf[b]; });
        std::vector<std::uint32_t> newIndex(materials_.size());
        std::vector<SMaterial> reordered;
        reordered.reserve(materials_.size());
        for (std::uint32_t position = 0; position < order.size(); ++position) {
            newIndex[order[position]] = position;
            reordered.push_back(std::move(materials_[order[position]]));
        }
        materials_ = std::move(reordered);
        for (SSubMesh& subMesh : subMeshes_) {
            for (SMeshFace& face : subMesh.faces) face.material = newIndex[face.material];
            SortByMaterial(subMesh.faces, materials_.size());
        }
    });
}

void CMesh::CreateFaceBlocks() {
    VEKT_GUARD("vekt::CMesh::CreateFaceBlocks", [&] {
        GroupSharableFaces();
        for (SSubMesh& subMesh : subMeshes_) {
            if (subMesh.faces.empty()) VEKT_FATAL("Empty face list");
            CFaceBlockBuilder(subMesh).Build();
        }
    });
}

// --- Textures ---

EResult CMesh::CreateMaterialTextures() {
    return VEKT_GUARD("vekt::CMesh::CreateMaterialTextures", [&] {
        ReleaseMaterialTextures();
        for (SMaterial& material : materials_) {
            for (STextureStage& stage : material.textureStages) {
                if (textureManager_ == nullptr) VEKT_FATAL("No texture manager");
                const EResult result = textureManager_->CreateTexture(0, stage.textureFile, GroupID(), &stage.texture);
                if (result == kOK || result == kAdjusted) continue;
                stage.texture = nullptr;
                std::cout << "Can't find/load texture: " << stage.textureFile << std::endl;
                ReleaseMaterialTextures();
                return result;
            }
        }
        return kOK;
    });
}

void CMesh::ReleaseMaterialTextures() {
    VEKT_GUARD("vekt::CMesh::ReleaseMaterialTextures", [&] {
        for (SMaterial& material : materials_) {
            for (STextureStage& stage : material.textureStages) {
                if (stage.texture == nullptr) continue;
                // Only this mesh's own hold goes: a texture that another mesh of the group shares,
                // allocated or not yet, stays in its place for that mesh.
                textureManager_->ReleaseTexture(stage.texture);
                stage.texture = nullptr;
            }
        }
    });
}

// --- Primitives ---

EResult CMesh::CreatePrimitives() {
    return VEKT_GUARD("vekt::CMesh::CreatePrimitives", [&] {
        primitives_.clear();
        for (const SSubMesh& subMesh : subMeshes_) {
            for (const SMeshFaceBlock& block : subMesh.faceBlocks) {
                if (const EResult result = CreateBlockPrimitive(subMesh, block); result != kOK) return result;
            }
        }
        return kOK;
    });
}

EResult CMesh::CreateBlockPrimitive(const SSubMesh& subMesh, const SMeshFaceBlock& block) {
    const SMaterial& material = materials_[block.material];
    // Listed before its buffers exist, so that a failure gives back every buffer made so far.
    SPrimitive& primitive = primitives_.emplace_back();
    primitive.material = block.material;
    SRenderBucketDesc& desc = primitive.bucketDesc;
    const std::uint32_t indexCount = IndexCount(subMesh, block);
    IBuffer* vertices = nullptr;
    IBuffer* indices = nullptr;
    EResult result = bufferManager_->CreateBuffer(kWriteOnly, subMesh.vertexLayout, block.numVertices, GroupID(), &vertices);
    if (result != kOK) return result;
    desc.buffers[desc.numBuffers++] = vertices;
    result = bufferManager_->CreateBuffer(kWriteOnly, kIndexLayout, indexCount, GroupID(), &indices);
    if (result != kOK) return result;
    desc.buffers[desc.numBuffers++] = indices;
    for (const STextureStage& stage : material.textureStages) desc.textures[desc.numTextures++] = stage.texture->GetSurface();

    SRenderRecord& record = primitive.record;
    record.primitiveType = subMesh.primitiveType;
    record.baseVertex = vertices->GetRootOffset();
    record.numVertices = block.numVertices;
    record.baseIndex = indices->GetRootOffset();
    record.numIndices = indexCount;
    record.nodeIndex = subMesh.node;
    SetMaterialColour(material, record);
    CRenderBucket* bucket = nullptr;
    result = renderManager_->GetRenderBucket(material.renderState, desc, &bucket);
    if (result != kOK) return result;
    primitive.buckets.push_back(bucket);
    return kOK;
}

// Gives back the buffers of a failed import, newest first: each is then the last of its root, so
// nothing else moves, and a root without storage shrinks back.
void CMesh::DeletePrimitiveBuffers() {
    for (auto primitive = primitives_.rbegin(); primitive != primitives_.rend(); ++primitive) {
        SRenderBucketDesc& desc = primitive->bucketDesc;
        while (desc.numBuffers > 0) {
            IBuffer* buffer = desc.buffers[--desc.numBuffers];
            bufferManager_->DeleteBuffer(buffer, !buffer->IsAllocated());
        }
    }
    primitives_.clear();
}

// --- Device resources ---

EResult CMesh::AllocateResources() {
    return VEKT_GUARD("vekt::CMesh::AllocateResources", [&] {
        if (allocated_) return kOK;
        for (const SPrimitive& primitive : primitives_) {
            if (const EResult result = AllocatePrimitiveResources(primitive); result != kOK) return result;
        }
        std::size_t next = 0;
        for (const SSubMesh& subMesh : subMeshes_) {
            for (const SMeshFaceBlock& block : subMesh.faceBlocks) FillPrimitive(subMesh, block, primitives_[next++]);
        }
        allocated_ = true;
        return kOK;
    });
}

EResult CMesh::AllocatePrimitiveResources(const SPrimitive& primitive) {
    const SRenderBucketDesc& desc = primitive.bucketDesc;
    for (std::uint32_t i = 0; i < desc.numBuffers; ++i) {
        if (desc.buffers[i]->IsAllocated()) continue;
        if (const EResult result = desc.buffers[i]->AllocateResources(); result != kOK) return result;
    }
    for (std::uint32_t i = 0; i < desc.numTextures; ++i) {
        if (desc.textures[i]->IsAllocated()) continue;
        if (const EResult result = desc.textures[i]->AllocateResources(); result != kOK) return result;
    }
    return kOK;
}

void CMesh::FillPrimitive(const SSubMesh& subMesh, const SMeshFaceBlock& block, const SPrimitive& primitive) {
    const std::uint32_t stride = MeshDataStructSize(subMesh.vertexLayout);
    // Declared in this order, the index buffer is unlocked first, then the vertex buffer.
    const CBufferLock vertices(primitive.bucketDesc.buffers[0], block.numVertices);
    const CBufferLock indices(primitive.bucketDesc.buffers[1], primitive.record.numIndices);
    std::memcpy(vertices.Bytes(), subMesh.vertexData.get() + std::size_t(block.firstVertex) * stride,
                std::size_t(block.numVertices) * stride);
    AdjustUVs(materials_[block.material], subMesh.vertexLayout, vertices.Bytes(), block.numVertices);
    WriteIndices(subMesh, block, reinterpret_cast<std::uint16_t*>(indices.Bytes()));
}

void CMesh::AdjustUVs(const SMaterial& material, const SMeshDataStruct& layout, std::uint8_t* vertices,
                      std::uint32_t count) {
    VEKT_GUARD("vekt::CMesh::AdjustUVs", [&] {
        const std::uint32_t stride = MeshDataStructSize(layout);
        for (std::size_t i = 0; i < material.textureStages.size(); ++i) {
            const CTexture* texture = material.textureStages[i].texture;
            if (texture == nullptr) continue;
            // The byte offset of the stage's texture-coordinate set within a vertex.
            const unsigned set = material.renderState.StageTexCoordSet(static_cast<int>(i));
            std::uint32_t offset = 0;
            unsigned seen = 0;
            for (const SMeshDataType& element : layout) {
                if (element.usage == kTexCoord && seen++ == set) break;
                offset += MeshDataTypeSize(element.type);
            }
            // A U and V must lie within the vertex.
            if (offset >= stride || stride - offset < 2 * sizeof(float)) VEKT_FATAL("Invalid data");
            texture->AdjustUVData(reinterpret_cast<float*>(vertices + offset), stride, count);
        }
    });
}

void CMesh::Render(NodeMatrixHolder matrices) {
    VEKT_GUARD("vekt::CMesh::Render", [&] {
        if (!allocated_) VEKT_FATAL("Mesh is not allocated");
        for (const SPrimitive& primitive : primitives_) {
            for (CRenderBucket* bucket : primitive.buckets) bucket->AddPrimitive(matrices, &primitive.record);
        }
    });
}

// --- Enumeration ---

std::uint32_t CMesh::GetNumTriangles() const {
    std::uint32_t count = 0;
    for (const SSubMesh& subMesh : subMeshes_) count += static_cast<std::uint32_t>(subMesh.faces.size());
    return count;
}

void CMesh::BeginEnumTriangles() { triangleCursor_ = SCursor(); }

bool CMesh::GetTriangle(CVector3& a, CVector3& b, CVector3& c) {
    SCursor& cursor = triangleCursor_;
    while (cursor.subMesh < subMeshes_.size()) {
        const SSubMesh& subMesh = subMeshes_[cursor.subMesh];
        if (cursor.item >= subMesh.faces.size()) {
            cursor = SCursor{cursor.subMesh + 1, 0, 0};
            continue;
        }
        // Face indices count from their block's first vertex once the blocks are made.
        std::uint32_t first = 0;
        if (!subMesh.faceBlocks.empty()) {
            const auto& blocks = subMesh.faceBlocks;
            while (cursor.block + 1 < blocks.size() &&
                   cursor.item >= blocks[cursor.block].firstFace + blocks[cursor.block].numFaces) {
                ++cursor.block;
            }
            first = blocks[cursor.block].firstVertex;
        }
        const std::uint32_t stride = MeshDataStructSize(subMesh.vertexLayout);
        const SMeshFace& face = subMesh.faces[cursor.item++];
        a = PositionOf(subMesh, stride, first + face.vertices[0]);
        b = PositionOf(subMesh, stride, first + face.vertices[1]);
        c = PositionOf(subMesh, stride, first + face.vertices[2]);
        return true;
    }
    return false;
}

std::uint32_t CMesh::GetNumVertices() const {
    std::uint32_t count = 0;
    for (const SSubMesh& subMesh : subMeshes_) count += subMesh.numVertices;
    return count;
}

void CMesh::BeginEnumVertices() { vertexCursor_ = SCursor(); }

bool CMesh::GetVertex(CVector3& position) {
    SCursor& cursor = vertexCursor_;
    while (cursor.subMesh < subMeshes_.size()) {
        const SSubMesh& subMesh = subMeshes_[cursor.subMesh];
        if (cursor.item >= subMesh.numVertices) {
            cursor = SCursor{cursor.subMesh + 1, 0, 0};
            continue;
        }
        position = PositionOf(subMesh, MeshDataStructSize(subMesh.vertexLayout), cursor.item++);
        return true;
    }
    return false;
}

std::uint32_t CMesh::GetNumNodes() const { return static_cast<std::uint32_t>(nodes_.size()); }

const SMeshNode& CMesh::GetNode(std::uint32_t index) const {
    return VEKT_GUARD("vekt::CMesh::GetNode", [&]() -> const SMeshNode& {
        if (index >= nodes_.size()) VEKT_FATAL("Invalid parameter");
        return nodes_[index];
    });
}

}  // namespace vekt
