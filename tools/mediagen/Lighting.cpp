/*
 * Fixes the sun's direction and shades surfaces against it, relative to flat ground.
 */
#include "tools/mediagen/Lighting.h"

#include <algorithm>

namespace mediagen {

Vector3 SunDirection() { return Normalised({-1.0f, 1.3f, 1.0f}); }

float SunShade(const Vector3& normal, float least) {
    const Vector3 sun = SunDirection();
    // Dividing by the sun's height makes a normal pointing straight up give exactly 1.
    return std::max(least, Dot(normal, sun) / sun[1]);
}

}  // namespace mediagen
