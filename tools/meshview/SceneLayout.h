#pragma once
// Where meshview puts its models and its camera: the models side by side along X, each centred on
// the row, and the camera in front of the row, far enough back to see all of it.

#include <array>
#include <vector>

namespace mora {
class IMesh;
}

namespace meshview {

struct SExtent {
    std::array<float, 3> min{0.0f, 0.0f, 0.0f};
    std::array<float, 3> max{0.0f, 0.0f, 0.0f};
};

struct SLayout {
    std::vector<std::array<float, 3>> modelPositions;  // one per extent, in order
    std::array<float, 3> camera{0.0f, 0.0f, 0.0f};     // looking along +Z at the row
    float viewDistance = 1.0f;                         // from the camera to the row's far side
};

// The bounds of the mesh's vertices; all zero for a mesh without any.
SExtent MeasureMesh(mora::IMesh& mesh);

// `verticalFieldOfView` in radians, `aspect` width over height.
SLayout LayOut(const std::vector<SExtent>& extents, float verticalFieldOfView, float aspect);

}  // namespace meshview
