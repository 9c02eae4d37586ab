#include "3DEngine/VektSceneNode.h"

#include "Mora-Engine/CMoraException.h"

namespace mora {

bool CVektSceneNode::AttachToParent(ISceneNode* parent) {
    auto* const parentNode = dynamic_cast<CVektSceneNode*>(parent);
    if (parentNode == nullptr) {
        MORA_WARNING("Parenting is not supported for model nodes");
        return false;
    }
    // A child of a light would hang below a node the scene update never reaches.
    if (!parentNode->TakesChildren()) return false;
    coreNode_->AttachToParent(parentNode->coreNode_);
    return true;
}

bool CVektSceneNode::DetachFromParent() {
    coreNode_->DetachFromParent();
    return true;
}

bool CVektSceneNode::EnableCollisions(IModel*, float, float, float, float) {
    MORA_WARNING("Function EnableCollisions not implemented yet for Vekt devices");
    return false;
}

}  // namespace mora
