#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "Vekt-Common/CMatrix4x4.h"

using testing_support::CatchFatal;
using testing_support::ExpectMatrixNear;
using testing_support::ExpectVector;
using namespace vekt;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr ERotationOrder kAllOrders[] = {kXYZ, kXZY, kYZX, kYXZ, kZXY, kZYX};

void ExpectVector4(const CVector4& actual, const CVector4& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
    EXPECT_EQ(actual.w, expected.w);
}

void ExpectSameBits(const CMatrix4x4& actual, const CMatrix4x4& expected) {
    EXPECT_EQ(std::memcmp(actual.e, expected.e, sizeof actual.e), 0);
}

// Rows 1 2 3 4 / 5 6 7 8 / ...: every element distinct, so a transposed store shows.
const CMatrix4x4 kCounting(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

// The product that each rotation order stands for, built from the elementary rotations.
CMatrix4x4 ElementaryProduct(const CVector3& a, ERotationOrder order) {
    const CMatrix4x4 x = RotationMatrixX(a.x), y = RotationMatrixY(a.y), z = RotationMatrixZ(a.z);
    switch (order) {
    case kXYZ: return z * y * x;
    case kXZY: return y * z * x;
    case kYZX: return x * z * y;
    case kYXZ: return z * x * y;
    case kZXY: return y * x * z;
    case kZYX: return x * y * z;
    }
    return kIdentityMatrix;
}

// Component of v along the order's middle axis (the one whose angle is limited to +-pi/2).
float& MiddleAngle(CVector3& v, ERotationOrder order) {
    switch (order) {
    case kXYZ:
    case kZYX: return v.y;
    case kXZY:
    case kYZX: return v.z;
    default: return v.x;
    }
}

}  // namespace

