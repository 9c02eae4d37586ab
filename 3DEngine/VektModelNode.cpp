#include "3DEngine/VektModelNode.h"

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Vekt-Render/Interface/IMesh.h"

namespace mora {

namespace {

vekt::CVector3 StartingLegacyAngles(vekt::IInstance& instance, std::uint32_t frame) {
    vekt::CVector3 angles(0.0f, 0.0f, 0.0f);
    if (!IsLegacyVektDevice()) return angles;
    const vekt::CPositionMatrix& matrix = frame == 0 ? instance.Matrix() : instance.NodeMatrix(frame);
    matrix.GetEulerAngles(&angles, vekt::kXYZ);
    return angles;
}

}  // namespace

CVektModelNode::CVektModelNode(vekt::IInstance* instance, std::uint32_t frame)
    : CVektTransformNode(StartingLegacyAngles(*instance, frame)),
      instance_(instance),
      frame_(frame),
      parentFrame_(frame == 0 ? 0 : instance->GetMesh()->GetNode(frame).parent) {}

vekt::CPositionMatrix& CVektModelNode::LocalMatrix() {
    return IsRoot() ? instance_->Matrix() : instance_->NodeMatrix(frame_);
}

bool CVektModelNode::HasParent() { return IsRoot() ? instance_->GetParent() != nullptr : true; }

void CVektModelNode::UpdateNodeMatrices() {
    FreshAbsMatrix(*instance_);
    instance_->UpdateAbsNodeMatrices();
}

vekt::CMatrix4x4 CVektModelNode::WorldMatrix() {
    if (IsRoot()) return FreshAbsMatrix(*instance_);
    UpdateNodeMatrices();
    return instance_->AbsNodeMatrix(frame_);
}

vekt::CMatrix4x4 CVektModelNode::ParentWorldMatrix() {
    if (IsRoot()) return FreshAbsMatrix(*instance_->GetParent());
    UpdateNodeMatrices();
    return instance_->AbsNodeMatrix(parentFrame_);
}

bool CVektModelNode::AttachToParent(ISceneNode*) {
    MORA_WARNING("Parenting is not supported for model nodes");
    return false;
}

bool CVektModelNode::DetachFromParent() {
    MORA_WARNING("Parenting is not supported for model nodes");
    return false;
}

bool CVektModelNode::EnableCollisions(IModel*, float, float, float, float) {
    MORA_WARNING("Function EnableCollisions is not supported for model nodes");
    return false;
}

}  // namespace mora
