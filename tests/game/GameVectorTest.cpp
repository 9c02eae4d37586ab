#include <gtest/gtest.h>

#include <cmath>

#include "game/SGameVector.h"

namespace game {
namespace {

TEST(GameVector, SetKeepsTheLengthInW) {
    SGameVector v;
    v.Set(3.0f, 4.0f, 12.0f);
    EXPECT_FLOAT_EQ(v.w, 13.0f);
}

TEST(GameVector, SetLengthScalesAndANegativeLengthReverses) {
    SGameVector v;
    v.Set(0.0f, 3.0f, 4.0f);
    v.SetLength(10.0f);
    EXPECT_FLOAT_EQ(v.y, 6.0f);
    EXPECT_FLOAT_EQ(v.z, 8.0f);
    EXPECT_FLOAT_EQ(v.w, 10.0f);
    v.SetLength(-5.0f);
    EXPECT_FLOAT_EQ(v.y, -3.0f);
    EXPECT_FLOAT_EQ(v.z, -4.0f);
    EXPECT_FLOAT_EQ(v.w, -5.0f);
}

TEST(GameVector, SetLengthMeasuresTheVectorNotAStaleW) {
    SGameVector v{2.0f, 0.0f, 0.0f, 0.0f};  // w not kept up to date, as for a base direction
    v.SetLength(1.0f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
}

TEST(GameVector, ZeroVectorHasNoDirectionToScaleOrNormalise) {
    SGameVector zero;
    zero.SetLength(-0.05f);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    EXPECT_EQ(zero.w, 0.0f);
    const SGameVector unit = zero.Normalised();
    EXPECT_FALSE(std::isnan(unit.x) || std::isnan(unit.y) || std::isnan(unit.z));
}

TEST(GameVector, NormalisedCrossAndDot) {
    SGameVector v;
    v.Set(0.0f, 0.0f, 5.0f);
    const SGameVector unit = v.Normalised();
    EXPECT_FLOAT_EQ(unit.z, 1.0f);
    const SGameVector side = v.CrossUp();  // (-z, 0, x)
    EXPECT_FLOAT_EQ(side.x, -5.0f);
    EXPECT_FLOAT_EQ(side.z, 0.0f);
    EXPECT_FLOAT_EQ(v.Dot(SGameVector{1.0f, 2.0f, 3.0f, 0.0f}), 15.0f);
}

TEST(GameVector, DifferenceAndDistance) {
    const SGameVector a{1.0f, 2.0f, 3.0f, 0.0f};
    const SGameVector b{4.0f, 6.0f, 3.0f, 0.0f};
    const SGameVector d = a - b;
    EXPECT_FLOAT_EQ(d.x, -3.0f);
    EXPECT_FLOAT_EQ(d.y, -4.0f);
    EXPECT_FLOAT_EQ(Distance(a, b), 5.0f);
}

// A positive angle turns +Z towards +X, as a model's RotateY does, and the length is kept.
TEST(GameVector, TurnFollowsRotateYAndKeepsTheLength) {
    struct Case {
        float radians;
        float x;
        float z;
    };
    const float quarter = 3.1415927f / 2.0f;
    for (const Case& c : {Case{quarter, 2.0f, 0.0f}, Case{-quarter, -2.0f, 0.0f}, Case{2.0f * quarter, 0.0f, -2.0f}}) {
        SGameVector v;
        v.Set(0.0f, 0.0f, 2.0f);
        v.Turn(c.radians);
        EXPECT_NEAR(v.x, c.x, 1e-5f) << c.radians;
        EXPECT_NEAR(v.z, c.z, 1e-5f) << c.radians;
        EXPECT_FLOAT_EQ(v.w, 2.0f);
    }
}

}  // namespace
}  // namespace game
