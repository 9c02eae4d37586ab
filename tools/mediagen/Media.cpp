/*
 * Builds every generated media file in memory. Models arrive as .x text, and pictures are
 * JPEG-encoded at one shared quality.
 */
#include "tools/mediagen/Media.h"

#include "tools/mediagen/Models.h"
#include "tools/mediagen/Textures.h"

namespace mediagen {

namespace {

// A single JPEG quality, used for every picture.
constexpr int kJpegQuality = 90;

SMediaFile Picture(const char* name, const CImage& image) { return {name, EncodeJpeg(image, kJpegQuality)}; }

}  // namespace

std::vector<SMediaFile> MakeMedia() {
    // The texture files take their names from the constants that the models' materials use, so
    // each material finds its file. The three extra skins have names given here only.
    return {
        {"island.x", IslandModel()},
        {"minicube.x", CubeModel()},
        {"sky.x", SkyModel()},
        {"spheremesh.x", SphereModel()},
        {"water.x", WaterModel()},
        Picture(kSandTexture, SandTexture()),
        Picture(kGrassTexture, GrassTexture()),
        Picture(kRockTexture, RockTexture()),
        Picture(kWaterTexture, WaterTexture()),
        Picture(kSkyTexture, SkyTexture()),
        Picture(kSphereTexture, PlayerSphereSkin()),
        Picture(kCubeTexture, CubeSkin()),
        Picture("enemysphere.jpg", EnemySphereSkin()),
        Picture("hypersphere.jpg", HyperSphereSkin()),
        Picture("hypercube.jpg", HyperCubeSkin()),
    };
}

}  // namespace mediagen
