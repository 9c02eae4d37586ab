#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "FakeEngine.h"
#include "Mora-Engine/MoraTypes.h"
#include "game/CGameRandom.h"
#include "game/GameRules.h"

namespace game {
namespace {

constexpr int kW = 'W';
constexpr int kA = 'A';
constexpr int kS = 'S';
constexpr int kD = 'D';

struct RulesTest : ::testing::Test {
    fake::CFakeMesh sphereMesh{"spheremesh.x"};
    fake::CFakeMesh cubeMesh{"minicube.x"};
    CGameRandom random{5};

    SSphere MakeSphere(float x, float y, float z, float radius = 10.0f) {
        SSphere sphere;
        sphere.model = sphereMesh.CreateModel(x, y, z);
        sphere.direction.Set(0.0f, 0.0f, 1.0f);
        sphere.radius = radius;
        return sphere;
    }

    // A field of `count` cubes, all parked far from the origin until a test places them.
    CCubeField MakeField(int count) {
        SCubeFieldParams params;
        params.maximumCount = count;
        CCubeField field(&cubeMesh, params, random);
        field.Update();
        for (int i = 0; i < count; ++i) {
            Place(field, i, -95.0f, 4.0f, -95.0f + 8.0f * static_cast<float>(i));
        }
        return field;
    }

    static void Place(CCubeField& field, int index, float x, float y, float z) {
        field.GetCube(index).model->SetPosition(x, y, z);
    }

    static fake::CFakeModel& Fake(const SSphere& sphere) { return dynamic_cast<fake::CFakeModel&>(*sphere.model); }

