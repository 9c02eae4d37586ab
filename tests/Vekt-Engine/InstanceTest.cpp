// Instances of meshes imported on a real Direct3D device: node matrices, queuing in the render
// buckets, skins, and the scene manager's instance forms.

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

#include "AllocationCounter.h"
#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "SceneDXFixture.h"
#include "Vekt-Engine/CInstance.h"
#include "Vekt-Render/CRenderBucket.h"

using testing_support::CatchFatal;
using testing_support::ExpectMatrixNear;
using namespace test_scene;
using test_device::ColourNear;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// limbs.x: the root 5 along Z, Arm at x = 1 below it, Hand 2 above Arm, Leg 1 below the root.
enum ELimb : unsigned { kRoot, kArm, kHand, kLeg, kLimbs };

CInstance& Concrete(IInstance* instance) { return *dynamic_cast<CInstance*>(instance); }

CVector3 PositionOf(const CMatrix4x4& matrix) { return CVector3(matrix.e[12], matrix.e[13], matrix.e[14]); }

bool SamePrimitive(const SPrimitive& a, const SPrimitive& b) {
    return a.buckets == b.buckets && a.material == b.material &&
           std::memcmp(&a.bucketDesc, &b.bucketDesc, sizeof a.bucketDesc) == 0;
}

void ExpectUnchanged(const CInstance& instance, const std::vector<SPrimitive>& before) {
    ASSERT_EQ(instance.GetPrimitives().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(SamePrimitive(instance.GetPrimitives()[i], before[i])) << i;
}

class InstanceTest : public SceneDXTest {
protected:
    void SetUp() override {
        SceneDXTest::SetUp();
        limbs = Load("limbs.x");
        skins = Load("skins.x");
        ASSERT_NE(limbs, nullptr);
        ASSERT_NE(skins, nullptr);
    }

    // Half-size copies of skins.x on the left and right halves of the screen.
    IInstance* SkinsAt(float x) {
        return scene->CreateInstance(skins, CVector3(x, 0.0f, 0.5f), CVector3(0, 0, 0), kXYZ, CVector3(0.5f, 0.5f, 1));
    }

    CMesh* limbs = nullptr;
    CMesh* skins = nullptr;
};

}  // namespace

TEST_F(InstanceTest, TheThreeConstructorsPlaceTheRootDifferently) {
    ASSERT_EQ(limbs->GetNumNodes(), kLimbs);
    const CMatrix4x4 placed = TranslationMatrix(CVector3(0, 0, 20));
    IInstance* asModelled = scene->CreateInstance(limbs);
    IInstance* byMatrix = scene->CreateInstance(limbs, placed);
    IInstance* byParts = scene->CreateInstance(limbs, CVector3(1, 2, 3), CVector3(0, kPi / 2, 0), kXYZ, CVector3(2, 2, 2));
    scene->Update();

    for (unsigned node = 0; node < kLimbs; ++node) {
        ExpectMatrixNear(asModelled->NodeMatrix(node), limbs->GetNode(node).transform);
    }
    ExpectMatrixNear(asModelled->Matrix(), TranslationMatrix(CVector3(0, 0, 5)));
    testing_support::ExpectVector(PositionOf(asModelled->AbsNodeMatrix(kHand)), CVector3(1, 2, 5));
    // An explicit placement replaces the root's own matrix instead of adding to it.
    ExpectMatrixNear(byMatrix->Matrix(), placed);
    testing_support::ExpectVector(PositionOf(byMatrix->AbsNodeMatrix(kHand)), CVector3(1, 2, 20));
    ExpectMatrixNear(byParts->Matrix(), CPositionMatrix(CVector3(1, 2, 3), CVector3(0, kPi / 2, 0), kXYZ,
                                                        CVector3(2, 2, 2)));
    // Arm at x = 1 turned a quarter about Y and doubled: 2 along -Z.
    testing_support::ExpectVector(PositionOf(byParts->AbsNodeMatrix(kArm)), CVector3(1, 2, 1));
    for (IInstance* instance : {asModelled, byMatrix, byParts}) {
        ExpectMatrixNear(instance->AbsNodeMatrix(kRoot), instance->AbsMatrix());
        EXPECT_EQ(instance->GetMesh(), limbs);
    }
}

