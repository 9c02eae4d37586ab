#include <gtest/gtest.h>

#include <cmath>

#include "IrrlichtFixture.h"

namespace {

using irrlicht_testing::IrrlichtTest;

constexpr float kTolerance = 1e-4f;

class IrrlichtSceneNodeTest : public IrrlichtTest {
protected:
    void SetUp() override {
        IrrlichtTest::SetUp();
        mesh = engine->LoadMesh("cube.x");
        ASSERT_NE(mesh, nullptr);
        parent = mesh->CreateModel(10, 0, 0);
        child = mesh->CreateModel(0, 0, 0);
    }

    static void ExpectWorld(mora::ISceneNode& node, float x, float y, float z) {
        EXPECT_NEAR(node.GetX(), x, kTolerance);
        EXPECT_NEAR(node.GetY(), y, kTolerance);
        EXPECT_NEAR(node.GetZ(), z, kTolerance);
    }

    static void ExpectLocal(mora::ISceneNode& node, float x, float y, float z) {
        EXPECT_NEAR(node.GetLocalX(), x, kTolerance);
        EXPECT_NEAR(node.GetLocalY(), y, kTolerance);
        EXPECT_NEAR(node.GetLocalZ(), z, kTolerance);
    }

    // The node's own +Z axis, from its local matrix.
    static void ExpectForward(mora::ISceneNode& node, float x, float y, float z) {
        float m[16];
        node.GetMatrix(m);
        EXPECT_NEAR(m[8], x, kTolerance);
        EXPECT_NEAR(m[9], y, kTolerance);
        EXPECT_NEAR(m[10], z, kTolerance);
    }

    mora::IMesh* mesh = nullptr;
    mora::IModel* parent = nullptr;
    mora::IModel* child = nullptr;
};

TEST_F(IrrlichtSceneNodeTest, MovesAlongParentAndOwnAxes) {
    child->SetPosition(1, 2, 3);
    child->Move(1, 1, 1);
    child->MoveX(-2);
    child->MoveY(1);
    child->MoveZ(0.5f);
    ExpectWorld(*child, 0, 4, 4.5f);

    child->SetPosition(0, 0, 0);
    child->RotateY(90);  // +Z now points along +X
    child->MoveLocalZ(2);
    ExpectWorld(*child, 2, 0, 0);
    child->MoveLocalX(1);  // +X now points along -Z
    ExpectWorld(*child, 2, 0, -1);

    // Scale does not stretch a local move.
    child->Scale(3);
    child->MoveLocal(0, 1, 0);
    ExpectWorld(*child, 2, 1, -1);
}

TEST_F(IrrlichtSceneNodeTest, RotationsWrapIntoOneTurnAndResetKeepsPositionAndScale) {
    child->SetPosition(4, 5, 6);
    child->ScaleX(2);
    child->RotateY(-90);  // 270: +Z points along -X
    ExpectForward(*child, -1, 0, 0);
    child->RotateY(450);  // 270 + 450 = 720, wrapped to 0
    ExpectForward(*child, 0, 0, 1);

    child->RotateX(30);
    child->ResetRotation();
    float m[16];
    child->GetMatrix(m);
    EXPECT_NEAR(m[0], 2, kTolerance);  // scale kept
    EXPECT_NEAR(m[10], 1, kTolerance);
    EXPECT_NEAR(m[12], 4, kTolerance);  // position kept
    EXPECT_NEAR(m[13], 5, kTolerance);
    EXPECT_NEAR(m[14], 6, kTolerance);

    child->ResetScale();
    child->Scale(2);
    child->ScaleY(3);
    child->ScaleZ(0.5f);
    child->GetMatrix(m);
    EXPECT_NEAR(m[0], 2, kTolerance);
    EXPECT_NEAR(m[5], 6, kTolerance);
    EXPECT_NEAR(m[10], 1, kTolerance);
}

TEST_F(IrrlichtSceneNodeTest, LookAtTurnsPlusZTowardsTheTarget) {
    child->SetPosition(1, 0, 1);
    child->LookAt(11, 0, 1);
    ExpectForward(*child, 1, 0, 0);
    child->LookAt(1, 0, -5);
    ExpectForward(*child, 0, 0, -1);
    // Towards another node: the parent at (10, 0, 0).
    child->LookAt(*parent);
    const float inverseLength = 1.0f / std::sqrt(82.0f);
    ExpectForward(*child, 9 * inverseLength, 0, -1 * inverseLength);
    // Looking at its own position leaves the node as it was.
    child->LookAt(1, 0, 1);
    ExpectForward(*child, 9 * inverseLength, 0, -1 * inverseLength);
}

TEST_F(IrrlichtSceneNodeTest, MatrixUsesColumnsWithPositionInElementsTwelveToFourteen) {
    child->SetPosition(7, 8, 9);
    child->RotateY(90);
    float m[16];
    child->GetMatrix(m);
    EXPECT_NEAR(m[12], 7, kTolerance);
    EXPECT_NEAR(m[13], 8, kTolerance);
    EXPECT_NEAR(m[14], 9, kTolerance);
    EXPECT_NEAR(m[15], 1, kTolerance);

    parent->SetMatrix(m);
    ExpectWorld(*parent, 7, 8, 9);
    ExpectForward(*parent, 1, 0, 0);
}

TEST_F(IrrlichtSceneNodeTest, ChildFollowsItsParentAndWorldSettersGoThroughIt) {
    ASSERT_TRUE(child->AttachToParent(parent));
    ExpectWorld(*child, 10, 0, 0);
    ExpectLocal(*child, 0, 0, 0);

    child->SetX(5);
    ExpectLocal(*child, -5, 0, 0);
    ExpectWorld(*child, 5, 0, 0);

    // Moving the parent carries the child, and the world position is current at once.
    parent->MoveY(3);
    ExpectWorld(*child, 5, 3, 0);

    // Under a turned parent, local coordinates follow the parent's axes.
    parent->SetPosition(10, 0, 0);
    parent->RotateY(90);
    child->SetLocalPosition(0, 0, 2);
    ExpectWorld(*child, 12, 0, 0);
    child->SetPosition(10, 0, -3);
    ExpectLocal(*child, 3, 0, 0);
    ExpectWorld(*child, 10, 0, -3);

    // A child looking at a world point faces it in world space.
    child->LookAt(10, 0, -10);
    child->MoveLocalZ(1);
    ExpectWorld(*child, 10, 0, -4);

    ASSERT_TRUE(child->DetachFromParent());
    ExpectWorld(*child, 4, 0, 0);  // its local position, now relative to the world
}

TEST_F(IrrlichtSceneNodeTest, ParentingRefusesLoopsAndForeignNodes) {
    ASSERT_TRUE(child->AttachToParent(parent));
    EXPECT_FALSE(parent->AttachToParent(child));
    EXPECT_FALSE(child->AttachToParent(child));
    EXPECT_FALSE(child->AttachToParent(nullptr));

    // A camera rides on a model; removing the model leaves the camera in the scene.
    mora::ICamera* camera = engine->CreateCamera(mora::kManual, 0, 1, 0);
    ASSERT_TRUE(camera->AttachToParent(child));
    ExpectWorld(*camera, 10, 1, 0);
    mesh->RemoveModel(child);
    mesh->RemoveModel(parent);
    EXPECT_NEAR(camera->GetY(), 1, kTolerance);
    engine->DrawScene(camera);
}

}  // namespace