TEST(Matrix, StorageIsColumnMajorWithThePositionInColumnThree) {
    // Element (row r, column c) is e[4c + r].
    EXPECT_EQ(kCounting.e[0], 1);
    EXPECT_EQ(kCounting.e[1], 5);
    EXPECT_EQ(kCounting.e[4], 2);
    EXPECT_EQ(kCounting.e[12], 4);
    EXPECT_EQ(kCounting.e[14], 12);

    const float rows[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ExpectSameBits(CMatrix4x4(rows, false), kCounting);
    ExpectSameBits(CMatrix4x4(kCounting.e, true), kCounting);
    CMatrix4x4 set = kIdentityMatrix;
    set.Set(rows, false);
    ExpectSameBits(set, kCounting);

    const CVector4 c0(1, 5, 9, 13), c1(2, 6, 10, 14), c2(3, 7, 11, 15), c3(4, 8, 12, 16);
    ExpectSameBits(CMatrix4x4(c0, c1, c2, c3, true), kCounting);
    ExpectSameBits(CMatrix4x4(CVector4(1, 2, 3, 4), CVector4(5, 6, 7, 8), CVector4(9, 10, 11, 12),
                              CVector4(13, 14, 15, 16), false),
                   kCounting);

    // The CVector3 forms complete an affine matrix.
    const CVector3 v0(1, 2, 3), v1(4, 5, 6), v2(7, 8, 9), v3(10, 11, 12);
    ExpectSameBits(CMatrix4x4(v0, v1, v2, v3, true), CMatrix4x4(1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, 0, 0, 0, 1));
    ExpectSameBits(CMatrix4x4(v0, v1, v2, v3, false), CMatrix4x4(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1));

    const CMatrix4x4 moved = TranslationMatrix(CVector3(5, 6, 7));
    ExpectVector4(moved.GetColumn(3), CVector4(5, 6, 7, 1));
    ExpectVector4(kCounting.GetColumn(3), CVector4(4, 8, 12, 16));
    ExpectVector4(kCounting.GetRow(1), CVector4(5, 6, 7, 8));
}

TEST(Matrix, SingleColumnAndRowSetters) {
    CMatrix4x4 m = kCounting;
    m.SetColumn(1, CVector3(-1, -2, -3));
    ExpectVector4(m.GetColumn(1), CVector4(-1, -2, -3, 14));  // fourth element kept
    m.SetColumn(2, CVector4(-4, -5, -6, -7));
    ExpectVector4(m.Column(2), CVector4(-4, -5, -6, -7));
    m.SetRow(0, CVector3(20, 21, 22));
    ExpectVector4(m.GetRow(0), CVector4(20, 21, 22, 4));  // e[12] kept
    m.SetRow(3, CVector4(0, 0, 0, 1));
    ExpectVector4(m.GetRow(3), CVector4(0, 0, 0, 1));

    // The unchecked accessor writes straight into the elements.
    m.Column(3).x += 100;
    m.Column(0) *= 2.0f;
    EXPECT_EQ(m.e[12], 104);
    EXPECT_EQ(m.e[0], 40);
    EXPECT_EQ(m.e[1], 10);
}

TEST(Matrix, BadIndicesAndNullArraysThrowAndChangeNothing) {
    const CFatalException fatal = CatchFatal([] { kCounting.GetColumn(4); });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    EXPECT_EQ(fatal.File(), "Vekt-Common/CMatrix4x4.cpp");
    EXPECT_GT(fatal.Line(), 0);
    EXPECT_EQ(fatal.CallStack(), "vekt::CMatrix4x4::GetColumn <- ");

    CMatrix4x4 m = kCounting;
    EXPECT_FATAL(m.GetRow(4), "Invalid parameter");
    EXPECT_FATAL(m.SetColumn(4, CVector4(0, 0, 0, 0)), "Invalid parameter");
    EXPECT_FATAL(m.SetColumn(~0u, CVector3(0, 0, 0)), "Invalid parameter");
    EXPECT_FATAL(m.SetRow(4, CVector4(0, 0, 0, 0)), "Invalid parameter");
    EXPECT_FATAL(m.SetRow(7, CVector3(0, 0, 0)), "Invalid parameter");
    EXPECT_FATAL(m.Set(nullptr, true), "Invalid parameter");
    ExpectSameBits(m, kCounting);

    EXPECT_EQ(CatchFatal([] { CMatrix4x4(nullptr, false); }).CallStack(), "vekt::CMatrix4x4::CMatrix4x4 <- ");
}

TEST(Matrix, ElementaryRotationsTurnEachAxisTowardsTheNext) {
    const float quarter = kPi / 2;
    ExpectVector(RotationMatrixZ(quarter).TransformVector(kXAxis), kYAxis);
    ExpectVector(RotationMatrixX(quarter).TransformVector(kYAxis), kZAxis);
    ExpectVector(RotationMatrixY(quarter).TransformVector(kZAxis), kXAxis);

    const float s = std::sin(0.3f), c = std::cos(0.3f);
    ExpectSameBits(RotationMatrixX(0.3f), CMatrix4x4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1));
    ExpectSameBits(RotationMatrixY(0.3f), CMatrix4x4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1));
    ExpectSameBits(RotationMatrixZ(0.3f), CMatrix4x4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST(Matrix, EulerRotationIsTheProductOfItsOrder) {
    const CVector3 angleSets[] = {{0.3f, -0.7f, 1.1f}, {-2.5f, 0.2f, 0.9f}, {1.4f, 1.2f, -3.0f}};
    for (ERotationOrder order : kAllOrders) {
        for (const CVector3& angles : angleSets) {
            SCOPED_TRACE(testing::Message() << "order " << order);
            CMatrix4x4 m = kCounting;
            m.SetRotation(angles, order);
            ExpectMatrixNear(m, ElementaryProduct(angles, order));
            ExpectSameBits(RotationMatrix(angles, order), m);
        }
    }
}

TEST(Matrix, EulerAnglesRoundTripForEveryOrder) {
    const CVector3 angleSets[] = {
        {0.3f, -0.7f, 1.1f}, {-2.5f, 0.2f, 0.9f}, {3.0f, -1.5f, -3.0f}, {0, 0, 0}, {0.1f, 1.5f, -0.1f},
    };
    for (ERotationOrder order : kAllOrders) {
        for (CVector3 angles : angleSets) {
            // The set above lists the middle angle in y; move it to this order's middle axis.
            std::swap(MiddleAngle(angles, order), angles.y);
            SCOPED_TRACE(testing::Message() << "order " << order << " angles " << angles.x << ", " << angles.y
                                            << ", " << angles.z);
            CVector3 readBack(9, 9, 9);
            RotationMatrix(angles, order).GetEulerAngles(&readBack, order);
            ExpectVector(readBack, angles, 2e-4f);
        }
    }
}

TEST(Matrix, EulerAnglesInGimbalLockPutTheWholeTurnOnTheLastAxis) {
    // The documented case: a quarter turn about Y with kXYZ.
    const CMatrix4x4 quarterY = RotationMatrixY(kPi / 2);
    CVector3 angles(9, 9, 9);
    quarterY.GetEulerAngles(&angles, kXYZ);
    EXPECT_EQ(angles.x, 0.0f);
    EXPECT_FLOAT_EQ(angles.y, kPi / 2);
    EXPECT_FLOAT_EQ(angles.z, std::atan2(-quarterY.e[4], quarterY.e[5]));

    // Every order, both ends of the middle range, outer angles mixed: the first angle is zero and
    // the angles read back rebuild the same rotation.
    for (ERotationOrder order : kAllOrders) {
        for (float middle : {kPi / 2, -kPi / 2}) {
            CVector3 locked(0.4f, 0.4f, -0.9f);
            MiddleAngle(locked, order) = middle;
            SCOPED_TRACE(testing::Message() << "order " << order << " middle " << middle);
            const CMatrix4x4 m = RotationMatrix(locked, order);
            CVector3 readBack(9, 9, 9);
            m.GetEulerAngles(&readBack, order);
            EXPECT_NEAR(MiddleAngle(readBack, order), middle, 1e-6f);
            const float firstAngle = order == kXYZ || order == kXZY ? readBack.x
                                     : order == kYZX || order == kYXZ ? readBack.y
                                                                      : readBack.z;
            EXPECT_EQ(firstAngle, 0.0f);
            ExpectMatrixNear(RotationMatrix(readBack, order), m);
        }
    }
}

TEST(Matrix, BadRotationOrdersAndNullOutputsThrow) {
    const auto badOrder = static_cast<ERotationOrder>(6);
    CMatrix4x4 m = kCounting;
    EXPECT_FATAL(m.SetRotation(CVector3(1, 2, 3), badOrder), "Invalid parameter");
    EXPECT_FATAL(m.SetRotation(CVector3(1, 2, 3), static_cast<ERotationOrder>(-1)), "Invalid parameter");
    ExpectSameBits(m, kCounting);

    EXPECT_EQ(CatchFatal([&] { RotationMatrix(kOrigin, badOrder); }).CallStack(),
              "vekt::CMatrix4x4::SetRotation <- vekt::RotationMatrix <- ");

    CVector3 angles(9, 9, 9);
    EXPECT_FATAL(kIdentityMatrix.GetEulerAngles(&angles, badOrder), "Invalid parameter");
    ExpectVector(angles, {9, 9, 9}, 0);
    EXPECT_EQ(CatchFatal([] { kIdentityMatrix.GetEulerAngles(nullptr, kXYZ); }).CallStack(),
              "vekt::CMatrix4x4::GetEulerAngles <- ");

    float angle = 0;
    EXPECT_FATAL(kIdentityMatrix.GetAxisAngle(nullptr, &angle), "Invalid parameter");
    EXPECT_FATAL(kIdentityMatrix.GetAxisAngle(&angles, nullptr), "Invalid parameter");
}

TEST(Matrix, AxisAngleRoundTrip) {
    struct Case {
        CVector3 axis;
        float angle;
        CVector3 expectedAxis;  // may be the opposite of axis for a half turn
    };
    const float r2 = std::sqrt(0.5f);
    const Case cases[] = {
        {kZAxis, 0.0f, kZAxis},                  // no turn: the axis is Z by convention
        {kXAxis, 0.0f, kZAxis},                  // whatever axis it was built about
        {CVector3(1, 2, 3), 0.7f, Normalised(CVector3(1, 2, 3))},
        {CVector3(0, -2, 0), 2.0f, CVector3(0, -1, 0)},
        {kZAxis, kPi, kZAxis},                   // half turns: the largest diagonal element decides
        {kXAxis, kPi, kXAxis},
        {kYAxis, kPi, kYAxis},
        {CVector3(1, 1, 0), kPi, CVector3(r2, r2, 0)},
        {CVector3(0, 1, -1), kPi, CVector3(0, r2, -r2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis.x << ", " << c.axis.y << ", " << c.axis.z << " angle "
                                        << c.angle);
        CVector3 axis(9, 9, 9);
        float angle = 9;
        RotationMatrixAxis(c.axis, c.angle).GetAxisAngle(&axis, &angle);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        // A half turn about a and about -a are the same rotation.
        if (Dot(axis, c.expectedAxis) < 0) axis = -axis;
        ExpectVector(axis, c.expectedAxis, 1e-3f);
    }

    // Rounding in the trace of an identity must not turn the angle into NaN.
    CMatrix4x4 nearlyIdentity = kIdentityMatrix;
    nearlyIdentity.e[0] = nearlyIdentity.e[5] = nearlyIdentity.e[10] = 1.0000001f;
    CVector3 axis(9, 9, 9);
    float angle = 9;
    nearlyIdentity.GetAxisAngle(&axis, &angle);
    EXPECT_EQ(angle, 0.0f);
    ExpectVector(axis, kZAxis, 0);
}

// Near no turn and near a half turn the trace alone says little about the angle and the
// antisymmetric part little about the axis; both must still come back to float precision.
TEST(Matrix, AxisAngleHoldsNearNoTurnAndNearAHalfTurn) {
    const CVector3 axes[] = {kZAxis, CVector3(1.0f / 3, 2.0f / 3, 2.0f / 3), Normalised(CVector3(-1, 0.5f, -0.2f)),
                             -kXAxis};
    const float angles[] = {1e-5f, 1e-4f, 5e-4f, 2e-3f, 0.3f, kPi / 2, 2.5f, 3.14f, 3.1411f, 3.1415f, kPi};
    for (const CVector3& expectedAxis : axes) {
        for (const float expectedAngle : angles) {
            SCOPED_TRACE(testing::Message() << "axis " << expectedAxis.x << ", " << expectedAxis.y << ", "
                                            << expectedAxis.z << " angle " << expectedAngle);
            CVector3 axis(9, 9, 9);
            float angle = 9;
            RotationMatrixAxis(expectedAxis, expectedAngle).GetAxisAngle(&axis, &angle);
            EXPECT_NEAR(angle, expectedAngle, expectedAngle * 1e-5f + 4e-7f);
            // Only a half turn about a is the same rotation as one about -a.
            if (angle >= 3.1415918f && Dot(axis, expectedAxis) < 0) axis = -axis;
            ExpectVector(axis, expectedAxis, 2e-5f);
        }
    }
}

TEST(Matrix, AxisRotationsAgreeWithElementaryOnesAndQuaternions) {
    ExpectMatrixNear(RotationMatrixAxis(kXAxis, 0.8f), RotationMatrixX(0.8f));
    ExpectMatrixNear(RotationMatrixAxis(CVector3(0, 5, 0), 0.8f), RotationMatrixY(0.8f));  // axis normalised
    ExpectMatrixNear(RotationMatrixAxis(kZAxis, -0.8f), RotationMatrixZ(-0.8f));
    // A zero axis stays zero: only the cosine remains on the diagonal.
    const float c = std::cos(0.8f);
    ExpectMatrixNear(RotationMatrixAxis(kOrigin, 0.8f), ScalingMatrix(CVector3(c, c, c)));

    const float half = 0.4f;
    ExpectMatrixNear(CMatrix4x4(CQuaternion(std::cos(half), 0, 0, std::sin(half))), RotationMatrixZ(0.8f));
    const CVector3 unit = Normalised(CVector3(1, -2, 2));
    const CQuaternion q(std::cos(half), unit.x * std::sin(half), unit.y * std::sin(half), unit.z * std::sin(half));
    ExpectMatrixNear(CMatrix4x4(q), RotationMatrixAxis(unit, 0.8f));
}

TEST(Matrix, ProductsFollowTheColumnVectorConvention) {
    const CMatrix4x4 b(1, 0, 2, 0, 0, 1, 0, 2, 1, 1, 0, 0, 0, 0, 1, 1);
    const CMatrix4x4 expected(4, 5, 6, 8, 12, 13, 18, 20, 20, 21, 30, 32, 28, 29, 42, 44);
    ExpectSameBits(kCounting * b, expected);
    CMatrix4x4 product = kCounting;
    product *= b;
    ExpectSameBits(product, expected);
    CMatrix4x4 squared = kCounting;
    squared *= squared;
    ExpectSameBits(squared, kCounting * kCounting);

    const CVector4 v(1, 0, -1, 2);
    ExpectVector4(kCounting * v, CVector4(6, 14, 22, 30));
    ExpectVector4(v * kCounting, CVector4(18, 20, 22, 24));

    // T * R turns first, then moves.
    const CMatrix4x4 turnThenMove = TranslationMatrix(CVector3(10, 0, 0)) * RotationMatrixZ(kPi / 2);
    ExpectVector(turnThenMove.TransformPoint(kXAxis), CVector3(10, 1, 0));
    ExpectVector(turnThenMove.TransformVector(kXAxis), kYAxis);
    const CVector4 withW = kCounting.TransformPoint(CVector3(1, 0, -1));
    ExpectVector4(withW, CVector4(2, 6, 10, 14));  // each row dotted with (1, 0, -1, 1)
}

TEST(Matrix, AffineProducts) {
    const CMatrix4x4 a = TranslationMatrix(CVector3(1, 2, 3)) * RotationMatrix(CVector3(0.3f, 0.2f, 0.1f), kZXY) *
                         ScalingMatrix(CVector3(2, 3, 4));
    const CMatrix4x4 b = TranslationMatrix(CVector3(-4, 5, 0.5f)) * RotationMatrixY(1.0f);
    ExpectMatrixNear(MultiplyAffine(a, b), a * b);

    // The bottom row of a non-affine operand plays no part; the member form keeps its own.
    CMatrix4x4 projective = a;
    projective.e[3] = 0.5f;
    projective.e[15] = 2.0f;
    ExpectMatrixNear(MultiplyAffine(projective, b), a * b);
    projective.MultiplyAffine(b);
    CMatrix4x4 expected = a * b;
    expected.e[3] = 0.5f;
    expected.e[15] = 2.0f;
    ExpectMatrixNear(projective, expected);

    CMatrix4x4 self = a;
    self.MultiplyAffine(self);
    ExpectMatrixNear(self, a * a, 1e-4f);
}

TEST(Matrix, ScalarProductsAndTolerantEquality) {
    ExpectSameBits(2.0f * kCounting, kCounting * 2.0f);
    EXPECT_EQ((2.0f * kCounting).e[7], 28.0f);
    CMatrix4x4 halved = kCounting / 2.0f;
    EXPECT_EQ(halved.e[12], 2.0f);
    halved *= 2.0f;
    ExpectSameBits(halved, kCounting);

    CMatrix4x4 nudged = kIdentityMatrix;
    nudged.e[13] = 5e-7f;
    EXPECT_TRUE(nudged == kIdentityMatrix);
    nudged.e[13] = 2e-6f;
    EXPECT_TRUE(nudged != kIdentityMatrix);
}

TEST(Matrix, IsIdentityUsesTheTolerance) {
    EXPECT_TRUE(kIdentityMatrix.IsIdentity());
    EXPECT_TRUE(IdentityMatrix().IsIdentity());
    CMatrix4x4 m = kIdentityMatrix;
    m.e[1] = -0.5f;
    EXPECT_FALSE(m.IsIdentity());
    m = kIdentityMatrix;
    m.e[15] = 1.0f + 5e-7f;
    m.e[12] = -5e-7f;
    EXPECT_TRUE(m.IsIdentity());
    for (int i = 0; i < 16; ++i) {
        m = kIdentityMatrix;
        m.e[i] += 2e-6f;
        EXPECT_FALSE(m.IsIdentity()) << "element " << i;
    }
}

TEST(Matrix, TransposeSwapsRowsAndColumns) {
    const CMatrix4x4 columnsAsRows(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16);
    ExpectSameBits(kCounting.Transposed(), columnsAsRows);
    CMatrix4x4 m = kCounting;
    m.Transpose();
    m.Transpose();
    ExpectSameBits(m, kCounting);
}

TEST(Matrix, RotationTranslationInverse) {
    const CMatrix4x4 rigid = TranslationMatrix(CVector3(3, -4, 5)) * RotationMatrix(CVector3(0.5f, -1, 2), kXYZ);
    ExpectMatrixNear(rigid.RotTransInverse() * rigid, kIdentityMatrix);
    ExpectMatrixNear(rigid * rigid.RotTransInverse(), kIdentityMatrix);

    // In place the bottom row is left as it was; the copy resets it.
    CMatrix4x4 odd = rigid;
    odd.e[3] = 7;
    odd.e[15] = 9;
    const CMatrix4x4 copy = odd.RotTransInverse();
    EXPECT_EQ(copy.e[3], 0.0f);
    EXPECT_EQ(copy.e[15], 1.0f);
    odd.InvertRotTrans();
    EXPECT_EQ(odd.e[3], 7.0f);
    EXPECT_EQ(odd.e[15], 9.0f);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}) EXPECT_EQ(odd.e[i], copy.e[i]);
}

