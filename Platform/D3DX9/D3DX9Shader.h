#pragma once
// Shader compilation of the D3DX 9 subset. Shaders are GLSL 3.30 sources with `void main()`:
// D3DXCompileShaderFromFileA checks a source and hands it back as the "code" that
// IDirect3DDevice9::CreateVertexShader/CreatePixelShader take, with a constant table of its
// uniforms. Uniforms map onto the device's constant registers in declaration order (see
// Platform/D3D9/ShaderCode.h); samplers onto sampler stages.

#include "Platform/D3DX9/D3DX9Buffer.h"

enum D3DXREGISTER_SET : DWORD {
    D3DXRS_BOOL = 0,
    D3DXRS_INT4 = 1,
    D3DXRS_FLOAT4 = 2,
    D3DXRS_SAMPLER = 3,
};

enum D3DXPARAMETER_CLASS : DWORD {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : DWORD {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_SAMPLER2D = 12,
};

struct D3DXCONSTANTTABLE_DESC {
    LPCSTR Creator;
    DWORD Version;  // D3DVS_VERSION(3, 0) or D3DPS_VERSION(3, 0)
    UINT Constants;
};

struct D3DXCONSTANT_DESC {
    LPCSTR Name;
    D3DXREGISTER_SET RegisterSet;  // D3DXRS_FLOAT4 for every value (bool and int too), or D3DXRS_SAMPLER
    UINT RegisterIndex;
    UINT RegisterCount;
    D3DXPARAMETER_CLASS Class;  // matrices are D3DXPC_MATRIX_COLUMNS: one register per column
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT StructMembers;
    UINT Bytes;
    LPCVOID DefaultValue;
};

// The uniforms of one compiled shader, and setters that write them into the device's constant
// registers of that shader's kind. Matrices go in as given: 16 column-major floats, one column
// per register, which is what a GLSL mat4 takes.
struct ID3DXConstantTable : ID3DXBuffer {
    virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* pDesc) = 0;
    // *pCount: descriptions wanted in, written out (one per constant here).
    virtual HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount) = 0;
    // The stage of a sampler, or -1.
    virtual UINT GetSamplerIndex(D3DXHANDLE hConstant) = 0;
    // Top-level constants only: hConstant must be null. Null when there is no such constant.
    virtual D3DXHANDLE GetConstant(D3DXHANDLE hConstant, UINT Index) = 0;
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) = 0;

    virtual HRESULT SetDefaults(IDirect3DDevice9* pDevice) = 0;
    virtual HRESULT SetValue(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, LPCVOID pData, UINT Bytes) = 0;
    virtual HRESULT SetBool(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, BOOL b) = 0;
    virtual HRESULT SetInt(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, INT n) = 0;
    virtual HRESULT SetFloat(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, float f) = 0;
    virtual HRESULT SetFloatArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pf, UINT Count) = 0;
    virtual HRESULT SetVector(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector) = 0;
    virtual HRESULT SetMatrix(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetMatrixTranspose(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) = 0;

protected:
    ~ID3DXConstantTable() = default;
};
using LPD3DXCONSTANTTABLE = ID3DXConstantTable*;

// Reads and checks the GLSL source in pSrcFile (`\` or `/` between folders). pFunctionName must be
// "main"; pProfile "vs_*" makes a vertex shader, "ps_*" a pixel shader; pDefines (ending with a
// null Name) become #define lines after the #version line. On success *ppShader holds the code
// and *ppConstantTable (when asked for) the uniforms. A missing or unreadable file, a bad source or
// profile gives D3DXERR_INVALIDDATA with the reason in *ppErrorMsgs (when asked for).
HRESULT D3DXCompileShaderFromFileA(LPCSTR pSrcFile, const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude,
                                   LPCSTR pFunctionName, LPCSTR pProfile, DWORD Flags, LPD3DXBUFFER* ppShader,
                                   LPD3DXBUFFER* ppErrorMsgs, LPD3DXCONSTANTTABLE* ppConstantTable);
