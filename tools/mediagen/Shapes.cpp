// The sphere, the cube and the sky.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/mediagen/CMeshBuilder.h"
#include "tools/mediagen/Lighting.h"
#include "tools/mediagen/Models.h"
#include "tools/mediagen/Noise.h"
#include "tools/mediagen/SkyProjection.h"

namespace mediagen {

namespace {

constexpr float kPi = 3.14159265359f;
constexpr float kHalfPi = kPi / 2.0f;

constexpr float kSphereRadius = 10.0f;
constexpr float kCubeHalfWidth = 2.0f;
constexpr float kSkyRadius = 2000.0f;
// How far below the arena's water line the sky reaches.
constexpr float kSkySkirtDepth = 150.0f;

// A vertex of a globe from its unit direction outwards and its place on the globe's map: u around
// from 0 to 1, v from the top ring (0) to the bottom ring (1).
using GlobeVertex = std::function<SVertex(const Vector3& direction, float u, float v)>;

// A globe of `columns` columns through the given latitudes, which run from the north pole (π/2)
// down towards the south pole (−π/2); a globe whose last latitude is above the south pole is open
// there. The seam and the poles repeat their vertices per column, so every column has its own
// texture coordinates. Polygons face outwards, or inwards for a globe seen from inside.
void AddGlobe(CMeshBuilder& mesh, int columns, const std::vector<float>& latitudes, bool facingInwards,
              const GlobeVertex& vertexAt, std::uint32_t material) {
    const std::size_t rows = latitudes.size();
    const auto pole = [&latitudes](std::size_t row) { return std::abs(latitudes[row]) > kHalfPi - 1e-4f; };
    const std::uint32_t first = mesh.NumVertices();
    const auto at = [first, columns](std::size_t row, int column) {
        return first + static_cast<std::uint32_t>(row * static_cast<std::size_t>(columns + 1) +
                                                  static_cast<std::size_t>(column));
    };
    for (std::size_t row = 0; row < rows; ++row) {
        const bool atPole = pole(row);
        const float v = static_cast<float>(row) / static_cast<float>(rows - 1);
        for (int column = 0; column <= columns; ++column) {
            // A pole vertex sits under the middle of its column.
            const float u = (static_cast<float>(column) + (atPole ? 0.5f : 0.0f)) / static_cast<float>(columns);
            const float longitude = 2.0f * kPi * u;
            const float latitude = latitudes[row];
            const Vector3 direction{std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                                    std::cos(latitude) * std::sin(longitude)};
            mesh.AddVertex(vertexAt(atPole ? Vector3{0.0f, latitude > 0.0f ? 1.0f : -1.0f, 0.0f} : direction, u, v));
        }
    }
    const float side = facingInwards ? -1.0f : 1.0f;
    for (std::size_t row = 0; row + 1 < rows; ++row) {
        const float latitude = 0.5f * (latitudes[row] + latitudes[row + 1]);
        for (int column = 0; column < columns; ++column) {
            const float longitude = 2.0f * kPi * (static_cast<float>(column) + 0.5f) / static_cast<float>(columns);
            const Vector3 facing{side * std::cos(latitude) * std::cos(longitude), side * std::sin(latitude),
                                 side * std::cos(latitude) * std::sin(longitude)};
            if (pole(row)) {
                mesh.AddPolygon({at(row, column), at(row + 1, column), at(row + 1, column + 1)}, facing, material);
            } else if (pole(row + 1)) {
                mesh.AddPolygon({at(row, column), at(row, column + 1), at(row + 1, column)}, facing, material);
            } else {
                mesh.AddPolygon({at(row, column), at(row, column + 1), at(row + 1, column + 1), at(row + 1, column)},
                                facing, material);
            }
        }
    }
}

// Latitudes evenly from `from` to `to` in `count` steps, both ends included; `from` is left out
// when the list already ends there.
void AppendLatitudes(std::vector<float>& latitudes, float from, float to, int count) {
    for (int i = latitudes.empty() ? 0 : 1; i <= count; ++i) {
        latitudes.push_back(Lerp(from, to, static_cast<float>(i) / static_cast<float>(count)));
    }
}

}  // namespace

std::string SphereModel() {
    CMeshBuilder mesh("Sphere", CMeshBuilder::EColours::kPerVertex);
    const std::uint32_t skin = mesh.AddMaterial("Sphere", kSphereTexture);
    std::vector<float> latitudes;
    AppendLatitudes(latitudes, kHalfPi, -kHalfPi, 24);
    // The spheres turn about the vertical only, so light from straight above stays put on them:
    // bright on top, darker towards and under the rim, which gives them their roundness.
    const auto vertexAt = [](const Vector3& direction, float u, float v) {
        SVertex vertex;
        vertex.position = {kSphereRadius * direction[0], kSphereRadius * direction[1], kSphereRadius * direction[2]};
        vertex.normal = direction;
        vertex.uv = {u, v};
        const float light = 0.5f + 0.5f * std::pow(std::max(direction[1], 0.0f), 0.7f) - 0.1f * std::max(-direction[1], 0.0f);
        vertex.colour = {light, light, light, 1.0f};
        return vertex;
    };
    AddGlobe(mesh, 48, latitudes, false, vertexAt, skin);
    return WriteTextModel(mesh.Finish());
}

namespace {

struct SCubeFace {
    Vector3 normal, right, down;  // `right` and `down` follow the texture's u and v
};

// One face of the cube, the whole skin on it, upright on the sides.
void AddCubeFace(CMeshBuilder& mesh, const SCubeFace& face, std::uint32_t material) {
    // The cubes never turn, so they take the sun's light as the island does.
    const float light = std::min(1.0f, 0.55f + 0.45f * SunShade(face.normal, 0.0f));
    constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::uint32_t corners[4];
    for (int k = 0; k < 4; ++k) {
        const float across = kCorners[k][0] * 2.0f - 1.0f;
        const float downwards = kCorners[k][1] * 2.0f - 1.0f;
        SVertex vertex;
        for (int axis = 0; axis < 3; ++axis) {
            vertex.position[axis] =
                kCubeHalfWidth * (face.normal[axis] + across * face.right[axis] + downwards * face.down[axis]);
        }
        vertex.normal = face.normal;
        vertex.uv = {kCorners[k][0], kCorners[k][1]};
        vertex.colour = {light, light, light, 1.0f};
        corners[k] = mesh.AddVertex(vertex);
    }
    mesh.AddPolygon({corners[0], corners[1], corners[2], corners[3]}, face.normal, material);
}

}  // namespace

std::string CubeModel() {
    CMeshBuilder mesh("Cube", CMeshBuilder::EColours::kPerVertex);
    const std::uint32_t skin = mesh.AddMaterial("Cube", kCubeTexture);
    const SCubeFace faces[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const SCubeFace& face : faces) AddCubeFace(mesh, face, skin);
    return WriteTextModel(mesh.Finish());
}

std::string SkyModel() {
    CMeshBuilder mesh("Sky", CMeshBuilder::EColours::kNone);
    const std::uint32_t sky = mesh.AddMaterial("Sky", kSkyTexture);
    // The texture maps directions seen from the arena's centre at the water, which lies kSkyDepth
    // above the sky's own centre. One ring runs along that point's horizon, so the texture's
    // horizon falls on an edge of the model rather than across its polygons.
    const float horizon = std::asin(kSkyDepth / kSkyRadius);
    // A dome: below the horizon the water hides the sky, so only a skirt reaches down past the
    // water's rim. Drawing a hidden lower half would cost a screenful of texturing per frame
    // wherever the sky is drawn before the water.
    const float skirt = std::asin((kSkyDepth - kSkySkirtDepth) / kSkyRadius);
    std::vector<float> latitudes;
    AppendLatitudes(latitudes, kHalfPi, horizon, 14);
    AppendLatitudes(latitudes, horizon, skirt, 2);
    const auto vertexAt = [](const Vector3& direction, float, float) {
        SVertex vertex;
        vertex.position = {kSkyRadius * direction[0], kSkyRadius * direction[1], kSkyRadius * direction[2]};
        vertex.normal = {-direction[0], -direction[1], -direction[2]};
        const Vector3 seen{vertex.position[0], vertex.position[1] - kSkyDepth, vertex.position[2]};
        vertex.uv = SkyTextureCoordinates(seen);
        return vertex;
    };
    AddGlobe(mesh, 48, latitudes, true, vertexAt, sky);
    // The sky is not lit: its light is in its texture. Without normals the engine shows the
    // texture as it is, where a mesh with normals and no vertex colours would be shaded.
    xwriter::SMesh model = mesh.Finish();
    model.normals.clear();
    model.normalFaces.clear();
    return WriteTextModel(std::move(model));
}

}  // namespace mediagen
