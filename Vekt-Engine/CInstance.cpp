#include "Vekt-Engine/CInstance.h"

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CRenderBucket.h"
#include "Vekt-Render/CTexture.h"
#include "Vekt-Render/Interface/IRenderManager.h"
#include "Vekt-Render/Interface/ITextureManager.h"

namespace vekt {

namespace {

// The texture usage meshes create their textures with.
constexpr TextureUsage kMeshTextureUsage = 0;

}  // namespace

CInstance::CInstance(IMesh* mesh) {
    VEKT_GUARD("vekt::CInstance::CInstance", [&] {
        ReadMesh(mesh);
        Matrix() = nodeMatrices_[0];
        ComputeAbsMatrix(kIdentityMatrix);
    });
}

CInstance::CInstance(IMesh* mesh, const CMatrix4x4& matrix) {
    VEKT_GUARD("vekt::CInstance::CInstance", [&] {
        ReadMesh(mesh);
        Matrix() = matrix;
        ComputeAbsMatrix(kIdentityMatrix);
    });
}

CInstance::CInstance(IMesh* mesh, const CVector3& position, const CVector3& angles, ERotationOrder order,
                     const CVector3& scale) {
    VEKT_GUARD("vekt::CInstance::CInstance", [&] {
        ReadMesh(mesh);
        Matrix() = CPositionMatrix(position, angles, order, scale);
        ComputeAbsMatrix(kIdentityMatrix);
    });
}

void CInstance::ReadMesh(IMesh* mesh) {
    auto* const concrete = dynamic_cast<CMesh*>(mesh);
    if (concrete == nullptr) VEKT_FATAL("Invalid parameter");
    const std::uint32_t numNodes = mesh->GetNumNodes();
    // Every node's parent must be updated before it, and the root must exist.
    if (numNodes == 0 || numNodes > static_cast<std::uint32_t>(INT32_MAX)) VEKT_FATAL("Invalid parameter");
    nodeMatrices_ = std::make_unique<CPositionMatrix[]>(numNodes);
    absNodeMatrices_ = std::make_unique<CMatrix4x4[]>(numNodes);
    parentNodes_ = std::make_unique<std::uint32_t[]>(numNodes);
    for (std::uint32_t i = 0; i < numNodes; ++i) {
        const SMeshNode& node = mesh->GetNode(i);
        if (i > 0 && node.parent >= i) VEKT_FATAL("Invalid parameter");
        nodeMatrices_[i] = node.transform;
        parentNodes_[i] = i > 0 ? node.parent : 0;
    }
    primitives_ = concrete->GetPrimitives();
    mesh_ = mesh;
    concreteMesh_ = concrete;
    numNodes_ = static_cast<std::int32_t>(numNodes);
    absNodeMatricesAddress_ = absNodeMatrices_.get();
}

void CInstance::RequireNode(unsigned index) const {
    if (index >= static_cast<unsigned>(numNodes_)) VEKT_FATAL("Invalid parameter");
}

const CPositionMatrix& CInstance::NodeMatrix(unsigned index) const {
    return VEKT_GUARD("vekt::CInstance::NodeMatrix", [&]() -> const CPositionMatrix& {
        RequireNode(index);
        return nodeMatrices_[index];
    });
}

CPositionMatrix& CInstance::NodeMatrix(unsigned index) {
    return VEKT_GUARD("vekt::CInstance::NodeMatrix", [&]() -> CPositionMatrix& {
        RequireNode(index);
        return nodeMatrices_[index];
    });
}

CMatrix4x4 CInstance::AbsNodeMatrix(unsigned index) const {
    return VEKT_GUARD("vekt::CInstance::AbsNodeMatrix", [&] {
        RequireNode(index);
        return absNodeMatrices_[index];
    });
}

void CInstance::UpdateAbsNodeMatrices() {
    VEKT_GUARD("vekt::CInstance::UpdateAbsNodeMatrices", [&] {
        // The root's own node matrix is already the local matrix, or replaced by it.
        absNodeMatrices_[0] = AbsMatrix();
        for (std::int32_t i = 1; i < numNodes_; ++i) {
            absNodeMatrices_[i] = absNodeMatrices_[parentNodes_[i]] * nodeMatrices_[i];
        }
    });
}

void CInstance::Render(const CMatrix4x4& parentAbsMatrix) {
    VEKT_GUARD("vekt::CInstance::Render", [&] {
        ComputeAbsMatrix(parentAbsMatrix);
        UpdateAbsNodeMatrices();
        for (const SPrimitive& primitive : primitives_) {
            for (CRenderBucket* bucket : primitive.buckets) bucket->AddPrimitive(&absNodeMatricesAddress_, &primitive.record);
        }
        RenderChildren();
    });
}

void CInstance::SetSkin(const std::string& fileName, unsigned material) {
    VEKT_GUARD("vekt::CInstance::SetSkin", [&] {
        // Every bucket is found before any primitive changes, so a skin that cannot be loaded or
        // drawn leaves the instance drawing as before.
        struct SChange {
            SPrimitive* primitive;
            CRenderBucket* bucket;
        };
        std::vector<SChange> changes;
        ITextureSurface* surface = nullptr;
        for (SPrimitive& primitive : primitives_) {
            if (primitive.material != material || !primitive.IsTextured()) continue;
            if (surface == nullptr) {
                CTexture* texture = nullptr;
                const EResult created = concreteMesh_->GetTextureManager()->CreateTexture(
                    kMeshTextureUsage, fileName, concreteMesh_->GetSpec().id, &texture);
                if (created != kOK && created != kAdjusted) return;
                surface = texture->GetSurface();
                if (surface == nullptr) return;
                if (!surface->IsAllocated() && surface->AllocateResources() != kOK) return;
            }
            SRenderBucketDesc desc = primitive.bucketDesc;
            desc.textures[0] = surface;
            CRenderBucket* bucket = nullptr;
            const SRenderState& state = concreteMesh_->GetMaterials()[material].renderState;
            if (concreteMesh_->GetRenderManager()->GetRenderBucket(state, desc, &bucket) != kOK) return;
            primitive.buckets.reserve(1);
            changes.push_back({&primitive, bucket});
        }
        for (const SChange& change : changes) {
            change.primitive->bucketDesc.textures[0] = surface;
            change.primitive->buckets.assign(1, change.bucket);
        }
    });
}

}  // namespace vekt
