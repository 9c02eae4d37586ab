#pragma once
// The island's shape, shared by the island model and the water around it: an irregular coast
// around the arena's centre and the height of the ground above the water surface. Places are given
// in world units on the water plane (x, z) or by angle and ring, where ring 1 follows the coast's
// outline, ring 0.5 lies halfway to the centre and ring 2 twice as far out.

#include <array>

namespace mediagen {

class CIslandShape {
public:
    // Rings inside this one are grass; the sand of the beach lies between it and the water.
    static constexpr float kGrassEdge = 0.84f;
    // The ground stays this far below the cubes' bottom (world height 2).
    static constexpr float kHighestGround = 1.9f;

    // Distance from the centre to ring 1 at `angle` (radians, from +X towards +Z).
    float CoastRadius(float angle) const;

    // The point of ring `ring` at `angle`, as (x, z).
    std::array<float, 2> PointOnRing(float angle, float ring) const;

    // The ring through the point (x, z).
    float RingAt(float x, float z) const;

    // Height of the ground above the water surface at (x, z).
    float GroundHeight(float x, float z) const;

    // The ground's normal at (x, z); `relief` > 1 exaggerates the slopes, for shading.
    std::array<float, 3> GroundNormal(float x, float z, float relief) const;

private:
    float Profile(float ring) const;
    float Hills(float x, float z) const;
};

}  // namespace mediagen
