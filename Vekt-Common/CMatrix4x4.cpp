#include "Vekt-Common/CMatrix4x4.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

// Column() views four consecutive elements as a CVector4.
static_assert(sizeof(CVector4) == 4 * sizeof(float) && std::is_standard_layout_v<CVector4>);
static_assert(std::is_trivially_copyable_v<CMatrix4x4> && sizeof(CMatrix4x4) == 16 * sizeof(float));
static_assert(std::bit_cast<std::uint32_t>(kAlmostPi) == std::bit_cast<std::uint32_t>(3.14159274f) - 4);

namespace {

void RequireIndex(unsigned index) {
    if (index > 3) VEKT_FATAL("Invalid parameter");
}

void RequireOrder(ERotationOrder order) {
    if (order < kXYZ || order > kZYX) VEKT_FATAL("Invalid parameter");
}

// Clamped so that rounding just outside [-1, 1] cannot turn an angle into NaN.
float ClampUnit(float x) { return std::clamp(x, -1.0f, 1.0f); }

// Writes the 3x3 of a rotation; the caller sets everything outside it.
struct SRotation3 {
    float e0, e1, e2, e4, e5, e6, e8, e9, e10;
};

SRotation3 EulerRotation(const CVector3& angles, ERotationOrder order) {
    const float sx = std::sin(angles.x), cx = std::cos(angles.x);
    const float sy = std::sin(angles.y), cy = std::cos(angles.y);
    const float sz = std::sin(angles.z), cz = std::cos(angles.z);
    switch (order) {
    case kXYZ:  // Rz * Ry * Rx
        return {cy * cz, cy * sz, -sy,                         //
                cz * sx * sy - cx * sz, cx * cz + sx * sy * sz, cy * sx,  //
                cx * cz * sy + sx * sz, cx * sy * sz - cz * sx, cx * cy};
    case kXZY:  // Ry * Rz * Rx
        return {cy * cz, sz, -cz * sy,                                    //
                sx * sy - cx * cy * sz, cx * cz, cx * sy * sz + cy * sx,  //
                cx * sy + cy * sx * sz, -cz * sx, cx * cy - sx * sy * sz};
    case kYZX:  // Rx * Rz * Ry
        return {cy * cz, cx * cy * sz + sx * sy, cy * sx * sz - cx * sy,  //
                -sz, cx * cz, cz * sx,                                    //
                cz * sy, cx * sy * sz - cy * sx, cx * cy + sx * sy * sz};
    case kYXZ:  // Rz * Rx * Ry
        return {cy * cz - sx * sy * sz, cy * sz + cz * sx * sy, -cx * sy,  //
                -cx * sz, cx * cz, sx,                                     //
                cy * sx * sz + cz * sy, sy * sz - cy * cz * sx, cx * cy};
    case kZXY:  // Ry * Rx * Rz
        return {cy * cz + sx * sy * sz, cx * sz, cy * sx * sz - cz * sy,  //
                cz * sx * sy - cy * sz, cx * cz, cy * cz * sx + sy * sz,  //
                cx * sy, -sx, cx * cy};
    case kZYX:  // Rx * Ry * Rz
        return {cy * cz, cx * sz + cz * sx * sy, sx * sz - cx * cz * sy,  //
                -cy * sz, cx * cz - sx * sy * sz, cx * sy * sz + cz * sx,  //
                sy, -cy * sx, cx * cy};
    }
    VEKT_FATAL("Invalid parameter");
}

// An Euler angle triple read back from a matrix: the order's middle axis, where its sine is,
// and the element pairs (sine, cosine) of the outer angles in the normal and gimbal-lock cases.
struct SEulerReading {
    int firstAxis, middleAxis, lastAxis;  // 0 = x, 1 = y, 2 = z
    int middleSine;                       // element index; negative index -k means -e[k]
    int firstSine, firstCosine, lastSine, lastCosine;
    int lockedLastSine, lockedLastCosine;
};

// Indexed by ERotationOrder. A signed element index k reads e[k]; -k reads -e[k] (e[0] is never
// negated, so 0 is unambiguous).
constexpr SEulerReading kEulerReadings[6] = {
    {0, 1, 2, -2, 6, 10, 1, 0, -4, 5},    // kXYZ
    {0, 2, 1, 1, -9, 5, -2, 0, 8, 10},    // kXZY
    {1, 2, 0, -4, 8, 0, 6, 5, -9, 10},    // kYZX
    {1, 0, 2, 6, -2, 10, -4, 5, 1, 0},    // kYXZ
    {2, 0, 1, -9, 1, 5, 8, 10, -2, 0},    // kZXY
    {2, 1, 0, 8, -4, 0, -9, 10, 6, 5},    // kZYX
};

float SignedElement(const float* e, int index) { return index < 0 ? -e[-index] : e[index]; }

float& Component(CVector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

void Multiply(const CMatrix4x4& a, const CMatrix4x4& b, CMatrix4x4& result) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            result.e[4 * c + r] = a.e[r] * b.e[4 * c] + a.e[4 + r] * b.e[4 * c + 1] + a.e[8 + r] * b.e[4 * c + 2] +
                                  a.e[12 + r] * b.e[4 * c + 3];
        }
    }
}

