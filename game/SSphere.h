#pragma once

#include "game/SGameVector.h"

namespace mora {
class IModel;
}

namespace game {

enum EMotion { kStanding = 0, kForward = 1, kBackward = 2 };

// A rolling sphere: the player or the enemy. Its position lives in its model; the snapshot is a
// copy taken when a rule needs one.
struct SSphere {
    mora::IModel* model = nullptr;
    SGameVector direction;  // heading in the ground plane
    SGameVector snapshot;   // world position copied from the model, w = 0
    EMotion motion = kStanding;
    bool hyper = false;  // pulling cubes in
    float radius = 5.0f;
    float hyperTimeLeft = 0.0f;  // seconds
    bool alive = true;           // false once swallowed or out of the arena; never comes back
};

}  // namespace game
