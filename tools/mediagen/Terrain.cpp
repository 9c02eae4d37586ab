// The island and the water: both are rings of vertices around the arena's centre, and the rings
// near the shore follow the coast, so the beach's edge and the shallows' colour run along it.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "tools/mediagen/CIslandShape.h"
#include "tools/mediagen/CMeshBuilder.h"
#include "tools/mediagen/Image.h"
#include "tools/mediagen/Lighting.h"
#include "tools/mediagen/Models.h"
#include "tools/mediagen/Noise.h"

namespace mediagen {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kSegments = 96;
constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};
// World units per repeat of the ground textures and of the water texture.
constexpr float kGroundTile = 20.0f;
constexpr float kWaterTile = 44.0f;
// Slopes are shaded as if the ground were this many times steeper: the hills must stay low for
// the spheres rolling over them, but should read as hills from above.
constexpr float kShadingRelief = 5.0f;

// A ring of the grid: the coast's outline scaled by `ring`, or, given a radius, a circle.
struct SRing {
    float ring = 0.0f;
    float radius = 0.0f;
};

using VertexAt = std::function<SVertex(float x, float z)>;
using MaterialBetween = std::function<std::uint32_t(const SRing& inner, const SRing& outer)>;

std::array<float, 2> PlaceOnRing(const CIslandShape& shape, const SRing& ring, float angle) {
    if (ring.radius > 0.0f) return {ring.radius * std::cos(angle), ring.radius * std::sin(angle)};
    return shape.PointOnRing(angle, ring.ring);
}

std::array<float, 4> VertexColour(const SColour& colour) {
    return {Clamp01(colour.r), Clamp01(colour.g), Clamp01(colour.b), 1.0f};
}

// A disc of rings around a centre vertex, every polygon facing up. Polygons of different
// materials share no vertex: a ring between two materials is laid twice, one copy for each side,
// as importers that split a mesh by material would otherwise do themselves.
void AddRingGrid(CMeshBuilder& mesh, const CIslandShape& shape, const std::vector<SRing>& rings,
                 const VertexAt& vertexAt, const MaterialBetween& materialBetween) {
    std::map<std::pair<std::size_t, std::uint32_t>, std::uint32_t> laid;  // (ring, material) → first vertex
    const auto ringStart = [&](std::size_t ring, std::uint32_t material) {
        const auto found = laid.find({ring, material});
        if (found != laid.end()) return found->second;
        const std::uint32_t first = mesh.NumVertices();
        for (int segment = 0; segment < kSegments; ++segment) {
            const auto [x, z] = PlaceOnRing(shape, rings[ring], kTwoPi * static_cast<float>(segment) / kSegments);
            mesh.AddVertex(vertexAt(x, z));
        }
        laid.emplace(std::make_pair(ring, material), first);
        return first;
    };
    const auto corner = [](std::uint32_t first, int segment) {
        return first + static_cast<std::uint32_t>(segment % kSegments);
    };
    const std::uint32_t centreMaterial = materialBetween(SRing{}, rings[0]);
    const std::uint32_t centre = mesh.AddVertex(vertexAt(0.0f, 0.0f));
    const std::uint32_t firstRing = ringStart(0, centreMaterial);
    for (int segment = 0; segment < kSegments; ++segment) {
        mesh.AddPolygon({centre, corner(firstRing, segment), corner(firstRing, segment + 1)}, kUp, centreMaterial);
    }
    for (std::size_t ring = 0; ring + 1 < rings.size(); ++ring) {
        const std::uint32_t material = materialBetween(rings[ring], rings[ring + 1]);
        const std::uint32_t inner = ringStart(ring, material);
        const std::uint32_t outer = ringStart(ring + 1, material);
        for (int segment = 0; segment < kSegments; ++segment) {
            mesh.AddPolygon({corner(inner, segment), corner(inner, segment + 1), corner(outer, segment + 1),
                             corner(outer, segment)},
                            kUp, material);
        }
    }
}

