#include "Platform/D3D9/GL/CAdapter.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/D3D9/GL/FormatTable.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace d3d9 {
namespace {

// A real adapter never reports 0 Hz; SDL does when it cannot tell.
constexpr UINT kDefaultRefreshRate = 60;

bool ToDisplayMode(const SDL_DisplayMode& sdl, D3DDISPLAYMODE* mode) {
    const D3DFORMAT format = DisplayFormatFromSdl(sdl.format);
    if (sdl.w <= 0 || sdl.h <= 0 || format == D3DFMT_UNKNOWN) return false;
    *mode = {static_cast<UINT>(sdl.w), static_cast<UINT>(sdl.h),
             sdl.refresh_rate > 0 ? static_cast<UINT>(sdl.refresh_rate) : kDefaultRefreshRate, format};
    return true;
}

bool SameMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    return a.Width == b.Width && a.Height == b.Height && a.RefreshRate == b.RefreshRate && a.Format == b.Format;
}

// 64-bit FNV-1a, seeded so that two passes give the two halves of a 16-byte identifier.
std::uint64_t Hash64(const std::string& text, std::uint64_t seed) {
    std::uint64_t hash = 1469598103934665603ull ^ seed;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

void CopyString(char* destination, std::size_t size, const std::string& text) {
    std::snprintf(destination, size, "%s", text.c_str());
}

}  // namespace

HRESULT CheckDeviceTypeAvailable(D3DDEVTYPE type) {
    switch (type) {
        case D3DDEVTYPE_HAL: return D3D_OK;
        case D3DDEVTYPE_REF:
        case D3DDEVTYPE_SW:
        case D3DDEVTYPE_NULLREF: return D3DERR_NOTAVAILABLE;
        default: return D3DERR_INVALIDCALL;
    }
}

bool CAdapter::Open() {
    ReadModes();
    return ProbeGL();
}

void CAdapter::ReadModes() {
    modes_ = ChosenAdapterModes();
    if (!modes_.empty()) {
        current_ = modes_.front();
    } else {
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode sdl{};
            D3DDISPLAYMODE mode{};
            if (SDL_GetDisplayMode(0, i, &sdl) == 0 && ToDisplayMode(sdl, &mode)) modes_.push_back(mode);
        }
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || !ToDisplayMode(desktop, &current_)) {
            current_ = modes_.empty() ? D3DDISPLAYMODE{1024, 768, kDefaultRefreshRate, D3DFMT_X8R8G8B8} : modes_.front();
        }
        // Some drivers (the offscreen one among them) list no usable mode: the desktop is one.
        if (std::none_of(modes_.begin(), modes_.end(), [&](const auto& m) { return SameMode(m, current_); })) {
            modes_.push_back(current_);
        }
    }
    std::sort(modes_.begin(), modes_.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
        if (a.Width != b.Width) return a.Width < b.Width;
        if (a.Height != b.Height) return a.Height < b.Height;
        return a.RefreshRate < b.RefreshRate;
    });
    modes_.erase(std::unique(modes_.begin(), modes_.end(), SameMode), modes_.end());
}

bool CAdapter::ProbeGL() {
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    bool usable = context != nullptr && epoxy_gl_version() >= 33;
    if (usable) {
        renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        version_ = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        maxTextureSize_ = static_cast<UINT>(maxSize);
        clipControl_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    }
    if (context != nullptr) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    if (previousContext != nullptr) SDL_GL_MakeCurrent(previousWindow, previousContext);
    return usable;
}

UINT CAdapter::ModeCount(D3DFORMAT format) const {
    return static_cast<UINT>(std::count_if(modes_.begin(), modes_.end(), [&](const auto& m) { return m.Format == format; }));
}

bool CAdapter::Mode(D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) const {
    for (const D3DDISPLAYMODE& candidate : modes_) {
        if (candidate.Format != format) continue;
        if (index-- == 0) {
            *mode = candidate;
            return true;
        }
    }
    return false;
}

bool CAdapter::HasMode(UINT width, UINT height, D3DFORMAT format, UINT refreshRate) const {
    return std::any_of(modes_.begin(), modes_.end(), [&](const D3DDISPLAYMODE& m) {
        return m.Width == width && m.Height == height && m.Format == format &&
               (refreshRate == 0 || m.RefreshRate == refreshRate);
    });
}

