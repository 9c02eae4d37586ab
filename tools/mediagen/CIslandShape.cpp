#include "tools/mediagen/CIslandShape.h"

#include <algorithm>
#include <cmath>

#include "tools/mediagen/Noise.h"

namespace mediagen {

namespace {

constexpr std::uint32_t kCoastSeed = 11;
constexpr std::uint32_t kHillSeed = 23;
constexpr float kMeanCoastRadius = 66.0f;
// Ring 1.24, the island's outermost, stays inside the arena's bound of 100 with room to spare.
constexpr float kLeastCoastRadius = 50.0f;
constexpr float kGreatestCoastRadius = 77.0f;

}  // namespace

float CIslandShape::CoastRadius(float angle) const {
    const float bays = 10.0f * CircularNoise(angle, 5, 3, kCoastSeed);
    const float coves = 3.0f * CircularNoise(angle, 13, 2, kCoastSeed + 1);
    return std::clamp(kMeanCoastRadius + bays + coves, kLeastCoastRadius, kGreatestCoastRadius);
}

std::array<float, 2> CIslandShape::PointOnRing(float angle, float ring) const {
    const float radius = ring * CoastRadius(angle);
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

float CIslandShape::RingAt(float x, float z) const {
    const float radius = std::sqrt(x * x + z * z);
    if (radius == 0.0f) return 0.0f;
    return radius / CoastRadius(std::atan2(z, x));
}

// The ground along a line from the centre outwards: a low grassy dome, a beach sloping gently to
// the water, a short steep step through the water line (so the shore stays sharp at any depth
// precision), then the sea floor.
float CIslandShape::Profile(float ring) const {
    if (ring <= kGrassEdge) {
        const float t = ring / kGrassEdge;
        return 0.8f + 0.45f * (1.0f - t * t);
    }
    constexpr float kBeachFoot = 0.97f;
    constexpr float kStepFoot = 1.03f;
    if (ring <= kBeachFoot) return Lerp(0.8f, 0.3f, (ring - kGrassEdge) / (kBeachFoot - kGrassEdge));
    if (ring <= kStepFoot) return Lerp(0.3f, -1.2f, (ring - kBeachFoot) / (kStepFoot - kBeachFoot));
    return -1.2f - 10.0f * (ring - kStepFoot);
}

// Rounded hills on the grass, fading out before the beach.
float CIslandShape::Hills(float x, float z) const {
    const float lumps = FractalNoise(x / 38.0f, z / 38.0f, 3, 0, kHillSeed);
    return 0.65f * SmoothStep(-0.05f, 0.6f, lumps);
}

float CIslandShape::GroundHeight(float x, float z) const {
    const float ring = RingAt(x, z);
    const float onGrass = SmoothStep(kGrassEdge, kGrassEdge - 0.25f, ring);
    return std::min(Profile(ring) + onGrass * Hills(x, z), kHighestGround);
}

std::array<float, 3> CIslandShape::GroundNormal(float x, float z, float relief) const {
    constexpr float kStep = 0.5f;
    const float slopeX = (GroundHeight(x + kStep, z) - GroundHeight(x - kStep, z)) / (2.0f * kStep) * relief;
    const float slopeZ = (GroundHeight(x, z + kStep) - GroundHeight(x, z - kStep)) / (2.0f * kStep) * relief;
    const float length = std::sqrt(slopeX * slopeX + 1.0f + slopeZ * slopeZ);
    return {-slopeX / length, 1.0f / length, -slopeZ / length};
}

}  // namespace mediagen
