#include "Platform/D3D9/GL/CRenderTarget.h"

#include <cstring>

#include "Platform/D3D9/GL/CGLState.h"

namespace d3d9 {

bool CRenderTarget::Create(CGLState& gl, UINT width, UINT height, const SFormatInfo& colour,
                           const SFormatInfo* depth) {
    width_ = width;
    height_ = height;
    colour_ = &colour;
    depth_ = depth;
    glGenTextures(1, &colourTexture_);
    gl.BindTexture(CGLState::kUploadUnit, colourTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colour.internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, colour.pixelFormat, colour.pixelType, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &framebuffer_);
    gl.BindDrawFramebuffer(framebuffer_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_, 0);
    if (depth != nullptr) {
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, depth->internalFormat, static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
        const GLenum attachment = depth->stencilBits != 0 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depthBuffer_);
    }
    return glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void CRenderTarget::AdoptWindow(UINT width, UINT height, const SFormatInfo& colour, const SFormatInfo* depth) {
    width_ = width;
    height_ = height;
    colour_ = &colour;
    depth_ = depth;
    window_ = true;
}

void CRenderTarget::Destroy(CGLState& gl) {
    if (framebuffer_ != 0) {
        gl.ForgetFramebuffer(framebuffer_);
        glDeleteFramebuffers(1, &framebuffer_);
    }
    if (colourTexture_ != 0) {
        gl.ForgetTexture(colourTexture_);
        glDeleteTextures(1, &colourTexture_);
    }
    if (depthBuffer_ != 0) glDeleteRenderbuffers(1, &depthBuffer_);
    framebuffer_ = colourTexture_ = depthBuffer_ = 0;
    window_ = false;
    scratch_.clear();
    scratch_.shrink_to_fit();
}

void CRenderTarget::Read(CGLState& gl, BYTE* destination, UINT pitch) {
    const UINT glPitch = RowPitch(*colour_, width_);
    scratch_.resize(static_cast<std::size_t>(glPitch) * height_);
    gl.BindReadFramebuffer(framebuffer_);
    // The window's default read buffer is the one drawn into. After Present it still holds the
    // picture on the software rasterisers this layer runs on (their swap copies it out), which is
    // what screenshots taken after a frame rely on.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), colour_->pixelFormat,
                 colour_->pixelType, scratch_.data());
    const UINT rowBytes = width_ * colour_->bytesPerPixel;
    for (UINT row = 0; row < height_; ++row) {
        std::memcpy(destination + static_cast<std::size_t>(row) * pitch,
                    scratch_.data() + static_cast<std::size_t>(height_ - 1 - row) * glPitch, rowBytes);
    }
}

void CRenderTarget::Write(CGLState& gl, const BYTE* source, UINT pitch) {
    if (IsWindow()) return;  // a lockable back buffer is never the window's
    const UINT glPitch = RowPitch(*colour_, width_);
    scratch_.resize(static_cast<std::size_t>(glPitch) * height_);
    const UINT rowBytes = width_ * colour_->bytesPerPixel;
    for (UINT row = 0; row < height_; ++row) {
        std::memcpy(scratch_.data() + static_cast<std::size_t>(height_ - 1 - row) * glPitch,
                    source + static_cast<std::size_t>(row) * pitch, rowBytes);
    }
    gl.BindTexture(CGLState::kUploadUnit, colourTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_),
                    colour_->pixelFormat, colour_->pixelType, scratch_.data());
}

}  // namespace d3d9
