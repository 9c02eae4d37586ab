#pragma once
// Where the glyphs of a text go: lines broken at '\n', each line placed across the rectangle by the
// horizontal format, the block of lines placed down it by the vertical one, the pen moving by whole
// pixels. Glyphs are looked up once per byte in the font's table.

#include <array>
#include <cstddef>
#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"

namespace d3dx9 {

// What a font knows of the glyph of one byte.
struct SGlyph {
    bool loaded = false;    // looked up in the face (whether or not it has the glyph)
    bool drawable = false;  // has pixels in the atlas
    INT advance = 0;        // 0 for bytes the face has no glyph for
    INT left = 0;           // image placement from the pen on the baseline
    INT top = 0;
    UINT width = 0;
    UINT height = 0;
    UINT atlasX = 0;
    UINT atlasY = 0;
};

using SGlyphTable = std::array<SGlyph, 256>;

// A glyph's place on the target: its image's top-left corner.
struct SPlacedGlyph {
    const SGlyph* glyph;
    INT x;
    INT y;
};

class CTextLayout {
public:
    // The text is `length` bytes (no terminating zero among them); every byte's glyph in the table
    // must be loaded.
    CTextLayout(const char* text, std::size_t length, DWORD format, const RECT& rect, INT lineHeight, INT ascent,
                const SGlyphTable& glyphs);

    // The rectangle the lines cover.
    const RECT& Box() const { return box_; }
    // Glyphs with pixels, counted.
    std::size_t DrawableCount() const { return drawable_; }

    // Calls visit(const SPlacedGlyph&) for every glyph with pixels, in text order.
    template <class Visitor>
    void ForEachGlyph(Visitor&& visit) const {
        INT lineTop = box_.top;
        std::size_t start = 0;
        while (start <= length_) {
            const std::size_t end = LineEnd(start);
            INT x = LineLeft(LineWidth(start, end));
            const INT baseline = lineTop + ascent_;
            for (std::size_t i = start; i < end; ++i) {
                const SGlyph& glyph = glyphs_[static_cast<std::uint8_t>(text_[i])];
                if (glyph.drawable) visit(SPlacedGlyph{&glyph, x + glyph.left, baseline - glyph.top});
                x += glyph.advance;
            }
            lineTop += lineHeight_;
            start = end + 1;
        }
    }

private:
    // The end of the line that starts at start: its '\n' or the end of the text.
    std::size_t LineEnd(std::size_t start) const;
    INT LineWidth(std::size_t start, std::size_t end) const;
    INT LineLeft(INT width) const;

    const char* text_;
    std::size_t length_;
    DWORD format_;
    RECT rect_;
    INT lineHeight_;
    INT ascent_;
    const SGlyphTable& glyphs_;
    RECT box_{};
    std::size_t drawable_ = 0;
};

}  // namespace d3dx9
