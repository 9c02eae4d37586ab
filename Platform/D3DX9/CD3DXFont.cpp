#include "Platform/D3DX9/CD3DXFont.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "Platform/D3DX9/D3DX9Sprite.h"

namespace d3dx9 {
namespace {

// The part of a placed glyph inside the clip rectangle (null: all of it) and inside the 32-bit range
// on the target, and the matching part of its image in the atlas; false when nothing is left.
bool ClipGlyph(const SPlacedGlyph& placed, const RECT* clip, RECT* target, RECT* source) {
    const SGlyph& glyph = *placed.glyph;
    constexpr TextCoordinate kLowest = std::numeric_limits<LONG>::min(), kHighest = std::numeric_limits<LONG>::max();
    TextCoordinate left = std::max(placed.x, kLowest), top = std::max(placed.y, kLowest);
    TextCoordinate right = std::min(placed.x + glyph.width, kHighest);
    TextCoordinate bottom = std::min(placed.y + glyph.height, kHighest);
    if (clip != nullptr) {
        left = std::max<TextCoordinate>(left, clip->left);
        top = std::max<TextCoordinate>(top, clip->top);
        right = std::min<TextCoordinate>(right, clip->right);
        bottom = std::min<TextCoordinate>(bottom, clip->bottom);
    }
    if (left >= right || top >= bottom) return false;
    *target = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
    // Within the glyph's image, so these offsets fit the atlas's own coordinates.
    const TextCoordinate atlasX = glyph.atlasX - placed.x, atlasY = glyph.atlasY - placed.y;
    *source = {static_cast<LONG>(atlasX + left), static_cast<LONG>(atlasY + top), static_cast<LONG>(atlasX + right),
               static_cast<LONG>(atlasY + bottom)};
    return true;
}

void WriteQuad(const RECT& target, const RECT& source, float texelWidth, float texelHeight, D3DCOLOR colour,
               SQuadVertex* out) {
    const auto x0 = static_cast<float>(target.left), x1 = static_cast<float>(target.right);
    const auto y0 = static_cast<float>(target.top), y1 = static_cast<float>(target.bottom);
    const float u0 = static_cast<float>(source.left) * texelWidth, u1 = static_cast<float>(source.right) * texelWidth;
    const float v0 = static_cast<float>(source.top) * texelHeight, v1 = static_cast<float>(source.bottom) * texelHeight;
    out[0] = {x0, y0, 0.0f, colour, u0, v0};
    out[1] = {x1, y0, 0.0f, colour, u1, v0};
    out[2] = {x1, y1, 0.0f, colour, u1, v1};
    out[3] = {x0, y1, 0.0f, colour, u0, v1};
}

std::size_t TextLength(LPCSTR text, INT count) {
    // Never past the terminating zero, whatever the count says.
    return count < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(count));
}

}  // namespace

HRESULT CD3DXFont::Create(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, CD3DXFont** font) {
    std::unique_ptr<CFontFace> face = CFontFace::Open(desc.FaceName, desc.Height, desc.Weight, desc.Italic != FALSE);
    if (face == nullptr) return D3DERR_NOTAVAILABLE;
    auto* created = new (std::nothrow) CD3DXFont(device, desc, std::move(face));
    if (created == nullptr) return E_OUTOFMEMORY;
    HRESULT result = created->atlas_.Create(device, created->face_->LineHeight());
    if (SUCCEEDED(result)) result = created->pipeline_.Create(device);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *font = created;
    return D3D_OK;
}

CD3DXFont::CD3DXFont(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, std::unique_ptr<CFontFace> face)
    : device_(device), desc_(desc), face_(std::move(face)) {
    device_->AddRef();
}

CD3DXFont::~CD3DXFont() { device_->Release(); }

ULONG CD3DXFont::AddRef() { return ++refs_; }

ULONG CD3DXFont::Release() {
    if (refs_ == 0) return 0;
    const ULONG remaining = --refs_;
    if (remaining == 0) delete this;
    return remaining;
}

HRESULT CD3DXFont::GetDevice(IDirect3DDevice9** ppDevice) {
    if (ppDevice == nullptr) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return D3D_OK;
}

HRESULT CD3DXFont::GetDescA(D3DXFONT_DESCA* pDesc) {
    if (pDesc == nullptr) return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return D3D_OK;
}

HRESULT CD3DXFont::PreloadTextA(LPCSTR pString, INT Count) {
    if (pString == nullptr) return D3DERR_INVALIDCALL;
    LoadGlyphs(pString, TextLength(pString, Count));
    return atlas_.Upload();
}