// The upper 3x4 of a * b for affine operands.
void MultiplyAffinePart(const CMatrix4x4& a, const CMatrix4x4& b, CMatrix4x4& result) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) {
            result.e[4 * c + r] = a.e[r] * b.e[4 * c] + a.e[4 + r] * b.e[4 * c + 1] + a.e[8 + r] * b.e[4 * c + 2];
        }
    }
    result.e[12] += a.e[12];
    result.e[13] += a.e[13];
    result.e[14] += a.e[14];
}

void SetBottomRow(CMatrix4x4& m) {
    m.e[3] = m.e[7] = m.e[11] = 0.0f;
    m.e[15] = 1.0f;
}

void CopyElements(CMatrix4x4& m, const float* elements, bool columns) {
    for (int i = 0; i < 16; ++i) m.e[columns ? i : 4 * (i % 4) + i / 4] = elements[i];
}

}  // namespace

CMatrix4x4::CMatrix4x4(const float* elements, bool columns) {
    VEKT_GUARD("vekt::CMatrix4x4::CMatrix4x4", [&] {
        if (elements == nullptr) VEKT_FATAL("Invalid parameter");
        CopyElements(*this, elements, columns);
    });
}

CMatrix4x4::CMatrix4x4(const CVector4& v0, const CVector4& v1, const CVector4& v2, const CVector4& v3,
                       bool columns) {
    if (columns) {
        SetColumns(v0, v1, v2, v3);
    } else {
        SetRows(v0, v1, v2, v3);
    }
}

CMatrix4x4::CMatrix4x4(const CVector3& v0, const CVector3& v1, const CVector3& v2, const CVector3& v3,
                       bool columns) {
    if (columns) {
        SetColumns(v0, v1, v2, v3);
    } else {
        SetRows(v0, v1, v2, v3);
    }
}

CMatrix4x4::CMatrix4x4(const CQuaternion& q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    *this = CMatrix4x4(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y, 0.0f,  //
                       2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x, 0.0f,  //
                       2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0.0f,  //
                       0.0f, 0.0f, 0.0f, 1.0f);
}

void CMatrix4x4::Set(const float* elements, bool columns) {
    VEKT_GUARD("vekt::CMatrix4x4::Set", [&] {
        if (elements == nullptr) VEKT_FATAL("Invalid parameter");
        CopyElements(*this, elements, columns);
    });
}

void CMatrix4x4::SetColumns(const CVector4& v0, const CVector4& v1, const CVector4& v2, const CVector4& v3) {
    Column(0) = v0;
    Column(1) = v1;
    Column(2) = v2;
    Column(3) = v3;
}

void CMatrix4x4::SetColumns(const CVector3& v0, const CVector3& v1, const CVector3& v2, const CVector3& v3) {
    SetColumns(CVector4(v0.x, v0.y, v0.z, 0.0f), CVector4(v1.x, v1.y, v1.z, 0.0f), CVector4(v2.x, v2.y, v2.z, 0.0f),
               CVector4(v3.x, v3.y, v3.z, 1.0f));
}

void CMatrix4x4::SetRows(const CVector4& v0, const CVector4& v1, const CVector4& v2, const CVector4& v3) {
    *this = CMatrix4x4(v0.x, v0.y, v0.z, v0.w, v1.x, v1.y, v1.z, v1.w, v2.x, v2.y, v2.z, v2.w, v3.x, v3.y, v3.z, v3.w);
}

