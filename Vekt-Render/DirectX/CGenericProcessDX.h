#pragma once
// The render process on Direct3D 9: a vertex declaration made from the bucket's vertex layout, a
// shader pair read from the working directory ("Diffuse.vsh" and "Col.psh", or "DiffuseTex.vsh" and
// "ColTex.psh" for a bucket with textures, which samples stage 0) and the render states of the
// material. Start sets the states, the declaration, the shaders, the camera's view-projection
// matrix and how the shaders colour the bucket's vertices (vertex colours as they are, or the
// material's colour lit by a light over the viewer's shoulder); per primitive only the world
// matrix and, for meshes without vertex colours, the material's colour change.

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Shader.h"
#include "Vekt-Render/CRenderProcess.h"

namespace vekt {

class CGenericProcessDX : public CRenderProcess {
public:
    // The device is not owned. A process that cannot draw throws CErrorException: kInvalidFormat
    // for a layout without a declaration or a shader that does not compile (its first error line
    // is logged); kFileError for a shader file that cannot be read (reported on standard output
    // as "Can't find/load shader: " and the name).
    CGenericProcessDX(IDirect3DDevice9* device, const SRenderProcessSpec& spec, const SRenderBucketDesc& desc);
    ~CGenericProcessDX() override;

    const SRenderProcessSpec& GetSpec() const override { return spec_; }
    // A cull, fill, alpha-test or blend mode outside its values is fatal ("Invalid parameter").
    void Start(const SRenderContext& context) override;
    void SetPrimitiveData(NodeMatrixHolder matrices, const SRenderRecord& record) override;

    static constexpr const char* kVertexShaderFile = "Diffuse.vsh";
    static constexpr const char* kPixelShaderFile = "Col.psh";
    static constexpr const char* kTexturedVertexShaderFile = "DiffuseTex.vsh";
    static constexpr const char* kTexturedPixelShaderFile = "ColTex.psh";
    static constexpr UINT kNoRegister = 0xFFFFFFFFu;

private:
    void CreateDeclaration(const SRenderBucketDesc& desc);
    void CreateShaders(bool textured);
    void SetRasterStates() const;
    void SetAlphaStates() const;
    void SetDepthStates() const;
    bool TakesVertexColour() const;
    void SetShading(const SRenderContext& context) const;

    IDirect3DDevice9* device_;
    SRenderProcessSpec spec_;
    d3d9::CComRef<IDirect3DVertexDeclaration9> declaration_;
    d3d9::CComRef<IDirect3DVertexShader9> vertexShader_;
    d3d9::CComRef<ID3DXConstantTable> vertexConstants_;
    d3d9::CComRef<IDirect3DPixelShader9> pixelShader_;
    d3d9::CComRef<ID3DXConstantTable> pixelConstants_;
    // The first constant registers of the two matrices (4 each); kNoRegister when the vertex shader
    // does not take one.
    UINT viewProjRegister_ = kNoRegister;
    UINT worldRegister_ = kNoRegister;
    // The one-register constants of the shading: the primitive's material colour, the direction
    // towards the light and the shading switches; kNoRegister when the shader does not take one.
    UINT materialColourRegister_ = kNoRegister;
    UINT lightDirectionRegister_ = kNoRegister;
    UINT shadingRegister_ = kNoRegister;
};

}  // namespace vekt
