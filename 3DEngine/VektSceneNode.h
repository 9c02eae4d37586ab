#pragma once
// CVektSceneNode: a front-end scene node on a node of the core scene. Cameras, lights and models
// build on it; the core node is not its own (the core scene manager owns it).

#include "3DEngine/VektTransformNode.h"
#include "Vekt-Engine/Interface/IPositionNode.h"

namespace mora {

class CVektSceneNode : public CVektTransformNode {
public:
    explicit CVektSceneNode(vekt::IPositionNode* coreNode) : coreNode_(coreNode) {}

    vekt::IPositionNode* GetCoreNode() const { return coreNode_; }

    // A parent must be a CVektSceneNode that takes children (any camera or model); anything else
    // (a model node, another implementation's node, null) warns and gives false. A parent below
    // this node is refused by the core ("Invalid parameter").
    bool AttachToParent(ISceneNode* parent) override;
    bool DetachFromParent() override;
    // Warns: the core engine has no collisions.
    bool EnableCollisions(IModel* world, float gravity, float radiusX, float radiusY, float radiusZ) override;

protected:
    vekt::CPositionMatrix& LocalMatrix() override { return coreNode_->Matrix(); }
    bool HasParent() override { return coreNode_->GetParent() != nullptr; }
    vekt::CMatrix4x4 WorldMatrix() override { return FreshAbsMatrix(*coreNode_); }
    vekt::CMatrix4x4 ParentWorldMatrix() override { return FreshAbsMatrix(*coreNode_->GetParent()); }

    // False for a node that nothing may hang below (a light, which is not in the core scene).
    virtual bool TakesChildren() const { return true; }

private:
    vekt::IPositionNode* coreNode_;
};

}  // namespace mora
