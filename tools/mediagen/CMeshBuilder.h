#pragma once
// Collects the vertices and polygons of one model and hands them over as an xwriter mesh: one
// normal per position (indexed like the positions), texture coordinates, optional vertex colours
// and a material per polygon. Values are rounded to what the eye can tell apart, which keeps the
// text files short without changing the picture.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/XFileWriter.h"
#include "tools/mediagen/Vector3.h"

namespace mediagen {

struct SVertex {
    Vector3 position{};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    std::array<float, 2> uv{};
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
};

class CMeshBuilder {
public:
    enum class EColours { kNone, kPerVertex };

    CMeshBuilder(std::string name, EColours colours);

    // Materials in the order polygons refer to them.
    std::uint32_t AddMaterial(const std::string& name, const std::string& textureFile);

    std::uint32_t AddVertex(const SVertex& vertex);

    // A flat polygon whose front, the side the engine draws, is turned towards `facing`: its
    // corners are stored clockwise as seen from that side, reversed from `corners` if need be.
    void AddPolygon(std::initializer_list<std::uint32_t> corners, const Vector3& facing, std::uint32_t material);

    std::uint32_t NumVertices() const { return static_cast<std::uint32_t>(mesh_.positions.size()); }

    xwriter::SMesh Finish();

private:
    Vector3 AreaVector(const std::vector<std::uint32_t>& corners) const;

    bool withColours_;
    xwriter::SMesh mesh_;
};

// The model file of one mesh, in the text form of the format.
std::string WriteTextModel(xwriter::SMesh mesh);

}  // namespace mediagen
