#pragma once

namespace mora {

class IModel;

// Anything placed in the world: models, cameras and lights all reach their scene-node operations
// through this one virtual base. Positions are world units, Y up, "forward" is +Z; angles are
// degrees. "World" values are in world space, "local" values relative to the parent (the same as
// world values without a parent). Moves along world axes are in the parent's space; moves along
// local axes follow the node's own axes.
class ISceneNode {
public:
    virtual ~ISceneNode() = default;

    // World position.
    virtual float GetX() = 0;
    virtual float GetY() = 0;
    virtual float GetZ() = 0;
    virtual void SetX(float x) = 0;
    virtual void SetY(float y) = 0;
    virtual void SetZ(float z) = 0;
    virtual void SetPosition(float x, float y, float z) = 0;

    // Position relative to the parent.
    virtual float GetLocalX() = 0;
    virtual float GetLocalY() = 0;
    virtual float GetLocalZ() = 0;
    virtual void SetLocalX(float x) = 0;
    virtual void SetLocalY(float y) = 0;
    virtual void SetLocalZ(float z) = 0;
    virtual void SetLocalPosition(float x, float y, float z) = 0;

    // Moves along the parent's axes.
    virtual void MoveX(float distance) = 0;
    virtual void MoveY(float distance) = 0;
    virtual void MoveZ(float distance) = 0;
    virtual void Move(float dx, float dy, float dz) = 0;

    // Moves along the node's own axes.
    virtual void MoveLocalX(float distance) = 0;
    virtual void MoveLocalY(float distance) = 0;
    virtual void MoveLocalZ(float distance) = 0;
    virtual void MoveLocal(float dx, float dy, float dz) = 0;

    // Rotation back to none; position and scale are kept.
    virtual void ResetRotation() = 0;
    // Turns the node's +Z towards a world point, or towards another node's world position.
    virtual void LookAt(float x, float y, float z) = 0;
    virtual void LookAt(ISceneNode& target) = 0;

    // Turns about the parent's axes.
    virtual void RotateX(float degrees) = 0;
    virtual void RotateY(float degrees) = 0;
    virtual void RotateZ(float degrees) = 0;
    // Turns about the node's own axes.
    virtual void RotateLocalX(float degrees) = 0;
    virtual void RotateLocalY(float degrees) = 0;
    virtual void RotateLocalZ(float degrees) = 0;

    // Multiplies all three axes, or one.
    virtual void Scale(float factor) = 0;
    virtual void ScaleX(float factor) = 0;
    virtual void ScaleY(float factor) = 0;
    virtual void ScaleZ(float factor) = 0;
    virtual void ResetScale() = 0;

    // The 16 floats of the local matrix, column-major with the position in elements 12, 13, 14.
    virtual void GetMatrix(float matrix[16]) = 0;
    virtual void SetMatrix(const float matrix[16]) = 0;

    virtual bool AttachToParent(ISceneNode* parent) = 0;
    virtual bool DetachFromParent() = 0;

    // Makes the node collide with the world model's triangles while falling by `gravity`.
    virtual bool EnableCollisions(IModel* world, float gravity, float radiusX, float radiusY, float radiusZ) = 0;
};

}  // namespace mora
