#pragma once
// The cube the draw benchmarks draw 10,000 times a frame: 24 vertices and 36 indices, 12
// triangles, grey, 0.1 wide.

#include <vector>

#include "Platform/D3D9/D3D9Types.h"

namespace bench {

// Position and D3DCOLOR: 16 bytes.
struct SCubeVertex {
    float x, y, z;
    DWORD colour;
};

inline void Cube(std::vector<SCubeVertex>* vertices, std::vector<WORD>* indices) {
    const float s = 0.05f;
    const float faces[6][4][3] = {
        {{-s, -s, s}, {s, -s, s}, {s, s, s}, {-s, s, s}},     {{s, -s, -s}, {-s, -s, -s}, {-s, s, -s}, {s, s, -s}},
        {{-s, -s, -s}, {-s, -s, s}, {-s, s, s}, {-s, s, -s}}, {{s, -s, s}, {s, -s, -s}, {s, s, -s}, {s, s, s}},
        {{-s, s, s}, {s, s, s}, {s, s, -s}, {-s, s, -s}},     {{-s, -s, -s}, {s, -s, -s}, {s, -s, s}, {-s, -s, s}},
    };
    for (int face = 0; face < 6; ++face) {
        const auto first = static_cast<WORD>(vertices->size());
        for (const auto& corner : faces[face]) vertices->push_back({corner[0], corner[1], corner[2], 0xFF808080u});
        for (WORD index : {0, 1, 2, 0, 2, 3}) indices->push_back(static_cast<WORD>(first + index));
    }
}

}  // namespace bench
