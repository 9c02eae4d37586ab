/*
 * Decides the size and format a Direct3D 9 texture may have, and owns one texture per surface.
 * CheckFormat applies the engine's rules and the device caps through CheckTextureDimensions, then
 * lets D3DX adjust size and format, and reports kAdjusted when anything changed.
 * TextureCreationFromUsage maps the usage flags to Direct3D usage, pool and level count. Both the
 * format check and AllocateDeviceResources use that mapping, so a checked surface is created the
 * same way it was checked. LoadFileSource fills the top level, and UseAsTextureSource binds the
 * texture to a stage.
 */
#include "Vekt-Render/DirectX/CTextureSurfaceDX.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "Platform/D3DX9/D3DX9Image.h"
#include "Platform/D3DX9/D3DX9Texture.h"
#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/DirectX/FormatD3D.h"

namespace vekt {

namespace {

// No surface side is ever larger, whatever the device allows.
constexpr std::uint32_t kMaxSurfaceSide = 2048;
// Surfaces with mip-maps are sized in whole blocks of this many texels.
constexpr std::uint32_t kSizeStep = 16;

// Exact and round-down rounding refuse a zero side instead of lifting it to 1.
bool RejectsZero(ERoundingMethod method) { return method == kRoundExact || method == kRoundDown; }
// Exact and round-up rounding refuse a side above a limit instead of clamping it.
bool RejectsOversize(ERoundingMethod method) { return method == kRoundExact || method == kRoundUp; }

// Rounds one side to whole blocks of 16 texels. A side that would round to nothing has no block:
// rounding down then fails, and the nearest block is the first one.
bool RoundToSizeStep(std::uint32_t* side, ERoundingMethod method) {
    // Only exact rounding turns kNotAMultiple into a failure.
    const std::uint32_t rounded = Round(*side, kSizeStep, method);
    if (rounded == kNotAMultiple && method == kRoundExact) return false;
    // Example: rounding 10 down gives 0 and fails, while any other method turns the 0 into 16.
    if (rounded == 0 && method == kRoundDown) return false;
    *side = rounded == 0 ? kSizeStep : rounded;
    return true;
}

// Rounds one non-zero side to a power of two: the largest one not above it plus the remainder
// rounded to a multiple of that power.
bool RoundToPowerOfTwo(std::uint32_t* side, ERoundingMethod method) {
    // Example: a side of 100 has power 64 and remainder 36. Rounding the remainder up to a
    // multiple of 64 gives 128, and rounding it down gives 64.
    const std::uint32_t power = std::bit_floor(*side);
    const std::uint32_t remainder = Round(*side - power, power, method);
    if (remainder == kNotAMultiple && method == kRoundExact) return false;
    *side = power + remainder;
    return true;
}

// Round-up squares to the larger side, and every other non-exact method squares to the smaller
// one.
bool MakeSquare(std::uint32_t* width, std::uint32_t* height, ERoundingMethod method) {
    if (*width == *height) return true;
    if (method == kRoundExact) return false;
    const std::uint32_t side = method == kRoundUp ? std::max(*width, *height) : std::min(*width, *height);
    *width = side;
    *height = side;
    return true;
}

}  // namespace

// The first matching flag wins: dynamic over render target over single level. A level count of 0
// with automatic mip-maps asks for the full chain.
STextureCreation TextureCreationFromUsage(TextureUsage usage) {
    if ((usage & kTextureDynamic) != 0) return {D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, 1};
    if ((usage & kTextureRenderTarget) != 0) return {D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 1};
    if ((usage & kTextureSingleLevel) != 0) return {0, D3DPOOL_MANAGED, 1};
    return {D3DUSAGE_AUTOGENMIPMAP, D3DPOOL_MANAGED, 0};
}

EResult CheckTextureDimensions(const D3DCAPS9& caps, TextureUsage usage, std::uint32_t* width,
                               std::uint32_t* height, ERoundingMethod method) {
    return VEKT_GUARD("vekt::CTextureSurfaceDX::CheckDimensions", [&] {
        if (width == nullptr || height == nullptr) VEKT_FATAL("Invalid parameter");
        std::uint32_t* const sides[] = {width, height};
        // Sides are lifted to at least 1, so the power-of-two step never sees 0.
        if (RejectsZero(method) && (*width == 0 || *height == 0)) return kUnsupportedFormat;
        for (std::uint32_t* side : sides) *side = std::max(*side, 1u);

        // Sides are clamped to 2048 before any rounding, so rounding up can still go past 2048;
        // the device limits at the end catch that case.
        if (RejectsOversize(method) && (*width > kMaxSurfaceSide || *height > kMaxSurfaceSide))
            return kUnsupportedFormat;
        for (std::uint32_t* side : sides) *side = std::min(*side, kMaxSurfaceSide);

        // Only mip-mapped surfaces are rounded to blocks of 16.
        if ((usage & kTextureSingleLevel) == 0) {
            for (std::uint32_t* side : sides) {
                if (!RoundToSizeStep(side, method)) return kUnsupportedFormat;
            }
        }
        if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0) {
            for (std::uint32_t* side : sides) {
                if (!RoundToPowerOfTwo(side, method)) return kUnsupportedFormat;
            }
        }
        if ((caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0 && !MakeSquare(width, height, method))
            return kUnsupportedFormat;

        // The device's own limits are applied last, after any rounding has grown the sides.
        if (RejectsOversize(method) && (*width > caps.MaxTextureWidth || *height > caps.MaxTextureHeight))
            return kUnsupportedFormat;
        *width = std::min<std::uint32_t>(*width, caps.MaxTextureWidth);
        *height = std::min<std::uint32_t>(*height, caps.MaxTextureHeight);
        return kOK;
    });
}

CTextureSurfaceDX::CTextureSurfaceDX(IDirect3DDevice9* device, const D3DCAPS9* caps, TextureUsage usage,
                                     const STextureInfo& info)
    : CTextureSurface(usage, info), device_(device), caps_(caps) {}

CTextureSurfaceDX::~CTextureSurfaceDX() {
    if (texture_ != nullptr) texture_->Release();
}

EResult CTextureSurfaceDX::CheckFormat(IDirect3DDevice9* device, const D3DCAPS9& caps, TextureUsage usage,
                                       STextureInfo* info, ERoundingMethod method) {
    return VEKT_GUARD("vekt::CTextureSurfaceDX::CheckFormat", [&] {
        if (info == nullptr) VEKT_FATAL("Invalid parameter");
        const STextureInfo incoming = *info;
        // The sides are adjusted in place, so on a later failure info may already hold changed
        // dimensions.
        if (CheckTextureDimensions(caps, usage, &info->width, &info->height, method) != kOK) return kUnsupportedFormat;
        D3DFORMAT format = FormatToD3D(info->format);
        if (format == D3DFMT_UNKNOWN) return kUnsupportedFormat;

        const STextureCreation creation = TextureCreationFromUsage(usage);
        UINT width = info->width;
        UINT height = info->height;
        UINT levels = creation.levels;
        // D3DX may change width, height, levels and format to what the device can make.
        const HRESULT checked =
            D3DXCheckTextureRequirements(device, &width, &height, &levels, creation.usage, &format, creation.pool);
        if (checked == D3DERR_NOTAVAILABLE) return kUnsupportedFormat;
        if (FAILED(checked)) VEKT_FATAL("Invalid call to D3DXCheckTextureRequirements");
        info->width = width;
        info->height = height;
        info->format = FormatFromD3D(format);
        // A format the engine has no name for could not be created later.
        if (info->format == kNoPixelFormat) return kUnsupportedFormat;
        // Example: a mip-mapped 100x100 request rounded up becomes 112x112 and returns kAdjusted.
        const bool adjusted =
            info->width != incoming.width || info->height != incoming.height || info->format != incoming.format;
        return adjusted ? kAdjusted : kOK;
    });
}

EResult CTextureSurfaceDX::CheckDimensions(TextureUsage usage, std::uint32_t* width, std::uint32_t* height,
                                           ERoundingMethod method) const {
    return CheckTextureDimensions(*caps_, usage, width, height, method);
}

EResult CTextureSurfaceDX::AllocateDeviceResources() {
    return VEKT_GUARD("vekt::CTextureSurfaceDX::AllocateDeviceResources", [&] {
        const D3DFORMAT format = FormatToD3D(GetFormat());
        if (format == D3DFMT_UNKNOWN) return kUnsupportedFormat;
        const STextureCreation creation = TextureCreationFromUsage(GetUsage());
        // The pool is recorded for later queries.
        pool_ = creation.pool;
        IDirect3DTexture9* texture = nullptr;
        const HRESULT created = device_->CreateTexture(GetWidth(), GetHeight(), creation.levels, creation.usage, format,
                                                       creation.pool, &texture, nullptr);
        if (created == E_OUTOFMEMORY) return kOutOfMemory;
        if (created == D3DERR_OUTOFVIDEOMEMORY) return kOutOfVideoMemory;
        if (FAILED(created)) VEKT_FATAL("Invalid call to DirectX CreateTexture");
        texture_ = texture;
        return kOK;
    });
}

EResult CTextureSurfaceDX::ReleaseDeviceResources() {
    return VEKT_GUARD("vekt::CTextureSurfaceDX::ReleaseDeviceResources", [&] {
        IDirect3DTexture9* texture = texture_;
        texture_ = nullptr;
        // texture_ is cleared first, so even a fatal stray reference leaves the surface without a
        // texture.
        if (texture != nullptr && texture->Release() != 0) VEKT_FATAL("D3D texture has reference on destruction");
        return kOK;
    });
}

EResult CTextureSurfaceDX::LoadFileSource(const std::string& file, std::uint32_t x, std::uint32_t y,
                                          std::uint32_t width, std::uint32_t height) {
    return VEKT_GUARD("vekt::CTextureSurfaceDX::LoadFileSource", [&] {
        // kWholeSurface stands for the surface's own width or height.
        if (width == kWholeSurface) width = GetWidth();
        if (height == kWholeSurface) height = GetHeight();
        // A rectangle beyond what a RECT holds lies outside any surface.
        constexpr std::uint64_t kLimit = std::numeric_limits<LONG>::max();
        // Example: x at the LONG maximum minus 10 with a width of 20 exceeds the limit and gives
        // kFileError.
        if (std::uint64_t{x} + width > kLimit || std::uint64_t{y} + height > kLimit) return kFileError;

        IDirect3DSurface9* level = nullptr;
        if (texture_ == nullptr || FAILED(texture_->GetSurfaceLevel(0, &level)))
            VEKT_FATAL("Cannot get top level D3D surface of texture");
        const RECT area{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
                        static_cast<LONG>(y + height)};
        const HRESULT loaded =
            D3DXLoadSurfaceFromFileA(level, nullptr, &area, file.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr);
        // Drops the reference from GetSurfaceLevel whether or not the load worked.
        level->Release();
        return FAILED(loaded) ? kFileError : kOK;
    });
}

void CTextureSurfaceDX::UseAsTextureSource(std::uint32_t stage) {
    // A null texture_ leaves the stage with no texture bound.
    VEKT_GUARD("vekt::CTextureSurfaceDX::UseAsTextureSource", [&] { device_->SetTexture(stage, texture_); });
}

}  // namespace vekt
