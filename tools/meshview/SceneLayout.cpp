#include "tools/meshview/SceneLayout.h"

#include <algorithm>
#include <cmath>

#include "Mora-Engine/IMesh.h"

namespace meshview {

namespace {

float Size(const SExtent& extent, int axis) { return extent.max[axis] - extent.min[axis]; }

float Centre(const SExtent& extent, int axis) { return (extent.max[axis] + extent.min[axis]) * 0.5f; }

}  // namespace

SExtent MeasureMesh(mora::IMesh& mesh) {
    SExtent extent;
    std::array<float, 3> position{};
    bool first = true;
    mesh.BeginEnumVertices();
    while (mesh.GetVertex(position.data())) {
        for (int axis = 0; axis < 3; ++axis) {
            extent.min[axis] = first ? position[axis] : std::min(extent.min[axis], position[axis]);
            extent.max[axis] = first ? position[axis] : std::max(extent.max[axis], position[axis]);
        }
        first = false;
    }
    mesh.EndEnumVertices();
    return extent;
}

SLayout LayOut(const std::vector<SExtent>& extents, float verticalFieldOfView, float aspect) {
    float largest = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    for (const SExtent& extent : extents) {
        largest = std::max({largest, Size(extent, 0), Size(extent, 1), Size(extent, 2)});
        height = std::max(height, Size(extent, 1));
        depth = std::max(depth, Size(extent, 2));
    }
    if (largest <= 0.0f) largest = 1.0f;  // points only: keep them apart all the same
    const float gap = largest * 0.25f;

    SLayout layout;
    float cursor = 0.0f;
    for (const SExtent& extent : extents) {
        // The model's left side at the cursor, its centre on the row's Y and Z.
        layout.modelPositions.push_back({cursor - extent.min[0], -Centre(extent, 1), -Centre(extent, 2)});
        cursor += Size(extent, 0) + gap;
    }
    // The row runs from the first model's left side to the last one's right side, without the gap
    // after the last: a lone narrow model is then centred too.
    const float width = std::max(cursor - gap, 0.0f);
    for (auto& position : layout.modelPositions) position[0] -= width * 0.5f;

    const float halfView = std::max({height * 0.5f, width * 0.5f / aspect, largest * 0.5f});
    const float distance = 1.2f * halfView / std::tan(verticalFieldOfView * 0.5f) + depth * 0.5f;
    layout.camera = {0.0f, 0.0f, -distance};
    layout.viewDistance = distance + depth * 0.5f;
    return layout;
}

}  // namespace meshview
