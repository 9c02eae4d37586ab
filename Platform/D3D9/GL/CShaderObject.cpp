#include "Platform/D3D9/GL/CShaderObject.h"

#include <SDL.h>

#include <cstring>

namespace d3d9 {
namespace {

constexpr const char* kVertexWrapper = R"(
#undef main
uniform vec2 d3d9_PixelOffset;
void main() {
    d3d9_user_main();
    // Direct3D 9 samples pixels at integer positions, GL at half-integer ones.
    gl_Position.xy += d3d9_PixelOffset * gl_Position.w;
#ifndef D3D9_CLIP_CONTROL
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
#endif
}
)";

constexpr const char* kPixelWrapper = R"(
#undef main
void main() { d3d9_user_main(); }
)";

constexpr const char* kAlphaTestedPixelWrapper = R"(
#undef main
uniform int d3d9_AlphaFunc;
uniform int d3d9_AlphaRef;
void main() {
    d3d9_user_main();
    int alpha = int(floor(clamp(OUTPUT.a, 0.0, 1.0) * 255.0 + 0.5));
    bool pass;
    switch (d3d9_AlphaFunc) {
        case 1: pass = false; break;
        case 2: pass = alpha < d3d9_AlphaRef; break;
        case 3: pass = alpha == d3d9_AlphaRef; break;
        case 4: pass = alpha <= d3d9_AlphaRef; break;
        case 5: pass = alpha > d3d9_AlphaRef; break;
        case 6: pass = alpha != d3d9_AlphaRef; break;
        case 7: pass = alpha >= d3d9_AlphaRef; break;
        default: pass = true; break;
    }
    if (!pass) discard;
}
)";

}  // namespace

std::string WrapShaderSource(const std::string& source, DWORD kind, const SShaderSourceInfo& info, bool clipControl,
                             bool alphaTest) {
    // The version line must stay first; the renaming define follows it.
    const std::size_t version = source.find("#version");
    std::size_t lineEnd = source.find('\n', version);
    if (lineEnd == std::string::npos) lineEnd = source.size();
    std::string wrapped = source.substr(0, lineEnd) + "\n";
    if (clipControl) wrapped += "#define D3D9_CLIP_CONTROL 1\n";
    wrapped += "#define main d3d9_user_main\n#line 2\n";
    wrapped += source.substr(std::min(lineEnd + 1, source.size()));
    if (kind == kShaderCodeVertex) {
        wrapped += kVertexWrapper;
    } else if (!alphaTest) {
        wrapped += kPixelWrapper;
    } else {
        std::string pixel = kAlphaTestedPixelWrapper;
        pixel.replace(pixel.find("OUTPUT"), 6, info.outputName);
        wrapped += pixel;
    }
    return wrapped;
}

CShaderObject::~CShaderObject() {
    if (shader_ != 0) glDeleteShader(shader_);
    if (alphaTestedShader_ != 0) glDeleteShader(alphaTestedShader_);
}

GLuint CShaderObject::CompileWrapped(const std::string& wrapped, DWORD kind, std::string* log) {
    const GLuint shader = glCreateShader(kind == kShaderCodeVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = wrapped.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    log->assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log->data());
    glDeleteShader(shader);
    return 0;
}

HRESULT CShaderObject::Compile(const DWORD* code, DWORD kind, bool clipControl, std::string* log) {
    std::string source;
    if (!ReadShaderCode(code, kind, &source)) {
        *log = "not a shader code block of this kind";
        return D3DERR_INVALIDCALL;
    }
    if (!ParseShaderSource(source, kind, &info_, log)) return D3DERR_INVALIDCALL;
    shader_ = CompileWrapped(WrapShaderSource(source, kind, info_, clipControl, false), kind, log);
    if (shader_ == 0) return D3DERR_INVALIDCALL;
    if (kind == kShaderCodePixel) {
        alphaTestedShader_ = CompileWrapped(WrapShaderSource(source, kind, info_, clipControl, true), kind, log);
        if (alphaTestedShader_ == 0) return D3DERR_INVALIDCALL;
    }
    kind_ = kind;
    code_.assign(code, code + ShaderCodeSize(code) / sizeof(DWORD));
    return D3D_OK;
}

HRESULT CShaderObject::GetFunction(void* data, UINT* size) const {
    if (size == nullptr) return D3DERR_INVALIDCALL;
    const UINT bytes = static_cast<UINT>(code_.size() * sizeof(DWORD));
    if (data == nullptr) {
        *size = bytes;
        return D3D_OK;
    }
    if (*size < bytes) return D3DERR_INVALIDCALL;
    std::memcpy(data, code_.data(), bytes);
    *size = bytes;
    return D3D_OK;
}

}  // namespace d3d9

bool CheckShaderWithCurrentContext(std::string_view source, DWORD kind, std::string* log) {
    if (SDL_GL_GetCurrentContext() == nullptr) return true;
    const GLuint shader = glCreateShader(kind == kShaderCodeVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        GLint logLength = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
        log->assign(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
        glGetShaderInfoLog(shader, logLength, nullptr, log->data());
        while (!log->empty() && log->back() == '\0') log->pop_back();
    }
    glDeleteShader(shader);
    return compiled == GL_TRUE;
}
