/*
 * Packs glyph coverage images into shelves of a D3D texture and keeps a CPU copy of every texel.
 * Create makes the first texture. Add calls FindRoom, which starts a new shelf when the current
 * row is full and calls Grow until the shelf fits; Add then copies the coverage into coverage_ and
 * widens the pending rectangle through MarkChanged. Upload later converts only that rectangle into
 * the texture's format. Growth goes through MakeTexture, which copies the old coverage rows into a
 * taller buffer, so every placed glyph keeps its coordinates.
 */
#include "Platform/D3DX9/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Platform/D3DX9/D3DX9Texture.h"

namespace d3dx9 {
namespace {

// Texels left empty around every glyph, so that no filter reads a neighbour.
constexpr UINT kPadding = 1;

// Line heights up to 24 start 256 wide, up to 64 start 512 wide, and taller ones 1024. Create
// pairs this with two lines of height, at least 64, so a 30-pixel line gives 512 × 64.
UINT FirstWidth(INT lineHeight) {
    if (lineHeight <= 24) return 256;
    if (lineHeight <= 64) return 512;
    return 1024;
}

// White texels whose alpha is the coverage, in the atlas's format.
void WriteRow(D3DFORMAT format, const std::uint8_t* coverage, UINT count, BYTE* out) {
    for (UINT i = 0; i < count; ++i) {
        const std::uint8_t alpha = coverage[i];
        switch (format) {
            case D3DFMT_A8L8: {
                // Luminance 0xFF goes in the low byte and alpha in the high byte, so coverage 0x80
                // becomes 0x80FF.
                const WORD texel = static_cast<WORD>(0x00FF | (alpha << 8));
                std::memcpy(out + i * 2, &texel, 2);
                break;
            }
            case D3DFMT_A4R4G4B4: {
                // Only the top four bits of coverage survive, so 0xC8 gives 0xCFFF.
                const WORD texel = static_cast<WORD>(0x0FFF | ((alpha >> 4) << 12));
                std::memcpy(out + i * 2, &texel, 2);
                break;
            }
            case D3DFMT_A1R5G5B5: {
                // There is one alpha bit: coverage of 128 or more is opaque (0xFFFF), and anything
                // less is clear (0x7FFF).
                const WORD texel = static_cast<WORD>(0x7FFF | (alpha >= 128 ? 0x8000 : 0));
                std::memcpy(out + i * 2, &texel, 2);
                break;
            }
            // Only A8R8G8B8 reaches this branch, because MakeTexture refuses every format other
            // than the four handled here.
            default: {
                const DWORD texel = 0x00FFFFFFu | (static_cast<DWORD>(alpha) << 24);
                std::memcpy(out + i * 4, &texel, 4);
                break;
            }
        }
    }
}

}  // namespace

HRESULT CGlyphAtlas::Create(IDirect3DDevice9* device, INT lineHeight) {
    device_ = device;
    const UINT width = FirstWidth(lineHeight);
    return MakeTexture(width, std::max<UINT>(64, static_cast<UINT>(lineHeight) * 2));
}

HRESULT CGlyphAtlas::MakeTexture(UINT width, UINT height) {
    UINT levels = 1;
    D3DFORMAT format = D3DFMT_A8L8;
    // The device may change width, height and format to what it supports, so everything below uses
    // the adjusted values.
    if (const HRESULT result =
            D3DXCheckTextureRequirements(device_, &width, &height, &levels, 0, &format, D3DPOOL_MANAGED);
        FAILED(result)) {
        return result;
    }
    // Only taller textures are worth making: everything placed so far must fit again.
    if (texture_ && (width < width_ || height <= height_)) return D3DERR_NOTAVAILABLE;
    // These are the only formats WriteRow can produce.
    if (format != D3DFMT_A8L8 && format != D3DFMT_A8R8G8B8 && format != D3DFMT_A4R4G4B4 && format != D3DFMT_A1R5G5B5) {
        return D3DERR_NOTAVAILABLE;
    }
    d3d9::CComRef<IDirect3DTexture9> texture;
    if (const HRESULT result =
            device_->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, texture.Out(), nullptr);
        FAILED(result)) {
        return result;
    }
    std::vector<std::uint8_t> coverage;
    try {
        coverage.assign(static_cast<std::size_t>(width) * height, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Rows keep their coordinates. The check above ensures the new width is at least the old one,
    // so each old row fits. On the first texture height_ is 0 and nothing is copied.
    for (UINT row = 0; row < height_; ++row) {
        std::memcpy(coverage.data() + static_cast<std::size_t>(row) * width,
                    coverage_.data() + static_cast<std::size_t>(row) * width_, width_);
    }
    texture_ = std::move(texture);
    coverage_ = std::move(coverage);
    format_ = format;
    width_ = width;
    height_ = height;
    // A new texture starts empty, so all of it must be uploaded.
    MarkChanged(0, 0, width_, height_);
    return D3D_OK;
}

// Doubles the height. It returns false once the device can give no taller texture or the size
// rules refuse one.
bool CGlyphAtlas::Grow() { return SUCCEEDED(MakeTexture(width_, height_ * 2)); }

bool CGlyphAtlas::FindRoom(UINT width, UINT height, UINT* x, UINT* y) {
    if (width + kPadding > width_) return false;
    // For example, with width_ 256, shelfX_ 250 and a glyph 10 wide, 250 + 10 + 1 exceeds 256, so
    // a new shelf starts below the tallest glyph of this one.
    if (shelfX_ + width + kPadding > width_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Growing keeps the x and y of everything already placed, so the shelf position stays valid.
    while (shelfY_ + height + kPadding > height_) {
        if (!Grow()) return false;
    }
    *x = shelfX_;
    *y = shelfY_;
    shelfX_ += width + kPadding;
    // Each glyph reserves one padding texel to its right and one below it.
    shelfHeight_ = std::max(shelfHeight_, height + kPadding);
    return true;
}

bool CGlyphAtlas::Add(UINT width, UINT height, const std::uint8_t* coverage, INT pitch, UINT* x, UINT* y) {
    *x = *y = 0;
    // Blank glyphs, such as a space, take no room and report 0, 0.
    if (width == 0 || height == 0) return true;
    if (!FindRoom(width, height, x, y)) return false;
    for (UINT row = 0; row < height; ++row) {
        std::memcpy(coverage_.data() + static_cast<std::size_t>(*y + row) * width_ + *x,
                    coverage + static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch), width);
    }
    MarkChanged(*x, *y, width, height);
    return true;
}

void CGlyphAtlas::MarkChanged(UINT x, UINT y, UINT width, UINT height) {
    const RECT rect{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
                    static_cast<LONG>(y + height)};
    // An empty rectangle is replaced rather than merged, so its {0,0,0,0} origin is never pulled
    // into the union.
    if (changed_.left >= changed_.right) {
        changed_ = rect;
        return;
    }
    changed_ = {std::min(changed_.left, rect.left), std::min(changed_.top, rect.top),
                std::max(changed_.right, rect.right), std::max(changed_.bottom, rect.bottom)};
}

HRESULT CGlyphAtlas::Upload() {
    if (changed_.left >= changed_.right || changed_.top >= changed_.bottom) return D3D_OK;
    D3DLOCKED_RECT locked{};
    // Only the changed rectangle is locked. pBits points at its top-left texel, so destination
    // rows count from changed_.top and source columns start at changed_.left.
    if (const HRESULT result = texture_->LockRect(0, &locked, &changed_, 0); FAILED(result)) return result;
    const auto width = static_cast<UINT>(changed_.right - changed_.left);
    for (LONG row = changed_.top; row < changed_.bottom; ++row) {
        WriteRow(format_, coverage_.data() + static_cast<std::size_t>(row) * width_ + changed_.left, width,
                 static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(row - changed_.top) * locked.Pitch);
    }
    texture_->UnlockRect(0);
    // The rectangle is cleared only after a successful lock, so a failed upload is attempted again
    // on the next call.
    changed_ = {0, 0, 0, 0};
    return D3D_OK;
}

}  // namespace d3dx9
