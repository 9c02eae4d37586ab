#include "Platform/D3D9/GL/StateTable.h"

#include "Platform/D3D9/D3D9Types.h"

namespace d3d9 {

std::uint32_t RenderStateGroup(D3DRENDERSTATETYPE state) {
    switch (state) {
        case D3DRS_ZENABLE:
        case D3DRS_ZWRITEENABLE:
        case D3DRS_ZFUNC: return kGroupDepth;
        case D3DRS_ALPHABLENDENABLE:
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
        case D3DRS_BLENDOP: return kGroupBlend;
        case D3DRS_CULLMODE:
        case D3DRS_FILLMODE: return kGroupRaster;
        case D3DRS_ALPHATESTENABLE:
        case D3DRS_ALPHAFUNC:
        case D3DRS_ALPHAREF: return kGroupAlphaTest;
        case D3DRS_DITHERENABLE: return kGroupDither;
        case D3DRS_COLORWRITEENABLE: return kGroupColourMask;
        case D3DRS_SCISSORTESTENABLE: return kGroupScissor;
        default: return 0;
    }
}

DWORD DefaultRenderState(D3DRENDERSTATETYPE state, bool autoDepth) {
    switch (state) {
        case D3DRS_ZENABLE: return autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
        case D3DRS_FILLMODE: return D3DFILL_SOLID;
        case D3DRS_SHADEMODE: return D3DSHADE_GOURAUD;
        case D3DRS_ZWRITEENABLE: return TRUE;
        case D3DRS_LASTPIXEL: return TRUE;
        case D3DRS_SRCBLEND: return D3DBLEND_ONE;
        case D3DRS_DESTBLEND: return D3DBLEND_ZERO;
        case D3DRS_CULLMODE: return D3DCULL_CCW;
        case D3DRS_ZFUNC: return D3DCMP_LESSEQUAL;
        case D3DRS_ALPHAFUNC: return D3DCMP_ALWAYS;
        case D3DRS_LIGHTING: return TRUE;
        case D3DRS_COLORVERTEX: return TRUE;
        case D3DRS_COLORWRITEENABLE: return 0xF;
        case D3DRS_BLENDOP: return D3DBLENDOP_ADD;
        default: return 0;
    }
}

DWORD DefaultSamplerState(D3DSAMPLERSTATETYPE state) {
    switch (state) {
        case D3DSAMP_ADDRESSU:
        case D3DSAMP_ADDRESSV:
        case D3DSAMP_ADDRESSW: return D3DTADDRESS_WRAP;
        case D3DSAMP_MAGFILTER:
        case D3DSAMP_MINFILTER: return D3DTEXF_POINT;
        case D3DSAMP_MIPFILTER: return D3DTEXF_NONE;
        case D3DSAMP_MAXANISOTROPY: return 1;
        default: return 0;
    }
}

GLenum CompareFunction(DWORD d3dCmp) {
    switch (d3dCmp) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

GLenum BlendFactor(DWORD d3dBlend) {
    switch (d3dBlend) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD d3dBlendOp) {
    switch (d3dBlendOp) {
        case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN: return GL_MIN;
        case D3DBLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

GLenum PolygonMode(DWORD d3dFill) {
    switch (d3dFill) {
        case D3DFILL_POINT: return GL_POINT;
        case D3DFILL_WIREFRAME: return GL_LINE;
        default: return GL_FILL;
    }
}

GLenum MinFilter(DWORD minFilter, DWORD mipFilter) {
    const bool linear = minFilter == D3DTEXF_LINEAR || minFilter == D3DTEXF_ANISOTROPIC;
    switch (mipFilter) {
        case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case D3DTEXF_LINEAR:
        case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

GLenum MagFilter(DWORD magFilter) {
    return magFilter == D3DTEXF_LINEAR || magFilter == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST;
}

GLenum AddressMode(DWORD d3dAddress) {
    switch (d3dAddress) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
        default: return GL_REPEAT;
    }
}

bool PrimitiveDraw(DWORD d3dPrimitiveType, UINT primitives, GLenum* mode, UINT* vertices) {
    if (primitives == 0) return false;
    switch (d3dPrimitiveType) {
        case D3DPT_POINTLIST: *mode = GL_POINTS; *vertices = primitives; return true;
        case D3DPT_LINELIST: *mode = GL_LINES; *vertices = primitives * 2; return true;
        case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; *vertices = primitives + 1; return true;
        case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; *vertices = primitives * 3; return true;
        case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *vertices = primitives + 2; return true;
        case D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *vertices = primitives + 2; return true;
        default: return false;
    }
}

}  // namespace d3d9
