#include "3DEngine/VektTransformNode.h"

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/Mora-Engine.h"

namespace mora {

namespace {

// The front end's degrees become the core's radians by this factor.
constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

// The order legacy rotations are rebuilt in, and the one a reset rotation is written with.
constexpr vekt::ERotationOrder kLegacyOrder = vekt::kXYZ;
constexpr vekt::ERotationOrder kResetOrder = vekt::kZXY;

const vekt::CVector3 kUp(0.0f, 1.0f, 0.0f);
const vekt::CVector3 kNoRotation(0.0f, 0.0f, 0.0f);

void UpdateFromRoot(vekt::IPositionNode& node) {
    vekt::IPositionNode* const parent = node.GetParent();
    if (parent != nullptr && parent != &node) UpdateFromRoot(*parent);
    node.UpdateAbsMatrix();
}

float& Component(vekt::CVector3& angles, int axis) { return axis == 0 ? angles.x : axis == 1 ? angles.y : angles.z; }

}  // namespace

vekt::CMatrix4x4 CVektTransformNode::FreshAbsMatrix(vekt::IPositionNode& node) {
    UpdateFromRoot(node);
    return node.AbsMatrix();
}

float CVektTransformNode::WorldCoordinate(EAxis axis) {
    if (!HasParent()) return LocalMatrix().e[12 + axis];
    return WorldMatrix().e[12 + axis];
}

float CVektTransformNode::GetX() { return WorldCoordinate(kAxisX); }
float CVektTransformNode::GetY() { return WorldCoordinate(kAxisY); }
float CVektTransformNode::GetZ() { return WorldCoordinate(kAxisZ); }

template <class Change>
void CVektTransformNode::ChangeWorldMatrix(Change&& change) {
    vekt::CMatrix4x4 world = WorldMatrix();
    change(world);
    const vekt::CMatrix4x4 toParent = ParentWorldMatrix().AffineInverse();
    LocalMatrix() = toParent * world;
}

void CVektTransformNode::SetWorldCoordinate(EAxis axis, float value) {
    if (!HasParent()) {
        LocalMatrix().e[12 + axis] = value;
        return;
    }
    ChangeWorldMatrix([&](vekt::CMatrix4x4& world) { world.e[12 + axis] = value; });
}

void CVektTransformNode::SetX(float x) { SetWorldCoordinate(kAxisX, x); }
void CVektTransformNode::SetY(float y) { SetWorldCoordinate(kAxisY, y); }
void CVektTransformNode::SetZ(float z) { SetWorldCoordinate(kAxisZ, z); }

void CVektTransformNode::SetPosition(float x, float y, float z) {
    if (!HasParent()) {
        LocalMatrix().SetPosition({x, y, z});
        return;
    }
    ChangeWorldMatrix([&](vekt::CMatrix4x4& world) {
        world.e[12] = x;
        world.e[13] = y;
        world.e[14] = z;
    });
}

void CVektTransformNode::ResetRotation() {
    if (IsLegacyVektDevice()) legacyAngles_ = kNoRotation;
    LocalMatrix().SetRotation(kNoRotation, kResetOrder);
}

void CVektTransformNode::LookAt(float x, float y, float z) {
    const vekt::CVector3 target(x, y, z);
    // The legacy device faces the local matrix even below a parent, as it always did.
    if (!HasParent() || IsLegacyVektDevice()) {
        LocalMatrix().FaceTarget(target, kUp, true);
        if (IsLegacyVektDevice()) ReadLegacyAngles();
        return;
    }
    ChangeWorldMatrix([&](vekt::CMatrix4x4& world) { world.FaceTarget(target, kUp, true); });
}

void CVektTransformNode::LookAt(ISceneNode& target) { LookAt(target.GetX(), target.GetY(), target.GetZ()); }

void CVektTransformNode::Rotate(EAxis axis, float degrees) {
    const float radians = degrees * kRadiansPerDegree;
    if (IsLegacyVektDevice()) {
        Component(legacyAngles_, axis) += radians;
        LocalMatrix().SetRotation(legacyAngles_, kLegacyOrder);
        return;
    }
    switch (axis) {
        case kAxisX: LocalMatrix().RotateX(radians); break;
        case kAxisY: LocalMatrix().RotateY(radians); break;
        case kAxisZ: LocalMatrix().RotateZ(radians); break;
    }
}

void CVektTransformNode::RotateLocal(EAxis axis, float degrees) {
    if (IsLegacyVektDevice()) {
        MORA_WARNING("Local rotations not supported for legacy Vekt device");
        return;
    }
    const float radians = degrees * kRadiansPerDegree;
    switch (axis) {
        case kAxisX: LocalMatrix().RotateLocalX(radians); break;
        case kAxisY: LocalMatrix().RotateLocalY(radians); break;
        case kAxisZ: LocalMatrix().RotateLocalZ(radians); break;
    }
}

void CVektTransformNode::RotateX(float degrees) { Rotate(kAxisX, degrees); }
void CVektTransformNode::RotateY(float degrees) { Rotate(kAxisY, degrees); }
void CVektTransformNode::RotateZ(float degrees) { Rotate(kAxisZ, degrees); }
void CVektTransformNode::RotateLocalX(float degrees) { RotateLocal(kAxisX, degrees); }
void CVektTransformNode::RotateLocalY(float degrees) { RotateLocal(kAxisY, degrees); }
void CVektTransformNode::RotateLocalZ(float degrees) { RotateLocal(kAxisZ, degrees); }

void CVektTransformNode::GetMatrix(float matrix[16]) {
    if (matrix == nullptr) MORA_THROW("Attempt to use a null matrix");
    const vekt::CPositionMatrix& local = LocalMatrix();
    for (int i = 0; i < 16; ++i) matrix[i] = local.e[i];
}

void CVektTransformNode::SetMatrix(const float matrix[16]) {
    if (matrix == nullptr) MORA_THROW("Attempt to use a null matrix");
    vekt::CPositionMatrix& local = LocalMatrix();
    for (int i = 0; i < 16; ++i) local.e[i] = matrix[i];
    if (IsLegacyVektDevice()) ReadLegacyAngles();
}

void CVektTransformNode::ReadLegacyAngles() { LocalMatrix().GetEulerAngles(&legacyAngles_, kLegacyOrder); }

}  // namespace mora
