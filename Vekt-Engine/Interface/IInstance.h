#pragma once
// An instance: one placement of a mesh in the scene. The mesh is shared; the instance adds what
// may differ between two placements of it: a modifiable matrix for each node of the mesh's
// hierarchy (to move parts of a model on their own), the absolute matrices of those nodes, and
// its own copy of the mesh's primitives, so that a skin set on one instance leaves the others as
// they are.
//
// Each scene update the instance computes its node matrices and queues every primitive in its
// render buckets, which keep the address of the instance's node matrices until they are drawn in
// the same frame: an instance must not be deleted between the scene update and the end of that
// frame's drawing. Instances are created and deleted by the scene manager.

#include <string>

#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Engine/CPositionMatrix.h"
#include "Vekt-Engine/Interface/IPositionNode.h"

namespace vekt {

class IMesh;

class IInstance : public virtual IPositionNode {
public:
    // The mesh shown; the instance does not own it, and it must outlive the instance.
    virtual IMesh* GetMesh() const = 0;

    // Node `index`'s matrix relative to its parent node, starting as the mesh's. Node 0 is the
    // root, which the instance's own matrix places (its matrix here is not applied). An index
    // beyond the mesh's nodes throws "Invalid parameter".
    virtual const CPositionMatrix& NodeMatrix(unsigned index) const = 0;
    virtual CPositionMatrix& NodeMatrix(unsigned index) = 0;
    // Node `index`'s absolute matrix as last computed by UpdateAbsNodeMatrices (or Render); node
    // 0's is the instance's own absolute matrix. An index beyond the mesh's nodes throws "Invalid
    // parameter".
    virtual CMatrix4x4 AbsNodeMatrix(unsigned index) const = 0;
    // Recomputes every node's absolute matrix from the instance's stored absolute matrix.
    virtual void UpdateAbsNodeMatrices() = 0;

    // Replaces, on this instance only, the texture of the textured primitives of one material with
    // the image in fileName, moving them to the buckets that draw with it. When the image cannot
    // be loaded or a bucket cannot be made, nothing changes and nothing is reported. A material
    // that no textured primitive uses loads nothing.
    virtual void SetSkin(const std::string& fileName, unsigned material) = 0;
};

}  // namespace vekt
