#pragma once
// The core engine's 4x4 matrix.
//
// Conventions shared by every user of the engine's matrices:
// - Column vectors: a point p transforms as M * p, and A * B applies B first, then A.
// - Column-major storage: element (row r, column c) is e[4c + r]; column c is e[4c] ... e[4c + 3].
// - In a transform, columns 0, 1, 2 are the X, Y, Z axes in the parent space (their lengths are
//   the scale factors), column 3 (e[12], e[13], e[14]) is the position, and the bottom row
//   e[3], e[7], e[11], e[15] is (0, 0, 0, 1).
// - This is the memory layout of a Direct3D matrix read in Direct3D's row-vector convention
//   (translation in _41, _42, _43), so e can be handed to Direct3D unchanged.
// - A positive angle about Z turns the X axis towards the Y axis. Angles are radians.
//
// Operations that find a bad argument throw CFatalException ("Invalid parameter" unless stated)
// and leave the matrix unchanged. Nothing here allocates.

#include "Vekt-Common/BaseMath.h"

namespace vekt {

// The order in which three Euler angles (x, y, z) are applied: kXYZ applies X first, then Y,
// then Z, giving the matrix Rz * Ry * Rx.
enum ERotationOrder : int {
    kXYZ = 0,  // Rz * Ry * Rx
    kXZY = 1,  // Ry * Rz * Rx
    kYZX = 2,  // Rx * Rz * Ry
    kYXZ = 3,  // Rz * Rx * Ry
    kZXY = 4,  // Ry * Rx * Rz
    kZYX = 5,  // Rx * Ry * Rz
};

class CMatrix4x4 {
public:
    // Column-major elements: (row r, column c) is e[4c + r].
    float e[16];

    // Elements left unset.
    CMatrix4x4() = default;
    CMatrix4x4(const CMatrix4x4&) = default;
    CMatrix4x4& operator=(const CMatrix4x4&) = default;

    // 16 floats: column 0 first when columns is true (copied as stored), row 0 first otherwise.
    // A null array throws.
    CMatrix4x4(const float* elements, bool columns);
    // The vectors become columns 0-3 (columns true) or rows 0-3 (false).
    CMatrix4x4(const CVector4& v0, const CVector4& v1, const CVector4& v2, const CVector4& v3, bool columns);
    // columns true: the vectors fill x, y, z of columns 0-3 and the bottom row is (0, 0, 0, 1).
    // columns false: they fill the first three entries of rows 0-3 (v3 lands in e[3], e[7], e[11]),
    // e[12] = e[13] = e[14] = 0 and e[15] = 1.
    CMatrix4x4(const CVector3& v0, const CVector3& v1, const CVector3& v2, const CVector3& v3, bool columns);
    // The elements written row by row: mrc is element (row r, column c).
    constexpr CMatrix4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : e{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33} {}
    // The rotation of a unit quaternion; no translation.
    explicit CMatrix4x4(const CQuaternion& q);

    // As the array constructor.
    void Set(const float* elements, bool columns);
    void SetColumns(const CVector4& v0, const CVector4& v1, const CVector4& v2, const CVector4& v3);
    void SetColumns(const CVector3& v0, const CVector3& v1, const CVector3& v2, const CVector3& v3);
    void SetRows(const CVector4& v0, const CVector4& v1, const CVector4& v2, const CVector4& v3);
    void SetRows(const CVector3& v0, const CVector3& v1, const CVector3& v2, const CVector3& v3);

    // Checked access by index 0-3; a larger index throws.
    CVector4 GetColumn(unsigned index) const;
    CVector4 GetRow(unsigned index) const;
    void SetColumn(unsigned index, const CVector4& column);
    // Sets x, y, z of the column and keeps its fourth element.
    void SetColumn(unsigned index, const CVector3& column);
    void SetRow(unsigned index, const CVector4& row);
    // Sets the first three entries of the row and keeps e[12 + index].
    void SetRow(unsigned index, const CVector3& row);

    // Unchecked access for code that edits a column in place: the caller passes 0-3.
    CVector4& Column(unsigned index) { return reinterpret_cast<CVector4&>(e[4 * index]); }
    const CVector4& Column(unsigned index) const { return reinterpret_cast<const CVector4&>(e[4 * index]); }

    // The diagonal within the tolerance of 1 and every other element within it of 0.
    bool IsIdentity() const;

    void MakeIdentity();
    void MakeTranslation(const CVector3& translation);
    void MakeRotationX(float angle);
    void MakeRotationY(float angle);
    void MakeRotationZ(float angle);
    // Rotation about a copy of axis scaled to unit length; a zero axis stays zero.
    void MakeRotationAxis(const CVector3& axis, float angle);
    void MakeScaling(const CVector3& scale);
    void MakeScaling(float scale);