void CMatrix4x4::SetRows(const CVector3& v0, const CVector3& v1, const CVector3& v2, const CVector3& v3) {
    *this = CMatrix4x4(v0.x, v0.y, v0.z, 0.0f, v1.x, v1.y, v1.z, 0.0f, v2.x, v2.y, v2.z, 0.0f, v3.x, v3.y, v3.z, 1.0f);
}

CVector4 CMatrix4x4::GetColumn(unsigned index) const {
    return VEKT_GUARD("vekt::CMatrix4x4::GetColumn", [&] {
        RequireIndex(index);
        return Column(index);
    });
}

CVector4 CMatrix4x4::GetRow(unsigned index) const {
    return VEKT_GUARD("vekt::CMatrix4x4::GetRow", [&] {
        RequireIndex(index);
        return CVector4(e[index], e[index + 4], e[index + 8], e[index + 12]);
    });
}

void CMatrix4x4::SetColumn(unsigned index, const CVector4& column) {
    VEKT_GUARD("vekt::CMatrix4x4::SetColumn", [&] {
        RequireIndex(index);
        Column(index) = column;
    });
}

void CMatrix4x4::SetColumn(unsigned index, const CVector3& column) {
    VEKT_GUARD("vekt::CMatrix4x4::SetColumn", [&] {
        RequireIndex(index);
        e[4 * index] = column.x;
        e[4 * index + 1] = column.y;
        e[4 * index + 2] = column.z;
    });
}

void CMatrix4x4::SetRow(unsigned index, const CVector4& row) {
    VEKT_GUARD("vekt::CMatrix4x4::SetRow", [&] {
        RequireIndex(index);
        e[index] = row.x;
        e[index + 4] = row.y;
        e[index + 8] = row.z;
        e[index + 12] = row.w;
    });
}

void CMatrix4x4::SetRow(unsigned index, const CVector3& row) {
    VEKT_GUARD("vekt::CMatrix4x4::SetRow", [&] {
        RequireIndex(index);
        e[index] = row.x;
        e[index + 4] = row.y;
        e[index + 8] = row.z;
    });
}

bool CMatrix4x4::IsIdentity() const {
    for (int i = 0; i < 16; ++i) {
        const bool onDiagonal = i % 5 == 0;
        if (onDiagonal ? !IsEqual(e[i], 1.0f) : !IsZero(e[i])) return false;
    }
    return true;
}

void CMatrix4x4::MakeIdentity() { *this = kIdentityMatrix; }

void CMatrix4x4::MakeTranslation(const CVector3& translation) {
    *this = kIdentityMatrix;
    e[12] = translation.x;
    e[13] = translation.y;
    e[14] = translation.z;
}

namespace {

// An elementary rotation that turns axis `from` towards axis `to`: X to Y is about Z, Y to Z is
// about X, Z to X is about Y.
void MakePlaneRotation(CMatrix4x4& m, int from, int to, float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    m = kIdentityMatrix;
    m.e[5 * from] = c;
    m.e[4 * from + to] = s;
    m.e[4 * to + from] = -s;
    m.e[5 * to] = c;
}

}  // namespace

void CMatrix4x4::MakeRotationX(float angle) { MakePlaneRotation(*this, 1, 2, angle); }
void CMatrix4x4::MakeRotationY(float angle) { MakePlaneRotation(*this, 2, 0, angle); }
void CMatrix4x4::MakeRotationZ(float angle) { MakePlaneRotation(*this, 0, 1, angle); }

void CMatrix4x4::MakeRotationAxis(const CVector3& axis, float angle) {
    const CVector3 unit = Normalised(axis);
    const float x = unit.x, y = unit.y, z = unit.z;
    const float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    *this = kIdentityMatrix;
    e[0] = t * x * x + c;
    e[1] = t * x * y + s * z;
    e[2] = t * x * z - s * y;
    e[4] = t * x * y - s * z;
    e[5] = t * y * y + c;
    e[6] = t * y * z + s * x;
    e[8] = t * x * z + s * y;
    e[9] = t * y * z - s * x;
    e[10] = t * z * z + c;
}

void CMatrix4x4::MakeScaling(const CVector3& scale) {
    *this = kIdentityMatrix;
    e[0] = scale.x;
    e[5] = scale.y;
    e[10] = scale.z;
}

void CMatrix4x4::MakeScaling(float scale) { MakeScaling(CVector3(scale, scale, scale)); }

