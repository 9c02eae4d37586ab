#pragma once

#include <cstdint>
#include <string>

#include "Platform/D3D9/GL/CDeviceChild.h"
#include "Platform/D3D9/GL/CShaderObject.h"

namespace d3d9 {

class CVertexShader final : public CDeviceChild<IDirect3DVertexShader9> {
public:
    explicit CVertexShader(CDevice* device);
    ~CVertexShader() override;
    // D3DERR_INVALIDCALL with GL's log when the code is not a vertex shader that compiles.
    HRESULT Compile(const DWORD* code, std::string* log);

    HRESULT GetFunction(void* pData, UINT* pSizeOfData) override { return object_.GetFunction(pData, pSizeOfData); }

    const CShaderObject& Object() const { return object_; }
    std::uint32_t Serial() const { return serial_; }

private:
    CShaderObject object_;
    std::uint32_t serial_;
};

}  // namespace d3d9
