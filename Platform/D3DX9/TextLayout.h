#pragma once
// Where the glyphs of a text go: lines broken at '\n', each line placed across the rectangle by the
// horizontal format, the block of lines placed down it by the vertical one, the pen moving by whole
// pixels. Glyphs are looked up once per byte in the font's table.
//
// Rectangles come as 32-bit edges anywhere in their range, so positions, widths and heights are
// worked out in 64 bits, where no sum of them can overflow; what reaches a RECT again is clipped
// to the 32-bit range.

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

// A position or length on the target, wide enough for any text placed from any RECT.
using TextCoordinate = std::int64_t;

// A glyph's place on the target: its image's top-left corner, possibly beyond the 32-bit range.
struct SPlacedGlyph {
    const SGlyph* glyph;
    TextCoordinate x;
    TextCoordinate y;
};

// A 32-bit rectangle edge for a coordinate, the nearest one inside the range.
LONG ClipToLong(TextCoordinate value);

class CTextLayout {
public:
    // The text is `length` bytes (no terminating zero among them); every byte's glyph in the table
    // must be loaded.
    CTextLayout(const char* text, std::size_t length, DWORD format, const RECT& rect, INT lineHeight, INT ascent,
                const SGlyphTable& glyphs);

    // The rectangle the lines cover, its edges clipped to the 32-bit range.
    RECT Box() const;
    // The top of the first line, unclipped.
    TextCoordinate Top() const { return top_; }
    // From the given top down to the bottom of the last line, clipped to the range of INT.
    INT HeightFrom(TextCoordinate top) const;
    // Glyphs with pixels, counted.
    std::size_t DrawableCount() const { return drawable_; }

    // Calls visit(const SPlacedGlyph&) for every glyph with pixels, in text order.
    template <class Visitor>
    void ForEachGlyph(Visitor&& visit) const {
        TextCoordinate lineTop = top_;
        std::size_t start = 0;
        while (start <= length_) {
            const std::size_t end = LineEnd(start);
            TextCoordinate x = LineLeft(LineWidth(start, end));
            const TextCoordinate baseline = lineTop + ascent_;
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
    TextCoordinate LineWidth(std::size_t start, std::size_t end) const;
    TextCoordinate LineLeft(TextCoordinate width) const;

    const char* text_;
    std::size_t length_;
    DWORD format_;
    RECT rect_;
    TextCoordinate lineHeight_;
    TextCoordinate ascent_;
    const SGlyphTable& glyphs_;
    TextCoordinate left_ = 0;
    TextCoordinate top_ = 0;
    TextCoordinate width_ = 0;
    TextCoordinate height_ = 0;
    std::size_t drawable_ = 0;
};

}  // namespace d3dx9
