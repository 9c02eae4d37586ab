#pragma once
// The rules the main loop drives: touching and eating cubes, growing, rolling and turning, the
// enemy's steering, hyper mode, sphere contact and the arena bound. Every position is read from and
// written to the engine's models; the spheres keep only snapshots.

#include <string>

#include "game/CCubeField.h"
#include "game/SSphere.h"

namespace mora {
class I3DEngine;
class IModel;
}  // namespace mora

namespace game {

constexpr float kPi = 3.1415927f;
// Units per second for a sphere of radius 10; bigger spheres are slower.
constexpr float kSphereSpeed = 50.0f;
constexpr float kReferenceRadius = 10.0f;
// Models turn in degrees; the direction vector turns by the same angle in radians.
constexpr float kTurnSpeedDegrees = 250.0f;
constexpr float kTurnSpeedRadians = kTurnSpeedDegrees * kPi / 180.0f;
constexpr float kCubeWidth = 4.0f;
constexpr int kScorePerCube = 10;
constexpr int kSwallowMargin = 40;
constexpr float kSwallowedDrop = 100.0f;
constexpr float kOutOfArenaDrop = 1000.0f;
constexpr float kArenaBound = 100.0f;
constexpr float kHyperDuration = 5.0f;
constexpr float kHyperPullRadius = 50.0f;
constexpr float kHyperPullSpeed = 0.05f;  // units per field update
constexpr double kGrowthConstant = 0.5;
constexpr float kAlignmentThreshold = 0.999f;
// A sphere that covers every place a cube can go would otherwise keep a respawn going forever.
constexpr int kMaxRespawnTries = 1000;

inline const std::string kPlayerSkin = "regularsphere.jpg";
inline const std::string kEnemySkin = "enemysphere.jpg";
inline const std::string kHyperSphereSkin = "hypersphere.jpg";

// How an eater grows: the player by 1 + 0.5 / its new score, the enemy by 1 + 0.5 / its radius.
enum EGrowth { kGrowByScore, kGrowByRadius };
enum ETurnSide { kTurnLeft = -1, kTurnRight = 1 };

// A box of width × height × depth centred on the cube (a negative height or depth means the width)
// against a sphere of the given radius.
bool SphereTouchesCube(mora::IModel& sphere, float radius, mora::IModel& cube, float width,
                       float height = -1.0f, float depth = -1.0f);
// The game's own test: the sphere's radius against a cube of kCubeWidth.
bool SphereTouchesCube(const SSphere& sphere, const SCube& cube);

// Copies the model's world position into the snapshot (w = 0).
void TakeSnapshot(SSphere& sphere);
// Outside ±limit in X or Z the sphere dies and sinks by kOutOfArenaDrop, again every frame.
void KeepInBounds(SSphere& sphere, float limit);
// Rolls the sphere the distance forward or backward as its motion says; standing does nothing.
void MoveSphere(SSphere& sphere, float distance);
// The distance a sphere rolls in dt seconds.
float RollingDistance(const SSphere& sphere, float dt);
// Turns the model and the direction together, at the turning speed for dt seconds.
void TurnSphere(SSphere& sphere, ETurnSide side, float dt);

// The player's controls (W forward, S backward and winning over W, A and D turn), its roll and
// its hyper step.
void PlayerTurn(SSphere& player, mora::I3DEngine& input, CCubeField& field, float dt);
// Outside hyper mode: the regular skin. In hyper mode: the hyper skin, cubes within the pull
// radius creep towards the sphere and the others stand; when the time runs out every cube stops.
void HyperStep(SSphere& sphere, CCubeField& field, float dt, const std::string& regularSkin);

// Moves cube `index` to new places until it touches neither sphere (the player tested first).
void RespawnUntilClear(CCubeField& field, int index, const SSphere& player, const SSphere& enemy);
// The eater eats every cube it touches, index 0 upwards: each is respawned clear of both spheres,
// scores, may start hyper mode, and makes the eater grow.
void EatCubes(SSphere& eater, int& score, EGrowth growth, CCubeField& field, const SSphere& player,
              const SSphere& enemy);
// Touching spheres: one ahead by more than the swallow margin swallows the other; otherwise they
// are pushed apart by the whole overlap. Uses the snapshots.
void ResolveContact(SSphere& player, int playerScore, SSphere& enemy, int enemyScore);

// The enemy heads for the nearest cube (cube 0, the hyper cube, first), turning on the spot until
// it faces it, then rolls; then its hyper step.
void EnemyTurn(SSphere& enemy, CCubeField& field, float dt);

}  // namespace game