void CMatrix4x4::SetRotation(const CVector3& angles, ERotationOrder order) {
    VEKT_GUARD("vekt::CMatrix4x4::SetRotation", [&] {
        RequireOrder(order);
        const SRotation3 r = EulerRotation(angles, order);
        *this = CMatrix4x4(r.e0, r.e4, r.e8, 0.0f,  //
                           r.e1, r.e5, r.e9, 0.0f,  //
                           r.e2, r.e6, r.e10, 0.0f, //
                           0.0f, 0.0f, 0.0f, 1.0f);
    });
}

void CMatrix4x4::GetEulerAngles(CVector3* angles, ERotationOrder order) const {
    VEKT_GUARD("vekt::CMatrix4x4::GetEulerAngles", [&] {
        if (angles == nullptr) VEKT_FATAL("Invalid parameter");
        RequireOrder(order);
        const SEulerReading& reading = kEulerReadings[order];
        const float middleSine = ClampUnit(SignedElement(e, reading.middleSine));
        const float middleCosine = std::sqrt(1.0f - middleSine * middleSine);
        CVector3 result(0.0f, 0.0f, 0.0f);
        Component(result, reading.middleAxis) = std::atan2(middleSine, middleCosine);
        if (IsZero(middleCosine)) {
            // Gimbal lock: only the sum of the outer turns is defined, so the last one takes it all.
            Component(result, reading.firstAxis) = 0.0f;
            Component(result, reading.lastAxis) =
                std::atan2(SignedElement(e, reading.lockedLastSine), SignedElement(e, reading.lockedLastCosine));
        } else {
            Component(result, reading.firstAxis) = std::atan2(SignedElement(e, reading.firstSine) / middleCosine,
                                                              SignedElement(e, reading.firstCosine) / middleCosine);
            Component(result, reading.lastAxis) = std::atan2(SignedElement(e, reading.lastSine) / middleCosine,
                                                             SignedElement(e, reading.lastCosine) / middleCosine);
        }
        *angles = result;
    });
}

namespace {

// The axis of a turn of a quarter or more, from the symmetric part R + Rᵀ = 2c·I + 2(1 − c)·k·kᵀ
// read through its largest diagonal element: towards a half turn the antisymmetric part that
// smaller turns are read from fades into rounding noise, while this part stays well conditioned.
// The component read first takes its sign from sineAxis (zero for a half turn, either sign
// being right there).
CVector3 AxisFromSymmetricPart(const float* e, float cosine, const CVector3& sineAxis) {
    int largest;
    if (e[5] > e[0]) {
        largest = e[10] > e[5] ? 2 : 1;
    } else {
        largest = e[10] > e[0] ? 2 : 0;
    }
    const float diagonal[3] = {e[0], e[5], e[10]};
    const float sines[3] = {sineAxis.x, sineAxis.y, sineAxis.z};
    // R(i, j) + R(j, i) off the diagonal.
    const float pairs[3][3] = {{0.0f, e[1] + e[4], e[2] + e[8]},
                               {e[1] + e[4], 0.0f, e[6] + e[9]},
                               {e[2] + e[8], e[6] + e[9], 0.0f}};
    const float spread = 1.0f - cosine;
    float lead = std::sqrt(std::max(0.0f, (diagonal[largest] - cosine) / spread));
    if (sines[largest] < 0.0f) lead = -lead;
    float axis[3];
    for (int i = 0; i < 3; ++i) axis[i] = i == largest ? lead : pairs[largest][i] / (2.0f * spread * lead);
    return CVector3(axis[0], axis[1], axis[2]);
}

}  // namespace

void CMatrix4x4::GetAxisAngle(CVector3* axis, float* angle) const {
    VEKT_GUARD("vekt::CMatrix4x4::GetAxisAngle", [&] {
        if (axis == nullptr || angle == nullptr) VEKT_FATAL("Invalid parameter");
        // The antisymmetric part is 2·sin(angle)·axis and the trace 1 + 2·cos(angle). Taking the
        // angle from both keeps it exact near 0 and π, where an arccosine of the trace alone
        // loses every digit.
        const CVector3 twiceSineAxis(e[6] - e[9], e[8] - e[2], e[1] - e[4]);
        const float twiceSine = twiceSineAxis.Length();
        const float cosine = (e[0] + e[5] + e[10] - 1.0f) / 2.0f;
        const float turn = std::atan2(twiceSine / 2.0f, cosine);
        if (IsZero(turn)) {
            *axis = kZAxis;
        } else if (cosine > 0.0f) {
            *axis = twiceSineAxis * (1.0f / twiceSine);
        } else {
            const bool halfTurn = turn >= kAlmostPi;
            *axis = AxisFromSymmetricPart(e, cosine, halfTurn ? CVector3(0.0f, 0.0f, 0.0f) : twiceSineAxis);
        }
        *angle = turn;
    });
}

