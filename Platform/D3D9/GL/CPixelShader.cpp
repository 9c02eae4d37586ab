#include "Platform/D3D9/GL/CPixelShader.h"

#include "Platform/D3D9/GL/CDevice.h"

namespace d3d9 {

CPixelShader::CPixelShader(CDevice* device) : CDeviceChild(device), serial_(device->NextShaderSerial()) {}

CPixelShader::~CPixelShader() {
    Device()->MakeCurrent();
    Device()->ForgetShader(serial_);
}

HRESULT CPixelShader::Compile(const DWORD* code, std::string* log) {
    Device()->MakeCurrent();
    return object_.Compile(code, kShaderCodePixel, Device()->HasClipControl(), log);
}

}  // namespace d3d9