void CD3DXFont::LoadGlyphs(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const auto character = static_cast<std::uint8_t>(text[i]);
        if (!glyphs_[character].loaded) LoadGlyph(character);
    }
}

void CD3DXFont::LoadGlyph(std::uint8_t character) {
    SGlyph& glyph = glyphs_[character];
    glyph.loaded = true;
    SGlyphImage image;
    if (!face_->Render(character, image)) return;
    glyph.advance = image.advance;
    glyph.left = image.left;
    glyph.top = image.top;
    // A glyph the atlas has no room for keeps its advance and draws nothing.
    if (!atlas_.Add(image.width, image.height, image.coverage, image.pitch, &glyph.atlasX, &glyph.atlasY)) return;
    glyph.width = image.width;
    glyph.height = image.height;
    glyph.drawable = image.width != 0 && image.height != 0;
}

INT CD3DXFont::DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, RECT* pRect, DWORD Format, D3DCOLOR Color) {
    if (pString == nullptr || pRect == nullptr) return 0;
    const std::size_t length = TextLength(pString, Count);
    if (length == 0) {
        if ((Format & DT_CALCRECT) != 0) *pRect = {pRect->left, pRect->top, pRect->left, pRect->top};
        return 0;
    }
    LoadGlyphs(pString, length);
    const CTextLayout layout(pString, length, Format, *pRect, face_->LineHeight(), face_->Ascent(), glyphs_);
    // Text placed from the top reports its own height; centred or bottom-aligned text the height
    // from the rectangle's top down to its last line.
    const bool fromTop = (Format & (DT_VCENTER | DT_BOTTOM)) == 0;
    const RECT box = layout.Box();
    const INT height = layout.HeightFrom(fromTop ? layout.Top() : pRect->top);
    if ((Format & DT_CALCRECT) != 0) {
        *pRect = box;
        return height;
    }
    if (FAILED(atlas_.Upload())) return 0;
    const RECT* clip = (Format & DT_NOCLIP) != 0 ? nullptr : pRect;
    const HRESULT drawn =
        pSprite != nullptr ? DrawWithSprite(pSprite, layout, clip, Color) : DrawDirect(layout, clip, Color);
    return SUCCEEDED(drawn) ? height : 0;
}

HRESULT CD3DXFont::DrawDirect(const CTextLayout& layout, const RECT* clip, D3DCOLOR colour) {
    if (layout.DrawableCount() == 0) return D3D_OK;
    const float texelWidth = 1.0f / static_cast<float>(atlas_.Width());
    const float texelHeight = 1.0f / static_cast<float>(atlas_.Height());
    saved_.Capture(device_);
    CQuadPipeline::SetStates(device_, SQuadStates{true, false, D3DTEXF_POINT});
    HRESULT result = D3D_OK;
    // Text longer than one batch holds goes in several, each glyph in exactly one.
    std::size_t remaining = layout.DrawableCount();
    for (std::size_t first = 0; remaining != 0 && SUCCEEDED(result);) {
        const auto batch = static_cast<UINT>(std::min<std::size_t>(remaining, CQuadPipeline::kMaxQuads));
        SQuadVertex* vertices = pipeline_.Lock(batch);
        if (vertices == nullptr) {
            result = E_OUTOFMEMORY;
            break;
        }
        std::size_t index = 0;
        UINT written = 0;
        layout.ForEachGlyph([&](const SPlacedGlyph& placed) {
            const bool inBatch = index >= first && index < first + batch;
            ++index;
            RECT target, source;
            if (!inBatch || !ClipGlyph(placed, clip, &target, &source)) return;
            WriteQuad(target, source, texelWidth, texelHeight, colour, vertices + written++ * kQuadCorners);
        });
        pipeline_.Unlock();
        result = pipeline_.Bind();
        if (SUCCEEDED(result) && written != 0) result = pipeline_.Draw(atlas_.Texture(), 0, written);
        first += batch;
        remaining -= batch;
    }
    saved_.Restore();
    return result;
}

HRESULT CD3DXFont::DrawWithSprite(ID3DXSprite* sprite, const CTextLayout& layout, const RECT* clip, D3DCOLOR colour) {
    HRESULT result = D3D_OK;
    layout.ForEachGlyph([&](const SPlacedGlyph& placed) {
        RECT target, source;
        if (FAILED(result) || !ClipGlyph(placed, clip, &target, &source)) return;
        const D3DXVECTOR3 position{static_cast<float>(target.left), static_cast<float>(target.top), 0.0f};
        result = sprite->Draw(atlas_.Texture(), &source, nullptr, &position, colour);
    });
    return result;
}

}  // namespace d3dx9
