#pragma once

namespace mora {
class ICamera;
}

namespace game {

// Where a camera stands (x, y, z) and how it is turned (degrees about X, then Y, then Z).
struct SCameraView {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rx = 0.0f;
    float ry = 0.0f;
    float rz = 0.0f;
};

// Straight down from 200 units above the centre.
constexpr SCameraView kViewOne{0.0f, 200.0f, 0.0f, 90.0f, 0.0f, 0.0f};
// Raised, from one corner.
constexpr SCameraView kViewTwo{150.0f, 150.0f, -150.0f, 45.0f, -45.0f, 0.0f};

// Moves the camera to the new view. Rotations accumulate in the camera, so the previous view's
// are undone first, in reverse order: switching views any number of times ends in exactly the
// chosen view.
void SetCameraView(mora::ICamera& camera, const SCameraView& newView, const SCameraView& previousView);

}  // namespace game
