#include "Vekt-Engine/CPositionMatrix.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

CPositionMatrix::CPositionMatrix(const CVector3& position, const CVector3& angles, ERotationOrder order,
                                 const CVector3& scale) {
    VEKT_GUARD("vekt::CPositionMatrix::CPositionMatrix", [&] {
        CMatrix4x4::SetRotation(angles, order);
        Column(0) *= scale.x;
        Column(1) *= scale.y;
        Column(2) *= scale.z;
        SetPosition(position);
    });
}

void CPositionMatrix::SetPosition(const CVector3& position) {
    e[12] = position.x;
    e[13] = position.y;
    e[14] = position.z;
}

void CPositionMatrix::Move(const CVector3& distance) {
    e[12] += distance.x;
    e[13] += distance.y;
    e[14] += distance.z;
}

void CPositionMatrix::MoveAlong(unsigned axis, float distance) { Column(3) += distance * Column(axis); }

void CPositionMatrix::MoveLocalX(float distance) { MoveAlong(0, distance); }
void CPositionMatrix::MoveLocalY(float distance) { MoveAlong(1, distance); }
void CPositionMatrix::MoveLocalZ(float distance) { MoveAlong(2, distance); }

void CPositionMatrix::MoveLocal(const CVector3& distance) {
    Column(3) += (distance.x * Column(0) + distance.y * Column(1)) + distance.z * Column(2);
}

CVector3 CPositionMatrix::GetRotation(ERotationOrder order) const {
    return VEKT_GUARD("vekt::CPositionMatrix::GetRotation", [&] {
        CVector3 angles;
        GetEulerAngles(&angles, order);
        return angles;
    });
}

void CPositionMatrix::SetRotation(const CVector3& angles, ERotationOrder order) {
    VEKT_GUARD("vekt::CPositionMatrix::SetRotation", [&] {
        const CVector4 position = Column(3);
        const CVector3 lengths = GetScale();
        CMatrix4x4::SetRotation(angles, order);
        Column(0) *= lengths.x;
        Column(1) *= lengths.y;
        Column(2) *= lengths.z;
        Column(3) = position;
    });
}

void CPositionMatrix::Turn(const CMatrix4x4& rotation) {
    const CVector3 position = GetPosition();
    *this = rotation * *this;
    SetPosition(position);
}

void CPositionMatrix::RotateX(float angle) { Turn(RotationMatrixX(angle)); }
void CPositionMatrix::RotateY(float angle) { Turn(RotationMatrixY(angle)); }
void CPositionMatrix::RotateZ(float angle) { Turn(RotationMatrixZ(angle)); }

// The turn mixes two axes; working on unit axes keeps a node with different scales per axis
// from shearing.
void CPositionMatrix::TurnLocal(unsigned firstAxis, unsigned secondAxis, const CMatrix4x4& rotation) {
    const float firstLength = AxisLength(firstAxis);
    const float secondLength = AxisLength(secondAxis);
    Column(firstAxis) /= firstLength;
    Column(secondAxis) /= secondLength;
    *this *= rotation;
    Column(firstAxis) *= firstLength;
    Column(secondAxis) *= secondLength;
}

void CPositionMatrix::RotateLocalX(float angle) { TurnLocal(1, 2, RotationMatrixX(angle)); }
void CPositionMatrix::RotateLocalY(float angle) { TurnLocal(0, 2, RotationMatrixY(angle)); }
void CPositionMatrix::RotateLocalZ(float angle) { TurnLocal(0, 1, RotationMatrixZ(angle)); }

float CPositionMatrix::AxisLength(unsigned axis) const { return static_cast<CVector3>(Column(axis)).Length(); }

float CPositionMatrix::GetScaleX() const { return AxisLength(0); }
float CPositionMatrix::GetScaleY() const { return AxisLength(1); }
float CPositionMatrix::GetScaleZ() const { return AxisLength(2); }
CVector3 CPositionMatrix::GetScale() const { return {AxisLength(0), AxisLength(1), AxisLength(2)}; }

void CPositionMatrix::SetAxisLength(unsigned axis, float length) { Column(axis) *= length / AxisLength(axis); }

void CPositionMatrix::SetScaleX(float scale) { SetAxisLength(0, scale); }
void CPositionMatrix::SetScaleY(float scale) { SetAxisLength(1, scale); }
void CPositionMatrix::SetScaleZ(float scale) { SetAxisLength(2, scale); }

void CPositionMatrix::SetScale(const CVector3& scale) {
    SetAxisLength(0, scale.x);
    SetAxisLength(1, scale.y);
    SetAxisLength(2, scale.z);
}

void CPositionMatrix::SetScale(float scale) { SetScale(CVector3(scale, scale, scale)); }

void CPositionMatrix::Scale(float factor) {
    Column(0) *= factor;
    Column(1) *= factor;
    Column(2) *= factor;
}

}  // namespace vekt