TEST_F(InstanceTest, NodeIndicesBeyondTheMeshAreRefused) {
    IInstance* instance = scene->CreateInstance(limbs);
    const IInstance& constant = *instance;
    EXPECT_FATAL(instance->NodeMatrix(kLimbs), "Invalid parameter");
    EXPECT_FATAL(constant.NodeMatrix(kLimbs), "Invalid parameter");
    EXPECT_FATAL(instance->AbsNodeMatrix(kLimbs), "Invalid parameter");
    EXPECT_FATAL(instance->AbsNodeMatrix(~0u), "Invalid parameter");
    const CFatalException failure = CatchFatal([&] { instance->AbsNodeMatrix(kLimbs); });
    EXPECT_EQ(failure.CallStack(), "vekt::CInstance::AbsNodeMatrix <- ");
}

TEST_F(InstanceTest, ANodeMatrixMovesItsSubtreeAndNothingElse) {
    IInstance* instance = scene->CreateInstance(limbs);
    scene->Update();
    CMatrix4x4 before[kLimbs];
    for (unsigned node = 0; node < kLimbs; ++node) before[node] = instance->AbsNodeMatrix(node);

    instance->NodeMatrix(kArm).RotateZ(kPi / 2);  // the hand swings from above the arm to its left
    instance->NodeMatrix(kArm).MoveY(1);
    scene->Update();
    ExpectMatrixNear(instance->AbsNodeMatrix(kRoot), before[kRoot]);
    ExpectMatrixNear(instance->AbsNodeMatrix(kLeg), before[kLeg]);
    testing_support::ExpectVector(PositionOf(instance->AbsNodeMatrix(kArm)), CVector3(1, 1, 5));
    testing_support::ExpectVector(PositionOf(instance->AbsNodeMatrix(kHand)), CVector3(-1, 1, 5));
}

TEST_F(InstanceTest, BadMeshesAreRefusedAndNothingIsAdded) {
    const CFatalException failure = CatchFatal([&] { scene->CreateInstance(nullptr); });
    EXPECT_EQ(failure.Message(), "Invalid parameter");
    EXPECT_EQ(failure.CallStack(), "vekt::CInstance::CInstance <- vekt::CSceneManager::CreateInstance <- ");
    EXPECT_FATAL(scene->CreateInstance(nullptr, kIdentityMatrix), "Invalid parameter");
    EXPECT_TRUE(scene->Nodes().empty());
}

TEST_F(InstanceTest, RenderQueuesEveryPrimitiveWithTheInstancesMatricesInUpdateOrder) {
    IInstance* first = SkinsAt(-0.5f);
    IInstance* second = SkinsAt(0.5f);
    IInstance* child = SkinsAt(0.0f);
    child->AttachToParent(second);  // created last, reached through second
    scene->Update();

    // Each instance queues its own copy of every primitive in that primitive's bucket, with the
    // address of its node matrices, in the order first, second, child.
    const std::vector<SPrimitive>& primitives = skins->GetPrimitives();
    ASSERT_EQ(primitives.size(), 4u);
    const IInstance* order[] = {first, second, child};
    for (std::size_t k = 0; k < primitives.size(); ++k) {
        ASSERT_EQ(primitives[k].buckets.size(), 1u);
        const CRenderBucket* bucket = primitives[k].buckets[0];
        ASSERT_EQ(bucket->GetNumQueued(), 3u) << "primitive " << k;
        for (std::size_t i = 0; i < 3; ++i) {
            const SRenderPrimitive& queued = bucket->GetQueued(i);
            const CInstance& owner = Concrete(const_cast<IInstance*>(order[i]));
            EXPECT_EQ(queued.record, &owner.GetPrimitives()[k].record) << "primitive " << k << ", entry " << i;
            const unsigned node = queued.record->nodeIndex;
            ExpectMatrixNear((*queued.matrices)[node], owner.AbsNodeMatrix(node));
        }
    }
    DrawFrame();
    for (const SPrimitive& primitive : primitives) EXPECT_EQ(primitive.buckets[0]->GetNumQueued(), 0u);
}