TEST(Matrix, AffineInverse) {
    const CMatrix4x4 general = TranslationMatrix(CVector3(1, 2, 3)) *
                               RotationMatrix(CVector3(0.3f, 0.2f, 0.1f), kYXZ) * ScalingMatrix(CVector3(2, 0.5f, 4));
    ExpectMatrixNear(general.AffineInverse() * general, kIdentityMatrix);
    ExpectMatrixNear(general * general.AffineInverse(), kIdentityMatrix);

    // A mirror has determinant -1 and is its own inverse.
    const CMatrix4x4 mirror = TranslationMatrix(CVector3(2, 0, 0)) * ScalingMatrix(CVector3(-1, 1, 1));
    ExpectMatrixNear(mirror.AffineInverse(), mirror);

    // Scaling by 0.001 on every axis: determinant 1e-9, treated as singular.
    const CMatrix4x4 tiny = ScalingMatrix(0.001f);
    const CFatalException fatal = CatchFatal([&] { tiny.AffineInverse(); });
    EXPECT_EQ(fatal.Message(), "Cannot calculate inverse of singular matrix");
    EXPECT_EQ(fatal.CallStack(), "vekt::CMatrix4x4::AffineInverse <- ");
    EXPECT_FATAL(ScalingMatrix(CVector3(1, 0, 1)).AffineInverse(), "Cannot calculate inverse of singular matrix");
}

