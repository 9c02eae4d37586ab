#include "game/CCubeField.h"

#include <stdexcept>

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/IMesh.h"
#include "Mora-Engine/IModel.h"
#include "game/CGameRandom.h"

namespace game {

namespace {

constexpr int kPlacementTries = 10;

SGameVector PositionOf(mora::IModel& model) { return {model.GetX(), model.GetY(), model.GetZ(), 0.0f}; }

}  // namespace

CCubeField::CCubeField(mora::IMesh* mesh, const SCubeFieldParams& params, CGameRandom& random)
    : mesh_(mesh), params_(params), random_(random) {
    if (params.maximumCount < 0 || params.maximumCount > kCapacity) {
        throw std::invalid_argument("cube field: maximum count must lie in 0..500");
    }
    cubes_.reserve(static_cast<std::size_t>(params.maximumCount));
}

void CCubeField::Spawn(int index) {
    if (params_.placementMode != SCubeFieldParams::kRandomInRectangle) {
        respawned_ = true;
        return;
    }
    if (index == -1 && GetCount() >= kCapacity) {
        throw std::length_error("cube field: no free slot");
    }
    SGameVector place = ChoosePlace();
    place.x += params_.centreOffset.x;
    place.y += params_.centreOffset.y;
    place.z += params_.centreOffset.z;
    const SGameVector velocity = NewVelocity();
    if (index == -1) {
        mora::IModel* model = mesh_ != nullptr ? mesh_->CreateModel(place.x, place.y, place.z) : nullptr;
        if (model == nullptr) {
            MORA_THROW("Cannot create a cube model");
        }
        cubes_.push_back(SCube{velocity, model, 0, kNormalCube});
    } else {
        SCube& cube = GetCube(index);
        cube.model->SetPosition(place.x, place.y, place.z);
        cube.velocity = velocity;
        cube.age = 0;
    }
    respawned_ = true;
}

void CCubeField::Update() {
    RenewOldCubes();
    SpawnMissing();
    for (SCube& cube : cubes_) {
        cube.model->Move(cube.velocity.x, cube.velocity.y, cube.velocity.z);
    }
    ++frameCounter_;
}

void CCubeField::RenewOldCubes() {
    if (params_.maximumAge == 0) {
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (GetCube(i).age >= params_.maximumAge) {
            Spawn(i);
        }
        ++GetCube(i).age;
    }
}

// A placement in the previous frame (a respawn) skips one spawn attempt.
void CCubeField::SpawnMissing() {
    const auto attempt = [this] {
        if (GetCount() < params_.maximumCount && !respawned_) {
            Spawn(-1);
        }
        respawned_ = false;
    };
    if (params_.spawnInterval != 0) {
        if (frameCounter_ % params_.spawnInterval == 0) {
            attempt();
        }
        return;
    }
    for (int i = 0; i < params_.maximumCount; ++i) {
        attempt();
    }
}

SGameVector CCubeField::DrawCandidate() {
    const float x = random_.RandFloat(-2.0f * params_.halfExtentX, 2.0f * params_.halfExtentX);
    const float z = random_.RandFloat(-2.0f * params_.halfExtentZ, 2.0f * params_.halfExtentZ);
    return {x, 0.0f, z, 0.0f};
}

// Compared before the centre offset is added, against the cubes where they stand (a cube being
// moved included, at its old place).
bool CCubeField::IsWellSpaced(const SGameVector& candidate) const {
    for (const SCube& cube : cubes_) {
        if (Distance(candidate, PositionOf(*cube.model)) < params_.minimumSpacing) {
            return false;
        }
    }
    return true;
}

// Without a good candidate in the tries allowed, the last one is used anyway.
SGameVector CCubeField::ChoosePlace() {
    if (params_.minimumSpacing == 0.0f) {
        return DrawCandidate();
    }
    SGameVector candidate;
    for (int attempt = 0; attempt < kPlacementTries; ++attempt) {
        candidate = DrawCandidate();
        if (IsWellSpaced(candidate)) {
            break;
        }
    }
    return candidate;
}

SGameVector CCubeField::NewVelocity() {
    SGameVector velocity = params_.baseDirection;
    velocity.SetLength(random_.RandFloat(params_.minimumSpeed, params_.maximumSpeed));
    return velocity;
}

}  // namespace game
