/*
 * TextureRadius and SkyElevation are the two directions of one piecewise-linear map between
 * elevation and distance from the picture's centre. SkyTextureCoordinates uses it to go from a
 * direction to (u, v), and SkyDirection uses it to go back.
 */
#include "tools/mediagen/SkyProjection.h"

#include <algorithm>
#include <cmath>

namespace mediagen {

namespace {

constexpr float kHalfPi = 1.57079632679f;

float TextureRadius(float elevation) {
    // The zenith (π/2) maps to 0 and the horizon to 0.42. An elevation of π/4 gives 0.21, and
    // straight down gives 0.5.
    if (elevation >= 0.0f) return kSkyHorizonRadius * (1.0f - elevation / kHalfPi);
    return kSkyHorizonRadius + (0.5f - kSkyHorizonRadius) * (-elevation / kHalfPi);
}

}  // namespace

std::array<float, 2> SkyTextureCoordinates(const Vector3& direction) {
    const float across = std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
    // A vertical direction has no bearing, so it goes to the picture's centre.
    if (across == 0.0f) return {0.5f, 0.5f};
    const float radius = TextureRadius(std::atan2(direction[1], across));
    return {0.5f + radius * direction[0] / across, 0.5f + radius * direction[2] / across};
}

float SkyElevation(float u, float v) {
    const float radius = std::hypot(u - 0.5f, v - 0.5f);
    if (radius <= kSkyHorizonRadius) return kHalfPi * (1.0f - radius / kSkyHorizonRadius);
    // Points beyond radius 0.5, in the picture's corners, are clamped to straight down.
    return -kHalfPi * std::min(1.0f, (radius - kSkyHorizonRadius) / (0.5f - kSkyHorizonRadius));
}

Vector3 SkyDirection(float u, float v) {
    const float elevation = SkyElevation(u, v);
    const float radius = std::hypot(u - 0.5f, v - 0.5f);
    const float across = std::cos(elevation);
    // The centre has no bearing, so the zenith is returned before the division by a zero radius.
    if (radius == 0.0f) return {0.0f, 1.0f, 0.0f};
    return {across * (u - 0.5f) / radius, std::sin(elevation), across * (v - 0.5f) / radius};
}

}  // namespace mediagen
