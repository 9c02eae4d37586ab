#pragma once
// A textured cube drawn straight on the Direct3D device of a started render device: its
// vertices and indices live in sub-buffers of the device's buffer manager, its texture is filled
// by the program, and the shader pair DiffuseTex.vsh / ColTex.psh draws it. A second, smaller
// cube orbits it from its own sub-buffers of the same roots.

#include <cstdint>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Shader.h"
#include "Vekt-Render/Interface/IBuffer.h"
#include "Vekt-Render/Interface/IBufferManager.h"

namespace platform_demo {

class CCubeScene {
public:
    // Throws std::runtime_error with the reason when a resource cannot be made.
    CCubeScene(IDirect3DDevice9* device, vekt::IBufferManager* buffers);
    ~CCubeScene();
    CCubeScene(const CCubeScene&) = delete;
    CCubeScene& operator=(const CCubeScene&) = delete;

    // Draws both cubes; the frame must have been started. Angles in radians.
    void Draw(float yaw, float pitch, float spin, float aspectRatio);

private:
    void CreateBuffers();
    void CreateTexture();
    void CreateShaders();
    void DeleteBuffers();
    void DrawCube(vekt::IBuffer* vertices, vekt::IBuffer* indices, const float* world);

    IDirect3DDevice9* device_;
    vekt::IBufferManager* buffers_;
    vekt::IBuffer* bigVertices_ = nullptr;
    vekt::IBuffer* bigIndices_ = nullptr;
    vekt::IBuffer* smallVertices_ = nullptr;
    vekt::IBuffer* smallIndices_ = nullptr;
    d3d9::CComRef<IDirect3DTexture9> texture_;
    d3d9::CComRef<IDirect3DVertexDeclaration9> declaration_;
    d3d9::CComRef<IDirect3DVertexShader9> vertexShader_;
    d3d9::CComRef<IDirect3DPixelShader9> pixelShader_;
    d3d9::CComRef<ID3DXConstantTable> constants_;
};

}  // namespace platform_demo