void CMatrix4x4::Transpose() {
    std::swap(e[1], e[4]);
    std::swap(e[2], e[8]);
    std::swap(e[3], e[12]);
    std::swap(e[6], e[9]);
    std::swap(e[7], e[13]);
    std::swap(e[11], e[14]);
}

CMatrix4x4 CMatrix4x4::Transposed() const {
    CMatrix4x4 copy = *this;
    copy.Transpose();
    return copy;
}

void CMatrix4x4::InvertRotTrans() {
    const CVector3 t(e[12], e[13], e[14]);
    const CVector3 axisX = Column(0), axisY = Column(1), axisZ = Column(2);
    std::swap(e[1], e[4]);
    std::swap(e[2], e[8]);
    std::swap(e[6], e[9]);
    e[12] = -Dot(axisX, t);
    e[13] = -Dot(axisY, t);
    e[14] = -Dot(axisZ, t);
}

CMatrix4x4 CMatrix4x4::RotTransInverse() const {
    CMatrix4x4 copy = *this;
    copy.InvertRotTrans();
    SetBottomRow(copy);
    return copy;
}

CMatrix4x4 CMatrix4x4::AffineInverse() const {
    return VEKT_GUARD("vekt::CMatrix4x4::AffineInverse", [&] {
        const float a = e[5] * e[10] - e[6] * e[9];
        const float b = e[2] * e[9] - e[1] * e[10];
        const float c = e[1] * e[6] - e[2] * e[5];
        const float determinant = e[0] * a + e[4] * b + e[8] * c;
        if (IsZero(determinant)) VEKT_FATAL("Cannot calculate inverse of singular matrix");
        const float f = 1.0f / determinant;
        CMatrix4x4 inverse;
        inverse.e[0] = f * a;
        inverse.e[1] = f * b;
        inverse.e[2] = f * c;
        inverse.e[4] = f * (e[6] * e[8] - e[4] * e[10]);
        inverse.e[5] = f * (e[0] * e[10] - e[2] * e[8]);
        inverse.e[6] = f * (e[2] * e[4] - e[0] * e[6]);
        inverse.e[8] = f * (e[4] * e[9] - e[5] * e[8]);
        inverse.e[9] = f * (e[1] * e[8] - e[0] * e[9]);
        inverse.e[10] = f * (e[0] * e[5] - e[1] * e[4]);
        inverse.e[12] = inverse.e[13] = inverse.e[14] = 0.0f;
        SetBottomRow(inverse);
        const CVector3 t = inverse.TransformVector(CVector3(e[12], e[13], e[14]));
        inverse.e[12] = -t.x;
        inverse.e[13] = -t.y;
        inverse.e[14] = -t.z;
        return inverse;
    });
}

namespace {

struct SFacingAxes {
    CVector3 x, y, z;
};

SFacingAxes FacingAxes(const CVector3& position, const CVector3& target, const CVector3& up, bool leftHanded) {
    SFacingAxes axes;
    if (leftHanded) {
        axes.z = Normalised(target - position);
        axes.x = Normalised(Cross(up, axes.z));
        axes.y = Normalised(Cross(axes.z, axes.x));
    } else {
        axes.z = Normalised(position - target);
        axes.x = Normalised(Cross(axes.z, up));
        axes.y = Normalised(Cross(axes.x, axes.z));
    }
    return axes;
}

}  // namespace

void CMatrix4x4::FaceTarget(const CVector3& target, const CVector3& up, bool leftHanded) {
    const SFacingAxes axes = FacingAxes(Column(3), target, up, leftHanded);
    SetColumn(0, axes.x);
    SetColumn(1, axes.y);
    SetColumn(2, axes.z);
}

CVector4 CMatrix4x4::TransformPoint(const CVector3& point) const {
    return {e[0] * point.x + e[4] * point.y + e[8] * point.z + e[12],
            e[1] * point.x + e[5] * point.y + e[9] * point.z + e[13],
            e[2] * point.x + e[6] * point.y + e[10] * point.z + e[14],
            e[3] * point.x + e[7] * point.y + e[11] * point.z + e[15]};
}

