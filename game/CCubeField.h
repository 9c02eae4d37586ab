#pragma once

#include <vector>

#include "game/SGameVector.h"

namespace mora {
class IMesh;
class IModel;
}  // namespace mora

namespace game {

class CGameRandom;

enum ECubeKind { kNormalCube = 0, kHyperCube = 1 };

// One slot of the cube field.
struct SCube {
    SGameVector velocity;  // added to the position once per field update
    mora::IModel* model = nullptr;
    int age = 0;                 // field updates since the cube was (re)placed
    ECubeKind kind = kNormalCube;  // kept when the cube is respawned
};

// How a field places and renews its cubes.
struct SCubeFieldParams {
    int maximumCount = 12;
    int spawnInterval = 0;  // frames between spawns; 0 fills every missing cube in one update
    int maximumAge = 0;     // frames after which a cube is respawned; 0 never
    float minimumSpacing = 10.0f;  // least distance of a new cube from every existing cube
    float minimumSpeed = 0.0f;
    float maximumSpeed = 0.0f;
    SGameVector baseDirection{1.0f, 0.0f, 0.0f, 0.0f};
    SGameVector centreOffset{0.0f, 4.0f, 0.0f, 0.0f};
    int placementMode = kRandomInRectangle;
    float halfExtentX = 48.0f;
    float halfExtentZ = 48.0f;

    static constexpr int kRandomInRectangle = 2;  // the only mode that places anything
};

// A fixed number of cubes on the water. Eaten cubes are moved, never removed; the field owns no
// model (the mesh does) and keeps every position in the models themselves.
class CCubeField {
public:
    static constexpr int kCapacity = 500;

    // Throws std::invalid_argument when the maximum count is outside 0..kCapacity.
    CCubeField(mora::IMesh* mesh, const SCubeFieldParams& params, CGameRandom& random);

    // Index -1 adds a cube; any other index moves that cube to a new place (age 0, kind kept).
    void Spawn(int index);
    // One world update: renew old cubes, spawn missing ones, move every cube by its velocity.
    void Update();

    int GetCount() const { return static_cast<int>(cubes_.size()); }
    SCube& GetCube(int index) { return cubes_.at(static_cast<std::size_t>(index)); }
    const SCube& GetCube(int index) const { return cubes_.at(static_cast<std::size_t>(index)); }
    bool WasRespawned() const { return respawned_; }
    int GetFrameCounter() const { return frameCounter_; }

private:
    SGameVector DrawCandidate();
    bool IsWellSpaced(const SGameVector& candidate) const;
    SGameVector ChoosePlace();
    SGameVector NewVelocity();
    void SpawnMissing();
    void RenewOldCubes();

    mora::IMesh* mesh_;
    SCubeFieldParams params_;
    CGameRandom& random_;
    std::vector<SCube> cubes_;
    int frameCounter_ = 0;
    bool respawned_ = false;
};

}  // namespace game
