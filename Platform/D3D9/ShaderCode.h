#pragma once
// The "code" of a shader in this layer: GLSL 3.30 source in a small tagged block, as
// D3DXCompileShaderFromFileA returns it and CreateVertexShader/CreatePixelShader take it.
//
//   DWORD 0    kShaderCodeTag
//   DWORD 1    kind: kShaderCodeVertex or kShaderCodePixel
//   DWORD 2    source length in bytes (without the terminating zero)
//   DWORD 3..  the source, a terminating zero, zero padding to a whole DWORD

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Win32/Win32Types.h"

constexpr DWORD kShaderCodeTag = 0x4C534C47;  // "GLSL"
constexpr DWORD kShaderCodeVertex = 1;
constexpr DWORD kShaderCodePixel = 2;
constexpr DWORD kShaderCodeHeaderDwords = 3;

// The code block for a source of the given kind.
std::vector<DWORD> MakeShaderCode(DWORD kind, std::string_view source);

// The source in a code block of the given kind; false when the block is not one (wrong tag, kind,
// or a source without its terminating zero).
bool ReadShaderCode(const DWORD* code, DWORD kind, std::string* source);

// Bytes of a well-formed code block (header, source, zero, padding).
UINT ShaderCodeSize(const DWORD* code);

// What the layer reads from a shader source.
enum class EShaderUniformType {
    kFloat, kVec2, kVec3, kVec4, kInt, kBool, kMat2, kMat3, kMat4, kSampler2D,
};

// One `uniform` of a source. Uniforms other than samplers take constant registers of four floats
// in declaration order (a matrix one per column, an array one per element per column); samplers
// take sampler stages in declaration order.
struct SShaderUniform {
    std::string name;
    EShaderUniformType type;
    UINT elements;       // 1, or the array length
    UINT registerIndex;  // first constant register, or the sampler stage
    UINT registerCount;  // registers taken (samplers: stages taken)
};

struct SShaderSourceInfo {
    std::vector<SShaderUniform> uniforms;
    std::string outputName;  // pixel shaders: the one `out vec4` colour
};

// Checks a GLSL 3.30 source the way the layer needs it: `#version 330` first, a `void main()`,
// balanced braces, uniforms of the supported types and, for a pixel shader, exactly one
// `out vec4` colour. On failure returns false with a one-line reason in *error.
bool ParseShaderSource(std::string_view source, DWORD kind, SShaderSourceInfo* info, std::string* error);

// Registers of four floats a shader may use.
constexpr UINT kMaxVertexShaderConstants = 256;
constexpr UINT kMaxPixelShaderConstants = 224;
constexpr UINT kMaxSamplerStages = 16;

// When a GL context is current (a device exists), compiles the source with it to find what the
// layer's own check cannot (type errors, unknown functions); false with GL's log on failure. Without
// a current context there is nothing to ask and the answer is true.
bool CheckShaderWithCurrentContext(std::string_view source, DWORD kind, std::string* log);
