#include "Platform/D3DX9/CConstantTable.h"

#include <algorithm>
#include <cstring>

namespace d3dx9 {
namespace {

// Components a constant keeps in each of its registers.
UINT ComponentsPerRegister(EShaderUniformType type) {
    switch (type) {
        case EShaderUniformType::kVec2:
        case EShaderUniformType::kMat2: return 2;
        case EShaderUniformType::kVec3:
        case EShaderUniformType::kMat3: return 3;
        case EShaderUniformType::kVec4:
        case EShaderUniformType::kMat4: return 4;
        default: return 1;
    }
}

UINT Columns(EShaderUniformType type) {
    switch (type) {
        case EShaderUniformType::kMat2: return 2;
        case EShaderUniformType::kMat3: return 3;
        case EShaderUniformType::kMat4: return 4;
        default: return 1;
    }
}

}  // namespace

CConstantTable::CConstantTable(DWORD kind, std::vector<SShaderUniform> uniforms)
    : kind_(kind), uniforms_(std::move(uniforms)) {
    // The buffer side of the table: the constant names, one after another, each zero-terminated.
    for (const SShaderUniform& uniform : uniforms_) {
        blob_.insert(blob_.end(), uniform.name.begin(), uniform.name.end());
        blob_.push_back(0);
    }
}

ULONG CConstantTable::AddRef() { return ++refs_; }

ULONG CConstantTable::Release() {
    if (refs_ == 0) return 0;
    const ULONG remaining = --refs_;
    if (remaining == 0) delete this;
    return remaining;
}

HRESULT CConstantTable::GetDesc(D3DXCONSTANTTABLE_DESC* pDesc) {
    if (pDesc == nullptr) return D3DERR_INVALIDCALL;
    pDesc->Creator = "Mora GLSL shader compiler";
    pDesc->Version = kind_ == kShaderCodeVertex ? D3DVS_VERSION(3, 0) : D3DPS_VERSION(3, 0);
    pDesc->Constants = static_cast<UINT>(uniforms_.size());
    return D3D_OK;
}

const SShaderUniform* CConstantTable::Find(D3DXHANDLE handle) const {
    if (handle == nullptr) return nullptr;
    for (const SShaderUniform& uniform : uniforms_) {
        if (uniform.name.c_str() == handle || uniform.name == handle) return &uniform;
    }
    return nullptr;
}

HRESULT CConstantTable::GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount) {
    const SShaderUniform* uniform = Find(hConstant);
    if (uniform == nullptr || pCount == nullptr) return D3DERR_INVALIDCALL;
    if (pConstantDesc != nullptr && *pCount >= 1) {
        D3DXCONSTANT_DESC& desc = *pConstantDesc;
        const bool sampler = uniform->type == EShaderUniformType::kSampler2D;
        const UINT columns = Columns(uniform->type);
        desc = {};
        desc.Name = uniform->name.c_str();
        desc.RegisterSet = sampler ? D3DXRS_SAMPLER : D3DXRS_FLOAT4;
        desc.RegisterIndex = uniform->registerIndex;
        desc.RegisterCount = uniform->registerCount;
        desc.Class = sampler ? D3DXPC_OBJECT
                             : (columns > 1 ? D3DXPC_MATRIX_COLUMNS
                                            : (ComponentsPerRegister(uniform->type) > 1 ? D3DXPC_VECTOR : D3DXPC_SCALAR));
        desc.Type = sampler ? D3DXPT_SAMPLER2D
                            : uniform->type == EShaderUniformType::kBool
                                  ? D3DXPT_BOOL
                                  : (uniform->type == EShaderUniformType::kInt ? D3DXPT_INT : D3DXPT_FLOAT);
        desc.Rows = sampler ? 1 : ComponentsPerRegister(uniform->type);
        desc.Columns = columns;
        desc.Elements = uniform->elements;
        desc.Bytes = sampler ? 4 : desc.Rows * desc.Columns * 4 * uniform->elements;
    }
    *pCount = 1;
    return D3D_OK;
}

