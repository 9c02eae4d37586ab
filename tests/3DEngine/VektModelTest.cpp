// Front-end models and model nodes on instances of meshes imported on a real Direct3D device, and
// pictures of models moved through the front end's scene-node operations.

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "3DEngine/VektCamera.h"
#include "3DEngine/VektModel.h"
#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "LegacyFlag.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/Win32/Testing.h"
#include "SceneDXFixture.h"

using mora::CVektCamera;
using mora::CVektModel;
using mora::ISceneNode;
using test_device::ColourNear;
using testing_support::ExpectMatrixNear;
using testing_support::LegacyFlag;
using testing_support::ExpectVector;
using namespace test_scene;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// limbs.x: the root 5 along Z, Arm at x = 1 below it, Hand 2 above Arm, Leg 1 below the root.
enum ELimb : int { kRoot, kArm, kHand, kLeg, kLimbs };

// Reads a node's position in world coordinates, while LocalOf reads it relative to its parent; the
// tests compare the two to check how node operations combine through parents.
CVector3 WorldOf(ISceneNode& node) { return CVector3(node.GetX(), node.GetY(), node.GetZ()); }
CVector3 LocalOf(ISceneNode& node) { return CVector3(node.GetLocalX(), node.GetLocalY(), node.GetLocalZ()); }

// Builds front-end models and cameras directly on the fixture's core scene, with no engine between
// them, and owns them itself so that each test can draw and inspect frames through them.
class VektModelTest : public SceneDXTest {
protected:
    // The front-end objects are destroyed first: destroying a model removes its instance from the
    // scene (see DestroyingAModelRemovesItsInstance), so this happens before the base fixture's
    // own teardown.
    void TearDown() override {
        models.clear();
        cameras.clear();
        SceneDXTest::TearDown();
    }

    // As a front-end mesh makes a model: an instance at (x, y, z), unturned and unscaled.
    CVektModel& Model(CMesh* mesh, float x = 0, float y = 0, float z = 0) {
        // The instance has zero rotation in ZXY order and unit scale, so any turn or scale a test
        // sees comes from the node operations it makes afterwards.
        IInstance* instance = scene->CreateInstance(mesh, CVector3(x, y, z), CVector3(0, 0, 0), kZXY, CVector3(1, 1, 1));
        // No front-end mesh is passed, which is why GetMesh returns null for these models. Each
        // model is held by unique_ptr, so the returned reference stays valid when the vector later
        // grows.
        models.push_back(std::make_unique<CVektModel>(nullptr, scene.get(), renderer, instance));
        return *models.back();
    }

    // As the engine makes a camera: 60 degrees across the shorter side of the back buffer.
    CVektCamera& Camera(float x, float y, float z) {
        // Near plane 0.1, far plane 10000, aspect taken from the back buffer's width over height,
        // and a field of view of kPi / 3 radians.
        ICamera* core = scene->CreateCamera(CVector3(x, y, z), CVector3(0, 0, 0), kZXY, 0.1f, 10000.0f,
                                            float(kWidth) / float(kHeight), kPi / 3, 0.0f, false);
        cameras.push_back(std::make_unique<CVektCamera>(mora::kManual, scene.get(), core));
        return *cameras.back();
    }

    // One frame as DrawScene makes it: the scene update, then the buckets seen through the camera.
    std::vector<std::uint32_t> Frame(CVektCamera& camera) {
        // The scene update runs first, so any position or turn changed through the nodes since the
        // last frame is applied before the camera's matrices are read.
        scene->Update();
        // The view and projection are kept so that Shown can project world points exactly as this
        // frame did.
        view_ = camera.GetCoreCamera()->GetViewMatrix();
        projection_ = camera.GetCoreCamera()->GetProjectionMatrix();
        return DrawFrame(camera.GetCoreCamera()->AbsMatrix(), projection_);
    }

    // The pixel where the last frame's camera shows a world point.
    std::uint32_t Shown(const std::vector<std::uint32_t>& picture, const CVector3& world) const {
        // The point goes from world space through view and projection into clip space; dividing by
        // w gives the normalised device coordinates that PixelAt takes.
        const CVector4 clip = projection_ * (view_ * CVector4(world.x, world.y, world.z, 1.0f));
        return PixelAt(picture, clip.x / clip.w, clip.y / clip.w);
    }

    // Captures the message boxes that warnings would show, so tests can check the text of each
    // one, or that none appeared.
    win32_testing::MessageBoxCapture boxes;
    std::vector<std::unique_ptr<CVektCamera>> cameras;
    std::vector<std::unique_ptr<CVektModel>> models;

private:
    CMatrix4x4 view_;
    CMatrix4x4 projection_;
};

