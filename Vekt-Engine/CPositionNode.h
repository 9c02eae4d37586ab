#pragma once
// The position node that instances and cameras build on: the local matrix, the absolute matrix,
// the parent and the children, and the parent-child protocol that keeps both sides consistent.

#include "Vekt-Engine/CChildList.h"
#include "Vekt-Engine/CPositionMatrix.h"
#include "Vekt-Engine/Interface/IPositionNode.h"

namespace vekt {

class CPositionNode : public virtual IPositionNode {
public:
    explicit CPositionNode(const CMatrix4x4& matrix);
    CPositionNode(const CVector3& position, const CVector3& angles, ERotationOrder order, const CVector3& scale);
    ~CPositionNode() override;

    const CPositionMatrix& Matrix() const override { return matrix_; }
    CPositionMatrix& Matrix() override { return matrix_; }
    const CMatrix4x4& AbsMatrix() const override { return absMatrix_; }

    float GetX() const override { return matrix_.GetX(); }
    float GetY() const override { return matrix_.GetY(); }
    float GetZ() const override { return matrix_.GetZ(); }
    CVector3 GetPosition() const override { return matrix_.GetPosition(); }
    void SetX(float x) override { matrix_.SetX(x); }
    void SetY(float y) override { matrix_.SetY(y); }
    void SetZ(float z) override { matrix_.SetZ(z); }
    void SetPosition(const CVector3& position) override { matrix_.SetPosition(position); }
    void MoveX(float distance) override { matrix_.MoveX(distance); }
    void MoveY(float distance) override { matrix_.MoveY(distance); }
    void MoveZ(float distance) override { matrix_.MoveZ(distance); }
    void Move(const CVector3& distance) override { matrix_.Move(distance); }
    void MoveLocalX(float distance) override { matrix_.MoveLocalX(distance); }
    void MoveLocalY(float distance) override { matrix_.MoveLocalY(distance); }
    void MoveLocalZ(float distance) override { matrix_.MoveLocalZ(distance); }
    void MoveLocal(const CVector3& distance) override { matrix_.MoveLocal(distance); }

    CVector3 GetRotation(ERotationOrder order) const override;
    void SetRotation(const CVector3& angles, ERotationOrder order) override;
    void RotateX(float angle) override { matrix_.RotateX(angle); }
    void RotateY(float angle) override { matrix_.RotateY(angle); }
    void RotateZ(float angle) override { matrix_.RotateZ(angle); }
    void RotateLocalX(float angle) override { matrix_.RotateLocalX(angle); }
    void RotateLocalY(float angle) override { matrix_.RotateLocalY(angle); }
    void RotateLocalZ(float angle) override { matrix_.RotateLocalZ(angle); }

    float GetScaleX() const override { return matrix_.GetScaleX(); }
    float GetScaleY() const override { return matrix_.GetScaleY(); }
    float GetScaleZ() const override { return matrix_.GetScaleZ(); }
    CVector3 GetScale() const override { return matrix_.GetScale(); }
    void SetScaleX(float scale) override { matrix_.SetScaleX(scale); }
    void SetScaleY(float scale) override { matrix_.SetScaleY(scale); }
    void SetScaleZ(float scale) override { matrix_.SetScaleZ(scale); }
    void SetScale(const CVector3& scale) override { matrix_.SetScale(scale); }
    void SetScale(float scale) override { matrix_.SetScale(scale); }
    void ScaleX(float factor) override { matrix_.ScaleX(factor); }
    void ScaleY(float factor) override { matrix_.ScaleY(factor); }
    void ScaleZ(float factor) override { matrix_.ScaleZ(factor); }
    void Scale(float factor) override { matrix_.Scale(factor); }

    IPositionNode* GetParent() const override { return parent_; }
    void AttachToParent(IPositionNode* parent) override;
    void AddChild(IPositionNode* child) override;
    void DetachFromParent() override;
    void RemoveChild(IPositionNode* child) override;
    void RemoveAllChildren() override;

    void UpdateAbsMatrix() override;
    void Render(const CMatrix4x4& parentAbsMatrix) override;

    // The children in the order they were attached.
    const CChildList& Children() const { return children_; }

protected:
    // For a derived class that sets the local matrix itself (and then calls
    // ComputeAbsMatrix(kIdentityMatrix) to start the absolute matrix from it).
    CPositionNode() = default;

    // The two halves of Render, for derived classes that do their own work in between:
    // AbsMatrix = parentAbsMatrix * Matrix, then each child's Render with that matrix.
    void ComputeAbsMatrix(const CMatrix4x4& parentAbsMatrix) { absMatrix_ = parentAbsMatrix * matrix_; }
    void RenderChildren();

private:
    bool IsAncestorOf(const IPositionNode* node) const;
    void DetachFirstChild();

    CPositionMatrix matrix_;
    // Starts as the local matrix, what a first update would give a root, so that reading it
    // early never meets unset memory.
    CMatrix4x4 absMatrix_ = kIdentityMatrix;
    IPositionNode* parent_ = nullptr;
    CChildList children_;
};

}  // namespace vekt
