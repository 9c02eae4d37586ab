#include <gtest/gtest.h>

#include <cmath>

#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "Vekt-Common/BaseMath.h"

using testing_support::CatchFatal;
using testing_support::ExpectVector;
using namespace vekt;

TEST(Tolerance, IsTheFloatNearestOneMillionthAndIsExclusive) {
    EXPECT_EQ(kTolerance, 1e-6f);
    EXPECT_TRUE(IsZero(9.9e-7f));
    EXPECT_TRUE(IsZero(-9.9e-7f));
    EXPECT_FALSE(IsZero(1e-6f));
    EXPECT_FALSE(IsZero(NAN));
    EXPECT_TRUE(IsEqual(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(IsEqual(1.0f, 1.0f + 2e-6f));
    EXPECT_FALSE(IsEqual(NAN, NAN));
}

TEST(Vector3, ArithmeticAndProducts) {
    const CVector3 a(1, 2, 3), b(4, -5, 6);
    ExpectVector(a + b, {5, -3, 9});
    ExpectVector(a - b, {-3, 7, -3});
    ExpectVector(a * 2.0f, {2, 4, 6});
    ExpectVector(2.0f * a, {2, 4, 6});
    // (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4)
    ExpectVector(Cross(a, b), {27, 6, -13});
    ExpectVector(Cross(kXAxis, kYAxis), kZAxis);
    EXPECT_FLOAT_EQ(Dot(a, b), 12.0f);
    EXPECT_FLOAT_EQ(CVector3(3, 4, 12).Length(), 13.0f);
    EXPECT_FLOAT_EQ(Distance(CVector3(1, 1, 1), CVector3(4, 5, 13)), 13.0f);
}

TEST(Vector3, NormaliseScalesToUnitLengthAndZeroesTinyVectors) {
    CVector3 v(3, 0, 4);
    v.Normalise();
    ExpectVector(v, {0.6f, 0, 0.8f});

    // Squared length 2.5e-7 is below the tolerance: no direction to keep.
    CVector3 tiny(0, 0, 0.0005f);
    EXPECT_TRUE(tiny.IsZero());
    tiny.Normalise();
    EXPECT_EQ(tiny.x, 0.0f);
    EXPECT_EQ(tiny.y, 0.0f);
    EXPECT_EQ(tiny.z, 0.0f);

    // Squared length 1e-6 is not: it normalises like any other vector.
    const CVector3 small(0, 0.001f, 0);
    EXPECT_FALSE(small.IsZero());
    ExpectVector(Normalised(small), kYAxis);
    EXPECT_EQ(small.y, 0.001f);  // Normalised works on a copy
}

TEST(Vector4, ArithmeticAndConversion) {
    CVector4 v(1, 2, 3, 4);
    v += CVector4(1, 1, 1, 1);
    v *= 2.0f;
    const CVector4 expected(4, 6, 8, 10);
    EXPECT_EQ(v.x, expected.x);
    EXPECT_EQ(v.w, expected.w);
    v /= 2.0f;
    EXPECT_EQ(v.z, 4.0f);
    const CVector4 sum = v + 0.5f * v;
    EXPECT_EQ(sum.w, 7.5f);
    const CVector3 dropped = v;
    ExpectVector(dropped, {2, 3, 4});
}

TEST(ScalarHelpers, SinCosAndInvSqrt) {
    float sine = 0, cosine = 0;
    SinCos(0.5f, &sine, &cosine);
    EXPECT_FLOAT_EQ(sine, std::sin(0.5f));
    EXPECT_FLOAT_EQ(cosine, std::cos(0.5f));
    EXPECT_FLOAT_EQ(InvSqrt(4.0f), 0.5f);

    const CFatalException fatal = CatchFatal([&] { SinCos(1.0f, nullptr, &cosine); });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    EXPECT_EQ(fatal.CallStack(), "vekt::SinCos <- ");
    EXPECT_FATAL(SinCos(1.0f, &sine, nullptr), "Invalid parameter");
}

TEST(Round, ToAMultiple) {
    struct Case {
        unsigned value, multiple;
        ERoundingMethod method;
        unsigned expected;
    };
    const Case cases[] = {
        {10, 4, kRoundExact, 2147483646u},
        {12, 4, kRoundExact, 12},
        {0, 4, kRoundExact, 0},
        {10, 4, kRoundDown, 8},
        {12, 4, kRoundDown, 12},
        {3, 4, kRoundDown, 0},
        {10, 4, kRoundUp, 12},
        {12, 4, kRoundUp, 12},
        {1, 4, kRoundUp, 4},
        {9, 4, kRoundNearest, 8},
        {10, 4, kRoundNearest, 12},  // halfway goes up
        {11, 4, kRoundNearest, 12},
        {7, 1, kRoundNearest, 7},
        {256, 256, kRoundUp, 256},
        {257, 256, kRoundUp, 512},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Round(c.value, c.multiple, c.method), c.expected)
            << c.value << " to " << c.multiple << " by method " << c.method;
    }
}

TEST(Round, RejectsUnknownMethodsAndAZeroMultiple) {
    const CFatalException fatal = CatchFatal([] { Round(10, 4, static_cast<ERoundingMethod>(4)); });
    EXPECT_EQ(fatal.Message(), "Invalid rounding method");
    EXPECT_EQ(fatal.File(), "Vekt-Common/BaseMath.cpp");
    EXPECT_EQ(fatal.CallStack(), "vekt::Round <- ");
    // No multiple of zero exists; this must be an error, not a division by zero.
    for (ERoundingMethod method : {kRoundExact, kRoundDown, kRoundUp, kRoundNearest}) {
        EXPECT_FATAL(Round(10, 0, method), "Invalid parameter");
    }
}