// Grass a little patchy, drying towards the beach; sand pale above the wet line; all of it shaded
// by the sun on the (exaggerated) slopes.
SColour GroundTint(const CIslandShape& shape, float x, float z) {
    const float ring = shape.RingAt(x, z);
    const float height = shape.GroundHeight(x, z);
    const float shade = std::min(SunShade(shape.GroundNormal(x, z, kShadingRelief), 0.68f), 1.12f);
    SColour tint;
    if (ring <= CIslandShape::kGrassEdge) {
        const float patches = 0.5f + 0.5f * FractalNoise(x / 22.0f, z / 22.0f, 3, 0, 31);
        tint = Mix({0.70f, 0.84f, 0.60f}, {0.92f, 0.94f, 0.74f}, patches);
        tint = Mix(tint, {0.96f, 0.93f, 0.74f}, SmoothStep(CIslandShape::kGrassEdge - 0.1f, CIslandShape::kGrassEdge, ring));
    } else {
        tint = Mix({0.74f, 0.70f, 0.62f}, {0.93f, 0.92f, 0.90f}, SmoothStep(0.25f, 0.6f, height));
        if (height < 0.0f) tint = Mix(tint, {0.55f, 0.62f, 0.62f}, SmoothStep(0.0f, -0.8f, height));
    }
    return Scale(tint, shade);
}

SVertex GroundVertex(const CIslandShape& shape, float x, float z) {
    SVertex vertex;
    vertex.position = {x, shape.GroundHeight(x, z) + kSceneryDepth, z};
    vertex.normal = shape.GroundNormal(x, z, 1.0f);
    vertex.uv = {x / kGroundTile, z / kGroundTile};
    vertex.colour = VertexColour(GroundTint(shape, x, z));
    return vertex;
}

struct SRock {
    float angle;
    float ring;
    float size;
};

// Boulders on the beach and a few outcrops in the grass, low enough for the spheres to roll over.
constexpr SRock kRocks[] = {
    {0.55f, 0.91f, 4.0f}, {0.72f, 0.95f, 2.4f}, {2.30f, 0.90f, 3.4f}, {3.90f, 0.92f, 4.4f}, {4.06f, 0.97f, 2.2f},
    {5.50f, 0.89f, 3.0f}, {1.60f, 0.52f, 5.0f}, {3.30f, 0.38f, 4.0f}, {5.00f, 0.62f, 3.6f},
};

// How far a rock rises above the ground, from its top (`across` 0) to its outline (1); beyond the
// outline its foot tucks just under the ground, so no gap shows beneath its edge.
float RockRise(float across, float peak) {
    if (across > 1.0f) return -0.1f;
    return 0.25f + peak * (1.0f - across * across);
}

// One point of a rock, `outward` units from its centre in the direction `angle`.
SVertex RockVertex(const CIslandShape& shape, const SRock& rock, float across, float outward, float angle,
                   std::uint32_t seed) {
    constexpr float kRockTop = 1.95f;  // still below the cubes' bottom
    const auto [centreX, centreZ] = shape.PointOnRing(rock.angle, rock.ring);
    const float x = centreX + outward * std::cos(angle);
    const float z = centreZ + outward * std::sin(angle);
    const float peak = 0.45f + 0.12f * rock.size;
    // The lump's slope is the rise's derivative along the way out; the foot is steep.
    const float slope = across > 1.0f ? 1.5f : 2.0f * peak * across / rock.size;
    SVertex vertex;
    vertex.position = {x, std::min(shape.GroundHeight(x, z) + RockRise(across, peak), kRockTop) + kSceneryDepth, z};
    vertex.normal = Normalised({slope * std::cos(angle), 1.0f, slope * std::sin(angle)});
    vertex.uv = {x / 8.0f, z / 8.0f};
    const Vector3 shadingNormal = Normalised({2.0f * slope * std::cos(angle), 1.0f, 2.0f * slope * std::sin(angle)});
    const float grain = 0.88f + 0.12f * Hash01(static_cast<std::int32_t>(angle * 40.0f),
                                               static_cast<std::int32_t>(across * 8.0f), seed);
    vertex.colour = VertexColour(Scale({0.95f, 0.94f, 0.92f}, grain * std::min(SunShade(shadingNormal, 0.45f), 1.12f)));
    return vertex;
}

constexpr int kRockOutline = 16;
// Rings of a rock: how far across from its top to its outline, and how far out relative to the outline.
constexpr std::array<std::array<float, 2>, 3> kRockRings{{{0.55f, 0.55f}, {1.0f, 1.0f}, {1.2f, 1.12f}}};

