#include "Platform/D3DX9/D3DX9Texture.h"

#include <algorithm>
#include <initializer_list>

#include "Platform/D3D9/CComRef.h"

namespace {

constexpr UINT kDefaultSize = 256;

struct SSize {
    UINT width;
    UINT height;
};

UINT OrDefault(const UINT* value, UINT fallback) {
    return value == nullptr || *value == 0 || *value == D3DX_DEFAULT ? fallback : *value;
}

UINT PowerOfTwoAtLeast(UINT value) {
    UINT power = 1;
    while (power < value && power < 0x80000000u) power <<= 1;
    return power;
}

UINT PowerOfTwoAtMost(UINT value) {
    UINT power = 1;
    while (power <= value / 2) power <<= 1;
    return power;
}

SSize FitSize(SSize size, const D3DCAPS9& caps, D3DPOOL pool) {
    // Scratch textures answer to no device.
    if (pool == D3DPOOL_SCRATCH) return size;
    const bool powers = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    const bool square = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    SSize limit{std::max<UINT>(caps.MaxTextureWidth, 1), std::max<UINT>(caps.MaxTextureHeight, 1)};
    if (powers) {
        size = {PowerOfTwoAtLeast(size.width), PowerOfTwoAtLeast(size.height)};
        limit = {PowerOfTwoAtMost(limit.width), PowerOfTwoAtMost(limit.height)};
    }
    if (square) {
        size.width = size.height = std::max(size.width, size.height);
        limit.width = limit.height = std::min(limit.width, limit.height);
    }
    return {std::min(size.width, limit.width), std::min(size.height, limit.height)};
}

UINT FullChainLength(SSize size) {
    UINT levels = 1;
    for (UINT side = std::max(size.width, size.height); side > 1; side /= 2) ++levels;
    return levels;
}

UINT FitLevels(UINT wished, SSize size, DWORD usage, const D3DCAPS9& caps) {
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) != 0 || (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) == 0) return 1;
    const UINT chain = FullChainLength(size);
    return wished == 0 || wished == D3DX_DEFAULT ? chain : std::min(wished, chain);
}

enum class EColour { kNone, kOpaque, kWithAlpha };

EColour ColourKind(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_R3G3B2:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_X8B8G8R8:
        case D3DFMT_G16R16:
        case D3DFMT_L8: return EColour::kOpaque;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_A2B10G10R10:
        case D3DFMT_A8B8G8R8:
        case D3DFMT_A2R10G10B10:
        case D3DFMT_A16B16G16R16:
        case D3DFMT_A8P8:
        case D3DFMT_P8:  // palette entries carry alpha
        case D3DFMT_A8L8:
        case D3DFMT_A4L4: return EColour::kWithAlpha;
        default: return EColour::kNone;
    }
}

// The device accepts textures of this format with this usage on its current display format.
class CFormatProbe {
public:
    explicit CFormatProbe(IDirect3DDevice9* device) {
        if (SUCCEEDED(device->GetDirect3D(direct3d_.Out()))) {
            if (FAILED(device->GetDisplayMode(0, &mode_))) mode_.Format = D3DFMT_X8R8G8B8;
        }
    }
    CFormatProbe(const CFormatProbe&) = delete;
    CFormatProbe& operator=(const CFormatProbe&) = delete;

    bool Accepts(D3DFORMAT format, DWORD usage) const {
        return direct3d_ && SUCCEEDED(direct3d_->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode_.Format,
                                                                   usage, D3DRTYPE_TEXTURE, format));
    }

private:
    d3d9::CComRef<IDirect3D9> direct3d_;
    D3DDISPLAYMODE mode_{0, 0, 0, D3DFMT_X8R8G8B8};
};

HRESULT FitFormat(IDirect3DDevice9* device, D3DFORMAT wished, DWORD usage, D3DFORMAT* fitted) {
    if (wished == D3DFMT_UNKNOWN || wished == static_cast<D3DFORMAT>(D3DX_DEFAULT)) wished = D3DFMT_A8R8G8B8;
    const EColour kind = ColourKind(wished);
    if (kind == EColour::kNone) return D3DERR_NOTAVAILABLE;
    const CFormatProbe probe(device);
    if (probe.Accepts(wished, usage)) {
        *fitted = wished;
        return D3D_OK;
    }
    const auto withAlpha = {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5};
    const auto opaque = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A8R8G8B8};
    for (D3DFORMAT candidate : kind == EColour::kWithAlpha ? withAlpha : opaque) {
        if (probe.Accepts(candidate, usage)) {
            *fitted = candidate;
            return D3D_OK;
        }
    }
    return D3DERR_NOTAVAILABLE;
}

bool UsageFitsPool(DWORD usage, D3DPOOL pool) {
    if (pool > D3DPOOL_SCRATCH) return false;
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && pool != D3DPOOL_DEFAULT) return false;
    return (usage & D3DUSAGE_DYNAMIC) == 0 || pool != D3DPOOL_MANAGED;
}

}  // namespace

HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* pDevice, UINT* pWidth, UINT* pHeight, UINT* pNumMipLevels,
                                     DWORD Usage, D3DFORMAT* pFormat, D3DPOOL Pool) {
    if (pDevice == nullptr || !UsageFitsPool(Usage, Pool)) return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    if (const HRESULT result = pDevice->GetDeviceCaps(&caps); FAILED(result)) return result;
    if ((Usage & D3DUSAGE_DYNAMIC) != 0 && (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) == 0) return D3DERR_NOTAVAILABLE;

    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (const HRESULT result = FitFormat(pDevice, pFormat != nullptr ? *pFormat : D3DFMT_UNKNOWN, Usage, &format);
        FAILED(result)) {
        return result;
    }
    const SSize size = FitSize({OrDefault(pWidth, kDefaultSize), OrDefault(pHeight, kDefaultSize)}, caps, Pool);
    const UINT levels = FitLevels(pNumMipLevels != nullptr ? *pNumMipLevels : 0, size, Usage, caps);

    if (pWidth != nullptr) *pWidth = size.width;
    if (pHeight != nullptr) *pHeight = size.height;
    if (pNumMipLevels != nullptr) *pNumMipLevels = levels;
    if (pFormat != nullptr) *pFormat = format;
    return D3D_OK;
}
