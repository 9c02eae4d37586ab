#pragma once
// The pictures of the game's media. Ground and water textures tile without a seam; the sky is a
// map of directions (SkyProjection.h); the skins tell the spheres and cubes apart at a glance.

#include "tools/mediagen/Image.h"

namespace mediagen {

CImage SandTexture();
CImage GrassTexture();
CImage RockTexture();
CImage WaterTexture();
CImage SkyTexture();

// Spheres: a map of the globe, longitude across and latitude down from the north pole.
CImage PlayerSphereSkin();  // blue and white segments around a yellow cap
CImage EnemySphereSkin();   // red with black rings and a black cap
CImage HyperSphereSkin();   // yellow with magenta zigzag bands and a white glow on top

// Cubes: one face, used for all six.
CImage CubeSkin();       // pale ice blue with a deep blue frame
CImage HyperCubeSkin();  // gold with a red star and an orange frame

}  // namespace mediagen