CVector3 CMatrix4x4::TransformVector(const CVector3& vector) const {
    return {e[0] * vector.x + e[4] * vector.y + e[8] * vector.z, e[1] * vector.x + e[5] * vector.y + e[9] * vector.z,
            e[2] * vector.x + e[6] * vector.y + e[10] * vector.z};
}

CMatrix4x4& CMatrix4x4::operator*=(const CMatrix4x4& b) {
    CMatrix4x4 product;
    Multiply(*this, b, product);
    *this = product;
    return *this;
}

void CMatrix4x4::MultiplyAffine(const CMatrix4x4& b) {
    CMatrix4x4 product;
    MultiplyAffinePart(*this, b, product);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) e[4 * c + r] = product.e[4 * c + r];
    }
}

CMatrix4x4& CMatrix4x4::operator*=(float s) {
    for (float& element : e) element *= s;
    return *this;
}

CMatrix4x4 operator*(const CMatrix4x4& a, const CMatrix4x4& b) {
    CMatrix4x4 product;
    Multiply(a, b, product);
    return product;
}

CMatrix4x4 MultiplyAffine(const CMatrix4x4& a, const CMatrix4x4& b) {
    CMatrix4x4 product;
    MultiplyAffinePart(a, b, product);
    SetBottomRow(product);
    return product;
}

CVector4 operator*(const CMatrix4x4& m, const CVector4& v) {
    return m.Column(0) * v.x + m.Column(1) * v.y + m.Column(2) * v.z + m.Column(3) * v.w;
}

CVector4 operator*(const CVector4& v, const CMatrix4x4& m) {
    const auto dot = [&v](const CVector4& column) {
        return v.x * column.x + v.y * column.y + v.z * column.z + v.w * column.w;
    };
    return {dot(m.Column(0)), dot(m.Column(1)), dot(m.Column(2)), dot(m.Column(3))};
}

CMatrix4x4 operator*(float s, const CMatrix4x4& m) {
    CMatrix4x4 product = m;
    product *= s;
    return product;
}

CMatrix4x4 operator*(const CMatrix4x4& m, float s) { return s * m; }

CMatrix4x4 operator/(const CMatrix4x4& m, float s) {
    CMatrix4x4 quotient = m;
    for (float& element : quotient.e) element /= s;
    return quotient;
}

bool operator==(const CMatrix4x4& a, const CMatrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        if (!IsEqual(a.e[i], b.e[i])) return false;
    }
    return true;
}

namespace {

// A matrix made by one of the Make operations.
template <class Argument>
CMatrix4x4 Made(void (CMatrix4x4::*make)(Argument), Argument argument) {
    CMatrix4x4 m;
    (m.*make)(argument);
    return m;
}

}  // namespace

CMatrix4x4 IdentityMatrix() { return kIdentityMatrix; }

CMatrix4x4 TranslationMatrix(const CVector3& translation) {
    return Made<const CVector3&>(&CMatrix4x4::MakeTranslation, translation);
}

CMatrix4x4 RotationMatrixX(float angle) { return Made(&CMatrix4x4::MakeRotationX, angle); }
CMatrix4x4 RotationMatrixY(float angle) { return Made(&CMatrix4x4::MakeRotationY, angle); }
CMatrix4x4 RotationMatrixZ(float angle) { return Made(&CMatrix4x4::MakeRotationZ, angle); }

CMatrix4x4 RotationMatrix(const CVector3& angles, ERotationOrder order) {
    return VEKT_GUARD("vekt::RotationMatrix", [&] {
        CMatrix4x4 m;
        m.SetRotation(angles, order);
        return m;
    });
}

CMatrix4x4 RotationMatrixAxis(const CVector3& axis, float angle) {
    CMatrix4x4 m;
    m.MakeRotationAxis(axis, angle);
    return m;
}

CMatrix4x4 ScalingMatrix(const CVector3& scale) { return Made<const CVector3&>(&CMatrix4x4::MakeScaling, scale); }
CMatrix4x4 ScalingMatrix(float scale) { return Made<float>(&CMatrix4x4::MakeScaling, scale); }

CMatrix4x4 FacingMatrix(const CVector3& position, const CVector3& target, const CVector3& up, bool leftHanded) {
    const SFacingAxes axes = FacingAxes(position, target, up, leftHanded);
    return CMatrix4x4(axes.x, axes.y, axes.z, position, true);
}

}  // namespace vekt