void ExpectWarning(win32_testing::MessageBoxCapture& boxes, const std::string& message, const char* file) {
    ASSERT_EQ(boxes.Boxes().size(), 1u) << message;
    const std::string& text = boxes.Boxes()[0].text;
    // rfind searching from position 0 can only match at the very start, so this checks that the
    // text begins with the message followed by the file's name.
    EXPECT_EQ(text.rfind(message + "\nIn " + file + " at line ", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("\nCall stack: ")) << text;
    // Clearing the capture lets the next call again insist on exactly one box, the one its own
    // operation raised.
    boxes.Clear();
}

}  // namespace

TEST_F(VektModelTest, AModelLandsWhereTheNodeOperationsPutIt) {
    CVektCamera& camera = Camera(0, 0, -10);
    CVektModel& arrow = Model(Load("arrow.x"));
    arrow.SetPosition(2, 1, 0);
    arrow.RotateZ(90);  // the tip turns from +X to +Y
    arrow.Scale(2);
    // The checks follow from the steps above: scaling by 2 doubles the tip's 0.8 offset to 1.6
    // above the centre at (2, 1), so y 2.6. An unscaled tip at y 1.8 now falls inside the red
    // body. An unturned tip would point along +X, at x 3.6.
    const std::vector<std::uint32_t> picture = Frame(camera);

    EXPECT_TRUE(ColourNear(Shown(picture, CVector3(2, 2.6f, 0)), kGreen)) << "the tip, 1.6 above the centre";
    EXPECT_TRUE(ColourNear(Shown(picture, CVector3(2, 0.6f, 0)), kRed)) << "the body";
    EXPECT_TRUE(ColourNear(Shown(picture, CVector3(2, 1.8f, 0)), kRed)) << "where an unscaled tip would be";
    EXPECT_TRUE(ColourNear(Shown(picture, CVector3(3.6f, 1, 0)), kBlack)) << "where an unturned tip would be";
    EXPECT_TRUE(ColourNear(Shown(picture, CVector3(0, 0, 0)), kBlack)) << "the origin, where it was made";
}

TEST_F(VektModelTest, AModelOnACameraStaysFixedOnScreenWhileTheCameraMoves) {
    CVektCamera& camera = Camera(0, 0, -10);
    CVektModel& arrow = Model(Load("arrow.x"));
    CVektModel& marker = Model(Load("marker.x"), 2, 1, 0);
    ASSERT_TRUE(arrow.AttachToParent(&camera));
    // The position is relative to the camera: 6 ahead of it, 1 to the left and 1 down, so the
    // arrow stays in view.
    arrow.SetLocalPosition(-1, -1, 6);
    arrow.RotateY(30);

    const std::vector<std::uint32_t> before = Frame(camera);
    camera.MoveX(-1.5f);
    camera.RotateY(10);
    camera.RotateLocalX(-5);
    camera.MoveLocalZ(2);
    const std::vector<std::uint32_t> after = Frame(camera);

    int arrowPixels = 0, markerMoved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Only the low 24 bits are compared, so any difference in alpha between the two frames is
        // ignored.
        const std::uint32_t was = before[i] & 0xFFFFFF, is = after[i] & 0xFFFFFF;
        const bool wasArrow = was == kRed || was == kGreen, isArrow = is == kRed || is == kGreen;
        EXPECT_EQ(wasArrow, isArrow) << "pixel " << i % kWidth << ", " << i / kWidth;
        arrowPixels += wasArrow;
        // This counts the pixels where blue appears in only one of the two frames, which shows
        // that the free marker moved on screen.
        markerMoved += (was == kBlue) != (is == kBlue);
    }
    EXPECT_GT(arrowPixels, 500);
    EXPECT_GT(markerMoved, 100) << "the camera moved past the free marker";
    EXPECT_TRUE(ColourNear(Shown(after, WorldOf(marker)), kBlue));
}

