#pragma once
// One linked GL program for a vertex and pixel shader pair. Knows where each shader uniform
// lives, uploads only the constant registers written since its last draw, and keeps the values
// of the layer's own uniforms so that an unchanged value costs no GL call.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/D3D9/GL/CConstantRegisters.h"
#include "Platform/D3D9/GL/CShaderObject.h"

namespace d3d9 {

class CGLState;

class CShaderProgram {
public:
    // Null with the link log when the pair does not link. With alphaTest the pixel shader is the
    // variant that applies the alpha test.
    static std::unique_ptr<CShaderProgram> Link(CGLState& gl, const CShaderObject& vertex, const CShaderObject& pixel,
                                                bool alphaTest, std::string* log);
    CShaderProgram(const CShaderProgram&) = delete;
    CShaderProgram& operator=(const CShaderProgram&) = delete;
    ~CShaderProgram();

    GLuint Id() const { return program_; }

    // The program must be in use.
    void UploadConstants(const CConstantRegisters& vertex, const CConstantRegisters& pixel);
    void SetPixelOffset(float x, float y);
    void SetAlphaTest(int function, int reference);

private:
    struct SBinding {
        GLint location;
        EShaderUniformType type;
        UINT elements;
        UINT firstRegister;
        UINT registerCount;
        std::uint64_t uploaded;
    };
    struct SStage {
        std::vector<SBinding> bindings;
        std::uint64_t seenVersion = 0;
    };

    explicit CShaderProgram(GLuint program) : program_(program) {}
    void Bind(const SShaderSourceInfo& info, SStage* stage);
    static void Upload(const SBinding& binding, const CConstantRegisters& registers);
    static void UploadStage(SStage& stage, const CConstantRegisters& registers);

    GLuint program_;
    SStage vertex_;
    SStage pixel_;
    GLint pixelOffsetLocation_ = -1;
    GLint alphaFuncLocation_ = -1;
    GLint alphaRefLocation_ = -1;
    float pixelOffset_[2] = {0.0f, 0.0f};
    int alphaFunc_ = -1;
    int alphaRef_ = -1;
};

}  // namespace d3d9
