#pragma once
// Shared declarations of the D3DX 9 subset: the general D3DX result codes, handles, macros and
// the matrix and vector records.

#include "Platform/D3D9/D3D9.h"

// General D3DX result codes (facility 0x876, codes 2900 to 2908).
constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = MAKE_D3DHRESULT(2900);
constexpr HRESULT D3DXERR_INVALIDMESH = MAKE_D3DHRESULT(2901);
constexpr HRESULT D3DXERR_CANNOTATTRSORT = MAKE_D3DHRESULT(2902);
constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = MAKE_D3DHRESULT(2903);
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = MAKE_D3DHRESULT(2904);
constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_D3DHRESULT(2905);
constexpr HRESULT D3DXERR_LOADEDMESHHASNODATA = MAKE_D3DHRESULT(2906);
constexpr HRESULT D3DXERR_DUPLICATENAMEDFRAGMENT = MAKE_D3DHRESULT(2907);
constexpr HRESULT D3DXERR_CANNOTREMOVELASTITEM = MAKE_D3DHRESULT(2908);

// Names a shader constant: either its name or a handle from GetConstant/GetConstantByName.
using D3DXHANDLE = LPCSTR;

// A preprocessor definition for shader compilation; an array of them ends with a null Name.
struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

// Include handlers are not offered: GLSL sources have no #include.
struct ID3DXInclude;
using LPD3DXINCLUDE = ID3DXInclude*;

struct D3DXMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DXVECTOR3 {
    float x, y, z;
};

struct D3DXVECTOR4 {
    float x, y, z, w;
};

// "Choose for me" in sizes, level counts, formats and filters.
constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;