    // An engine whose current frame holds the given keys.
    static void HoldKeys(fake::CFakeEngine& engine, std::set<int> keys) {
        engine.StartWindowed(1280, 720);
        fake::SFrame frame;
        frame.held = std::move(keys);
        engine.AddFrame(frame);
        engine.IsRunning();
    }
};

struct TouchCase {
    float sphereX, sphereY, sphereZ;
    float cubeX, cubeY, cubeZ;
    bool touches;
};

// The box reaches 2 units out; a sphere 4 units above the cube's top reaches sqrt(84) sideways.
TEST_F(RulesTest, SphereTouchesCube) {
    const TouchCase cases[] = {
        {11.9f, 4.0f, 0.0f, 0.0f, 4.0f, 0.0f, true},      {12.1f, 4.0f, 0.0f, 0.0f, 4.0f, 0.0f, false},
        {0.0f, 4.0f, -11.9f, 0.0f, 4.0f, 0.0f, true},     {0.0f, 4.0f, -12.1f, 0.0f, 4.0f, 0.0f, false},
        {11.16f, 10.0f, 0.0f, 0.0f, 4.0f, 0.0f, true},    {11.17f, 10.0f, 0.0f, 0.0f, 4.0f, 0.0f, false},
        {50.0f, 10.0f, 50.0f, 38.84f, 4.0f, 50.0f, true}, {50.0f, 10.0f, 50.0f, 38.83f, 4.0f, 50.0f, false},
        {0.0f, 10.0f, 0.0f, 0.0f, 4.0f, 0.0f, true},      {9.2f, 4.0f, 9.2f, 0.0f, 4.0f, 0.0f, false},
    };
    for (const TouchCase& c : cases) {
        fake::CFakeModel sphere(nullptr, c.sphereX, c.sphereY, c.sphereZ);
        fake::CFakeModel cube(nullptr, c.cubeX, c.cubeY, c.cubeZ);
        EXPECT_EQ(SphereTouchesCube(sphere, 10.0f, cube, kCubeWidth), c.touches)
            << "sphere (" << c.sphereX << ", " << c.sphereY << ", " << c.sphereZ << ") cube (" << c.cubeX << ", "
            << c.cubeY << ", " << c.cubeZ << ")";
    }
}

TEST_F(RulesTest, BoxHeightAndDepthDefaultToTheWidth) {
    fake::CFakeModel sphere(nullptr, 0.0f, 14.0f, 0.0f);
    fake::CFakeModel box(nullptr, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(SphereTouchesCube(sphere, 10.0f, box, 4.0f));
    EXPECT_TRUE(SphereTouchesCube(sphere, 10.0f, box, 4.0f, 10.0f));
    EXPECT_FALSE(SphereTouchesCube(sphere, 10.0f, box, 4.0f, -1.0f, 10.0f));
}

struct ControlCase {
    std::set<int> keys;
    float radius;
    float movedZ;
};

// W rolls forward and S backward, S winning when both are held; a bigger sphere is slower.
TEST_F(RulesTest, PlayerRollsAsTheKeysSay) {
    const ControlCase cases[] = {
        {{}, 10.0f, 0.0f},   {{kW}, 10.0f, 5.0f},      {{kS}, 10.0f, -5.0f},
        {{kW, kS}, 10.0f, -5.0f}, {{kW}, 20.0f, 2.5f},
    };
    for (const ControlCase& c : cases) {
        fake::CFakeEngine engine;
        HoldKeys(engine, c.keys);
        CCubeField field = MakeField(1);
        SSphere player = MakeSphere(0.0f, 10.0f, 0.0f, c.radius);
        PlayerTurn(player, engine, field, 0.1f);
        EXPECT_FLOAT_EQ(player.model->GetZ(), c.movedZ) << c.keys.size() << " keys, radius " << c.radius;
        EXPECT_EQ(player.model->GetX(), 0.0f);
        EXPECT_EQ(player.model->GetY(), 10.0f);
    }
}

// The model turns in degrees and the direction in radians; they must keep pointing the same way.
TEST_F(RulesTest, TurningKeepsModelAndDirectionTogether) {
    struct Turn {
        std::set<int> keys;
        int frames;
    };
    SSphere player = MakeSphere(0.0f, 10.0f, 0.0f);
    CCubeField field = MakeField(1);
    float degrees = 0.0f;
    for (const Turn& turn : {Turn{{kD}, 9}, Turn{{kA}, 3}, Turn{{kA, kW}, 20}, Turn{{kD, kS}, 4}}) {
        for (int frame = 0; frame < turn.frames; ++frame) {
            fake::CFakeEngine engine;
            HoldKeys(engine, turn.keys);
            PlayerTurn(player, engine, field, 0.05f);
            degrees += (turn.keys.count(kD) != 0 ? 250.0f : -250.0f) * 0.05f;
        }
        const auto forward = Fake(player).Forward();
        const SGameVector heading = player.direction.Normalised();
        EXPECT_NEAR(forward[0], heading.x, 1e-4f);
        EXPECT_NEAR(forward[2], heading.z, 1e-4f);
        EXPECT_NEAR(forward[0], std::sin(degrees * kPi / 180.0f), 1e-4f);
    }
}

TEST_F(RulesTest, PlayerWearsTheRegularSkinOutsideHyperMode) {
    fake::CFakeEngine engine;
    HoldKeys(engine, {});
    SSphere player = MakeSphere(0.0f, 10.0f, 0.0f);
    CCubeField field = MakeField(2);
    PlayerTurn(player, engine, field, 0.02f);
    EXPECT_EQ(Fake(player).CurrentSkin(), "regularsphere.jpg");
}

struct BoundCase {
    float x, z;
    bool staysAlive;
};

TEST_F(RulesTest, LeavingTheArenaKillsAndSinksEveryFrame) {
    const BoundCase cases[] = {{100.0f, 0.0f, true},   {-100.0f, 100.0f, true}, {100.5f, 0.0f, false},
                               {-100.5f, 0.0f, false}, {0.0f, 100.5f, false},  {0.0f, -101.0f, false}};
    for (const BoundCase& c : cases) {
        SSphere sphere = MakeSphere(c.x, 10.0f, c.z);
        KeepInBounds(sphere, kArenaBound);
        EXPECT_EQ(sphere.alive, c.staysAlive) << c.x << ", " << c.z;
        EXPECT_EQ(sphere.model->GetY(), c.staysAlive ? 10.0f : -990.0f);
        EXPECT_EQ(sphere.snapshot.x, c.x);
        KeepInBounds(sphere, kArenaBound);
        EXPECT_EQ(sphere.model->GetY(), c.staysAlive ? 10.0f : -1990.0f);
    }
}

// Eating scores 10, moves the cube clear of both spheres, and grows the player by 1 + 0.5 / score.
TEST_F(RulesTest, PlayerEatsGrowsAndTheCubeGoesElsewhere) {
    SSphere player = MakeSphere(0.0f, 10.0f, 0.0f);
    SSphere enemy = MakeSphere(80.0f, 10.0f, 80.0f);
    CCubeField field = MakeField(3);
    int score = 0;
    Place(field, 1, 5.0f, 4.0f, 0.0f);
    EatCubes(player, score, kGrowByScore, field, player, enemy);
    EXPECT_EQ(score, 10);
    EXPECT_FLOAT_EQ(Fake(player).GetScale(), 1.05f);
    EXPECT_FLOAT_EQ(player.radius, 10.5f);
    EXPECT_FALSE(SphereTouchesCube(player, field.GetCube(1)));
    EXPECT_FALSE(SphereTouchesCube(enemy, field.GetCube(1)));
    EXPECT_EQ(field.GetCount(), 3);

    Place(field, 2, 0.0f, 4.0f, -5.0f);
    EatCubes(player, score, kGrowByScore, field, player, enemy);
    EXPECT_EQ(score, 20);
    EXPECT_EQ(Fake(player).Calls().back(), "Scale 1.025");
    EXPECT_FLOAT_EQ(player.radius, 10.5f * 1.025f);
}

TEST_F(RulesTest, EnemyRadiusGrowsByHalfAUnitPerCube) {
    SSphere player = MakeSphere(-80.0f, 10.0f, -80.0f);
    SSphere enemy = MakeSphere(0.0f, 10.0f, 0.0f);
    CCubeField field = MakeField(1);
    int score = 0;
    for (float radius : {10.5f, 11.0f, 11.5f, 12.0f}) {
        Place(field, 0, 0.0f, 4.0f, 2.0f);
        EatCubes(enemy, score, kGrowByRadius, field, player, enemy);
        EXPECT_FLOAT_EQ(enemy.radius, radius);
    }
    EXPECT_EQ(score, 40);
}

TEST_F(RulesTest, EatingTheHyperCubeStartsHyperModeAndItStaysTheHyperCube) {
    SSphere player = MakeSphere(0.0f, 10.0f, 0.0f);
    SSphere enemy = MakeSphere(80.0f, 10.0f, 80.0f);
    CCubeField field = MakeField(2);
    field.GetCube(0).kind = kHyperCube;
    int score = 0;
    Place(field, 0, 3.0f, 4.0f, 3.0f);
    EatCubes(player, score, kGrowByScore, field, player, enemy);
    EXPECT_TRUE(player.hyper);
    EXPECT_EQ(player.hyperTimeLeft, 5.0f);
    EXPECT_EQ(field.GetCube(0).kind, kHyperCube);
    EXPECT_EQ(field.GetCube(1).kind, kNormalCube);

    player.hyperTimeLeft = 1.5f;  // eaten again: back to the full time
    Place(field, 0, 3.0f, 4.0f, 3.0f);
    EatCubes(player, score, kGrowByScore, field, player, enemy);
    EXPECT_EQ(player.hyperTimeLeft, 5.0f);
}

// Within 50 units a cube creeps 0.05 towards the sphere per field update; farther away it stands.
TEST_F(RulesTest, HyperModePullsNearCubesOnly) {
    SSphere sphere = MakeSphere(0.0f, 10.0f, 0.0f);
    sphere.hyper = true;
    sphere.hyperTimeLeft = 5.0f;
    CCubeField field = MakeField(2);
    Place(field, 0, 30.0f, 4.0f, 0.0f);
    Place(field, 1, 0.0f, 4.0f, 60.0f);
    HyperStep(sphere, field, 0.02f, "regularsphere.jpg");
    EXPECT_EQ(Fake(sphere).CurrentSkin(), "hypersphere.jpg");
    EXPECT_FLOAT_EQ(sphere.hyperTimeLeft, 4.98f);

    const auto distanceToSphere = [&](int index) {
        const SCube& cube = field.GetCube(index);
        const SGameVector at{cube.model->GetX(), cube.model->GetY(), cube.model->GetZ(), 0.0f};
        return Distance(at, SGameVector{0.0f, 10.0f, 0.0f, 0.0f});
    };
    const float nearBefore = distanceToSphere(0);
    const float farBefore = distanceToSphere(1);
    field.Update();
    EXPECT_NEAR(nearBefore - distanceToSphere(0), 0.05f, 1e-4f);
    EXPECT_EQ(distanceToSphere(1), farBefore);
    EXPECT_FLOAT_EQ(field.GetCube(0).velocity.w, -0.05f);
}

TEST_F(RulesTest, HyperModeEndsWhenTheTimeFallsBelowZeroAndEveryCubeStops) {
    SSphere sphere = MakeSphere(0.0f, 10.0f, 0.0f);
    sphere.hyper = true;
    sphere.hyperTimeLeft = kHyperDuration;
    CCubeField field = MakeField(2);
    Place(field, 0, 20.0f, 4.0f, 0.0f);
    for (int second = 1; second <= 5; ++second) {
        HyperStep(sphere, field, 1.0f, "enemysphere.jpg");
        EXPECT_TRUE(sphere.hyper) << "after " << second << " s";
    }
    EXPECT_GT(field.GetCube(0).velocity.w, -0.06f);
    EXPECT_NE(field.GetCube(0).velocity.x, 0.0f);
    HyperStep(sphere, field, 1.0f, "enemysphere.jpg");
    EXPECT_FALSE(sphere.hyper);
    for (int i = 0; i < field.GetCount(); ++i) {
        EXPECT_EQ(field.GetCube(i).velocity.x, 0.0f);
        EXPECT_EQ(field.GetCube(i).velocity.y, 0.0f);
        EXPECT_EQ(field.GetCube(i).velocity.z, 0.0f);
        EXPECT_EQ(field.GetCube(i).velocity.w, 0.0f);
    }
    HyperStep(sphere, field, 1.0f, "enemysphere.jpg");
    EXPECT_EQ(Fake(sphere).CurrentSkin(), "enemysphere.jpg");
}

struct ContactCase {
    int playerScore, enemyScore;
    float enemyX;
    enum { kNothing, kBounce, kEnemySwallowed, kPlayerSwallowed } outcome;
};

// Ahead by more than 40 swallows; otherwise touching spheres are pushed apart by the whole overlap.
TEST_F(RulesTest, SphereContact) {
    const ContactCase cases[] = {
        {60, 20, 15.0f, ContactCase::kBounce},         {20, 60, 15.0f, ContactCase::kBounce},
        {70, 20, 15.0f, ContactCase::kEnemySwallowed}, {61, 20, 15.0f, ContactCase::kEnemySwallowed},
        {20, 70, 15.0f, ContactCase::kPlayerSwallowed}, {70, 20, 20.0f, ContactCase::kNothing},
        {0, 0, 19.0f, ContactCase::kBounce},
    };
    for (const ContactCase& c : cases) {
        SSphere player = MakeSphere(0.0f, 10.0f, 0.0f);
        SSphere enemy = MakeSphere(c.enemyX, 10.0f, 0.0f);
        TakeSnapshot(player);
        TakeSnapshot(enemy);
        ResolveContact(player, c.playerScore, enemy, c.enemyScore);
        const std::string what = std::to_string(c.playerScore) + " vs " + std::to_string(c.enemyScore);
        const float overlap = 20.0f - c.enemyX;
        const bool bounced = c.outcome == ContactCase::kBounce;
        EXPECT_FLOAT_EQ(player.model->GetX(), bounced ? -overlap : 0.0f) << what;
        EXPECT_FLOAT_EQ(enemy.model->GetX(), bounced ? c.enemyX + overlap : c.enemyX) << what;
        EXPECT_EQ(enemy.alive, c.outcome != ContactCase::kEnemySwallowed) << what;
        EXPECT_EQ(enemy.model->GetY(), c.outcome == ContactCase::kEnemySwallowed ? -90.0f : 10.0f) << what;
        EXPECT_EQ(player.alive, c.outcome != ContactCase::kPlayerSwallowed) << what;
        EXPECT_EQ(player.model->GetY(), c.outcome == ContactCase::kPlayerSwallowed ? -90.0f : 10.0f) << what;
    }
}

// The enemy turns on the spot towards the cube until it faces it within the threshold, then rolls.
TEST_F(RulesTest, EnemyTurnsOnTheSpotThenRolls) {
    for (float side : {1.0f, -1.0f}) {
        SSphere enemy = MakeSphere(0.0f, 10.0f, 0.0f);
        CCubeField field = MakeField(1);
        Place(field, 0, 40.0f * side, 4.0f, 0.0f);
        int turns = 0;
        for (; turns < 100; ++turns) {
            EnemyTurn(enemy, field, 0.01f);
            if (enemy.motion == kForward) {
                break;
            }
            EXPECT_EQ(enemy.model->GetX(), 0.0f);
            EXPECT_EQ(enemy.model->GetZ(), 0.0f);
            const std::string& lastTurn = Fake(enemy).Calls().back();
            EXPECT_EQ(lastTurn, side > 0 ? "RotateY 2.5" : "RotateY -2.5");
        }
        EXPECT_GT(turns, 30);
        ASSERT_LT(turns, 100);
        const SGameVector heading = enemy.direction.Normalised();
        EXPECT_GT(heading.x * side, 0.999f);
        EXPECT_NEAR(Fake(enemy).Forward()[0], heading.x, 1e-4f);
        EXPECT_NEAR(enemy.model->GetX(), 0.5f * heading.x, 1e-5f);
        EXPECT_EQ(Fake(enemy).CurrentSkin(), "enemysphere.jpg");
    }
}

// Two quick frames on a coarse timer give a frame time of 0: nothing moves or turns in it, and
// the next frame moves and turns as if it had not happened.
TEST_F(RulesTest, AFrameOfNoTimeKeepsTheHeading) {
    SSphere player = MakeSphere(0.0f, 10.0f, 0.0f);
    CCubeField field = MakeField(1);
    for (float dt : {0.1f, 0.0f, 0.1f}) {
        fake::CFakeEngine engine;
        HoldKeys(engine, {kW});
        PlayerTurn(player, engine, field, dt);
    }
    EXPECT_FLOAT_EQ(player.model->GetZ(), 10.0f);
    fake::CFakeEngine engine;
    HoldKeys(engine, {kD, kW});
    PlayerTurn(player, engine, field, 0.1f);
    EXPECT_GT(player.model->GetX(), 0.0f);
    EXPECT_NEAR(player.direction.Normalised().x, std::sin(25.0f * kPi / 180.0f), 1e-5f);

    SSphere enemy = MakeSphere(0.0f, 10.0f, 0.0f);
    Place(field, 0, 0.0f, 4.0f, 40.0f);  // straight ahead: the enemy rolls at once
    EnemyTurn(enemy, field, 0.0f);
    EnemyTurn(enemy, field, 0.1f);
    EXPECT_EQ(enemy.motion, kForward);
    EXPECT_FLOAT_EQ(enemy.model->GetZ(), 5.0f);
    Place(field, 0, 40.0f, 4.0f, 5.0f);  // now to its right: it turns towards the cube
    EnemyTurn(enemy, field, 0.0f);
    EnemyTurn(enemy, field, 0.01f);
    EXPECT_EQ(Fake(enemy).Calls().back(), "RotateY 2.5");
    EXPECT_GT(enemy.direction.Normalised().x, 0.0f);
}

struct TargetCase {
    float secondCubeX;
    bool turnsTowardsSecond;
};

// Cube 0 is measured in the ground plane, the others from the enemy's centre 10 units up: a cube a
// little nearer than cube 0 does not win.
TEST_F(RulesTest, EnemyTargetsTheNearestCubeMeasuredWithItsHeight) {
    const TargetCase cases[] = {{-18.0f, false}, {-15.0f, true}, {-19.9f, false}, {-5.0f, true}};
    for (const TargetCase& c : cases) {
        SSphere enemy = MakeSphere(0.0f, 10.0f, 0.0f);
        CCubeField field = MakeField(2);
        Place(field, 0, 20.0f, 4.0f, 0.0f);
        Place(field, 1, c.secondCubeX, 4.0f, 0.0f);
        EnemyTurn(enemy, field, 0.01f);
        EXPECT_EQ(Fake(enemy).Calls().back(), c.turnsTowardsSecond ? "RotateY -2.5" : "RotateY 2.5")
            << c.secondCubeX;
    }
}

// A sphere that covers the whole placement area: the respawn gives up instead of hanging.
TEST_F(RulesTest, RespawnGivesUpWhenNoPlaceIsClear) {
    SSphere giant = MakeSphere(0.0f, 10.0f, 0.0f, 500.0f);
    SSphere enemy = MakeSphere(80.0f, 10.0f, 80.0f);
    CCubeField field = MakeField(1);
    RespawnUntilClear(field, 0, giant, enemy);
    EXPECT_TRUE(SphereTouchesCube(giant, field.GetCube(0)));
}

}  // namespace
}  // namespace game
