#pragma once
// The back buffer: either a framebuffer of our own with a colour texture and an optional
// depth-stencil buffer, or the window's own framebuffer when that has the size and formats asked
// for (drawing there spares the copy of every frame into the window at Present).
// GL keeps its rows bottom-up; the layer's callers see them top-down, so reads and writes flip.

#include <epoxy/gl.h>

#include <vector>

#include "Platform/D3D9/GL/FormatTable.h"

namespace d3d9 {

class CGLState;

class CRenderTarget {
public:
    CRenderTarget() = default;
    CRenderTarget(const CRenderTarget&) = delete;
    CRenderTarget& operator=(const CRenderTarget&) = delete;
    ~CRenderTarget() = default;  // Destroy runs while the context is current

    // depth may be null (no depth buffer). False when GL cannot make the framebuffer.
    bool Create(CGLState& gl, UINT width, UINT height, const SFormatInfo& colour, const SFormatInfo* depth);
    // The window's framebuffer (GL's framebuffer 0) as the back buffer; the caller has checked
    // that it has this size and these formats.
    void AdoptWindow(UINT width, UINT height, const SFormatInfo& colour, const SFormatInfo* depth);
    void Destroy(CGLState& gl);

    bool IsWindow() const { return window_; }

    GLuint Framebuffer() const { return framebuffer_; }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    const SFormatInfo& Colour() const { return *colour_; }
    const SFormatInfo* Depth() const { return depth_; }

    // Copies the whole picture, top row first, into rows of `pitch` bytes.
    void Read(CGLState& gl, BYTE* destination, UINT pitch);
    // Replaces the whole picture from rows given top row first. Only for a framebuffer of our own.
    void Write(CGLState& gl, const BYTE* source, UINT pitch);

private:
    GLuint framebuffer_ = 0;
    GLuint colourTexture_ = 0;
    GLuint depthBuffer_ = 0;
    UINT width_ = 0;
    UINT height_ = 0;
    const SFormatInfo* colour_ = nullptr;
    const SFormatInfo* depth_ = nullptr;
    bool window_ = false;
    std::vector<BYTE> scratch_;
};

}  // namespace d3d9
