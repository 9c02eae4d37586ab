#include "Platform/D3D9/GL/CVertexShader.h"

#include "Platform/D3D9/GL/CDevice.h"

namespace d3d9 {

CVertexShader::CVertexShader(CDevice* device) : CDeviceChild(device), serial_(device->NextShaderSerial()) {}

CVertexShader::~CVertexShader() {
    Device()->MakeCurrent();
    Device()->ForgetShader(serial_);
}

HRESULT CVertexShader::Compile(const DWORD* code, std::string* log) {
    Device()->MakeCurrent();
    return object_.Compile(code, kShaderCodeVertex, Device()->HasClipControl(), log);
}

}  // namespace d3d9
