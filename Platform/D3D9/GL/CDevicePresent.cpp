// The device: creation, presentation, reset and reference counting.

#include <SDL.h>
#include <epoxy/egl.h>

#include <algorithm>
#include <cstdio>

#include "Platform/D3D9/D3D9AttributeLocations.h"
#include "Platform/D3D9/GL/CAdapter.h"
#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/CDirect3D9.h"
#include "Platform/D3D9/GL/CGLTexture.h"
#include "Platform/D3D9/GL/CIndexBuffer.h"
#include "Platform/D3D9/GL/CPixelShader.h"
#include "Platform/D3D9/GL/CShaderProgram.h"
#include "Platform/D3D9/GL/CSurface.h"
#include "Platform/D3D9/GL/CVertexBuffer.h"
#include "Platform/D3D9/GL/CVertexDeclaration.h"
#include "Platform/D3D9/GL/CVertexShader.h"
#include "Platform/D3D9/GL/StateTable.h"
#include "Platform/D3D9/GL/TestSeams.h"
#include "Platform/Win32/SdlWindowAccess.h"
#include "Platform/Win32/Win32Window.h"

namespace d3d9 {
namespace {

// The device whose context is current; contexts switch only when another device is used.
CDevice* g_currentDevice = nullptr;

D3DFORMAT DisplayFormatOf(D3DFORMAT backBuffer) {
    switch (backBuffer) {
        case D3DFMT_A8R8G8B8: return D3DFMT_X8R8G8B8;
        case D3DFMT_A1R5G5B5: return D3DFMT_X1R5G5B5;
        default: return backBuffer;
    }
}

bool ValidInterval(UINT interval) {
    return interval == D3DPRESENT_INTERVAL_DEFAULT || interval == D3DPRESENT_INTERVAL_ONE ||
           interval == D3DPRESENT_INTERVAL_IMMEDIATE;
}

// A Direct3D rectangle (top-left origin) as GL corners (bottom-left origin) in a picture this high.
void ToGLCorners(const RECT& rect, LONG height, GLint corners[4]) {
    corners[0] = rect.left;
    corners[1] = height - rect.bottom;
    corners[2] = rect.right;
    corners[3] = height - rect.top;
}

}  // namespace

void AddDeviceRef(CDevice* device) { device->AddRef(); }
void ReleaseDeviceRef(CDevice* device) { device->Release(); }
IDirect3DDevice9* DeviceInterface(CDevice* device) { return device; }

HRESULT CDevice::CompletePresentParameters(const CAdapter& adapter, HWND window,
                                           D3DPRESENT_PARAMETERS* parameters) {
    D3DPRESENT_PARAMETERS& p = *parameters;
    if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
    // Too many back buffers: refuse, and say in the parameters how many would do.
    const UINT maxBackBuffers = p.SwapEffect == D3DSWAPEFFECT_COPY ? 1 : MaxBackBufferCount();
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    if (p.BackBufferCount > maxBackBuffers) {
        p.BackBufferCount = maxBackBuffers;
        return D3DERR_INVALIDCALL;
    }
    if (p.Windowed) {
        RECT client{};
        GetClientRect(window, &client);
        if (p.BackBufferWidth == 0) p.BackBufferWidth = static_cast<UINT>(std::max<LONG>(client.right, 1));
        if (p.BackBufferHeight == 0) p.BackBufferHeight = static_cast<UINT>(std::max<LONG>(client.bottom, 1));
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = adapter.CurrentMode().Format;
        if (p.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
    } else if (!adapter.HasMode(p.BackBufferWidth, p.BackBufferHeight, DisplayFormatOf(p.BackBufferFormat),
                                p.FullScreen_RefreshRateInHz)) {
        return D3DERR_INVALIDCALL;
    }
    const SFormatInfo* colour = FindFormat(p.BackBufferFormat);
    if (colour == nullptr || !colour->renderTarget) return D3DERR_INVALIDCALL;
    if (p.BackBufferWidth > adapter.MaxTextureSize() || p.BackBufferHeight > adapter.MaxTextureSize()) {
        return D3DERR_INVALIDCALL;
    }
    if (p.EnableAutoDepthStencil && !IsDepthFormat(p.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
    if (!ValidInterval(p.PresentationInterval)) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT CDevice::Create(CDirect3D9* direct3d, HWND focusWindow, DWORD behaviour, D3DPRESENT_PARAMETERS* parameters,
                        CDevice** device) {
    const HWND handle = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focusWindow;
    SDL_Window* window = handle != nullptr ? SdlWindowFromHandle(handle) : nullptr;
    if (window == nullptr) return D3DERR_INVALIDCALL;
    const DWORD processing = behaviour & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                          D3DCREATE_MIXED_VERTEXPROCESSING);
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    if (const HRESULT result = CompletePresentParameters(direct3d->Adapter(), handle, parameters); FAILED(result)) {
        return result;
    }
    auto* created = new CDevice(direct3d, window, handle, behaviour);
    HRESULT result = created->CreateContext();
    if (SUCCEEDED(result)) result = created->ApplyPresentParameters(*parameters);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *device = created;
    return D3D_OK;
}

CDevice::CDevice(CDirect3D9* direct3d, SDL_Window* window, HWND windowHandle, DWORD behaviour)
    : direct3d_(direct3d), window_(window), windowHandle_(windowHandle), behaviour_(behaviour),
      vertexConstants_(kMaxVertexShaderConstants), pixelConstants_(kMaxPixelShaderConstants) {
    direct3d_->AddRef();
    RetainSdlWindow(window_);
}

CDevice::~CDevice() {
    if (context_ != nullptr) {
        MakeCurrent();
        UnbindAll();
        program_ = nullptr;
        programs_.clear();
        backBuffer_.reset();
        renderTarget_.Destroy(gl_);
        glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
        glDeleteVertexArrays(1, &vertexArray_);
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        if (!parameters_.Windowed) SDL_SetWindowFullscreen(window_, 0);
    }
    if (g_currentDevice == this) g_currentDevice = nullptr;
    ReleaseSdlWindow(window_);
    direct3d_->Release();
}

ULONG CDevice::AddRef() { return ++refs_; }

ULONG CDevice::Release() {
    if (refs_ == 0) return 0;
    const ULONG remaining = --refs_;
    if (remaining == 0) delete this;
    return remaining;
}

const CAdapter& CDevice::Adapter() const { return direct3d_->Adapter(); }

bool CDevice::HasClipControl() const { return Adapter().HasClipControl(); }

void CDevice::MakeCurrent() {
    if (g_currentDevice == this) return;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    g_currentDevice = this;
}

HRESULT CDevice::CreateContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // The colour, depth and stencil formats are the window's, set when it was made.
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) return D3DERR_NOTAVAILABLE;
    g_currentDevice = this;
    gl_.Invalidate();
    windowFormat_ = QueryWindowFormat();
    glGenVertexArrays(1, &vertexArray_);
    gl_.BindVertexArray(vertexArray_);
    glGenSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    for (UINT stage = 0; stage < kMaxStages; ++stage) gl_.BindSampler(static_cast<int>(stage), samplers_[stage]);
    if (HasClipControl()) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    // Direct3D's front faces run clockwise on screen; the picture is the same upright in GL.
    glFrontFace(GL_CW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A vertex without a diffuse colour is opaque white, as Direct3D's default diffuse is.
    glVertexAttrib4f(kD3DAttribDiffuse, 1.0f, 1.0f, 1.0f, 1.0f);
    return D3D_OK;
}

HRESULT CDevice::ApplyPresentParameters(const D3DPRESENT_PARAMETERS& parameters) {
    MakeCurrent();
    if (parameters.Windowed) {
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) SDL_SetWindowFullscreen(window_, 0);
    } else {
        SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, static_cast<int>(parameters.BackBufferWidth),
                             static_cast<int>(parameters.BackBufferHeight),
                             static_cast<int>(parameters.FullScreen_RefreshRateInHz), nullptr};
        if (SDL_SetWindowDisplayMode(window_, &mode) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
            return D3DERR_NOTAVAILABLE;
        }
    }
    const bool inWindow =
        WindowServes(parameters) && WindowHasSize(parameters.BackBufferWidth, parameters.BackBufferHeight);
    if (const HRESULT made = MakeTarget(parameters, inWindow); FAILED(made)) return made;
    if (!backBuffer_) backBuffer_ = std::make_unique<CSurface>(this);
    SDL_GL_SetSwapInterval(parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    parameters_ = parameters;
    ResetState();
    return D3D_OK;
}

CDevice::SWindowFormat CDevice::QueryWindowFormat() {
    while (glGetError() != GL_NO_ERROR) {
    }
    // A window drawn single-buffered (an offscreen surface) draws into its front buffer.
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    const GLenum colour = drawBuffer == GL_FRONT || drawBuffer == GL_FRONT_LEFT ? GL_FRONT_LEFT : GL_BACK_LEFT;
    auto bits = [](GLenum attachment, GLenum size) {
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        GLint value = 0;
        if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, size, &value);
        return value;
    };
    SWindowFormat format;
    format.red = bits(colour, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
    format.green = bits(colour, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
    format.blue = bits(colour, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
    format.alpha = bits(colour, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    format.depth = bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    format.stencil = bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &format.sampleBuffers);
    format.usable = glGetError() == GL_NO_ERROR;
    return format;
}

// Whether the window's framebuffer draws exactly the picture a back buffer of these parameters
// would: same colour channels (an X format has no alpha to blend with or read), same depth and
// stencil precision, no multisampling, and no use of the back buffer that needs it kept apart
// from the window (locked, or kept across Present by the copy swap effect).
bool CDevice::WindowServes(const D3DPRESENT_PARAMETERS& parameters) const {
    const SWindowFormat& window = windowFormat_;
    if (!window.usable || window.sampleBuffers != 0 || BackBufferApart()) return false;
    if (parameters.SwapEffect == D3DSWAPEFFECT_COPY || (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0) {
        return false;
    }
    GLint alpha = 0;
    switch (parameters.BackBufferFormat) {
        case D3DFMT_X8R8G8B8: alpha = 0; break;
        case D3DFMT_A8R8G8B8: alpha = 8; break;
        default: return false;
    }
    if (window.red != 8 || window.green != 8 || window.blue != 8 || window.alpha != alpha) return false;
    const SFormatInfo* depth = parameters.EnableAutoDepthStencil ? FindFormat(parameters.AutoDepthStencilFormat) : nullptr;
    const GLint depthBits = depth != nullptr ? static_cast<GLint>(depth->depthBits) : 0;
    const GLint stencilBits = depth != nullptr ? static_cast<GLint>(depth->stencilBits) : 0;
    return window.depth == depthBits && window.stencil == stencilBits;
}

// The size of the framebuffer GL draws into, which is not always the window's: an EGL surface
// made offscreen keeps the size the window had when it was made. The device's context is current.
bool CDevice::WindowHasSize(UINT width, UINT height) const {
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = display != EGL_NO_DISPLAY ? eglGetCurrentSurface(EGL_DRAW) : EGL_NO_SURFACE;
    EGLint surfaceWidth = 0, surfaceHeight = 0;
    if (surface != EGL_NO_SURFACE && eglQuerySurface(display, surface, EGL_WIDTH, &surfaceWidth) == EGL_TRUE &&
        eglQuerySurface(display, surface, EGL_HEIGHT, &surfaceHeight) == EGL_TRUE) {
        drawableWidth = std::min(drawableWidth, static_cast<int>(surfaceWidth));
        drawableHeight = std::min(drawableHeight, static_cast<int>(surfaceHeight));
    }
    return static_cast<UINT>(drawableWidth) == width && static_cast<UINT>(drawableHeight) == height;
}

HRESULT CDevice::MakeTarget(const D3DPRESENT_PARAMETERS& parameters, bool inWindow) {
    renderTarget_.Destroy(gl_);
    const SFormatInfo& colour = *FindFormat(parameters.BackBufferFormat);
    const SFormatInfo* depth = parameters.EnableAutoDepthStencil ? FindFormat(parameters.AutoDepthStencilFormat) : nullptr;
    if (inWindow) {
        renderTarget_.AdoptWindow(parameters.BackBufferWidth, parameters.BackBufferHeight, colour, depth);
    } else if (!renderTarget_.Create(gl_, parameters.BackBufferWidth, parameters.BackBufferHeight, colour, depth)) {
        renderTarget_.Destroy(gl_);
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    gl_.BindDrawFramebuffer(renderTarget_.Framebuffer());
    return D3D_OK;
}

// The window can change size without a Reset (the program answers WM_SIZE later, or not at all):
// then the back buffer moves into a framebuffer of its own, which Present scales into the window,
// and back into the window once the sizes agree again. Runs as a frame starts.
void CDevice::FitTarget() {
    if (context_ == nullptr || !WindowServes(parameters_)) return;
    MakeCurrent();
    const bool inWindow = WindowHasSize(parameters_.BackBufferWidth, parameters_.BackBufferHeight);
    if (inWindow == renderTarget_.IsWindow()) return;
    // Without memory for a framebuffer of its own the picture keeps going to the window.
    if (FAILED(MakeTarget(parameters_, inWindow))) MakeTarget(parameters_, true);
    dirty_ |= kDirtyViewport;
    dirtyGroups_ |= kGroupScissor;
}

void CDevice::ResetState() {
    const bool autoDepth = parameters_.EnableAutoDepthStencil != FALSE;
    for (DWORD state = 0; state < D3DRS_COUNT; ++state) {
        renderStates_[state] = DefaultRenderState(static_cast<D3DRENDERSTATETYPE>(state), autoDepth);
    }
    for (auto& stage : samplerStates_) {
        for (DWORD state = 0; state < D3DSAMP_COUNT; ++state) {
            stage[state] = DefaultSamplerState(static_cast<D3DSAMPLERSTATETYPE>(state));
        }
    }
    viewport_ = {0, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight, 0.0f, 1.0f};
    UnbindAll();
    vertexConstants_.Clear();
    pixelConstants_.Clear();
    inScene_ = false;
    dirty_ = kDirtyProgram | kDirtyVertexInput | kDirtyIndices | kDirtyViewport;
    dirtyGroups_ = ~0u;
    dirtyTextures_ = dirtySamplers_ = (1u << kMaxStages) - 1;
}

void CDevice::UnbindAll() {
    for (CGLTexture*& texture : textures_) Rebind(texture, static_cast<CGLTexture*>(nullptr));
    for (SStream& stream : streams_) {
        Rebind(stream.buffer, static_cast<CVertexBuffer*>(nullptr));
        stream = SStream{};
    }
    Rebind(indices_, static_cast<CIndexBuffer*>(nullptr));
    Rebind(declaration_, static_cast<CVertexDeclaration*>(nullptr));
    Rebind(vertexShader_, static_cast<CVertexShader*>(nullptr));
    Rebind(pixelShader_, static_cast<CPixelShader*>(nullptr));
    program_ = nullptr;
}

HRESULT CDevice::TestCooperativeLevel() {
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::TestCooperativeLevel")) return injected;
    return lost_ ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT CDevice::GetDirect3D(IDirect3D9** ppD3D9) {
    if (ppD3D9 == nullptr) return D3DERR_INVALIDCALL;
    direct3d_->AddRef();
    *ppD3D9 = direct3d_;
    return D3D_OK;
}

HRESULT CDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::GetDeviceCaps")) return injected;
    if (pCaps == nullptr) return D3DERR_INVALIDCALL;
    Adapter().Caps(pCaps);
    return D3D_OK;
}

HRESULT CDevice::GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) {
    if (iSwapChain != 0 || pMode == nullptr) return D3DERR_INVALIDCALL;
    if (parameters_.Windowed) {
        *pMode = Adapter().CurrentMode();
    } else {
        const UINT rate = parameters_.FullScreen_RefreshRateInHz;
        *pMode = {parameters_.BackBufferWidth, parameters_.BackBufferHeight,
                  rate != 0 ? rate : Adapter().CurrentMode().RefreshRate, DisplayFormatOf(parameters_.BackBufferFormat)};
    }
    return D3D_OK;
}

BOOL CDevice::ShowCursor(BOOL bShow) {
    // Without a cursor image set on the device there is no device cursor to show: only the flag
    // is kept, and the window's own cursor stays the Win32 layer's business.
    const BOOL previous = cursorVisible_ ? TRUE : FALSE;
    cursorVisible_ = bShow != FALSE;
    return previous;
}

HRESULT CDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    if (pPresentationParameters == nullptr) return D3DERR_INVALIDCALL;
    // A reset that fails leaves the device waiting for one that succeeds.
    lost_ = true;
    if (const HRESULT injected = InjectedFailure("IDirect3DDevice9::Reset")) return injected;
    HRESULT result = CompletePresentParameters(Adapter(), windowHandle_, pPresentationParameters);
    if (SUCCEEDED(result)) result = ApplyPresentParameters(*pPresentationParameters);
    if (FAILED(result)) return result;
    lost_ = false;
    return D3D_OK;
}

HRESULT CDevice::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                         const void* /*pDirtyRegion*/) {
    const HRESULT injected = InjectedFailure("IDirect3DDevice9::Present");
    if (injected == D3DERR_DEVICELOST) lost_ = true;
    if (injected != D3D_OK) return injected;
    if (lost_) return D3DERR_DEVICELOST;
    if (hDestWindowOverride != nullptr && hDestWindowOverride != windowHandle_) return D3DERR_INVALIDCALL;
    MakeCurrent();
    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
    const RECT wholeSource{0, 0, static_cast<LONG>(renderTarget_.Width()), static_cast<LONG>(renderTarget_.Height())};
    const RECT wholeWindow{0, 0, windowWidth, windowHeight};
    GLint source[4], destination[4];
    ToGLCorners(pSourceRect != nullptr ? *pSourceRect : wholeSource, wholeSource.bottom, source);
    ToGLCorners(pDestRect != nullptr ? *pDestRect : wholeWindow, windowHeight, destination);
    const bool sameSize = source[2] - source[0] == destination[2] - destination[0] &&
                          source[3] - source[1] == destination[3] - destination[1];
    const bool sameRect = sameSize && source[0] == destination[0] && source[1] == destination[1];
    // A picture drawn in the window is there already; only a part moved or scaled is copied.
    if (!renderTarget_.IsWindow() || !sameRect) {
        gl_.Enable(GL_SCISSOR_TEST, false);
        dirtyGroups_ |= kGroupScissor;
        if (renderTarget_.IsWindow()) {
            PresentPart(source, destination);
        } else {
            gl_.BindReadFramebuffer(renderTarget_.Framebuffer());
            gl_.BindDrawFramebuffer(0);
            glBlitFramebuffer(source[0], source[1], source[2], source[3], destination[0], destination[1],
                              destination[2], destination[3], GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        }
    }
    SDL_GL_SwapWindow(window_);
    gl_.BindDrawFramebuffer(renderTarget_.Framebuffer());
    return D3D_OK;
}

// A part of a picture drawn in the window, shown at another place or size in it: GL cannot copy
// between overlapping parts of one framebuffer, so the part goes through a framebuffer of its own.
void CDevice::PresentPart(const GLint source[4], const GLint destination[4]) {
    const GLint width = source[2] - source[0], height = source[3] - source[1];
    if (width <= 0 || height <= 0) return;
    const bool sameSize = width == destination[2] - destination[0] && height == destination[3] - destination[1];
    CRenderTarget part;
    if (part.Create(gl_, static_cast<UINT>(width), static_cast<UINT>(height), renderTarget_.Colour(), nullptr)) {
        gl_.BindReadFramebuffer(0);
        gl_.BindDrawFramebuffer(part.Framebuffer());
        glBlitFramebuffer(source[0], source[1], source[2], source[3], 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        gl_.BindReadFramebuffer(part.Framebuffer());
        gl_.BindDrawFramebuffer(0);
        glBlitFramebuffer(0, 0, width, height, destination[0], destination[1], destination[2], destination[3],
                          GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    }
    part.Destroy(gl_);
}

HRESULT CDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                               IDirect3DSurface9** ppBackBuffer) {
    if (ppBackBuffer == nullptr) return D3DERR_INVALIDCALL;
    *ppBackBuffer = nullptr;
    if (iSwapChain != 0 || iBackBuffer >= parameters_.BackBufferCount || Type != D3DBACKBUFFER_TYPE_MONO) {
        return D3DERR_INVALIDCALL;
    }
    // Every back buffer index names the one picture being drawn: with the discard swap effect
    // the others' contents are undefined anyway.
    backBuffer_->AddRef();
    *ppBackBuffer = backBuffer_.get();
    return D3D_OK;
}

}  // namespace d3d9
