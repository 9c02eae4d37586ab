#pragma once
// How the sky texture is laid over the sky model. The texture is a map of directions as seen from
// the arena's centre at the water surface: the zenith at the picture's centre, the horizon on a
// circle around it, and what lies below the horizon in the ring outside that circle. The same
// mapping, used in both directions, places the texture on the model and paints the texture, so
// clouds and the sun land where the picture says.

#include <array>

#include "tools/mediagen/Vector3.h"

namespace mediagen {

// Distance of the horizon from the picture's centre, in texture units; the picture's edge is 0.5.
constexpr float kSkyHorizonRadius = 0.42f;

// Texture coordinates (u, v) of a direction (any length, not straight down).
std::array<float, 2> SkyTextureCoordinates(const Vector3& direction);

// Height of a direction above the horizon in radians (negative below) at texture point (u, v),
// and its unit vector; points beyond the picture's inscribed circle give straight down.
float SkyElevation(float u, float v);
Vector3 SkyDirection(float u, float v);

}  // namespace mediagen
