#pragma once
// Where vertex inputs reach a vertex shader: one fixed attribute location per declaration usage.
// A vertex declaration feeds each element to the location of its usage and usage index; a shader
// reads it with `layout(location = N) in ...`. Elements of any other usage or index (PSIZE, FOG,
// DEPTH, TESSFACTOR, SAMPLE, a second POSITION or NORMAL, ...) are accepted and not fed. An input
// the declaration does not feed reads (0, 0, 0, 1), except COLOR 0, which reads opaque white.
//
//   usage                      location
//   POSITION 0, POSITIONT 0    0
//   BLENDWEIGHT 0              1
//   BLENDINDICES 0             2
//   NORMAL 0                   3
//   COLOR 0 (diffuse)          4   D3DCOLOR arrives as vec4 (r, g, b, a) in 0..1
//   COLOR 1 (specular)         5
//   TANGENT 0                  6
//   BINORMAL 0                 7
//   TEXCOORD 0 .. 7            8 .. 15

#include "Platform/D3D9/D3D9VertexElement.h"

constexpr int kD3DAttribPosition = 0;
constexpr int kD3DAttribBlendWeight = 1;
constexpr int kD3DAttribBlendIndices = 2;
constexpr int kD3DAttribNormal = 3;
constexpr int kD3DAttribDiffuse = 4;
constexpr int kD3DAttribSpecular = 5;
constexpr int kD3DAttribTangent = 6;
constexpr int kD3DAttribBinormal = 7;
constexpr int kD3DAttribTexCoord0 = 8;
constexpr int kD3DAttribTexCoordCount = 8;
constexpr int kD3DAttribCount = 16;

// The location for an element's usage and usage index, or -1 when the element is not fed.
constexpr int D3DAttribLocation(BYTE usage, BYTE usageIndex) {
    switch (usage) {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT: return usageIndex == 0 ? kD3DAttribPosition : -1;
        case D3DDECLUSAGE_BLENDWEIGHT: return usageIndex == 0 ? kD3DAttribBlendWeight : -1;
        case D3DDECLUSAGE_BLENDINDICES: return usageIndex == 0 ? kD3DAttribBlendIndices : -1;
        case D3DDECLUSAGE_NORMAL: return usageIndex == 0 ? kD3DAttribNormal : -1;
        case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? kD3DAttribDiffuse + usageIndex : -1;
        case D3DDECLUSAGE_TANGENT: return usageIndex == 0 ? kD3DAttribTangent : -1;
        case D3DDECLUSAGE_BINORMAL: return usageIndex == 0 ? kD3DAttribBinormal : -1;
        case D3DDECLUSAGE_TEXCOORD: return usageIndex < kD3DAttribTexCoordCount ? kD3DAttribTexCoord0 + usageIndex : -1;
        default: return -1;
    }
}
