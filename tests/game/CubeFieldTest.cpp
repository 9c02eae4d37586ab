#include <gtest/gtest.h>

#include <stdexcept>

#include "FakeEngine.h"
#include "game/CCubeField.h"
#include "game/CGameRandom.h"

namespace game {
namespace {

constexpr unsigned kSeed = 77;

struct CubeFieldTest : ::testing::Test {
    fake::CFakeMesh mesh{"minicube.x"};
    CGameRandom random{kSeed};

    static SGameVector PositionOf(const SCube& cube) {
        return {cube.model->GetX(), cube.model->GetY(), cube.model->GetZ(), 0.0f};
    }
};

TEST_F(CubeFieldTest, FirstUpdateFillsTheGameFieldWithStandingCubesInTheRectangle) {
    CCubeField field(&mesh, SCubeFieldParams{}, random);
    field.Update();
    ASSERT_EQ(field.GetCount(), 12);
    EXPECT_EQ(mesh.ModelCount(), 12);
    for (int i = 0; i < field.GetCount(); ++i) {
        const SCube& cube = field.GetCube(i);
        EXPECT_GE(cube.model->GetX(), -96.0f);
        EXPECT_LE(cube.model->GetX(), 96.0f);
        EXPECT_GE(cube.model->GetZ(), -96.0f);
        EXPECT_LE(cube.model->GetZ(), 96.0f);
        EXPECT_EQ(cube.model->GetY(), 4.0f);
        EXPECT_EQ(cube.velocity.x, 0.0f);
        EXPECT_EQ(cube.kind, kNormalCube);
        EXPECT_EQ(cube.age, 0);
    }
    EXPECT_EQ(field.GetFrameCounter(), 1);
    field.Update();
    EXPECT_EQ(field.GetCount(), 12);
}

// The first cube has nobody to keep away from; with a spacing nothing can meet, the second takes
// the tenth candidate it draws.
TEST_F(CubeFieldTest, WithoutAGoodCandidateTheTenthIsUsed) {
    SCubeFieldParams params;
    params.maximumCount = 2;
    params.minimumSpacing = 1000.0f;
    CCubeField field(&mesh, params, random);
    field.Update();

    CGameRandom expected(kSeed);
    const float firstX = expected.RandFloat(-96.0f, 96.0f);
    const float firstZ = expected.RandFloat(-96.0f, 96.0f);
    expected.RandFloat(0.0f, 0.0f);  // speed
    float tenthX = 0.0f;
    float tenthZ = 0.0f;
    for (int attempt = 0; attempt < 10; ++attempt) {
        tenthX = expected.RandFloat(-96.0f, 96.0f);
        tenthZ = expected.RandFloat(-96.0f, 96.0f);
    }
    ASSERT_EQ(field.GetCount(), 2);
    EXPECT_EQ(field.GetCube(0).model->GetX(), firstX);
    EXPECT_EQ(field.GetCube(0).model->GetZ(), firstZ);
    EXPECT_EQ(field.GetCube(1).model->GetX(), tenthX);
    EXPECT_EQ(field.GetCube(1).model->GetZ(), tenthZ);
    EXPECT_EQ(field.GetCube(1).model->GetY(), 4.0f);
}

TEST_F(CubeFieldTest, RespawnMovesTheSameCubeAndKeepsItsKind) {
    SCubeFieldParams params;
    params.maximumAge = 0;
    CCubeField field(&mesh, params, random);
    field.Update();
    field.Update();
    SCube& cube = field.GetCube(0);
    cube.kind = kHyperCube;
    cube.age = 5;
    const SGameVector before = PositionOf(cube);
    field.Spawn(0);
    EXPECT_TRUE(field.WasRespawned());
    EXPECT_EQ(field.GetCount(), 12);
    EXPECT_EQ(field.GetCube(0).model, cube.model);
    EXPECT_EQ(field.GetCube(0).kind, kHyperCube);
    EXPECT_EQ(field.GetCube(0).age, 0);
    EXPECT_GT(Distance(before, PositionOf(field.GetCube(0))), 0.0f);
}

TEST_F(CubeFieldTest, CubesOlderThanTheMaximumAgeAreRespawned) {
    SCubeFieldParams params;
    params.maximumCount = 1;
    params.maximumAge = 3;
    CCubeField field(&mesh, params, random);
    field.Update();  // placed, age 0
    const SGameVector placed = PositionOf(field.GetCube(0));
    for (int update = 0; update < 3; ++update) {
        field.Update();
        EXPECT_EQ(Distance(placed, PositionOf(field.GetCube(0))), 0.0f);
    }
    EXPECT_EQ(field.GetCube(0).age, 3);
    field.Update();
    EXPECT_GT(Distance(placed, PositionOf(field.GetCube(0))), 0.0f);
    EXPECT_EQ(field.GetCube(0).age, 1);
}

// With an interval a cube is added every few updates, and a respawn since the last attempt skips
// one attempt.
TEST_F(CubeFieldTest, SpawnIntervalAndTheRespawnSkip) {
    SCubeFieldParams params;
    params.maximumCount = 3;
    params.spawnInterval = 3;
    CCubeField field(&mesh, params, random);
    std::vector<int> counts;
    for (int update = 0; update < 10; ++update) {
        if (update == 3) {
            field.Spawn(0);
        }
        field.Update();
        counts.push_back(field.GetCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 3}));
}

TEST_F(CubeFieldTest, CubesMoveByTheirVelocityOncePerUpdate) {
    SCubeFieldParams params;
    params.maximumCount = 1;
    params.minimumSpeed = 2.0f;
    params.maximumSpeed = 2.0f;
    CCubeField field(&mesh, params, random);
    field.Update();
    const float startX = field.GetCube(0).model->GetX() - 2.0f;  // it moved in its first update
    field.Update();
    field.Update();
    EXPECT_FLOAT_EQ(field.GetCube(0).model->GetX(), startX + 6.0f);
    EXPECT_FLOAT_EQ(field.GetCube(0).velocity.w, 2.0f);
}

TEST_F(CubeFieldTest, OtherPlacementModesPlaceNothing) {
    SCubeFieldParams params;
    params.placementMode = 1;
    CCubeField field(&mesh, params, random);
    field.Spawn(-1);
    EXPECT_TRUE(field.WasRespawned());
    field.Update();
    EXPECT_EQ(field.GetCount(), 0);
    EXPECT_EQ(mesh.ModelCount(), 0);
}

TEST_F(CubeFieldTest, MaximumCountMustFitTheSlots) {
    SCubeFieldParams params;
    params.maximumCount = CCubeField::kCapacity + 1;
    EXPECT_THROW(CCubeField(&mesh, params, random), std::invalid_argument);
    params.maximumCount = CCubeField::kCapacity;
    params.minimumSpacing = 0.0f;
    CCubeField full(&mesh, params, random);
    full.Update();
    EXPECT_EQ(full.GetCount(), CCubeField::kCapacity);
}

}  // namespace
}  // namespace game
