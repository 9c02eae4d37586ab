#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "3DEngine/VektCamera.h"
#include "3DEngine/VektLight.h"
#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "LegacyFlag.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/Win32/Testing.h"
#include "Vekt-Engine/CSceneManager.h"

using mora::CVektCamera;
using mora::CVektLight;
using testing_support::CatchFatal;
using testing_support::CatchMora;
using testing_support::ExpectMatrixNear;
using testing_support::LegacyFlag;
using testing_support::ExpectVector;
using vekt::CMatrix4x4;
using vekt::CVector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;

CMatrix4x4 LocalMatrixOf(mora::ISceneNode& node) {
    float elements[16];
    node.GetMatrix(elements);
    return CMatrix4x4(elements, true);
}

// The upper 3x3 of a matrix, with the position cleared.
CMatrix4x4 Axes(CMatrix4x4 matrix) {
    matrix.e[12] = matrix.e[13] = matrix.e[14] = 0.0f;
    return matrix;
}

CVector3 Column(const CMatrix4x4& matrix, int column) {
    return CVector3(matrix.e[4 * column], matrix.e[4 * column + 1], matrix.e[4 * column + 2]);
}

class VektSceneNode : public ::testing::Test {
protected:
    std::unique_ptr<CVektCamera> MakeNode(float x, float y, float z, int type = mora::kManual) {
        vekt::ICamera* core = scene.CreateCamera(CVector3(x, y, z), CVector3(0, 0, 0), vekt::kZXY, 0.1f, 10000.0f,
                                                 1.33f, kPi / 3, 0.0f, false);
        return std::make_unique<CVektCamera>(type, &scene, core);
    }

    // Boxes shown while the test runs; a warning must not block.
    win32_testing::MessageBoxCapture boxes;
    vekt::CSceneManager scene;  // outlives the nodes, which remove their core cameras from it
};

// The text a warning raised in a scene-node operation shows: no call stack, as no engine
// operation wrapped it.
void ExpectWarning(const win32_testing::MessageBoxCapture& boxes, const std::string& message, const char* file) {
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string& text = boxes.Boxes()[0].text;
    EXPECT_EQ(boxes.Boxes()[0].caption, "Mora-Engine Error");
    EXPECT_EQ(text.rfind(message + "\nIn " + file + " at line ", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("\nCall stack: ")) << text;
}

}  // namespace

TEST_F(VektSceneNode, WorldSettersGoThroughTheParent) {
    auto parent = MakeNode(10, 0, 0);
    auto child = MakeNode(0, 0, 0);
    ASSERT_TRUE(child->AttachToParent(parent.get()));
    child->SetX(5);
    EXPECT_FLOAT_EQ(child->GetLocalX(), -5.0f);
    EXPECT_FLOAT_EQ(child->GetX(), 5.0f);

    // A turned and scaled parent: the world position lands where asked and the child keeps its
    // own turn relative to the parent.
    parent->RotateY(90);
    parent->Scale(2);
    child->RotateX(30);
    const CMatrix4x4 turn = Axes(LocalMatrixOf(*child));
    child->SetPosition(1, 2, 3);
    ExpectVector(CVector3(child->GetX(), child->GetY(), child->GetZ()), CVector3(1, 2, 3));
    ExpectMatrixNear(Axes(LocalMatrixOf(*child)), turn);
    // Local (x, y, z) under a parent at (10, 0, 0) turned 90 degrees about Y and scaled 2.
    ExpectVector(CVector3(child->GetLocalX(), child->GetLocalY(), child->GetLocalZ()), CVector3(-1.5f, 1.0f, -4.5f));

    child->SetY(-7);
    ExpectVector(CVector3(child->GetX(), child->GetY(), child->GetZ()), CVector3(1, -7, 3));
}

TEST_F(VektSceneNode, WithoutAParentWorldAndLocalAreOne) {
    auto node = MakeNode(1, 2, 3);
    node->RotateY(45);
    node->SetZ(9);
    EXPECT_FLOAT_EQ(node->GetLocalZ(), 9.0f);
    EXPECT_FLOAT_EQ(node->GetZ(), 9.0f);
    node->SetLocalPosition(4, 5, 6);
    ExpectVector(CVector3(node->GetX(), node->GetY(), node->GetZ()), CVector3(4, 5, 6));
}

