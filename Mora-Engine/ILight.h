#pragma once

#include "Mora-Engine/ISceneNode.h"

namespace mora {

// A light; GetType reports 1 for a point light, the only kind there is. Owned by the engine.
class ILight : public virtual ISceneNode {
public:
    virtual int GetType() = 0;
    virtual void SetOn(bool on) = 0;
    // Components 0..1.
    virtual void SetColour(float red, float green, float blue) = 0;
    virtual void SetRadius(float radius) = 0;
};

}  // namespace mora
