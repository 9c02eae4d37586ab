#pragma once
// CVektTransformNode: the front end's scene-node operations on one local matrix of the core
// engine, for nodes of the core scene (CVektSceneNode) and frames inside a model (CVektModelNode).
//
// Angles arrive in degrees and reach the core in radians. "World" operations go through the
// parent: getters read the absolute matrix, setters and LookAt change the world matrix and write
// back AffineInverse(parent) * world as the local matrix. Absolute matrices are brought up to date
// from the root down first, so world values never lag behind a parent moved since the last frame.
//
// While the front end's legacy flag is set, a node keeps its orientation as three accumulated
// Euler angles and rebuilds its rotation from them (in the order kXYZ); turning about the node's
// own axes is refused with a warning.
//
// Core failures (a singular parent matrix, a bad argument the core refuses) propagate unchanged as
// the core's exceptions; warnings are shown with ShowError and the operation returns.

#include "Mora-Engine/ISceneNode.h"
#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Engine/CPositionMatrix.h"
#include "Vekt-Engine/Interface/IPositionNode.h"

namespace mora {

class CVektTransformNode : public virtual ISceneNode {
public:
    float GetX() override;
    float GetY() override;
    float GetZ() override;
    void SetX(float x) override;
    void SetY(float y) override;
    void SetZ(float z) override;
    void SetPosition(float x, float y, float z) override;

    float GetLocalX() override { return LocalMatrix().GetX(); }
    float GetLocalY() override { return LocalMatrix().GetY(); }
    float GetLocalZ() override { return LocalMatrix().GetZ(); }
    void SetLocalX(float x) override { LocalMatrix().SetX(x); }
    void SetLocalY(float y) override { LocalMatrix().SetY(y); }
    void SetLocalZ(float z) override { LocalMatrix().SetZ(z); }
    void SetLocalPosition(float x, float y, float z) override { LocalMatrix().SetPosition({x, y, z}); }

    void MoveX(float distance) override { LocalMatrix().MoveX(distance); }
    void MoveY(float distance) override { LocalMatrix().MoveY(distance); }
    void MoveZ(float distance) override { LocalMatrix().MoveZ(distance); }
    void Move(float dx, float dy, float dz) override { LocalMatrix().Move({dx, dy, dz}); }
    void MoveLocalX(float distance) override { LocalMatrix().MoveLocalX(distance); }
    void MoveLocalY(float distance) override { LocalMatrix().MoveLocalY(distance); }
    void MoveLocalZ(float distance) override { LocalMatrix().MoveLocalZ(distance); }
    void MoveLocal(float dx, float dy, float dz) override { LocalMatrix().MoveLocal({dx, dy, dz}); }

    void ResetRotation() override;
    void LookAt(float x, float y, float z) override;
    void LookAt(ISceneNode& target) override;
    void RotateX(float degrees) override;
    void RotateY(float degrees) override;
    void RotateZ(float degrees) override;
    void RotateLocalX(float degrees) override;
    void RotateLocalY(float degrees) override;
    void RotateLocalZ(float degrees) override;

    void Scale(float factor) override { LocalMatrix().Scale(factor); }
    void ScaleX(float factor) override { LocalMatrix().ScaleX(factor); }
    void ScaleY(float factor) override { LocalMatrix().ScaleY(factor); }
    void ScaleZ(float factor) override { LocalMatrix().ScaleZ(factor); }
    void ResetScale() override { LocalMatrix().SetScale(1.0f); }

    // A null array throws "Attempt to use a null matrix".
    void GetMatrix(float matrix[16]) override;
    void SetMatrix(const float matrix[16]) override;

    // The accumulated angles (radians) that rotations rebuild from while the legacy flag is set.
    const vekt::CVector3& GetLegacyAngles() const { return legacyAngles_; }

protected:
    explicit CVektTransformNode(const vekt::CVector3& legacyAngles = {0.0f, 0.0f, 0.0f})
        : legacyAngles_(legacyAngles) {}

    // The matrix the operations act on, relative to the parent.
    virtual vekt::CPositionMatrix& LocalMatrix() = 0;
    virtual bool HasParent() = 0;
    // The node's and its parent's absolute matrices, brought up to date first.
    virtual vekt::CMatrix4x4 WorldMatrix() = 0;
    virtual vekt::CMatrix4x4 ParentWorldMatrix() = 0;

    // The absolute matrix of a core node, with every ancestor's brought up to date from the
    // root down.
    static vekt::CMatrix4x4 FreshAbsMatrix(vekt::IPositionNode& node);

private:
    enum EAxis { kAxisX, kAxisY, kAxisZ };

    float WorldCoordinate(EAxis axis);
    void SetWorldCoordinate(EAxis axis, float value);
    // The world-to-local step: change applied to the world matrix, which then becomes local
    // again through the parent's inverse. A singular parent throws before anything changes.
    template <class Change>
    void ChangeWorldMatrix(Change&& change);
    void Rotate(EAxis axis, float degrees);
    void RotateLocal(EAxis axis, float degrees);
    void ReadLegacyAngles();

    vekt::CVector3 legacyAngles_;
};

}  // namespace mora
