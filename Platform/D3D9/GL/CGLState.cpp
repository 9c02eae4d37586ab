#include "Platform/D3D9/GL/CGLState.h"

namespace d3d9 {
namespace {

constexpr GLenum kCapabilities[5] = {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST, GL_DITHER};

template <class T, class U>
bool Changed(T& cached, const U& value) {
    if (cached == value) return false;
    cached = value;
    return true;
}

}  // namespace

void CGLState::Invalidate() { *this = CGLState(); }

int CGLState::CapabilityIndex(GLenum capability) const {
    for (int i = 0; i < 5; ++i) {
        if (kCapabilities[i] == capability) return i;
    }
    return -1;
}

void CGLState::Enable(GLenum capability, bool on) {
    const int index = CapabilityIndex(capability);
    if (index >= 0 && !Changed(capabilities_[index], on ? 1 : 0)) return;
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

void CGLState::DepthFunc(GLenum func) {
    if (Changed(depthFunc_, func)) glDepthFunc(func);
}

void CGLState::DepthMask(bool on) {
    if (Changed(depthMask_, on ? 1 : 0)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void CGLState::BlendFunc(GLenum source, GLenum destination) {
    if (blendSource_ == source && blendDestination_ == destination) return;
    blendSource_ = source;
    blendDestination_ = destination;
    glBlendFunc(source, destination);
}

void CGLState::BlendEquation(GLenum equation) {
    if (Changed(blendEquation_, equation)) glBlendEquation(equation);
}

void CGLState::CullFace(GLenum face) {
    if (Changed(cullFace_, face)) glCullFace(face);
}

void CGLState::PolygonMode(GLenum mode) {
    if (Changed(polygonMode_, mode)) glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void CGLState::ColourMask(unsigned rgbaBits) {
    if (!Changed(colourMask_, rgbaBits)) return;
    glColorMask((rgbaBits & 1u) != 0, (rgbaBits & 2u) != 0, (rgbaBits & 4u) != 0, (rgbaBits & 8u) != 0);
}

void CGLState::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (Changed(viewport_, std::array<GLint, 4>{x, y, width, height})) glViewport(x, y, width, height);
}

void CGLState::DepthRange(float nearZ, float farZ) {
    if (Changed(depthRange_, std::array<float, 2>{nearZ, farZ})) glDepthRange(nearZ, farZ);
}

void CGLState::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (Changed(scissor_, std::array<GLint, 4>{x, y, width, height})) glScissor(x, y, width, height);
}

void CGLState::UseProgram(GLuint program) {
    if (Changed(program_, program)) glUseProgram(program);
}

void CGLState::BindVertexArray(GLuint vao) {
    if (!Changed(vao_, vao)) return;
    glBindVertexArray(vao);
    // The element buffer and the enabled arrays belong to the vertex array.
    elementBuffer_ = kUnknown;
    attribArraysKnown_ = false;
}

void CGLState::BindArrayBuffer(GLuint buffer) {
    if (Changed(arrayBuffer_, buffer)) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void CGLState::BindElementBuffer(GLuint buffer) {
    if (Changed(elementBuffer_, buffer)) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void CGLState::BindDrawFramebuffer(GLuint framebuffer) {
    if (Changed(drawFramebuffer_, framebuffer)) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
}

void CGLState::BindReadFramebuffer(GLuint framebuffer) {
    if (Changed(readFramebuffer_, framebuffer)) glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

void CGLState::ActiveUnit(int unit) {
    if (Changed(activeUnit_, unit)) glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

void CGLState::BindTexture(int unit, GLuint texture) {
    ActiveUnit(unit);
    if (Changed(textures_[unit], texture)) glBindTexture(GL_TEXTURE_2D, texture);
}

void CGLState::BindSampler(int unit, GLuint sampler) {
    if (Changed(samplers_[unit], sampler)) glBindSampler(static_cast<GLuint>(unit), sampler);
}

void CGLState::EnableAttribArrays(std::uint32_t mask) {
    const std::uint32_t changed = attribArraysKnown_ ? (attribArrays_ ^ mask) : 0xFFFFu;
    for (GLuint location = 0; location < 16; ++location) {
        if ((changed & (1u << location)) == 0) continue;
        if ((mask & (1u << location)) != 0) {
            glEnableVertexAttribArray(location);
        } else {
            glDisableVertexAttribArray(location);
        }
    }
    attribArrays_ = mask;
    attribArraysKnown_ = true;
}

void CGLState::ForgetBuffer(GLuint buffer) {
    // GL unbinds a deleted buffer from the current bindings itself.
    if (arrayBuffer_ == buffer) arrayBuffer_ = 0;
    if (elementBuffer_ == buffer) elementBuffer_ = 0;
}

void CGLState::ForgetTexture(GLuint texture) {
    for (GLuint& bound : textures_) {
        if (bound == texture) bound = 0;
    }
}

void CGLState::ForgetProgram(GLuint program) {
    // A deleted program stays in use until another is chosen: make the next UseProgram call GL.
    if (program_ == program) program_ = kUnknown;
}

void CGLState::ForgetFramebuffer(GLuint framebuffer) {
    if (drawFramebuffer_ == framebuffer) drawFramebuffer_ = 0;
    if (readFramebuffer_ == framebuffer) readFramebuffer_ = 0;
}

}  // namespace d3d9
