#pragma once
// The light baked into the media. The engine draws textures tinted by vertex colours, without
// lighting of its own, so the models carry their shading in their vertex colours: a sun high in
// the north-west (the upper left of the view from above), which the sky texture shows as well.

#include "tools/mediagen/Vector3.h"

namespace mediagen {

// Unit vector towards the sun.
Vector3 SunDirection();

// Brightness of a surface with unit normal `normal` relative to level ground: 1 for ground facing
// straight up, more for slopes turned to the sun, less for those turned away, never below `least`.
float SunShade(const Vector3& normal, float least);

}  // namespace mediagen
