#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "Vekt-Engine/CPositionMatrix.h"
#include "Vekt-Engine/CPositionNode.h"

using testing_support::CatchFatal;
using testing_support::ExpectMatrixNear;
using testing_support::ExpectVector;
using namespace vekt;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const CVector3 kAngles(0.3f, -0.5f, 0.8f);

// A node at (5, 6, 7), turned, and scaled by (2, 3, 4): every axis is different.
CPositionNode ScaledNode() { return CPositionNode(CVector3(5, 6, 7), kAngles, kZXY, CVector3(2, 3, 4)); }

}  // namespace

TEST(PositionMatrix, BuiltFromPositionAnglesAndScale) {
    const CPositionMatrix m(CVector3(5, 6, 7), kAngles, kZXY, CVector3(2, 3, 4));
    ExpectMatrixNear(m, TranslationMatrix(CVector3(5, 6, 7)) * RotationMatrix(kAngles, kZXY) *
                            ScalingMatrix(CVector3(2, 3, 4)));
    ExpectVector(m.GetScale(), {2, 3, 4});
    ExpectVector(m.GetPosition(), {5, 6, 7});
    ExpectVector(CPositionMatrix(kOrigin, kAngles, kZXY, CVector3(1, 1, 1)).GetRotation(kZXY), kAngles);

    EXPECT_EQ(CatchFatal([] { CPositionMatrix(kOrigin, kAngles, static_cast<ERotationOrder>(6), kXAxis); })
                  .CallStack(),
              "vekt::CMatrix4x4::SetRotation <- vekt::CPositionMatrix::CPositionMatrix <- ");
}

TEST(PositionNode, MovesInTheParentsAxesOrItsOwn) {
    // X axis of length 2 pointing along the parent's Y.
    CPositionNode node(CVector3(1, 1, 1), CVector3(0, 0, kPi / 2), kXYZ, CVector3(2, 1, 1));
    node.MoveLocalX(1);
    ExpectVector(node.GetPosition(), {1, 3, 1});
    node.MoveX(1);
    ExpectVector(node.GetPosition(), {2, 3, 1});
    node.Move(CVector3(-2, -3, -1));
    ExpectVector(node.GetPosition(), kOrigin);
    node.MoveLocal(CVector3(1, 1, 1));  // 2 along parent Y, 1 along parent -X, 1 along parent Z
    ExpectVector(node.GetPosition(), {-1, 2, 1});
    node.MoveLocalY(-1);
    node.MoveLocalZ(-1);
    ExpectVector(node.GetPosition(), {0, 2, 0});
    node.MoveY(1);
    node.MoveZ(1);
    ExpectVector(node.GetPosition(), {0, 3, 1});
    node.SetX(7);
    node.SetY(8);
    node.SetZ(9);
    EXPECT_EQ(node.GetX(), 7);
    EXPECT_EQ(node.GetY(), 8);
    EXPECT_EQ(node.GetZ(), 9);
    EXPECT_EQ(node.Matrix().e[15], 1.0f);  // moves never touch the bottom row
}

TEST(PositionNode, TurningKeepsPositionAndScale) {
    using Turn = void (CPositionNode::*)(float);
    const Turn turns[] = {&CPositionNode::RotateLocalX, &CPositionNode::RotateLocalY, &CPositionNode::RotateLocalZ,
                          &CPositionNode::RotateX,      &CPositionNode::RotateY,      &CPositionNode::RotateZ};
    for (Turn turn : turns) {
        CPositionNode node = ScaledNode();
        (node.*turn)(0.7f);
        ExpectVector(node.GetScale(), {2, 3, 4});
        ExpectVector(node.GetPosition(), {5, 6, 7});
        // The axes stay at right angles: no shear from the different scales.
        const CMatrix4x4& m = node.Matrix();
        EXPECT_NEAR(Dot(m.Column(0), m.Column(1)), 0, 1e-5f);
        EXPECT_NEAR(Dot(m.Column(1), m.Column(2)), 0, 1e-5f);
        EXPECT_NEAR(Dot(m.Column(0), m.Column(2)), 0, 1e-5f);
    }

    CPositionNode node = ScaledNode();
    node.SetRotation(CVector3(1, 2, 3), kXYZ);
    ExpectVector(node.GetScale(), {2, 3, 4});
    ExpectVector(node.GetPosition(), {5, 6, 7});
    ExpectMatrixNear(node.Matrix(), TranslationMatrix(CVector3(5, 6, 7)) * RotationMatrix(CVector3(1, 2, 3), kXYZ) *
                                        ScalingMatrix(CVector3(2, 3, 4)));
}

