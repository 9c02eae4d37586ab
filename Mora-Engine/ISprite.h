#pragma once

namespace mora {

// A 2D image at a pixel position from the client area's top-left corner, with a depth for
// sorting. Owned by the engine.
class ISprite {
public:
    virtual ~ISprite() = default;

    virtual float GetX() = 0;
    virtual float GetY() = 0;
    virtual void SetX(float x) = 0;
    virtual void SetY(float y) = 0;
    virtual void SetZ(float z) = 0;
    virtual void SetPosition(float x, float y) = 0;
    virtual void MoveX(float distance) = 0;
    virtual void MoveY(float distance) = 0;
    virtual void Move(float dx, float dy) = 0;
};

}  // namespace mora
