#pragma once
// A transform matrix with the positioning vocabulary of a scene node: read and set the position,
// move in the parent's or the node's own axes, turn, and scale each axis.
//
// Columns 0, 1, 2 are the node's axes in its parent's space (their lengths are the scale
// factors) and column 3 is its position; angles are radians. Nothing here allocates.

#include "Vekt-Common/CMatrix4x4.h"

namespace vekt {

class CPositionMatrix : public CMatrix4x4 {
public:
    // Elements left unset.
    CPositionMatrix() = default;
    CPositionMatrix(const CMatrix4x4& matrix) : CMatrix4x4(matrix) {}
    // The rotation by angles in order, each axis scaled by its component of scale, placed at
    // position. An order outside kXYZ ... kZYX throws "Invalid parameter".
    CPositionMatrix(const CVector3& position, const CVector3& angles, ERotationOrder order, const CVector3& scale);

    float GetX() const { return e[12]; }
    float GetY() const { return e[13]; }
    float GetZ() const { return e[14]; }
    CVector3 GetPosition() const { return {e[12], e[13], e[14]}; }
    void SetX(float x) { e[12] = x; }
    void SetY(float y) { e[13] = y; }
    void SetZ(float z) { e[14] = z; }
    void SetPosition(const CVector3& position);

    // Moves along the parent's axes.
    void MoveX(float distance) { e[12] += distance; }
    void MoveY(float distance) { e[13] += distance; }
    void MoveZ(float distance) { e[14] += distance; }
    void Move(const CVector3& distance);
    // Moves along the node's own axes; a scaled axis moves the node that many times further.
    void MoveLocalX(float distance);
    void MoveLocalY(float distance);
    void MoveLocalZ(float distance);
    void MoveLocal(const CVector3& distance);

    // The Euler angles of the rotation for an order; meaningful while the matrix is not scaled.
    CVector3 GetRotation(ERotationOrder order) const;
    // Replaces the rotation, keeping the position and the length of every axis.
    void SetRotation(const CVector3& angles, ERotationOrder order);
    // Turns the axes about the parent's X, Y or Z axis through the node's own position.
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    // Turns about the node's own X, Y or Z axis, keeping the length of every axis. An axis of
    // length 0 among the two turned gives non-finite elements.
    void RotateLocalX(float angle);
    void RotateLocalY(float angle);
    void RotateLocalZ(float angle);

    // The length of an axis (column 0, 1 or 2).
    float GetScaleX() const;
    float GetScaleY() const;
    float GetScaleZ() const;
    CVector3 GetScale() const;
    // Makes an axis that long; an axis of length 0 gives non-finite elements.
    void SetScaleX(float scale);
    void SetScaleY(float scale);
    void SetScaleZ(float scale);
    void SetScale(const CVector3& scale);
    void SetScale(float scale);
    // Multiplies the length of an axis, or of all three.
    void ScaleX(float factor) { Column(0) *= factor; }
    void ScaleY(float factor) { Column(1) *= factor; }
    void ScaleZ(float factor) { Column(2) *= factor; }
    void Scale(float factor);

private:
    void MoveAlong(unsigned axis, float distance);
    void Turn(const CMatrix4x4& rotation);
    void TurnLocal(unsigned firstAxis, unsigned secondAxis, const CMatrix4x4& rotation);
    float AxisLength(unsigned axis) const;
    void SetAxisLength(unsigned axis, float length);
};

}  // namespace vekt