TEST_F(VektSceneNode, WorldValuesDoNotLagBehindAMovedAncestor) {
    auto grandparent = MakeNode(1, 0, 0);
    auto parent = MakeNode(0, 2, 0);
    auto child = MakeNode(0, 0, 3);
    parent->AttachToParent(grandparent.get());
    child->AttachToParent(parent.get());
    scene.Update();
    grandparent->MoveX(10);  // no scene update in between
    EXPECT_FLOAT_EQ(child->GetX(), 11.0f);
    child->SetX(0);
    EXPECT_FLOAT_EQ(child->GetLocalX(), -11.0f);
}

TEST_F(VektSceneNode, MovesFollowTheParentsOrTheNodesAxes) {
    auto node = MakeNode(0, 0, 0);
    node->RotateY(90);  // the node's +Z now points along world +X
    node->MoveLocalZ(2);
    ExpectVector(CVector3(node->GetX(), node->GetY(), node->GetZ()), CVector3(2, 0, 0));
    node->MoveZ(1);
    ExpectVector(CVector3(node->GetX(), node->GetY(), node->GetZ()), CVector3(2, 0, 1));
    node->MoveLocal(1, 0, 0);  // +X turned to -Z
    ExpectVector(CVector3(node->GetX(), node->GetY(), node->GetZ()), CVector3(2, 0, 0));
    node->Move(1, 1, 1);
    ExpectVector(CVector3(node->GetX(), node->GetY(), node->GetZ()), CVector3(3, 1, 1));
}

TEST_F(VektSceneNode, RotationsAreDegreesAboutTheParentsOrTheNodesAxes) {
    auto node = MakeNode(4, 5, 6);
    node->RotateX(90);
    node->RotateLocalY(30);
    vekt::CPositionMatrix expected(CVector3(4, 5, 6), CVector3(0, 0, 0), vekt::kXYZ, CVector3(1, 1, 1));
    expected.RotateX(kPi / 2);
    expected.RotateLocalY(kPi / 6);
    ExpectMatrixNear(LocalMatrixOf(*node), expected);

    node->ScaleX(2);
    node->ScaleY(3);
    node->ResetRotation();
    ExpectMatrixNear(LocalMatrixOf(*node),
                     vekt::CPositionMatrix(CVector3(4, 5, 6), CVector3(0, 0, 0), vekt::kXYZ, CVector3(2, 3, 1)));
    node->RotateZ(90);
    node->ResetScale();
    ExpectMatrixNear(LocalMatrixOf(*node), vekt::CPositionMatrix(CVector3(4, 5, 6), CVector3(0, 0, kPi / 2),
                                                                 vekt::kXYZ, CVector3(1, 1, 1)));
}

TEST_F(VektSceneNode, LookAtTurnsTheWorldZAxisTowardsTheTarget) {
    auto parent = MakeNode(10, 0, 0);
    parent->RotateY(60);
    auto node = MakeNode(0, 0, 0);
    node->AttachToParent(parent.get());
    node->SetPosition(10, 0, 0);
    auto target = MakeNode(0, 0, 0);
    target->AttachToParent(parent.get());
    target->SetPosition(13, 4, 0);

    node->LookAt(*target);
    scene.Update();
    const CMatrix4x4& world = node->GetCoreNode()->AbsMatrix();
    ExpectVector(Column(world, 2), CVector3(0.6f, 0.8f, 0.0f));
    EXPECT_NEAR(Column(world, 0).y, 0.0f, 1e-5f) << "the X axis stays level";

    auto alone = MakeNode(1, 1, 1);
    alone->LookAt(1, 1, -5);
    ExpectVector(Column(LocalMatrixOf(*alone), 2), CVector3(0, 0, -1));
}

TEST_F(VektSceneNode, MatricesCopyInAndOut) {
    auto node = MakeNode(0, 0, 0);
    const vekt::CPositionMatrix matrix(CVector3(1, 2, 3), CVector3(0.1f, 0.2f, 0.3f), vekt::kZXY, CVector3(1, 2, 1));
    node->SetMatrix(matrix.e);
    float out[16];
    node->GetMatrix(out);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], matrix.e[i]);
    EXPECT_FLOAT_EQ(out[13], 2.0f);
    EXPECT_MORA(node->GetMatrix(nullptr), "Attempt to use a null matrix");
    EXPECT_MORA(node->SetMatrix(nullptr), "Attempt to use a null matrix");
    ExpectMatrixNear(LocalMatrixOf(*node), matrix);
}