TEST(PositionNode, GlobalTurnsUseTheParentsAxesLocalTurnsTheNodesOwn) {
    const CMatrix4x4 turned = RotationMatrix(kAngles, kYXZ);
    CPositionNode global(TranslationMatrix(CVector3(1, 0, 0)) * turned);
    global.RotateY(kPi / 2);
    ExpectVector(global.GetPosition(), {1, 0, 0});
    ExpectMatrixNear(global.Matrix(), TranslationMatrix(CVector3(1, 0, 0)) * RotationMatrixY(kPi / 2) * turned);

    CPositionNode local(TranslationMatrix(CVector3(1, 0, 0)) * turned);
    local.RotateLocalZ(0.4f);
    ExpectMatrixNear(local.Matrix(), TranslationMatrix(CVector3(1, 0, 0)) * turned * RotationMatrixZ(0.4f));
    local.RotateLocalX(0.4f);
    local.RotateLocalY(0.4f);
    ExpectMatrixNear(local.Matrix(), TranslationMatrix(CVector3(1, 0, 0)) * turned * RotationMatrixZ(0.4f) *
                                         RotationMatrixX(0.4f) * RotationMatrixY(0.4f));
}

TEST(PositionNode, Scaling) {
    CPositionNode node = ScaledNode();
    const CVector4 column0 = node.Matrix().Column(0);
    node.SetScaleX(3);  // column 0 multiplied by 1.5
    EXPECT_FLOAT_EQ(node.Matrix().e[0], column0.x * 1.5f);
    EXPECT_FLOAT_EQ(node.Matrix().e[1], column0.y * 1.5f);
    EXPECT_FLOAT_EQ(node.Matrix().e[2], column0.z * 1.5f);
    EXPECT_FLOAT_EQ(node.GetScaleX(), 3);
    node.SetScaleY(1);
    node.SetScaleZ(0.5f);
    ExpectVector(node.GetScale(), {3, 1, 0.5f});
    node.SetScale(CVector3(1, 2, 3));
    ExpectVector(node.GetScale(), {1, 2, 3});
    node.Scale(2);
    ExpectVector(node.GetScale(), {2, 4, 6});
    node.ScaleX(0.5f);
    node.ScaleY(0.25f);
    node.ScaleZ(0.5f);
    EXPECT_FLOAT_EQ(node.GetScaleX(), 1);
    EXPECT_FLOAT_EQ(node.GetScaleY(), 1);
    EXPECT_FLOAT_EQ(node.GetScaleZ(), 3);
    node.SetScale(1);
    ExpectVector(node.GetScale(), {1, 1, 1});
    ExpectVector(node.GetRotation(kZXY), kAngles);  // scale never changed the rotation
    ExpectVector(node.GetPosition(), {5, 6, 7});
}

TEST(PositionNode, BadRotationOrdersThrowAndChangeNothing) {
    CPositionNode node = ScaledNode();
    const CPositionMatrix before = node.Matrix();
    const auto badOrder = static_cast<ERotationOrder>(9);
    const CFatalException fatal = CatchFatal([&] { node.SetRotation(kAngles, badOrder); });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    EXPECT_EQ(fatal.CallStack(),
              "vekt::CMatrix4x4::SetRotation <- vekt::CPositionMatrix::SetRotation <- "
              "vekt::CPositionNode::SetRotation <- ");
    EXPECT_EQ(CatchFatal([&] { node.GetRotation(badOrder); }).CallStack(),
              "vekt::CMatrix4x4::GetEulerAngles <- vekt::CPositionMatrix::GetRotation <- "
              "vekt::CPositionNode::GetRotation <- ");
    ExpectMatrixNear(node.Matrix(), before, 0);
}
