#pragma once
// A position node places something in the scene: a local transform relative to its parent, the
// absolute transform last computed from it, a parent and a list of children.
//
// Instances and cameras are position nodes. IPositionNode is a virtual base of every scene
// object, so the object's other interfaces (IInstance, ICamera) reach the one node it contains.
// Parent and child links never own: whoever creates a node deletes it, and deleting a node
// detaches it from its parent and detaches its children (which then have no parent).
//
// All transforms follow the matrix conventions of CMatrix4x4: column vectors, column 3 of the
// local matrix is the position, columns 0-2 are the axes whose lengths are the scale factors,
// and angles are radians. Operations that only read or write the local matrix are those of
// CPositionMatrix.

#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Engine/CPositionMatrix.h"

namespace vekt {

class CChildList;

class IPositionNode {
public:
    virtual ~IPositionNode() = default;

    // The local transform, relative to the parent (to the world when there is none).
    virtual const CPositionMatrix& Matrix() const = 0;
    virtual CPositionMatrix& Matrix() = 0;
    // The absolute transform as last computed by UpdateAbsMatrix or Render; before the first
    // computation, the local matrix the node was made with.
    virtual const CMatrix4x4& AbsMatrix() const = 0;

    // Position: column 3 of the local matrix.
    virtual float GetX() const = 0;
    virtual float GetY() const = 0;
    virtual float GetZ() const = 0;
    virtual CVector3 GetPosition() const = 0;
    virtual void SetX(float x) = 0;
    virtual void SetY(float y) = 0;
    virtual void SetZ(float z) = 0;
    virtual void SetPosition(const CVector3& position) = 0;
    // Moves along the parent's axes, regardless of the node's rotation and scale.
    virtual void MoveX(float distance) = 0;
    virtual void MoveY(float distance) = 0;
    virtual void MoveZ(float distance) = 0;
    virtual void Move(const CVector3& distance) = 0;
    // Moves along the node's own axes: a move of 1 along an axis of length 2 covers 2 units.
    virtual void MoveLocalX(float distance) = 0;
    virtual void MoveLocalY(float distance) = 0;
    virtual void MoveLocalZ(float distance) = 0;
    virtual void MoveLocal(const CVector3& distance) = 0;

    // The Euler angles of the local rotation for an order; meaningful while the node is not
    // scaled. An order outside kXYZ ... kZYX throws "Invalid parameter".
    virtual CVector3 GetRotation(ERotationOrder order) const = 0;
    // Replaces the rotation, keeping position and scale. A bad order throws "Invalid parameter".
    virtual void SetRotation(const CVector3& angles, ERotationOrder order) = 0;
    // Turns about the parent's X, Y or Z axis through the node's own position (which stays).
    virtual void RotateX(float angle) = 0;
    virtual void RotateY(float angle) = 0;
    virtual void RotateZ(float angle) = 0;
    // Turns about the node's own X, Y or Z axis, keeping the length of every axis. Turning a
    // node one of whose turned axes has length 0 gives non-finite values.
    virtual void RotateLocalX(float angle) = 0;
    virtual void RotateLocalY(float angle) = 0;
    virtual void RotateLocalZ(float angle) = 0;

    // Scale: the lengths of the local axes.
    virtual float GetScaleX() const = 0;
    virtual float GetScaleY() const = 0;
    virtual float GetScaleZ() const = 0;
    virtual CVector3 GetScale() const = 0;
    // Makes an axis that long (an axis of length 0 gives non-finite values).
    virtual void SetScaleX(float scale) = 0;
    virtual void SetScaleY(float scale) = 0;
    virtual void SetScaleZ(float scale) = 0;
    virtual void SetScale(const CVector3& scale) = 0;
    virtual void SetScale(float scale) = 0;
    // Multiplies the length of an axis, or of all three.
    virtual void ScaleX(float factor) = 0;
    virtual void ScaleY(float factor) = 0;
    virtual void ScaleZ(float factor) = 0;
    virtual void Scale(float factor) = 0;

    // The parent, or null. While this node is in the middle of an attach or a detach it
    // answers itself: that mark tells the other side of the link to do only its own half.
    virtual IPositionNode* GetParent() const = 0;
    // Makes this node the last child of parent, leaving any previous parent first. Nothing
    // happens when parent is this node or already the parent. A null parent, or a parent that
    // lies below this node (which would close a loop), throws "Invalid parameter".
    virtual void AttachToParent(IPositionNode* parent) = 0;
    // The same link made from the parent's side: child->AttachToParent(this).
    virtual void AddChild(IPositionNode* child) = 0;
    // Leaves the parent, if any.
    virtual void DetachFromParent() = 0;
    // Detaches child if it is a child of this node; any other node is left alone.
    virtual void RemoveChild(IPositionNode* child) = 0;
    // Detaches every child; each is left with no parent.
    virtual void RemoveAllChildren() = 0;

    // AbsMatrix = the parent's stored AbsMatrix * Matrix (or Matrix alone without a parent).
    // The parent is not recomputed first and the children are not updated.
    virtual void UpdateAbsMatrix() = 0;
    // The per-frame traversal: AbsMatrix = parentAbsMatrix * Matrix, then each child in the
    // order attached, parents before children. The scene calls it on every root with the
    // identity matrix.
    virtual void Render(const CMatrix4x4& parentAbsMatrix) = 0;

protected:
    IPositionNode() = default;
    // A node's place among its siblings cannot be copied.
    IPositionNode(const IPositionNode&) = delete;
    IPositionNode& operator=(const IPositionNode&) = delete;

private:
    // The node's links in its parent's list of children, held here so that attaching and
    // detaching never allocate. Only that list reads or writes them.
    friend class CChildList;
    IPositionNode* previousSibling_ = nullptr;
    IPositionNode* nextSibling_ = nullptr;
    const CChildList* list_ = nullptr;
};

}  // namespace vekt