TEST_F(InstanceTest, ASkinChangesOneInstanceOnly) {
    IInstance* left = SkinsAt(-0.5f);
    IInstance* right = SkinsAt(0.5f);
    const std::vector<SPrimitive> original = Concrete(left).GetPrimitives();

    left->SetSkin("skin-c.png", 0);
    const std::vector<SPrimitive>& changed = Concrete(left).GetPrimitives();
    ITextureSurface* skin = nullptr;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (changed[i].material != 0) {
            EXPECT_TRUE(SamePrimitive(changed[i], original[i])) << "another material's primitive " << i;
            continue;
        }
        // Both primitives of the material share the one texture made, in a bucket that draws it.
        if (skin == nullptr) skin = changed[i].bucketDesc.textures[0];
        EXPECT_EQ(changed[i].bucketDesc.textures[0], skin);
        EXPECT_NE(skin, original[i].bucketDesc.textures[0]);
        ASSERT_EQ(changed[i].buckets.size(), 1u);
        EXPECT_NE(changed[i].buckets[0], original[i].buckets[0]);
        EXPECT_EQ(changed[i].buckets[0]->GetSpec().desc.textures[0], skin);
    }
    ASSERT_NE(skin, nullptr);
    ExpectUnchanged(Concrete(right), original);
    ExpectUnchanged(Concrete(right), skins->GetPrimitives());

    renderer->SortBuckets();
    const std::vector<std::uint32_t> picture = UpdateAndDraw();
    // Upper-left triangles are material 0: green on the left copy, still red on the right one;
    // the lower-right ones keep blue (Other) and white (Plain) on both.
    EXPECT_TRUE(ColourNear(PixelAt(picture, -0.85f, 0.3f), kGreen));
    EXPECT_TRUE(ColourNear(PixelAt(picture, -0.15f, 0.3f), kGreen));
    EXPECT_TRUE(ColourNear(PixelAt(picture, 0.15f, 0.3f), kRed));
    EXPECT_TRUE(ColourNear(PixelAt(picture, 0.85f, 0.3f), kRed));
    EXPECT_TRUE(ColourNear(PixelAt(picture, -0.6f, -0.3f), kBlue));
    EXPECT_TRUE(ColourNear(PixelAt(picture, 0.4f, -0.3f), kBlue));
    EXPECT_TRUE(ColourNear(PixelAt(picture, -0.1f, -0.3f), kWhite));
    EXPECT_TRUE(ColourNear(PixelAt(picture, 0.9f, -0.3f), kWhite));
}

TEST_F(InstanceTest, ASkinThatCannotBeUsedChangesNothing) {
    IInstance* instance = SkinsAt(-0.5f);
    instance->SetSkin("skin-d.png", 1);  // a skin in place before the failures
    const std::vector<SPrimitive> before = Concrete(instance).GetPrimitives();
    const std::size_t buckets = renderer->GetNumBuckets();
    instance->SetSkin("missing.png", 0);
    instance->SetSkin("skin-c.png", 2);   // Plain has no textured primitive
    instance->SetSkin("skin-c.png", 99);  // no primitive of that material at all
    ExpectUnchanged(Concrete(instance), before);
    EXPECT_EQ(renderer->GetNumBuckets(), buckets);

    renderer->SortBuckets();
    const std::vector<std::uint32_t> picture = UpdateAndDraw();
    EXPECT_TRUE(ColourNear(PixelAt(picture, -0.85f, 0.3f), kRed));
    EXPECT_TRUE(ColourNear(PixelAt(picture, -0.6f, -0.3f), kYellow));
    EXPECT_TRUE(ColourNear(PixelAt(picture, -0.1f, -0.3f), kWhite));
}

TEST_F(InstanceTest, RemovingAnInstanceLeavesTheOthersDrawing) {
    IInstance* gone = SkinsAt(-0.5f);
    IInstance* kept = SkinsAt(0.5f);
    gone->AttachToParent(kept);
    scene->RemoveInstance(gone);
    EXPECT_EQ(scene->Nodes().size(), 1u);
    EXPECT_FATAL(scene->RemoveInstance(gone), "Invalid parameter");
    EXPECT_FATAL(scene->RemoveInstance(nullptr), "Invalid parameter");
    const std::vector<std::uint32_t> picture = UpdateAndDraw();
    EXPECT_TRUE(ColourNear(PixelAt(picture, -0.85f, 0.3f), kBlack));
    EXPECT_TRUE(ColourNear(PixelAt(picture, 0.15f, 0.3f), kRed));
}

TEST_F(InstanceTest, SteadyFramesAllocateNothing) {
    std::vector<IInstance*> instances;
    for (int i = 0; i < 16; ++i) instances.push_back(SkinsAt(-0.5f + 0.01f * i));
    for (int i = 1; i < 16; i += 2) instances[i]->AttachToParent(instances[i - 1]);
    UpdateAndDraw();  // the buckets' queues grow to their size once
    const std::size_t before = allocation_counter::Allocations();
    for (int frame = 0; frame < 3; ++frame) {
        instances[0]->MoveX(0.01f);
        scene->Update();
        for (std::size_t b = 0; b < renderer->GetNumBuckets(); ++b) renderer->GetBucket(b)->DropQueue();
    }
    EXPECT_EQ(allocation_counter::Allocations(), before);
}
