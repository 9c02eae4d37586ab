#pragma once

#include "Mora-Engine/ISceneNode.h"

namespace mora {

// A camera; its type is an ECameraType. Owned by the engine.
class ICamera : public virtual ISceneNode {
public:
    virtual int GetType() = 0;
    virtual void SetNearDistance(float distance) = 0;
    virtual void SetFarDistance(float distance) = 0;
    // Units per second, for a kFreeLook camera.
    virtual void SetMoveSpeed(float speed) = 0;
    virtual float GetMoveSpeed() = 0;
    // Degrees per second per pixel of mouse movement, for a kFreeLook camera.
    virtual void SetTurnSpeed(float speed) = 0;
    virtual float GetTurnSpeed() = 0;
};

}  // namespace mora