// A rock: a rounded lump with a ragged outline, sitting on the ground.
void AddRock(CMeshBuilder& mesh, const CIslandShape& shape, const SRock& rock, std::uint32_t material,
             std::uint32_t seed) {
    const std::uint32_t top = mesh.AddVertex(RockVertex(shape, rock, 0.0f, 0.0f, 0.0f, seed));
    const std::uint32_t first = mesh.NumVertices();
    for (int i = 0; i < kRockOutline; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / kRockOutline;
        const float reach = rock.size * (0.78f + 0.22f * CircularNoise(angle, 5, 2, seed));
        for (const auto& [across, out] : kRockRings) mesh.AddVertex(RockVertex(shape, rock, across, out * reach, angle, seed));
    }
    const auto at = [first](std::size_t ring, int i) {
        return first + static_cast<std::uint32_t>(kRockRings.size() * static_cast<std::size_t>(i % kRockOutline) + ring);
    };
    for (int i = 0; i < kRockOutline; ++i) {
        mesh.AddPolygon({top, at(0, i), at(0, i + 1)}, kUp, material);
        for (std::size_t ring = 0; ring + 1 < kRockRings.size(); ++ring) {
            mesh.AddPolygon({at(ring, i), at(ring, i + 1), at(ring + 1, i + 1), at(ring + 1, i)}, kUp, material);
        }
    }
}

std::vector<SRing> IslandRings() {
    std::vector<SRing> rings;
    for (int i = 1; i < 14; ++i) rings.push_back({CIslandShape::kGrassEdge * static_cast<float>(i) / 14.0f});
    for (float ring : {CIslandShape::kGrassEdge, 0.87f, 0.90f, 0.93f, 0.955f, 0.975f, 0.99f, 1.005f, 1.03f, 1.08f, 1.16f,
                       1.24f}) {
        rings.push_back({ring});
    }
    return rings;
}

// Out to twice the coast the rings follow it; beyond, circles reach almost to the sky's wall.
std::vector<SRing> WaterRings() {
    std::vector<SRing> rings;
    for (float ring : {0.5f, 0.8f, 0.9f, 0.95f, 0.975f, 1.0f, 1.03f, 1.08f, 1.16f, 1.24f, 1.35f, 1.5f, 1.7f, 2.0f}) {
        rings.push_back({ring});
    }
    for (float radius : {220.0f, 320.0f, 460.0f, 650.0f, 900.0f, 1250.0f, 1740.0f}) rings.push_back({0.0f, radius});
    return rings;
}

// Pale turquoise over the sand, deepening to blue further out, hazy towards the horizon.
SColour WaterTint(const CIslandShape& shape, float x, float z) {
    const float ring = shape.RingAt(x, z);
    const float distance = std::sqrt(x * x + z * z);
    SColour tint = Mix({0.80f, 0.98f, 0.92f}, {0.60f, 0.84f, 0.93f}, SmoothStep(1.04f, 1.35f, ring));
    tint = Mix(tint, {0.42f, 0.64f, 0.86f}, SmoothStep(1.35f, 2.3f, ring));
    return Mix(tint, {0.58f, 0.72f, 0.86f}, SmoothStep(600.0f, 1740.0f, distance));
}

}  // namespace

std::string IslandModel() {
    const CIslandShape shape;
    CMeshBuilder mesh("Island", CMeshBuilder::EColours::kPerVertex);
    const std::uint32_t grass = mesh.AddMaterial("Grass", kGrassTexture);
    const std::uint32_t sand = mesh.AddMaterial("Sand", kSandTexture);
    const std::uint32_t rock = mesh.AddMaterial("Rock", kRockTexture);
    AddRingGrid(
        mesh, shape, IslandRings(), [&shape](float x, float z) { return GroundVertex(shape, x, z); },
        [&](const SRing&, const SRing& outer) { return outer.ring <= CIslandShape::kGrassEdge ? grass : sand; });
    std::uint32_t seed = 101;
    for (const SRock& each : kRocks) AddRock(mesh, shape, each, rock, seed++);
    return WriteTextModel(mesh.Finish());
}

std::string WaterModel() {
    const CIslandShape shape;
    CMeshBuilder mesh("Water", CMeshBuilder::EColours::kPerVertex);
    const std::uint32_t water = mesh.AddMaterial("Water", kWaterTexture);
    const auto vertexAt = [&shape](float x, float z) {
        SVertex vertex;
        vertex.position = {x, kSceneryDepth, z};
        vertex.uv = {x / kWaterTile, z / kWaterTile};
        vertex.colour = VertexColour(WaterTint(shape, x, z));
        return vertex;
    };
    AddRingGrid(mesh, shape, WaterRings(), vertexAt, [water](const SRing&, const SRing&) { return water; });
    return WriteTextModel(mesh.Finish());
}

}  // namespace mediagen
