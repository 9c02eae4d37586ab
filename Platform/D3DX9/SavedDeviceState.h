#pragma once
// The device states that fonts and sprites change to draw, read before they change them and put
// back afterwards. The device has no state blocks, so this is the list of what they touch: render
// states, sampler 0, texture 0, stream 0, indices, declaration, shaders and the first vertex
// shader constant registers.

#include <array>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"

namespace d3dx9 {

// Vertex shader constant registers the quad pipeline uses (and saves) from register 0.
constexpr UINT kQuadConstantRegisters = 1;

class CSavedDeviceState {
public:
    CSavedDeviceState() = default;
    CSavedDeviceState(const CSavedDeviceState&) = delete;
    CSavedDeviceState& operator=(const CSavedDeviceState&) = delete;

    // Reads everything from the device, holding references on the bound objects.
    void Capture(IDirect3DDevice9* device);
    // Sets everything captured back and lets go of the references.
    void Restore();
    bool Captured() const { return static_cast<bool>(device_); }

private:
    static constexpr std::array kRenderStates = {
        D3DRS_ZENABLE,        D3DRS_ZWRITEENABLE,      D3DRS_FILLMODE,  D3DRS_CULLMODE, D3DRS_ALPHABLENDENABLE,
        D3DRS_SRCBLEND,       D3DRS_DESTBLEND,         D3DRS_BLENDOP,   D3DRS_ALPHATESTENABLE,
        D3DRS_ALPHAREF,       D3DRS_ALPHAFUNC,         D3DRS_COLORWRITEENABLE, D3DRS_STENCILENABLE,
        D3DRS_SCISSORTESTENABLE,
    };
    static constexpr std::array kSamplerStates = {
        D3DSAMP_ADDRESSU,  D3DSAMP_ADDRESSV,    D3DSAMP_MAGFILTER,     D3DSAMP_MINFILTER,
        D3DSAMP_MIPFILTER, D3DSAMP_MAXMIPLEVEL, D3DSAMP_MIPMAPLODBIAS, D3DSAMP_SRGBTEXTURE,
    };

    void Forget();

    d3d9::CComRef<IDirect3DDevice9> device_;
    std::array<DWORD, kRenderStates.size()> renderStates_{};
    std::array<DWORD, kSamplerStates.size()> samplerStates_{};
    d3d9::CComRef<IDirect3DBaseTexture9> texture_;
    d3d9::CComRef<IDirect3DVertexBuffer9> stream_;
    UINT streamOffset_ = 0;
    UINT streamStride_ = 0;
    d3d9::CComRef<IDirect3DIndexBuffer9> indices_;
    d3d9::CComRef<IDirect3DVertexDeclaration9> declaration_;
    d3d9::CComRef<IDirect3DVertexShader9> vertexShader_;
    d3d9::CComRef<IDirect3DPixelShader9> pixelShader_;
    std::array<float, 4 * kQuadConstantRegisters> constants_{};
};

}  // namespace d3dx9
