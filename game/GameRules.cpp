#include "game/GameRules.h"

#include <algorithm>
#include <cmath>

#include "Mora-Engine/I3DEngine.h"
#include "Mora-Engine/IModel.h"
#include "Mora-Engine/MoraTypes.h"

namespace game {

namespace {

SGameVector PositionOf(mora::IModel& model) { return {model.GetX(), model.GetY(), model.GetZ(), 0.0f}; }

void Sink(SSphere& sphere, float depth) { sphere.model->MoveY(-depth); }

void Swallow(SSphere& sphere) {
    sphere.alive = false;
    Sink(sphere, kSwallowedDrop);
}

void Grow(SSphere& sphere, EGrowth growth, int newScore) {
    const double base = growth == kGrowByScore ? static_cast<double>(newScore) : static_cast<double>(sphere.radius);
    const float factor = static_cast<float>(1.0 + kGrowthConstant / base);
    sphere.model->Scale(factor);
    sphere.radius *= factor;
}

void StopAllCubes(CCubeField& field) {
    for (int i = 0; i < field.GetCount(); ++i) {
        field.GetCube(i).velocity = {};
    }
}

// The velocity that makes a cube creep towards the sphere, or stand when it is too far away.
SGameVector PullVelocity(const SSphere& sphere, const SCube& cube) {
    SGameVector velocity = PositionOf(*cube.model) - PositionOf(*sphere.model);
    velocity.UpdateLength();
    if (velocity.w > kHyperPullRadius) {
        return {};
    }
    velocity.SetLength(-kHyperPullSpeed);
    return velocity;
}

// From the enemy to a cube, in the ground plane.
SGameVector GroundOffset(const SSphere& enemy, mora::IModel& cube) {
    return {cube.GetX() - enemy.snapshot.x, 0.0f, cube.GetZ() - enemy.snapshot.z, 0.0f};
}

// The nearest cube, cube 0 first. A cube's distance is measured from the enemy's centre, height
// included, while the current target's is measured in the ground plane; ties keep the earlier.
SGameVector NearestCubeOffset(const SSphere& enemy, CCubeField& field) {
    SGameVector target = GroundOffset(enemy, *field.GetCube(0).model);
    for (int i = 0; i < field.GetCount(); ++i) {
        mora::IModel& cube = *field.GetCube(i).model;
        target.UpdateLength();
        const SGameVector onGround{cube.GetX(), 0.0f, cube.GetZ(), 0.0f};
        if (Distance(enemy.snapshot, onGround) < target.w) {
            target = GroundOffset(enemy, cube);
        }
    }
    return target;
}

void SteerTowards(SSphere& enemy, const SGameVector& target, float dt) {
    enemy.motion = kStanding;
    if (target.Normalised().Dot(enemy.direction.Normalised()) > kAlignmentThreshold) {
        enemy.motion = kForward;
        return;
    }
    const bool targetOnLeft = enemy.direction.CrossUp().Dot(target) > 0.0f;
    TurnSphere(enemy, targetOnLeft ? kTurnLeft : kTurnRight, dt);
}

}  // namespace

bool SphereTouchesCube(mora::IModel& sphere, float radius, mora::IModel& cube, float width, float height,
                       float depth) {
    const float hx = width / 2.0f;
    const float hy = height < 0.0f ? hx : height / 2.0f;
    const float hz = depth < 0.0f ? hx : depth / 2.0f;
    const SGameVector centre = PositionOf(sphere);
    const SGameVector box = PositionOf(cube);
    if (!(Distance(centre, box) < std::sqrt(hx * hx + hy * hy + hz * hz) + radius)) {
        return false;
    }
    const SGameVector closest{std::clamp(centre.x, box.x - hx, box.x + hx),
                              std::clamp(centre.y, box.y - hy, box.y + hy),
                              std::clamp(centre.z, box.z - hz, box.z + hz), 0.0f};
    return radius > Distance(centre, closest);
}

bool SphereTouchesCube(const SSphere& sphere, const SCube& cube) {
    return SphereTouchesCube(*sphere.model, sphere.radius, *cube.model, kCubeWidth);
}

void TakeSnapshot(SSphere& sphere) { sphere.snapshot = PositionOf(*sphere.model); }

void KeepInBounds(SSphere& sphere, float limit) {
    TakeSnapshot(sphere);
    const SGameVector& at = sphere.snapshot;
    if (at.x > limit || at.x < -limit || at.z > limit || at.z < -limit) {
        sphere.alive = false;
        Sink(sphere, kOutOfArenaDrop);
    }
}

void MoveSphere(SSphere& sphere, float distance) {
    if (sphere.motion == kStanding) {
        return;
    }
    SGameVector step = sphere.direction;
    step.SetLength(distance);
    // A frame that took no time gives a step of no length, which has lost its heading for good;
    // the sphere keeps the heading it had and the next frame scales that again.
    if (step.x != 0.0f || step.y != 0.0f || step.z != 0.0f) {
        sphere.direction = step;
    }
    const SGameVector& d = step;
    if (sphere.motion == kForward) {
        sphere.model->Move(d.x, d.y, d.z);
    } else {
        sphere.model->Move(-d.x, -d.y, -d.z);
    }
}

float RollingDistance(const SSphere& sphere, float dt) {
    return kSphereSpeed * dt * kReferenceRadius / sphere.radius;
}

void TurnSphere(SSphere& sphere, ETurnSide side, float dt) {
    const float sign = static_cast<float>(side);
    sphere.model->RotateY(sign * kTurnSpeedDegrees * dt);
    sphere.direction.Turn(sign * kTurnSpeedRadians * dt);
}

void PlayerTurn(SSphere& player, mora::I3DEngine& input, CCubeField& field, float dt) {
    player.motion = kStanding;
    if (input.KeyDown(mora::key::Letter('W'))) {
        player.motion = kForward;
    }
    if (input.KeyDown(mora::key::Letter('S'))) {
        player.motion = kBackward;
    }
    if (input.KeyDown(mora::key::Letter('A'))) {
        TurnSphere(player, kTurnLeft, dt);
    }
    if (input.KeyDown(mora::key::Letter('D'))) {
        TurnSphere(player, kTurnRight, dt);
    }
    MoveSphere(player, RollingDistance(player, dt));
    HyperStep(player, field, dt, kPlayerSkin);
}

void HyperStep(SSphere& sphere, CCubeField& field, float dt, const std::string& regularSkin) {
    if (!sphere.hyper) {
        sphere.model->SetSkin(regularSkin, 0);
        return;
    }
    for (int i = 0; i < field.GetCount(); ++i) {
        SCube& cube = field.GetCube(i);
        sphere.model->SetSkin(kHyperSphereSkin, 0);
        cube.velocity = PullVelocity(sphere, cube);
    }
    sphere.hyperTimeLeft -= dt;
    if (sphere.hyperTimeLeft < 0.0f) {
        sphere.hyper = false;
        StopAllCubes(field);
    }
}

void RespawnUntilClear(CCubeField& field, int index, const SSphere& player, const SSphere& enemy) {
    for (int attempt = 0; attempt < kMaxRespawnTries; ++attempt) {
        field.Spawn(index);
        const SCube& cube = field.GetCube(index);
        if (!SphereTouchesCube(player, cube) && !SphereTouchesCube(enemy, cube)) {
            return;
        }
    }
}

void EatCubes(SSphere& eater, int& score, EGrowth growth, CCubeField& field, const SSphere& player,
              const SSphere& enemy) {
    for (int i = 0; i < field.GetCount(); ++i) {
        if (!SphereTouchesCube(eater, field.GetCube(i))) {
            continue;
        }
        RespawnUntilClear(field, i, player, enemy);
        if (field.GetCube(i).kind == kHyperCube) {
            eater.hyper = true;
            eater.hyperTimeLeft = kHyperDuration;
        }
        score += kScorePerCube;
        Grow(eater, growth, score);
    }
}

void ResolveContact(SSphere& player, int playerScore, SSphere& enemy, int enemyScore) {
    SGameVector apart = player.snapshot - enemy.snapshot;
    apart.UpdateLength();
    const float length = apart.w;
    if (!(player.radius + enemy.radius > length)) {
        return;
    }
    if (playerScore - enemyScore > kSwallowMargin) {
        Swallow(enemy);
    } else if (enemyScore - playerScore > kSwallowMargin) {
        Swallow(player);
    } else {
        apart.SetLength(length - player.radius - enemy.radius);
        player.model->Move(-apart.x, -apart.y, -apart.z);
        enemy.model->Move(apart.x, apart.y, apart.z);
    }
}

void EnemyTurn(SSphere& enemy, CCubeField& field, float dt) {
    TakeSnapshot(enemy);
    if (field.GetCount() == 0) {
        enemy.motion = kStanding;
    } else {
        SteerTowards(enemy, NearestCubeOffset(enemy, field), dt);
    }
    MoveSphere(enemy, RollingDistance(enemy, dt));
    HyperStep(enemy, field, dt, kEnemySkin);
}

}  // namespace game