TEST_F(VektModelTest, NodesAreTheMeshsFrames) {
    CVektModel& model = Model(Load("limbs.x"));
    EXPECT_EQ(model.GetMesh(), nullptr) << "the front-end mesh it was given";
    ASSERT_EQ(model.GetNumNodes(), kLimbs);
    // Indexes outside 0 to kLimbs - 1 give null rather than a node.
    EXPECT_EQ(model.GetNode(-1), nullptr);
    EXPECT_EQ(model.GetNode(kLimbs), nullptr);
    for (int frame = 0; frame < kLimbs; ++frame) ASSERT_NE(model.GetNode(frame), nullptr);
    model.EnableLighting(true);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(VektModelTest, ModelNodesMoveTheirFramesThroughTheFramesAbove) {
    CVektModel& model = Model(Load("limbs.x"), 10, 0, 0);
    IInstance* instance = model.GetInstance();
    ISceneNode& arm = *model.GetNode(kArm);
    ISceneNode& hand = *model.GetNode(kHand);
    ISceneNode& leg = *model.GetNode(kLeg);
    // The instance was placed by position, so the root's own matrix (5 along Z) is not applied.
    ExpectVector(WorldOf(hand), CVector3(11, 2, 0));
    ExpectVector(LocalOf(hand), CVector3(0, 2, 0));

    // The arm is at world (11, 0, 0). Turning it 90 degrees about Z takes the hand's offset (0, 2,
    // 0) to (-2, 0, 0), which puts the hand at (9, 0, 0).
    arm.RotateZ(90);  // the hand swings to the arm's left
    ExpectVector(WorldOf(hand), CVector3(9, 0, 0));
    hand.SetPosition(9, 0, 4);
    // The world offset from the arm, (-2, 0, 4), turned back into the arm's frame, gives the local
    // position (0, 2, 4).
    ExpectVector(LocalOf(hand), CVector3(0, 2, 4));
    ExpectVector(WorldOf(hand), CVector3(9, 0, 4));
    // The arm's local X now points along world +Y, so this step raises the hand by 1. The model
    // then moves it 3 more, from y 0 to y 4.
    arm.MoveLocalX(1);
    model.MoveY(3);
    ExpectVector(WorldOf(hand), CVector3(9, 4, 4));
    // The leg sits 1 below the root at (10, 0, 0), and only the model's move of 3 reaches it: y =
    // -1 + 3 = 2.
    ExpectVector(WorldOf(leg), CVector3(10, 2, 0));  // a frame beside the one moved

    hand.LookAt(9, 10, 4);  // turn the hand's +Z up
    // The update must come before the absolute node matrix is read. Elements 8 to 10 hold the
    // hand's Z axis, which now points from (9, 4, 4) straight up towards (9, 10, 4).
    scene->Update();
    ExpectVector(CVector3(instance->AbsNodeMatrix(kHand).e[8], instance->AbsNodeMatrix(kHand).e[9],
                          instance->AbsNodeMatrix(kHand).e[10]),
                 CVector3(0, 1, 0));
    float matrix[16];
    leg.GetMatrix(matrix);
    // GetMatrix on a model node reports the frame's own matrix, relative to its parent frame, not
    // its world matrix.
    ExpectMatrixNear(CMatrix4x4(matrix, true), instance->NodeMatrix(kLeg));
}

TEST_F(VektModelTest, TheRootNodeMovesTheWholeModel) {
    CVektCamera& holder = Camera(0, 0, 0);
    CVektModel& model = Model(Load("limbs.x"), 1, 2, 3);
    ISceneNode& root = *model.GetNode(kRoot);
    // The root node's local position is the position the instance was placed at, so moving the
    // root moves the whole model.
    ExpectVector(LocalOf(root), CVector3(1, 2, 3));
    root.MoveX(4);
    ExpectVector(WorldOf(model), CVector3(5, 2, 3));
    ASSERT_TRUE(model.AttachToParent(&holder));
    holder.SetPosition(0, 10, 0);
    // The holder sits at y 10, so setting the root's world y to 0 gives the model a local y of
    // -10. The arm, 1 along X from the root, lands at (6, 0, 3).
    root.SetY(0);  // a world setter through the model's parent
    ExpectVector(LocalOf(model), CVector3(5, -10, 3));
    ExpectVector(WorldOf(*model.GetNode(kArm)), CVector3(6, 0, 3));
}

TEST_F(VektModelTest, ModelNodesKeepLegacyAnglesFromTheirFrame) {
    CVektModel& plain = Model(Load("limbs.x"));
    plain.GetInstance()->NodeMatrix(kArm).SetRotation(CVector3(0.3f, 0, 0), kXYZ);
    const LegacyFlag legacy(true);
    CVektModel& model = Model(Load("limbs.x"));
    model.GetInstance()->NodeMatrix(kArm).SetRotation(CVector3(0.3f, 0, 0), kXYZ);
    // Nodes read their angles when they are made: the second model's were read before the turn.
    auto* armNode = dynamic_cast<mora::CVektModelNode*>(model.GetNode(kArm));
    ExpectVector(armNode->GetLegacyAngles(), CVector3(0, 0, 0));
    auto fresh = std::make_unique<mora::CVektModelNode>(plain.GetInstance(), kArm);
    ExpectVector(fresh->GetLegacyAngles(), CVector3(0.3f, 0, 0));
    // 10 degrees converted to radians is added to the 0.3 read from the frame, and the frame's
    // matrix is rebuilt with its position (1, 0, 0) kept.
    fresh->RotateX(10);
    ExpectMatrixNear(plain.GetInstance()->NodeMatrix(kArm),
                     CPositionMatrix(CVector3(1, 0, 0), CVector3(0.3f + 10 * kPi / 180, 0, 0), kXYZ, CVector3(1, 1, 1)));
    fresh->RotateLocalZ(10);
    ExpectWarning(boxes, "Local rotations not supported for legacy Vekt device", "VektTransformNode.cpp");
}

TEST_F(VektModelTest, UnsupportedOperationsWarn) {
    CVektModel& model = Model(Load("limbs.x"));
    ISceneNode& arm = *model.GetNode(kArm);
    CVektCamera& camera = Camera(0, 0, 0);
    EXPECT_FALSE(arm.AttachToParent(&camera));
    ExpectWarning(boxes, "Parenting is not supported for model nodes", "VektModelNode.cpp");
    EXPECT_FALSE(arm.DetachFromParent());
    ExpectWarning(boxes, "Parenting is not supported for model nodes", "VektModelNode.cpp");
    EXPECT_FALSE(arm.EnableCollisions(&model, 1, 1, 1, 1));
    ExpectWarning(boxes, "Function EnableCollisions is not supported for model nodes", "VektModelNode.cpp");
    // A model on one of its own frames: the frame is no scene node of the core scene.
    EXPECT_FALSE(model.AttachToParent(&arm));
    ExpectWarning(boxes, "Parenting is not supported for model nodes", "VektSceneNode.cpp");
    EXPECT_EQ(model.GetInstance()->GetParent(), nullptr);
    EXPECT_FALSE(model.EnableCollisions(&model, 1, 1, 1, 1));
    ExpectWarning(boxes, "Function EnableCollisions not implemented yet for Vekt devices", "VektSceneNode.cpp");
    model.DoQuakeAnimation(3);
    ExpectWarning(boxes, "Function DoQuakeAnimation will not be implemented for Vekt devices", "VektModel.cpp");

    // Parenting works the other way round: the camera's core node becomes a child of the model's
    // instance.
    EXPECT_TRUE(camera.AttachToParent(&model)) << "a camera may ride a model";
    EXPECT_EQ(camera.GetCoreNode()->GetParent(), model.GetInstance());
}

TEST_F(VektModelTest, SetSkinChangesMaterialZeroWhateverTheLayer) {
    CVektCamera& camera = Camera(0, 0, -10);
    CMesh* skins = Load("skins.x");
    CVektModel& skinned = Model(skins, -1.1f, 0, 0);
    CVektModel& plain = Model(skins, 1.1f, 0, 0);
    // Layer 1 is passed, yet the check below finds material 0 changed to the green skin.
    skinned.SetSkin("skin-c.png", 1);
    skinned.SetSkin("missing.png", 0);  // cannot be loaded: the last skin stays
    const std::vector<std::uint32_t> picture = Frame(camera);
    // On each model, material 0 covers the point 0.8 left of the centre and 0.5 up, and material 1
    // covers the point 0.2 left and 0.7 down.
    EXPECT_TRUE(ColourNear(Shown(picture, CVector3(-1.1f - 0.8f, 0.5f, 0)), kGreen));
    EXPECT_TRUE(ColourNear(Shown(picture, CVector3(-1.1f - 0.2f, -0.7f, 0)), kBlue)) << "material 1 is not touched";
    EXPECT_TRUE(ColourNear(Shown(picture, CVector3(1.1f - 0.8f, 0.5f, 0)), kRed)) << "the other model";
    EXPECT_TRUE(ColourNear(Shown(picture, WorldOf(plain)), kBlack));
}

TEST_F(VektModelTest, DestroyingAModelRemovesItsInstance) {
    CMesh* limbs = Load("limbs.x");
    Model(limbs);
    Model(limbs);
    // Two models of one mesh make two scene nodes. Erasing the first unique_ptr destroys that
    // model, and only the second model's instance is left in the scene.
    ASSERT_EQ(scene->Nodes().size(), 2u);
    models.erase(models.begin());
    ASSERT_EQ(scene->Nodes().size(), 1u);
    EXPECT_EQ(scene->Nodes()[0].get(), dynamic_cast<CPositionNode*>(models[0]->GetInstance()));
}
