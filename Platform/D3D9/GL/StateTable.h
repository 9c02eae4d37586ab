#pragma once
// Translation of Direct3D state values to GL, and the defaults a new device starts with. The one
// place where Direct3D states meet GL states.

#include <epoxy/gl.h>

#include <cstdint>

#include "Platform/D3D9/D3D9States.h"

namespace d3d9 {

// Groups of render state that are applied together before a draw.
enum EStateGroup : std::uint32_t {
    kGroupDepth = 1u << 0,      // ZENABLE, ZWRITEENABLE, ZFUNC
    kGroupBlend = 1u << 1,      // ALPHABLENDENABLE, SRCBLEND, DESTBLEND, BLENDOP
    kGroupRaster = 1u << 2,     // CULLMODE, FILLMODE
    kGroupAlphaTest = 1u << 3,  // ALPHATESTENABLE, ALPHAFUNC, ALPHAREF (a shader uniform)
    kGroupDither = 1u << 4,
    kGroupColourMask = 1u << 5,
    kGroupScissor = 1u << 6,    // SCISSORTESTENABLE (the scissor rectangle is the viewport)
};

// The group a render state belongs to; 0 for states that are kept but change nothing in GL
// (lighting, shade mode, fog and the like: the shaders decide those).
std::uint32_t RenderStateGroup(D3DRENDERSTATETYPE state);

// The value a new device gives a render state; autoDepth: the device has a depth buffer.
DWORD DefaultRenderState(D3DRENDERSTATETYPE state, bool autoDepth);
DWORD DefaultSamplerState(D3DSAMPLERSTATETYPE state);

// GL_NEVER .. GL_ALWAYS; GL_ALWAYS for values out of range.
GLenum CompareFunction(DWORD d3dCmp);
GLenum BlendFactor(DWORD d3dBlend);
GLenum BlendEquation(DWORD d3dBlendOp);
GLenum PolygonMode(DWORD d3dFill);
GLenum MinFilter(DWORD minFilter, DWORD mipFilter);
GLenum MagFilter(DWORD magFilter);
GLenum AddressMode(DWORD d3dAddress);

// The GL mode and vertex (or index) count of a draw of `primitives` primitives; false for an
// unknown type or no primitives.
bool PrimitiveDraw(DWORD d3dPrimitiveType, UINT primitives, GLenum* mode, UINT* vertices);

}  // namespace d3d9