void CAdapter::Identifier(D3DADAPTER_IDENTIFIER9* identifier) const {
    std::memset(identifier, 0, sizeof(*identifier));
    CopyString(identifier->Driver, sizeof(identifier->Driver), version_);
    CopyString(identifier->Description, sizeof(identifier->Description), renderer_);
    CopyString(identifier->DeviceName, sizeof(identifier->DeviceName), "\\\\.\\DISPLAY1");
    const std::string key = renderer_ + '\n' + version_;
    const std::uint64_t high = Hash64(key, 0);
    const std::uint64_t low = Hash64(key, 0x9E3779B97F4A7C15ull);
    GUID& guid = identifier->DeviceIdentifier;
    guid.Data1 = static_cast<std::uint32_t>(high >> 32);
    guid.Data2 = static_cast<std::uint16_t>(high >> 16);
    guid.Data3 = static_cast<std::uint16_t>(high);
    for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    identifier->WHQLLevel = 1;
}

void CAdapter::Caps(D3DCAPS9* caps) const {
    std::memset(caps, 0, sizeof(*caps));
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANAUTOGENMIPMAP;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_DRAWPRIMTLVERTEX;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                              D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    caps->RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SCISSORTEST;
    caps->ZCmpCaps = caps->AlphaCmpCaps = 0xFF;  // every comparison
    caps->SrcBlendCaps = caps->DestBlendCaps = 0x7FF;
    caps->ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB;
    caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                              D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps->TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                               D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
    const STextureRules rules = TextureRules(maxTextureSize_);
    if (rules.powerOfTwo) caps->TextureCaps |= D3DPTEXTURECAPS_POW2;
    if (rules.squareOnly) caps->TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
    caps->MaxTextureWidth = rules.maxWidth;
    caps->MaxTextureHeight = rules.maxHeight;
    caps->MaxTextureRepeat = 8192;
    caps->MaxTextureAspectRatio = maxTextureSize_;
    caps->MaxAnisotropy = 1;
    caps->MaxVertexW = 1e10f;
    caps->MaxTextureBlendStages = 8;
    caps->MaxSimultaneousTextures = 8;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 16;
    caps->MaxStreamStride = 2048;
    caps->VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps->MaxVertexShaderConst = 256;
    caps->PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps->NumberOfAdaptersInGroup = 1;
    caps->DeclTypes = 0x3FF;  // every packed type of a declaration
    caps->NumSimultaneousRTs = 1;
    caps->MaxPointSize = 1.0f;
}

HRESULT CAdapter::CheckDeviceType(D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT backBuffer, BOOL windowed) const {
    const HRESULT available = CheckDeviceTypeAvailable(type);
    if (available != D3D_OK) return available;
    if (!IsDisplayFormat(display)) return D3DERR_NOTAVAILABLE;
    if (!windowed && ModeCount(display) == 0) return D3DERR_NOTAVAILABLE;
    if (windowed && backBuffer == D3DFMT_UNKNOWN) return D3D_OK;
    return IsBackBufferFormatFor(display, backBuffer) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT CAdapter::CheckDeviceFormat(D3DDEVTYPE type, D3DFORMAT display, DWORD usage, D3DRESOURCETYPE resourceType,
                                    D3DFORMAT format) const {
    const HRESULT available = CheckDeviceTypeAvailable(type);
    if (available != D3D_OK) return available;
    if (!IsDisplayFormat(display)) return D3DERR_NOTAVAILABLE;
    const SFormatInfo* info = FindFormat(format);
    if (info == nullptr) return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) {
        return info->depthBits != 0 && resourceType == D3DRTYPE_SURFACE ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    if (!info->texture || (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE)) {
        return D3DERR_NOTAVAILABLE;
    }
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && !info->renderTarget) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT CAdapter::CheckDepthStencilMatch(D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT renderTarget,
                                         D3DFORMAT depthStencil) const {
    const HRESULT available = CheckDeviceTypeAvailable(type);
    if (available != D3D_OK) return available;
    const SFormatInfo* target = FindFormat(renderTarget);
    if (!IsDisplayFormat(display) || target == nullptr || !target->renderTarget) return D3DERR_NOTAVAILABLE;
    return IsDepthFormat(depthStencil) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

}  // namespace d3d9