UINT CConstantTable::GetSamplerIndex(D3DXHANDLE hConstant) {
    const SShaderUniform* uniform = Find(hConstant);
    if (uniform == nullptr || uniform->type != EShaderUniformType::kSampler2D) return static_cast<UINT>(-1);
    return uniform->registerIndex;
}

D3DXHANDLE CConstantTable::GetConstant(D3DXHANDLE hConstant, UINT Index) {
    if (hConstant != nullptr || Index >= uniforms_.size()) return nullptr;
    return uniforms_[Index].name.c_str();
}

D3DXHANDLE CConstantTable::GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) {
    if (hConstant != nullptr) return nullptr;
    const SShaderUniform* uniform = Find(pName);
    return uniform != nullptr ? uniform->name.c_str() : nullptr;
}

HRESULT CConstantTable::SetDefaults(IDirect3DDevice9* pDevice) {
    // GLSL uniforms of these shaders have no initialisers: nothing to set.
    return pDevice != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CConstantTable::Write(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, UINT count) {
    const SShaderUniform* uniform = Find(handle);
    if (device == nullptr || uniform == nullptr || values == nullptr) return D3DERR_INVALIDCALL;
    if (uniform->type == EShaderUniformType::kSampler2D) return D3DERR_INVALIDCALL;
    const UINT perRegister = ComponentsPerRegister(uniform->type);
    const UINT registers = std::min(uniform->registerCount, (count + perRegister - 1) / perRegister);
    // Only the registers written are cleared: this runs once per draw for a world matrix.
    float packed[4 * kMaxVertexShaderConstants];
    std::fill_n(packed, registers * 4, 0.0f);
    for (UINT i = 0; i < count && i < registers * perRegister; ++i) {
        packed[(i / perRegister) * 4 + i % perRegister] = values[i];
    }
    return kind_ == kShaderCodeVertex ? device->SetVertexShaderConstantF(uniform->registerIndex, packed, registers)
                                      : device->SetPixelShaderConstantF(uniform->registerIndex, packed, registers);
}

HRESULT CConstantTable::SetValue(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, LPCVOID pData, UINT Bytes) {
    return Write(pDevice, hConstant, static_cast<const float*>(pData), Bytes / sizeof(float));
}

HRESULT CConstantTable::SetBool(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, BOOL b) {
    const float value = b != FALSE ? 1.0f : 0.0f;
    return Write(pDevice, hConstant, &value, 1);
}

HRESULT CConstantTable::SetInt(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, INT n) {
    const auto value = static_cast<float>(n);
    return Write(pDevice, hConstant, &value, 1);
}

HRESULT CConstantTable::SetFloat(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, float f) {
    return Write(pDevice, hConstant, &f, 1);
}

HRESULT CConstantTable::SetFloatArray(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const float* pf, UINT Count) {
    return Write(pDevice, hConstant, pf, Count);
}

HRESULT CConstantTable::SetVector(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXVECTOR4* pVector) {
    return Write(pDevice, hConstant, pVector != nullptr ? &pVector->x : nullptr, 4);
}

HRESULT CConstantTable::SetMatrix(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant, const D3DXMATRIX* pMatrix) {
    return Write(pDevice, hConstant, pMatrix != nullptr ? &pMatrix->m[0][0] : nullptr, 16);
}

HRESULT CConstantTable::SetMatrixTranspose(IDirect3DDevice9* pDevice, D3DXHANDLE hConstant,
                                           const D3DXMATRIX* pMatrix) {
    if (pMatrix == nullptr) return D3DERR_INVALIDCALL;
    D3DXMATRIX transposed{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) transposed.m[row][column] = pMatrix->m[column][row];
    }
    return SetMatrix(pDevice, hConstant, &transposed);
}

}  // namespace d3dx9
