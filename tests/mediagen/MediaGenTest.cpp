#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MediaGeometry.h"
#include "Platform/D3DX9/D3DX9Image.h"

namespace fs = std::filesystem;
using namespace mediagen_test;

namespace {

// Where the game puts the models, where its cameras stand and how far they see.
const Point kSceneryPlace{0.0f, -5.0f, 0.0f};  // water and island
const Point kSkyPlace{0.0f, -960.0f, 0.0f};
const Point kOrigin{0.0f, 0.0f, 0.0f};
const Point kViewOne{0.0f, 200.0f, 0.0f};
const Point kViewTwo{150.0f, 150.0f, -150.0f};
constexpr float kFarDistance = 10000.0f;
constexpr float kArenaBound = 100.0f;
// Cubes sit 4 units up and are 4 wide: nothing of the island may rise into them.
constexpr float kCubeBottom = 2.0f;

std::set<std::string> ListedFiles() {
    std::set<std::string> names;
    std::stringstream list(MEDIA_FILE_LIST);
    for (std::string name; std::getline(list, name, ',');) names.insert(name);
    return names;
}

std::string Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool RunMediaGen(const fs::path& folder) {
    const std::string command = std::string("'") + MEDIAGEN_PROGRAM + "' '" + folder.string() + "'";
    return std::system(command.c_str()) == 0;
}

// The program runs twice, as two builds would run it; the tests read the first run's files.
class MediaGenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("mediagen-test-" + std::to_string(::getpid()));
        ASSERT_TRUE(RunMediaGen(root_ / "first"));
        ASSERT_TRUE(RunMediaGen(root_ / "second"));
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    static std::string Folder() { return (root_ / "first").string(); }
    static SGeometry Model(const char* file, const Point& place) { return ImportModel(Folder(), file, place); }

    static fs::path root_;
};

fs::path MediaGenTest::root_;

TEST_F(MediaGenTest, WritesEveryListedFileWithTheSameBytesOnEveryRun) {
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(root_ / "first")) written.insert(entry.path().filename().string());
    EXPECT_EQ(written, ListedFiles());
    for (const std::string& name : written) {
        const std::string first = Contents(root_ / "first" / name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == Contents(root_ / "second" / name)) << name << " differs between runs";
    }
}

TEST_F(MediaGenTest, RefusesAFolderItCannotWriteTo) {
    const fs::path blocker = root_ / "a-file";
    std::ofstream(blocker) << "not a folder";
    EXPECT_FALSE(RunMediaGen(blocker / "media"));
}

TEST_F(MediaGenTest, EveryPictureLoadsAsAnOpaqueImage) {
    for (const std::string& name : ListedFiles()) {
        if (fs::path(name).extension() != ".jpg") continue;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileA((root_ / "first" / name).string().c_str(), &info), S_OK) << name;
        EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8) << name;
        EXPECT_GE(info.Width, 256u) << name;
        EXPECT_GE(info.Height, 256u) << name;
    }
}

// Every model imports without a warning and has texture coordinates, and each material
// names a texture of the folder, drawn opaque with the hidden sides culled.
TEST_F(MediaGenTest, EveryModelImportsCleanlyWithTexturesOfTheFolder) {
    // Every model carries its shading in vertex colours, but the sky, which has neither them nor
    // normals: without normals the engine shows its texture unlit.
    const struct {
        const char* file;
        bool normals;
    } models[] = {{"island.x", true}, {"minicube.x", true}, {"sky.x", false}, {"spheremesh.x", true}, {"water.x", true}};
    for (const auto& [file, normals] : models) {
        const SGeometry model = Model(file, kOrigin);
        EXPECT_FALSE(model.triangles.empty()) << file;
        EXPECT_EQ(model.hasNormals, normals) << file;
        EXPECT_TRUE(model.hasTextureCoordinates) << file;
        ASSERT_FALSE(model.materials.empty()) << file;
        for (const SMaterialUse& material : model.materials) {
            EXPECT_TRUE(fs::is_regular_file(root_ / "first" / material.textureFile)) << file << ": " << material.textureFile;
            EXPECT_EQ(material.cullMode, 0u) << file;
            EXPECT_EQ(material.alphaTest, 0u) << file;
            EXPECT_EQ(material.blendMode, 0u) << file;
        }
    }
}

// The sphere of radius 10 and the cube 4 wide lie about their own origins, where the game's
// collision tests expect them, and show their drawn sides to the outside.
TEST_F(MediaGenTest, SphereAndCubeAreCentredOnTheirOrigins) {
    const SGeometry sphere = Model("spheremesh.x", kOrigin);
    Point lowest{1e9f, 1e9f, 1e9f}, highest{-1e9f, -1e9f, -1e9f};
    for (const Point& vertex : sphere.vertices) {
        EXPECT_NEAR(Distance(vertex, kOrigin), 10.0f, 0.01f);
        for (int axis = 0; axis < 3; ++axis) {
            lowest[axis] = std::min(lowest[axis], vertex[axis]);
            highest[axis] = std::max(highest[axis], vertex[axis]);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lowest[axis], -10.0f, 0.1f) << axis;
        EXPECT_NEAR(highest[axis], 10.0f, 0.1f) << axis;
    }
    for (const STriangle& triangle : sphere.triangles) EXPECT_GT(Dot(triangle.FrontNormal(), triangle.Centre()), 0.0f);

    const SGeometry cube = Model("minicube.x", kOrigin);
    EXPECT_EQ(cube.triangles.size(), 12u);
    for (const Point& vertex : cube.vertices) {
        for (float coordinate : vertex) EXPECT_EQ(std::abs(coordinate), 2.0f);
    }
    for (const STriangle& triangle : cube.triangles) EXPECT_GT(Dot(triangle.FrontNormal(), triangle.Centre()), 0.0f);
}

