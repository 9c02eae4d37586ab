#pragma once
// A model in the engine's intermediate form, as an importer hands it to a mesh: nodes (the frame
// hierarchy), sub-meshes of interleaved vertices with indexed triangles, and one list of
// distinct materials for the whole model.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Render/Interface/MeshData.h"
#include "Vekt-Render/Interface/RenderTypes.h"  // kTriangleStrip, kTriangleList
#include "Vekt-Render/Interface/SRenderState.h"

namespace vekt {

class CTexture;

// One frame of the hierarchy; node 0 is the root.
struct SMeshNode {
    std::string name;
    std::uint32_t depth = 0;        // 0 for the root, parent's depth + 1 otherwise
    std::uint32_t parent = 0;       // index of the parent node; 0 for the root
    std::uint32_t numChildren = 0;  // child nodes
    CMatrix4x4 transform;           // relative to the parent
    CMatrix4x4 matrix2;             // identity, passed on unchanged
};

// A run of consecutive faces with one material and its own contiguous vertices (made by the mesh).
struct SMeshFaceBlock {
    std::uint32_t material = 0;
    std::uint32_t firstFace = 0;
    std::uint32_t numFaces = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t numVertices = 0;
};

struct SMeshFace {
    std::uint32_t vertices[3];
    std::uint32_t material;  // index into the model's material list
};

struct SSubMesh {
    std::uint32_t node = 0;                      // the node whose matrix places it
    SMeshDataStruct vertexLayout;                // element layout of one vertex
    std::uint32_t numVertices = 0;
    std::unique_ptr<std::uint8_t[]> vertexData;  // numVertices × stride bytes, interleaved
    std::uint32_t primitiveType = kTriangleList;
    std::vector<SMeshFace> faces;
    std::vector<SMeshFaceBlock> faceBlocks;      // empty until the mesh groups its faces
};

struct STextureStage {
    std::string textureFile;
    CTexture* texture = nullptr;  // made by the mesh from textureFile
};

struct SMaterial {
    std::string name;
    SRenderState renderState;
    float diffuse[4];   // r, g, b, a
    float specular[4];  // r, g, b and 0
    float power;
    std::vector<STextureStage> textureStages;
};

}  // namespace vekt
