#pragma once
// The GL state of one context as last set through this cache. Every setter compares with the
// cached value and calls GL only on a change, so applying the same Direct3D state twice costs no
// GL call.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace d3d9 {

class CGLState {
public:
    static constexpr int kTextureUnits = 17;  // 16 sampler stages and one unit for uploads
    static constexpr int kUploadUnit = 16;

    CGLState() {
        capabilities_.fill(-1);
        textures_.fill(kUnknown);
        samplers_.fill(kUnknown);
    }

    // Forgets everything: the next setter of each kind calls GL.
    void Invalidate();

    void Enable(GLenum capability, bool on);
    void DepthFunc(GLenum func);
    void DepthMask(bool on);
    void BlendFunc(GLenum source, GLenum destination);
    void BlendEquation(GLenum equation);
    void CullFace(GLenum face);
    void PolygonMode(GLenum mode);
    void ColourMask(unsigned rgbaBits);
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void DepthRange(float nearZ, float farZ);
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vao);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);
    void BindDrawFramebuffer(GLuint framebuffer);
    void BindReadFramebuffer(GLuint framebuffer);
    // Leaves the unit active even when the texture was bound already, so that the texture calls
    // that follow (uploads, mip-map generation) act on this texture.
    void BindTexture(int unit, GLuint texture);
    void BindSampler(int unit, GLuint sampler);
    void EnableAttribArrays(std::uint32_t mask);

    GLuint Program() const { return program_; }
    GLuint ElementBuffer() const { return elementBuffer_; }

    // Forgets a deleted object wherever it is bound.
    void ForgetBuffer(GLuint buffer);
    void ForgetTexture(GLuint texture);
    void ForgetProgram(GLuint program);
    void ForgetFramebuffer(GLuint framebuffer);

private:
    static constexpr GLuint kUnknown = 0xFFFFFFFFu;
    void ActiveUnit(int unit);
    int CapabilityIndex(GLenum capability) const;

    std::array<int, 5> capabilities_{};  // -1 unknown, 0 off, 1 on
    GLenum depthFunc_ = kUnknown;
    int depthMask_ = -1;
    GLenum blendSource_ = kUnknown, blendDestination_ = kUnknown, blendEquation_ = kUnknown;
    GLenum cullFace_ = kUnknown, polygonMode_ = kUnknown;
    unsigned colourMask_ = kUnknown;
    std::array<GLint, 4> viewport_{-1, -1, -1, -1};
    std::array<float, 2> depthRange_{-1.0f, -1.0f};
    std::array<GLint, 4> scissor_{-1, -1, -1, -1};
    GLuint program_ = kUnknown, vao_ = kUnknown, arrayBuffer_ = kUnknown, elementBuffer_ = kUnknown;
    GLuint drawFramebuffer_ = kUnknown, readFramebuffer_ = kUnknown;
    int activeUnit_ = -1;
    std::array<GLuint, kTextureUnits> textures_{};
    std::array<GLuint, kTextureUnits> samplers_{};
    std::uint32_t attribArrays_ = 0;
    bool attribArraysKnown_ = false;
};

}  // namespace d3d9