bool AnyHit(const SGeometry& model, const Point& origin, const Point& direction) {
    return std::any_of(model.triangles.begin(), model.triangles.end(),
                       [&](const STriangle& triangle) { return RayHits(origin, direction, triangle); });
}

// Directions evenly over the sphere, and a close ring just under the horizon, where the water's
// rim meets the sky.
std::vector<Point> DirectionsToProbe() {
    std::vector<Point> directions = EvenDirections(400);
    for (int step = 0; step < 360; step += 3) {
        const float around = static_cast<float>(step) * 3.14159265f / 180.0f;
        for (float down : {0.01f, 0.05f, 0.08f, 0.12f}) {
            directions.push_back({std::cos(around), -down, std::sin(around)});
        }
    }
    return directions;
}

// From both of the game's views the sky dome and the water close every direction, within the far
// distance, and every polygon of the sky turns its drawn side to the camera. The sky leaves out
// what the water hides: straight under the first view there is only water.
TEST_F(MediaGenTest, SkyDomeAndWaterEncloseBothCamerasWithinTheFarDistance) {
    const SGeometry sky = Model("sky.x", kSkyPlace);
    const SGeometry water = Model("water.x", kSceneryPlace);
    for (const Point& camera : {kViewOne, kViewTwo}) {
        for (const Point& vertex : sky.vertices) ASSERT_LT(Distance(vertex, camera), kFarDistance);
        for (const STriangle& triangle : sky.triangles) {
            ASSERT_GT(Dot(triangle.FrontNormal(), Subtract(camera, triangle.corners[0])), 0.0f);
        }
        for (const Point& direction : DirectionsToProbe()) {
            EXPECT_TRUE(AnyHit(sky, camera, direction) || AnyHit(water, camera, direction))
                << "nothing along (" << direction[0] << ", " << direction[1] << ", " << direction[2] << ")";
        }
    }
    EXPECT_TRUE(AnyHit(sky, kViewOne, {0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(AnyHit(sky, kViewOne, {0.0f, -1.0f, 0.0f}));
}

// The island stays inside the arena and below the cubes, faces up, and has land around the
// player's start as well as a shore.
TEST_F(MediaGenTest, IslandLiesInsideTheArenaBelowTheCubes) {
    const SGeometry island = Model("island.x", kSceneryPlace);
    float highest = -1e9f, lowest = 1e9f, highestAtCentre = -1e9f;
    for (const Point& vertex : island.vertices) {
        EXPECT_LT(std::abs(vertex[0]), kArenaBound);
        EXPECT_LT(std::abs(vertex[2]), kArenaBound);
        highest = std::max(highest, vertex[1]);
        lowest = std::min(lowest, vertex[1]);
        if (std::hypot(vertex[0], vertex[2]) < 10.0f) highestAtCentre = std::max(highestAtCentre, vertex[1]);
    }
    EXPECT_LT(highest, kCubeBottom);
    EXPECT_GT(highestAtCentre, 0.5f);
    EXPECT_LT(lowest, -1.0f) << "the shore must reach under the water";
    for (const STriangle& triangle : island.triangles) EXPECT_GT(triangle.FrontNormal()[1], 0.0f);
    EXPECT_EQ(island.materials.size(), 3u);
}

// The water is flat at the world's height 0, faces up, covers the ground far past the arena on
// every side, and stays inside the sky.
TEST_F(MediaGenTest, WaterReachesPastTheArenaOnEverySide) {
    const SGeometry water = Model("water.x", kSceneryPlace);
    for (const Point& vertex : water.vertices) {
        EXPECT_EQ(vertex[1], 0.0f);
        EXPECT_LT(Distance(vertex, kSkyPlace), 2000.0f);
    }
    for (const STriangle& triangle : water.triangles) EXPECT_GT(triangle.FrontNormal()[1], 0.0f);
    constexpr float kReach = 1000.0f;
    for (float x = -kReach; x <= kReach; x += 40.0f) {
        for (float z = -kReach; z <= kReach; z += 40.0f) {
            const bool covered = std::any_of(water.triangles.begin(), water.triangles.end(),
                                             [&](const STriangle& triangle) { return CoversFromAbove(triangle, x, z); });
            EXPECT_TRUE(covered) << "no water at (" << x << ", " << z << ")";
        }
    }
}

}  // namespace
