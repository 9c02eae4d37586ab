#include "tools/mediagen/CMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace mediagen {

namespace {

// Steps small enough to be invisible: a thousandth of a unit, a ten-thousandth of a texture.
constexpr double kPositionStep = 1000.0;
constexpr double kDirectionStep = 10000.0;
constexpr double kTextureStep = 10000.0;
constexpr double kColourStep = 1000.0;

float Round(float value, double steps) { return static_cast<float>(std::round(value * steps) / steps); }

template <std::size_t N>
std::array<float, N> Round(const std::array<float, N>& values, double steps) {
    std::array<float, N> rounded{};
    for (std::size_t i = 0; i < N; ++i) rounded[i] = Round(values[i], steps);
    return rounded;
}

}  // namespace

CMeshBuilder::CMeshBuilder(std::string name, EColours colours) : withColours_(colours == EColours::kPerVertex) {
    mesh_.name = std::move(name);
}

std::uint32_t CMeshBuilder::AddMaterial(const std::string& name, const std::string& textureFile) {
    // White, so the texture and the vertex colours alone give the colour; no highlight.
    mesh_.materials.push_back(xwriter::SMaterial{name, {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, {}, {}, textureFile});
    return static_cast<std::uint32_t>(mesh_.materials.size() - 1);
}

std::uint32_t CMeshBuilder::AddVertex(const SVertex& vertex) {
    mesh_.positions.push_back(Round(vertex.position, kPositionStep));
    mesh_.normals.push_back(Round(vertex.normal, kDirectionStep));
    mesh_.uvs.push_back(Round(vertex.uv, kTextureStep));
    if (withColours_) mesh_.colours.push_back(Round(vertex.colour, kColourStep));
    return NumVertices() - 1;
}

// Twice the polygon's area along its front normal. With the y axis up and z pointing away from the
// viewer, corners that run clockwise on screen give a vector towards the viewer.
Vector3 CMeshBuilder::AreaVector(const std::vector<std::uint32_t>& corners) const {
    Vector3 sum{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector3 edge = Cross(mesh_.positions[corners[i]], mesh_.positions[corners[(i + 1) % corners.size()]]);
        for (int axis = 0; axis < 3; ++axis) sum[axis] += edge[axis];
    }
    return sum;
}

void CMeshBuilder::AddPolygon(std::initializer_list<std::uint32_t> cornerList, const Vector3& facing,
                              std::uint32_t material) {
    std::vector<std::uint32_t> corners(cornerList);
    if (corners.size() < 3 || material >= mesh_.materials.size()) {
        throw std::logic_error("a polygon needs three corners and a known material");
    }
    for (std::uint32_t corner : corners) {
        if (corner >= NumVertices()) throw std::logic_error("a polygon corner refers past the vertices");
    }
    if (Dot(AreaVector(corners), facing) < 0.0f) std::reverse(corners.begin(), corners.end());
    mesh_.faces.push_back(static_cast<std::uint32_t>(corners.size()));
    mesh_.faces.insert(mesh_.faces.end(), corners.begin(), corners.end());
    mesh_.faceMaterials.push_back(material);
    ++mesh_.numFaces;
}

xwriter::SMesh CMeshBuilder::Finish() {
    // Normals are indexed like the positions, so the normal faces repeat the faces.
    mesh_.normalFaces = mesh_.faces;
    return std::move(mesh_);
}

std::string WriteTextModel(xwriter::SMesh mesh) {
    xwriter::SModel model;
    model.meshes.push_back(std::move(mesh));
    return xwriter::Write(model, xwriter::EFormat::kText);
}

}  // namespace mediagen