    // The whole matrix becomes the rotation by angles in the given order, with no translation.
    // An order outside kXYZ ... kZYX throws.
    void SetRotation(const CVector3& angles, ERotationOrder order);
    // Reads back the angles of a pure rotation for an order; the middle angle comes out in
    // [-pi/2, pi/2]. In gimbal lock the angle applied first is 0. A null pointer or an order
    // outside kXYZ ... kZYX throws.
    void GetEulerAngles(CVector3* angles, ERotationOrder order) const;
    // The unit axis and angle in [0, pi] of a pure rotation; no rotation gives kZAxis and 0.
    // A null pointer throws.
    void GetAxisAngle(CVector3* axis, float* angle) const;

    void Transpose();
    CMatrix4x4 Transposed() const;
    // Inverse of a matrix whose axes are orthonormal (not checked): the 3x3 is transposed and
    // the translation carried over. The in-place form keeps the bottom row as it is; the copy
    // sets it to (0, 0, 0, 1).
    void InvertRotTrans();
    CMatrix4x4 RotTransInverse() const;
    // Inverse of any affine matrix; throws "Cannot calculate inverse of singular matrix" when
    // the determinant of the 3x3 is within the tolerance of 0.
    CMatrix4x4 AffineInverse() const;

    // Turns the axes to face target from column 3, keeping column 3 and the fourth elements of
    // the axes; any scale is lost. leftHanded: +Z points at the target, otherwise -Z does.
    // A target at the position, or up parallel to the view direction, gives zero axes.
    void FaceTarget(const CVector3& target, const CVector3& up, bool leftHanded);

    // M * (p, 1): the position with translation and no division by w. Read it as a CVector3 for
    // the point alone; w = e[3] x + e[7] y + e[11] z + e[15] is there for projections.
    CVector4 TransformPoint(const CVector3& point) const;
    // M * (v, 0): a direction, without translation.
    CVector3 TransformVector(const CVector3& vector) const;

    // this = this * b (b applied first). Multiplying by itself is safe.
    CMatrix4x4& operator*=(const CMatrix4x4& b);
    // this = this * b, computing only the affine part; this matrix keeps its bottom row.
    void MultiplyAffine(const CMatrix4x4& b);
    // All sixteen elements.
    CMatrix4x4& operator*=(float s);
};

inline constexpr CMatrix4x4 kIdentityMatrix(1.0f, 0.0f, 0.0f, 0.0f,  //
                                            0.0f, 1.0f, 0.0f, 0.0f,  //
                                            0.0f, 0.0f, 1.0f, 0.0f,  //
                                            0.0f, 0.0f, 0.0f, 1.0f);

// a * b: b applied first.
CMatrix4x4 operator*(const CMatrix4x4& a, const CMatrix4x4& b);
// a * b for affine operands: the bottom row of the result is (0, 0, 0, 1).
CMatrix4x4 MultiplyAffine(const CMatrix4x4& a, const CMatrix4x4& b);
// M * v: component r is row r of M dotted with v.
CVector4 operator*(const CMatrix4x4& m, const CVector4& v);
// v * M: component c is v dotted with column c of M.
CVector4 operator*(const CVector4& v, const CMatrix4x4& m);
CMatrix4x4 operator*(float s, const CMatrix4x4& m);
CMatrix4x4 operator*(const CMatrix4x4& m, float s);
CMatrix4x4 operator/(const CMatrix4x4& m, float s);
// True when all sixteen pairs of elements are IsEqual.
bool operator==(const CMatrix4x4& a, const CMatrix4x4& b);
inline bool operator!=(const CMatrix4x4& a, const CMatrix4x4& b) { return !(a == b); }

CMatrix4x4 IdentityMatrix();
CMatrix4x4 TranslationMatrix(const CVector3& translation);
CMatrix4x4 RotationMatrixX(float angle);
CMatrix4x4 RotationMatrixY(float angle);
CMatrix4x4 RotationMatrixZ(float angle);
// As CMatrix4x4::SetRotation; an order outside kXYZ ... kZYX throws.
CMatrix4x4 RotationMatrix(const CVector3& angles, ERotationOrder order);
CMatrix4x4 RotationMatrixAxis(const CVector3& axis, float angle);
CMatrix4x4 ScalingMatrix(const CVector3& scale);
CMatrix4x4 ScalingMatrix(float scale);
// A matrix at position whose axes face target, as CMatrix4x4::FaceTarget.
CMatrix4x4 FacingMatrix(const CVector3& position, const CVector3& target, const CVector3& up, bool leftHanded);

}  // namespace vekt
