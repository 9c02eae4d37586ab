#include "Platform/D3DX9/D3DX9Shader.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/D3D9/ShaderCode.h"
#include "Platform/D3DX9/CConstantTable.h"
#include "Platform/Win32/Path.h"

namespace {

// A new buffer holding the bytes, or null when none can be had.
ID3DXBuffer* BufferOf(const void* bytes, std::size_t size) {
    ID3DXBuffer* buffer = nullptr;
    if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(size), &buffer))) return nullptr;
    std::memcpy(buffer->GetBufferPointer(), bytes, size);
    return buffer;
}

HRESULT Fail(const std::string& file, const std::string& reason, LPD3DXBUFFER* errors) {
    if (errors != nullptr) {
        const std::string message = file + ": error: " + reason + "\n";
        *errors = BufferOf(message.c_str(), message.size() + 1);
    }
    return D3DXERR_INVALIDDATA;
}

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream file(platform_paths::NativePath(path), std::ios::binary);
    if (!file) return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) return false;
    *text = contents.str();
    return true;
}

// The macros as #define lines right after the #version line, where GLSL allows them.
void ApplyDefines(const D3DXMACRO* defines, std::string* source) {
    if (defines == nullptr || defines->Name == nullptr) return;
    std::string lines;
    for (const D3DXMACRO* macro = defines; macro->Name != nullptr; ++macro) {
        lines += std::string("#define ") + macro->Name + " " + (macro->Definition != nullptr ? macro->Definition : "") + "\n";
    }
    const std::size_t version = source->find("#version");
    const std::size_t lineEnd = version == std::string::npos ? std::string::npos : source->find('\n', version);
    if (lineEnd == std::string::npos) {
        source->append("\n" + lines);
    } else {
        source->insert(lineEnd + 1, lines + "#line 2\n");
    }
}

}  // namespace

HRESULT D3DXCompileShaderFromFileA(LPCSTR pSrcFile, const D3DXMACRO* pDefines, LPD3DXINCLUDE /*pInclude*/,
                                   LPCSTR pFunctionName, LPCSTR pProfile, DWORD /*Flags*/, LPD3DXBUFFER* ppShader,
                                   LPD3DXBUFFER* ppErrorMsgs, LPD3DXCONSTANTTABLE* ppConstantTable) {
    if (ppShader != nullptr) *ppShader = nullptr;
    if (ppErrorMsgs != nullptr) *ppErrorMsgs = nullptr;
    if (ppConstantTable != nullptr) *ppConstantTable = nullptr;
    if (pSrcFile == nullptr || ppShader == nullptr) return D3DERR_INVALIDCALL;
    const std::string file = pSrcFile;

    const std::string profile = pProfile != nullptr ? pProfile : "";
    DWORD kind = 0;
    if (profile.rfind("vs_", 0) == 0) kind = kShaderCodeVertex;
    if (profile.rfind("ps_", 0) == 0) kind = kShaderCodePixel;
    if (kind == 0) return Fail(file, "unknown profile '" + profile + "'", ppErrorMsgs);
    if (pFunctionName == nullptr || std::strcmp(pFunctionName, "main") != 0) {
        return Fail(file, "the entry point of a GLSL shader is main", ppErrorMsgs);
    }

    std::string source;
    if (!ReadFile(file, &source)) return Fail(file, "cannot open the file", ppErrorMsgs);
    ApplyDefines(pDefines, &source);
    SShaderSourceInfo info;
    std::string reason;
    if (!ParseShaderSource(source, kind, &info, &reason)) return Fail(file, reason, ppErrorMsgs);
    if (!CheckShaderWithCurrentContext(source, kind, &reason)) return Fail(file, reason, ppErrorMsgs);

    const std::vector<DWORD> code = MakeShaderCode(kind, source);
    ID3DXBuffer* shader = BufferOf(code.data(), code.size() * sizeof(DWORD));
    if (shader == nullptr) return E_OUTOFMEMORY;
    if (ppConstantTable != nullptr) {
        *ppConstantTable = new (std::nothrow) d3dx9::CConstantTable(kind, std::move(info.uniforms));
        if (*ppConstantTable == nullptr) {
            shader->Release();
            return E_OUTOFMEMORY;
        }
    }
    *ppShader = shader;
    return D3D_OK;
}
