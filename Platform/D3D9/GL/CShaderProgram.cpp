#include "Platform/D3D9/GL/CShaderProgram.h"

#include <algorithm>

#include "Platform/D3D9/GL/CGLState.h"

namespace d3d9 {

std::unique_ptr<CShaderProgram> CShaderProgram::Link(CGLState& gl, const CShaderObject& vertex,
                                                     const CShaderObject& pixel, bool alphaTest, std::string* log) {
    const GLuint pixelShader = alphaTest ? pixel.AlphaTestedShader() : pixel.Shader();
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex.Shader());
    glAttachShader(id, pixelShader);
    glLinkProgram(id);
    glDetachShader(id, vertex.Shader());
    glDetachShader(id, pixelShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
        log->assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(id, length, nullptr, log->data());
        glDeleteProgram(id);
        return nullptr;
    }
    std::unique_ptr<CShaderProgram> program(new CShaderProgram(id));
    gl.UseProgram(id);
    program->Bind(vertex.Info(), &program->vertex_);
    program->Bind(pixel.Info(), &program->pixel_);
    program->pixelOffsetLocation_ = glGetUniformLocation(id, kPixelOffsetUniform);
    program->alphaFuncLocation_ = glGetUniformLocation(id, kAlphaFuncUniform);
    program->alphaRefLocation_ = glGetUniformLocation(id, kAlphaRefUniform);
    return program;
}

CShaderProgram::~CShaderProgram() { glDeleteProgram(program_); }

void CShaderProgram::Bind(const SShaderSourceInfo& info, SStage* stage) {
    for (const SShaderUniform& uniform : info.uniforms) {
        const GLint location = glGetUniformLocation(program_, uniform.name.c_str());
        if (location < 0) continue;  // declared but unused: GL dropped it
        if (uniform.type == EShaderUniformType::kSampler2D) {
            // Samplers read the stages they were given in declaration order, once and for all.
            std::vector<GLint> stages(uniform.elements);
            for (UINT i = 0; i < uniform.elements; ++i) stages[i] = static_cast<GLint>(uniform.registerIndex + i);
            glUniform1iv(location, static_cast<GLsizei>(stages.size()), stages.data());
            continue;
        }
        stage->bindings.push_back(
            {location, uniform.type, uniform.elements, uniform.registerIndex, uniform.registerCount, 0});
    }
}

void CShaderProgram::Upload(const SBinding& binding, const CConstantRegisters& registers) {
    const float* data = registers.Data(binding.firstRegister);
    const auto count = static_cast<GLsizei>(binding.elements);
    // Each element (each matrix column) sits in its own register of four floats.
    float packed[4 * 256];
    auto pack = [&](UINT components) {
        for (UINT i = 0; i < binding.registerCount; ++i) {
            std::copy_n(data + i * 4, components, packed + i * components);
        }
        return packed;
    };
    switch (binding.type) {
        case EShaderUniformType::kFloat: glUniform1fv(binding.location, count, pack(1)); break;
        case EShaderUniformType::kVec2: glUniform2fv(binding.location, count, pack(2)); break;
        case EShaderUniformType::kVec3: glUniform3fv(binding.location, count, pack(3)); break;
        case EShaderUniformType::kVec4: glUniform4fv(binding.location, count, data); break;
        case EShaderUniformType::kMat2: glUniformMatrix2fv(binding.location, count, GL_FALSE, pack(2)); break;
        case EShaderUniformType::kMat3: glUniformMatrix3fv(binding.location, count, GL_FALSE, pack(3)); break;
        case EShaderUniformType::kMat4: glUniformMatrix4fv(binding.location, count, GL_FALSE, data); break;
        case EShaderUniformType::kInt:
        case EShaderUniformType::kBool: {
            GLint values[256];
            for (UINT i = 0; i < binding.elements; ++i) values[i] = static_cast<GLint>(data[i * 4]);
            glUniform1iv(binding.location, count, values);
            break;
        }
        case EShaderUniformType::kSampler2D: break;
    }
}

void CShaderProgram::UploadStage(SStage& stage, const CConstantRegisters& registers) {
    if (stage.seenVersion == registers.Version()) return;
    for (SBinding& binding : stage.bindings) {
        if (registers.NewestStamp(binding.firstRegister, binding.registerCount) <= binding.uploaded) continue;
        Upload(binding, registers);
        binding.uploaded = registers.Version();
    }
    stage.seenVersion = registers.Version();
}

void CShaderProgram::UploadConstants(const CConstantRegisters& vertex, const CConstantRegisters& pixel) {
    UploadStage(vertex_, vertex);
    UploadStage(pixel_, pixel);
}

void CShaderProgram::SetPixelOffset(float x, float y) {
    if (pixelOffset_[0] == x && pixelOffset_[1] == y) return;
    pixelOffset_[0] = x;
    pixelOffset_[1] = y;
    glUniform2f(pixelOffsetLocation_, x, y);
}

void CShaderProgram::SetAlphaTest(int function, int reference) {
    if (function != alphaFunc_) {
        alphaFunc_ = function;
        glUniform1i(alphaFuncLocation_, function);
    }
    if (reference != alphaRef_) {
        alphaRef_ = reference;
        glUniform1i(alphaRefLocation_, reference);
    }
}

}  // namespace d3d9