TEST_F(VektSceneNode, ASingularParentFailsAndChangesNothing) {
    auto parent = MakeNode(1, 0, 0);
    auto child = MakeNode(0, 0, 2);
    child->AttachToParent(parent.get());
    parent->ScaleY(0);
    const CMatrix4x4 before = LocalMatrixOf(*child);
    EXPECT_FATAL(child->SetX(3), "Cannot calculate inverse of singular matrix");
    EXPECT_FATAL(child->SetPosition(3, 3, 3), "Cannot calculate inverse of singular matrix");
    EXPECT_FATAL(child->LookAt(5, 5, 5), "Cannot calculate inverse of singular matrix");
    ExpectMatrixNear(LocalMatrixOf(*child), before);
}

TEST_F(VektSceneNode, ParentingLinksTheCoreNodes) {
    auto parent = MakeNode(0, 0, 0);
    auto child = MakeNode(0, 0, 0);
    EXPECT_TRUE(child->AttachToParent(parent.get()));
    EXPECT_EQ(child->GetCoreNode()->GetParent(), parent->GetCoreNode());
    EXPECT_TRUE(child->AttachToParent(child.get())) << "attaching to itself changes nothing";
    EXPECT_EQ(child->GetCoreNode()->GetParent(), parent->GetCoreNode());
    // A loop would keep the scene update walking forever.
    EXPECT_FATAL(parent->AttachToParent(child.get()), "Invalid parameter");
    EXPECT_TRUE(child->DetachFromParent());
    EXPECT_EQ(child->GetCoreNode()->GetParent(), nullptr);
    EXPECT_TRUE(child->DetachFromParent()) << "a node without a parent detaches too";
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(VektSceneNode, UnsupportedOperationsWarnAndReturnFalse) {
    auto node = MakeNode(0, 0, 0);
    EXPECT_FALSE(node->AttachToParent(nullptr));
    ExpectWarning(boxes, "Parenting is not supported for model nodes", "VektSceneNode.cpp");
    EXPECT_EQ(node->GetCoreNode()->GetParent(), nullptr);
    boxes.Clear();
    EXPECT_FALSE(node->EnableCollisions(nullptr, 1.0f, 1.0f, 1.0f, 1.0f));
    ExpectWarning(boxes, "Function EnableCollisions not implemented yet for Vekt devices", "VektSceneNode.cpp");
}

TEST_F(VektSceneNode, LegacyRotationsRebuildFromAccumulatedAngles) {
    const LegacyFlag legacy(true);
    auto node = MakeNode(1, 2, 3);
    node->RotateX(30);
    node->RotateX(30);
    const vekt::CPositionMatrix sixty(CVector3(1, 2, 3), CVector3(60 * kDegree, 0, 0), vekt::kXYZ, CVector3(1, 1, 1));
    ExpectMatrixNear(LocalMatrixOf(*node), sixty);

    // Angles add per axis and rebuild in X, Y, Z order, whatever order the calls came in.
    node->RotateZ(20);
    node->RotateY(40);
    node->RotateX(-10);
    ExpectMatrixNear(LocalMatrixOf(*node), vekt::CPositionMatrix(CVector3(1, 2, 3),
                                                                 CVector3(50 * kDegree, 40 * kDegree, 20 * kDegree),
                                                                 vekt::kXYZ, CVector3(1, 1, 1)));

    const CMatrix4x4 before = LocalMatrixOf(*node);
    node->RotateLocalY(15);
    ExpectWarning(boxes, "Local rotations not supported for legacy Vekt device", "VektTransformNode.cpp");
    ExpectMatrixNear(LocalMatrixOf(*node), before);

    node->ResetRotation();
    ExpectVector(node->GetLegacyAngles(), CVector3(0, 0, 0));
    node->RotateY(10);
    ExpectMatrixNear(Axes(LocalMatrixOf(*node)), vekt::RotationMatrixY(10 * kDegree));
}

TEST_F(VektSceneNode, LegacyAnglesAreReadBackFromSetMatrixAndLookAt) {
    const LegacyFlag legacy(true);
    auto node = MakeNode(0, 0, 0);
    node->SetMatrix(vekt::RotationMatrix(CVector3(0.2f, 0.3f, 0.4f), vekt::kXYZ).e);
    node->RotateZ(0.1f / kDegree);
    ExpectVector(node->GetLegacyAngles(), CVector3(0.2f, 0.3f, 0.5f));

    node->LookAt(0, 5, 5);  // 45 degrees up: a turn of -45 degrees about X
    ExpectVector(node->GetLegacyAngles(), CVector3(-kPi / 4, 0, 0));
    node->RotateX(45);
    ExpectMatrixNear(Axes(LocalMatrixOf(*node)), vekt::kIdentityMatrix);
}

TEST_F(VektSceneNode, LegacyWorldSettersThroughAParentKeepTheAngles) {
    const LegacyFlag legacy(true);
    auto parent = MakeNode(10, 0, 0);
    parent->RotateY(90);
    auto child = MakeNode(0, 0, 0);
    child->AttachToParent(parent.get());
    child->RotateY(30);
    child->SetPosition(10, 0, 4);
    ExpectVector(CVector3(child->GetLocalX(), child->GetLocalY(), child->GetLocalZ()), CVector3(-4, 0, 0));
    child->RotateY(30);
    ExpectVector(child->GetLegacyAngles(), CVector3(0, 60 * kDegree, 0));
    ExpectMatrixNear(Axes(LocalMatrixOf(*child)), vekt::RotationMatrixY(60 * kDegree));
    EXPECT_FLOAT_EQ(child->GetZ(), 4.0f);
}

TEST_F(VektSceneNode, TheFlagIsReadAtEachCall) {
    auto node = MakeNode(0, 0, 0);
    {
        const LegacyFlag legacy(true);
        node->RotateLocalX(10);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    node->RotateLocalX(10);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    ExpectMatrixNear(Axes(LocalMatrixOf(*node)), vekt::RotationMatrixX(10 * kDegree));
}

TEST_F(VektSceneNode, CamerasKeepTypeSpeedsAndRemoveTheirCoreCamera) {
    auto camera = MakeNode(0, 0, 0, 7);
    EXPECT_EQ(camera->GetType(), 7) << "stored unchecked";
    EXPECT_FLOAT_EQ(camera->GetMoveSpeed(), 600.0f);
    EXPECT_FLOAT_EQ(camera->GetTurnSpeed(), 1000.0f);
    camera->SetMoveSpeed(5);
    camera->SetTurnSpeed(6);
    EXPECT_FLOAT_EQ(camera->GetMoveSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(camera->GetTurnSpeed(), 6.0f);

    vekt::ICamera* core = camera->GetCoreCamera();
    const float fovY = core->GetFOVY();
    camera->SetNearDistance(2);
    camera->SetFarDistance(50);
    EXPECT_FLOAT_EQ(core->GetNearZ(), 2.0f);
    EXPECT_FLOAT_EQ(core->GetFarZ(), 50.0f);
    EXPECT_NEAR(core->GetFOVY(), fovY, 1e-6f);
    EXPECT_FATAL(camera->SetNearDistance(-1), "Invalid parameter");

    ASSERT_EQ(scene.Nodes().size(), 1u);
    camera.reset();
    EXPECT_TRUE(scene.Nodes().empty());
}

TEST_F(VektSceneNode, ALightIsAPointThatKeepsItsPosition) {
    CVektLight light;
    EXPECT_EQ(light.GetType(), 1);
    light.SetOn(false);
    light.SetColour(1, 0, 0);
    light.SetRadius(100);
    light.SetPosition(1, 2, 3);
    ExpectVector(CVector3(light.GetX(), light.GetY(), light.GetZ()), CVector3(1, 2, 3));
    light.SetX(4);
    light.SetLocalZ(6);
    light.Move(1, 1, 1);
    light.MoveLocalY(2);  // a point has the world's axes
    ExpectVector(CVector3(light.GetX(), light.GetY(), light.GetZ()), CVector3(5, 5, 7));
    ExpectVector(CVector3(light.GetLocalX(), light.GetLocalY(), light.GetLocalZ()), CVector3(5, 5, 7));

    const LegacyFlag legacy(true);  // even the legacy refusal stays quiet on a light
    light.RotateX(30);
    light.RotateLocalY(30);
    light.LookAt(0, 0, 0);
    light.Scale(3);
    light.SetMatrix(vekt::CPositionMatrix(CVector3(7, 8, 9), CVector3(1, 1, 1), vekt::kXYZ, CVector3(2, 2, 2)).e);
    ExpectMatrixNear(LocalMatrixOf(light), vekt::TranslationMatrix(CVector3(7, 8, 9)));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(VektSceneNode, LightsTakeNoPartInParenting) {
    CVektLight light;
    auto camera = MakeNode(1, 0, 0);
    EXPECT_FALSE(light.AttachToParent(camera.get()));
    EXPECT_FALSE(camera->AttachToParent(&light)) << "below a light nothing would be updated";
    EXPECT_EQ(camera->GetCoreNode()->GetParent(), nullptr);
    EXPECT_TRUE(light.DetachFromParent());
    camera->LookAt(light);
    EXPECT_TRUE(boxes.Boxes().empty());
}