TEST(Matrix, FacingATarget) {
    // Left-handed: +Z looks at the target.
    const CMatrix4x4 left = FacingMatrix(CVector3(1, 2, 3), CVector3(1, 2, 10), kYAxis, true);
    ExpectMatrixNear(left, TranslationMatrix(CVector3(1, 2, 3)));
    // Right-handed: -Z looks at the target.
    const CMatrix4x4 right = FacingMatrix(kOrigin, CVector3(0, 0, 5), kYAxis, false);
    ExpectMatrixNear(right, ScalingMatrix(CVector3(1, 1, -1)));
    // Looking along +X from the left-handed side: Z = X axis, X = up x Z = -Z axis.
    const CMatrix4x4 alongX = FacingMatrix(kOrigin, CVector3(4, 0, 0), kYAxis, true);
    ExpectVector(alongX.Column(2), kXAxis);
    ExpectVector(alongX.Column(0), -kZAxis);
    ExpectVector(alongX.Column(1), kYAxis);

    // FaceTarget keeps column 3 and the fourth elements, and drops any scale.
    CMatrix4x4 node = TranslationMatrix(CVector3(0, 0, -5)) * ScalingMatrix(3.0f);
    node.e[3] = 0.25f;
    node.FaceTarget(CVector3(0, 10, -5), kZAxis, true);
    ExpectVector(node.Column(2), kYAxis);
    ExpectVector(node.Column(0), Cross(kZAxis, kYAxis));
    ExpectVector4(node.Column(3), CVector4(0, 0, -5, 1));
    EXPECT_EQ(node.e[3], 0.25f);

    // Degenerate inputs give zero axes, not NaN.
    const CMatrix4x4 onTop = FacingMatrix(CVector3(1, 1, 1), CVector3(1, 1, 1), kYAxis, true);
    const CMatrix4x4 upAlongView = FacingMatrix(kOrigin, CVector3(0, 3, 0), kYAxis, true);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
        EXPECT_EQ(onTop.e[i], 0.0f);
    }
    ExpectVector(upAlongView.Column(0), kOrigin, 0);
    ExpectVector(upAlongView.Column(2), kYAxis);
}
