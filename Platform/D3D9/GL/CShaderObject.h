#pragma once
// A compiled GL shader made from a shader code block, with what the layer read from its source.
// The source's own main is renamed and wrapped: the vertex wrapper moves positions to Direct3D's
// pixel centres and, without glClipControl, maps depth 0..1 onto GL's -1..1. A pixel shader is
// compiled twice: as written, and with the alpha test after it. Draws without alpha test use the
// first, so that the rasteriser need not assume any pixel may be discarded.

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/D3D9/ShaderCode.h"

namespace d3d9 {

// Uniforms the wrappers add; the layer sets them.
constexpr const char* kPixelOffsetUniform = "d3d9_PixelOffset";
constexpr const char* kAlphaFuncUniform = "d3d9_AlphaFunc";
constexpr const char* kAlphaRefUniform = "d3d9_AlphaRef";

class CShaderObject {
public:
    CShaderObject() = default;
    CShaderObject(const CShaderObject&) = delete;
    CShaderObject& operator=(const CShaderObject&) = delete;
    ~CShaderObject();

    // D3DERR_INVALIDCALL when the code is not a block of this kind or does not compile.
    HRESULT Compile(const DWORD* code, DWORD kind, bool clipControl, std::string* log);

    GLuint Shader() const { return shader_; }
    // The pixel shader followed by the alpha test; 0 for vertex shaders.
    GLuint AlphaTestedShader() const { return alphaTestedShader_; }
    DWORD Kind() const { return kind_; }
    const SShaderSourceInfo& Info() const { return info_; }
    HRESULT GetFunction(void* data, UINT* size) const;

private:
    static GLuint CompileWrapped(const std::string& wrapped, DWORD kind, std::string* log);

    GLuint shader_ = 0;
    GLuint alphaTestedShader_ = 0;
    DWORD kind_ = 0;
    SShaderSourceInfo info_;
    std::vector<DWORD> code_;
};

// The source as GL compiles it.
std::string WrapShaderSource(const std::string& source, DWORD kind, const SShaderSourceInfo& info, bool clipControl,
                             bool alphaTest);

}  // namespace d3d9
