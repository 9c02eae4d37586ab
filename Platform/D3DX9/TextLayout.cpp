#include "Platform/D3DX9/TextLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Platform/D3DX9/D3DX9Font.h"

namespace d3dx9 {

LONG ClipToLong(TextCoordinate value) {
    return static_cast<LONG>(std::clamp<TextCoordinate>(value, std::numeric_limits<LONG>::min(),
                                                        std::numeric_limits<LONG>::max()));
}

CTextLayout::CTextLayout(const char* text, std::size_t length, DWORD format, const RECT& rect, INT lineHeight,
                         INT ascent, const SGlyphTable& glyphs)
    : text_(text), length_(length), format_(format), rect_(rect), lineHeight_(lineHeight), ascent_(ascent),
      glyphs_(glyphs) {
    TextCoordinate lines = 0;
    for (std::size_t start = 0; start <= length_; start = LineEnd(start) + 1) {
        const std::size_t end = LineEnd(start);
        width_ = std::max(width_, LineWidth(start, end));
        for (std::size_t i = start; i < end; ++i) {
            if (glyphs_[static_cast<std::uint8_t>(text_[i])].drawable) ++drawable_;
        }
        ++lines;
    }
    height_ = lines * lineHeight_;
    const TextCoordinate rectTop = rect_.top, rectBottom = rect_.bottom;
    top_ = rectTop;
    if ((format_ & DT_BOTTOM) != 0) {
        top_ = rectBottom - height_;
    } else if ((format_ & DT_VCENTER) != 0) {
        top_ = rectTop + (rectBottom - rectTop - height_) / 2;
    }
    left_ = LineLeft(width_);
}

RECT CTextLayout::Box() const {
    return RECT{ClipToLong(left_), ClipToLong(top_), ClipToLong(left_ + width_), ClipToLong(top_ + height_)};
}

INT CTextLayout::HeightFrom(TextCoordinate top) const { return ClipToLong(top_ + height_ - top); }

std::size_t CTextLayout::LineEnd(std::size_t start) const {
    if ((format_ & DT_SINGLELINE) != 0) return length_;
    const auto* found = static_cast<const char*>(std::memchr(text_ + start, '\n', length_ - start));
    return found != nullptr ? static_cast<std::size_t>(found - text_) : length_;
}

TextCoordinate CTextLayout::LineWidth(std::size_t start, std::size_t end) const {
    TextCoordinate width = 0;
    for (std::size_t i = start; i < end; ++i) width += glyphs_[static_cast<std::uint8_t>(text_[i])].advance;
    return width;
}

TextCoordinate CTextLayout::LineLeft(TextCoordinate width) const {
    const TextCoordinate left = rect_.left, right = rect_.right;
    if ((format_ & DT_RIGHT) != 0) return right - width;
    if ((format_ & DT_CENTER) != 0) return left + (right - left - width) / 2;
    return left;
}

}  // namespace d3dx9
