#pragma once
// The game's models, each as the text of its .x file, and the names of the textures their
// materials use. The models fit where the game puts them: the water and the island 5 units below
// the world's origin, the sky 960 below it, the spheres and cubes at their own places.

#include <string>

namespace mediagen {

inline constexpr const char* kSandTexture = "sand.jpg";
inline constexpr const char* kGrassTexture = "grass.jpg";
inline constexpr const char* kRockTexture = "rock.jpg";
inline constexpr const char* kWaterTexture = "water.jpg";
inline constexpr const char* kSkyTexture = "sky.jpg";
// The spheres start with the player's skin; the game gives the enemy its own.
inline constexpr const char* kSphereTexture = "regularsphere.jpg";
inline constexpr const char* kCubeTexture = "minicube.jpg";

// How far below the world's origin the game places the water and the island, and the sky.
constexpr float kSceneryDepth = 5.0f;
constexpr float kSkyDepth = 960.0f;

// The island: grass, beach and a few rocks, all within 100 units of the centre along X and Z.
std::string IslandModel();
// The sea: a disc at the world's height 0, reaching well past the arena, paler in the shallows.
std::string WaterModel();
// The sky: a sphere of radius 2000 seen from inside, around every place the game's cameras take.
std::string SkyModel();
// A sphere of radius 10 around its origin.
std::string SphereModel();
// A cube 4 units wide around its origin.
std::string CubeModel();

}  // namespace mediagen
