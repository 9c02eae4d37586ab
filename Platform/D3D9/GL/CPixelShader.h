#pragma once

#include <cstdint>
#include <string>

#include "Platform/D3D9/GL/CDeviceChild.h"
#include "Platform/D3D9/GL/CShaderObject.h"

namespace d3d9 {

class CPixelShader final : public CDeviceChild<IDirect3DPixelShader9> {
public:
    explicit CPixelShader(CDevice* device);
    ~CPixelShader() override;
    // D3DERR_INVALIDCALL with GL's log when the code is not a pixel shader that compiles.
    HRESULT Compile(const DWORD* code, std::string* log);

    HRESULT GetFunction(void* pData, UINT* pSizeOfData) override { return object_.GetFunction(pData, pSizeOfData); }

    const CShaderObject& Object() const { return object_; }
    std::uint32_t Serial() const { return serial_; }

private:
    CShaderObject object_;
    std::uint32_t serial_;
};

}  // namespace d3d9
