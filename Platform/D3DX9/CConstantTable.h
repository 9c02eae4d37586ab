#pragma once
// The constant table of one compiled shader: its uniforms as the layer reads them from the
// source, and setters that write them into the device's registers of that shader's kind.

#include <string>
#include <vector>

#include "Platform/D3D9/ShaderCode.h"
#include "Platform/D3DX9/D3DX9Shader.h"

namespace d3dx9 {

class CConstantTable final : public ID3DXConstantTable {
public:
    CConstantTable(DWORD kind, std::vector<SShaderUniform> uniforms);

    ULONG AddRef() override;
    ULONG Release() override;
    LPVOID GetBufferPointer() override { return blob_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(blob_.size()); }

    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* pDesc) override;
    HRESULT GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount) override;
    UINT GetSamplerIndex(D3DXHANDLE hConstant) override;
    D3DXHANDLE GetConstant(D3DXHANDLE hConstant, UINT Index) override;
    D3DXHANDLE GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) override;

    HRESULT SetDefaults(IDirect3DDevice9* pDevice) override;
    HRESULT SetValue(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, LPCVOID pData, UINT Bytes) override;
    HRESULT SetBool(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, BOOL b) override;
    HRESULT SetInt(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, INT n) override;
    HRESULT SetFloat(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, float f) override;
    HRESULT SetFloatArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pf, UINT Count) override;
    HRESULT SetVector(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector) override;
    HRESULT SetMatrix(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) override;
    HRESULT SetMatrixTranspose(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) override;

private:
    ~CConstantTable() = default;
    const SShaderUniform* Find(D3DXHANDLE handle) const;
    // Writes floats into the constant's registers, as many to a register as one column holds.
    HRESULT Write(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, UINT count);

    DWORD kind_;
    std::vector<SShaderUniform> uniforms_;
    std::vector<BYTE> blob_;
    ULONG refs_ = 1;
};

}  // namespace d3dx9
