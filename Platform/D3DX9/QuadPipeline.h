#pragma once
// What fonts and sprites draw with: textured, coloured rectangles in viewport pixels, through a
// vertex declaration, a shader pair compiled by the device, a static index buffer of quads and a
// dynamic vertex buffer used as a ring (appended to without overwriting, discarded when full).

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"

namespace d3dx9 {

// One corner of a quad: position in viewport pixels (z is the depth, 0 nearest), the colour
// 0xAARRGGBB that multiplies the texture, and texture coordinates.
struct SQuadVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};

// Corners in the order top-left, top-right, bottom-right, bottom-left.
constexpr UINT kQuadCorners = 4;

// How quads are drawn; every state set here is one CSavedDeviceState puts back.
struct SQuadStates {
    bool alphaBlend;           // blend by alpha, and draw no pixel of alpha 0
    bool depthUnchanged;       // false: no depth test and no depth writes
    D3DTEXTUREFILTERTYPE filter;  // point for texels copied one to one, linear otherwise
};

class CQuadPipeline {
public:
    CQuadPipeline() = default;
    CQuadPipeline(const CQuadPipeline&) = delete;
    CQuadPipeline& operator=(const CQuadPipeline&) = delete;

    // Makes the shaders and the declaration. Failures of the device come back.
    HRESULT Create(IDirect3DDevice9* device);

    // Most quads one Lock gives room for (what 16-bit indices address).
    static constexpr UINT kMaxQuads = 16384;

    // Room for count quads (1 to kMaxQuads) in the vertex buffer, to be filled before Unlock; the
    // buffers grow when a batch needs more than they hold. Null on failure.
    SQuadVertex* Lock(UINT count);
    void Unlock();

    // Sets the render and sampler states for drawing quads this way.
    static void SetStates(IDirect3DDevice9* device, const SQuadStates& states);

    // Binds the pipeline (shaders, declaration, buffers, the viewport's transform) for drawing what
    // the last Lock wrote. Render and sampler states are the caller's business.
    HRESULT Bind();
    // Draws quads [first, first + count) of the last Lock with the texture on stage 0.
    HRESULT Draw(IDirect3DBaseTexture9* texture, UINT first, UINT count);

private:
    HRESULT Reserve(UINT quads);

    IDirect3DDevice9* device_ = nullptr;
    d3d9::CComRef<IDirect3DVertexShader9> vertexShader_;
    d3d9::CComRef<IDirect3DPixelShader9> pixelShader_;
    d3d9::CComRef<IDirect3DVertexDeclaration9> declaration_;
    d3d9::CComRef<IDirect3DVertexBuffer9> vertices_;
    d3d9::CComRef<IDirect3DIndexBuffer9> indices_;
    UINT capacity_ = 0;   // quads
    UINT cursor_ = 0;     // first free quad of the ring
    UINT lockedAt_ = 0;   // first quad of the last Lock
    UINT lockedCount_ = 0;
};

}  // namespace d3dx9
