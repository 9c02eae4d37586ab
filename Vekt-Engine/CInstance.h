#pragma once
// The scene's instance of a mesh: a position node with a matrix per mesh node and its own copy of
// the mesh's primitives.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vekt-Engine/CPositionNode.h"
#include "Vekt-Engine/Interface/IInstance.h"
#include "Vekt-Render/CMesh.h"

namespace vekt {

class CInstance : public IInstance, public CPositionNode {
public:
    // The mesh must be a CMesh with at least one node, each node's parent coming before it;
    // anything else throws "Invalid parameter". Placed as the mesh's root node.
    explicit CInstance(IMesh* mesh);
    // Placed by the given matrix; the root node's own matrix is not applied.
    CInstance(IMesh* mesh, const CMatrix4x4& matrix);
    // Placed by a rotation in the given order, scaled per axis, at position.
    CInstance(IMesh* mesh, const CVector3& position, const CVector3& angles, ERotationOrder order,
              const CVector3& scale);

    IMesh* GetMesh() const override { return mesh_; }
    const CPositionMatrix& NodeMatrix(unsigned index) const override;
    CPositionMatrix& NodeMatrix(unsigned index) override;
    CMatrix4x4 AbsNodeMatrix(unsigned index) const override;
    void UpdateAbsNodeMatrices() override;
    void SetSkin(const std::string& fileName, unsigned material) override;

    // The absolute matrix, the node matrices, every primitive queued in its buckets, then the
    // children.
    void Render(const CMatrix4x4& parentAbsMatrix) override;

    // The instance's own primitives, in the mesh's order.
    const std::vector<SPrimitive>& GetPrimitives() const { return primitives_; }

private:
    // Reads the mesh's nodes and primitives (before the local matrix is set).
    void ReadMesh(IMesh* mesh);
    void RequireNode(unsigned index) const;

    IMesh* mesh_ = nullptr;
    CMesh* concreteMesh_ = nullptr;
    std::int32_t numNodes_ = 0;
    std::unique_ptr<CPositionMatrix[]> nodeMatrices_;
    std::unique_ptr<CMatrix4x4[]> absNodeMatrices_;
    // Where the buckets read the address of the absolute node matrices from when they draw.
    const CMatrix4x4* absNodeMatricesAddress_ = nullptr;
    // Each node's parent node, read once: the update walks them every frame.
    std::unique_ptr<std::uint32_t[]> parentNodes_;
    std::vector<SPrimitive> primitives_;
};

}  // namespace vekt
