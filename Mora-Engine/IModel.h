#pragma once

#include <string>

#include "Mora-Engine/ISceneNode.h"

namespace mora {

class IMesh;

// One placement of a mesh in the world. Owned by the mesh that made it.
class IModel : public virtual ISceneNode {
public:
    // The mesh the model was made from.
    virtual IMesh* GetMesh() = 0;
    // Sub-nodes (frames) of the model; GetNode is null for an index out of range.
    virtual int GetNumNodes() = 0;
    virtual ISceneNode* GetNode(int index) = 0;
    virtual void EnableLighting(bool on) = 0;
    // Replaces the model's texture.
    virtual void SetSkin(const std::string& textureFile, int layer = 0) = 0;
    virtual void DoQuakeAnimation(int animation) = 0;
};

}  // namespace mora
