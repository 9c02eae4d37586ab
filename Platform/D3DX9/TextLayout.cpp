#include "Platform/D3DX9/TextLayout.h"

#include <algorithm>
#include <cstring>

#include "Platform/D3DX9/D3DX9Font.h"

namespace d3dx9 {

CTextLayout::CTextLayout(const char* text, std::size_t length, DWORD format, const RECT& rect, INT lineHeight,
                         INT ascent, const SGlyphTable& glyphs)
    : text_(text), length_(length), format_(format), rect_(rect), lineHeight_(lineHeight), ascent_(ascent),
      glyphs_(glyphs) {
    INT widest = 0;
    INT lines = 0;
    for (std::size_t start = 0; start <= length_; start = LineEnd(start) + 1) {
        const std::size_t end = LineEnd(start);
        widest = std::max(widest, LineWidth(start, end));
        for (std::size_t i = start; i < end; ++i) {
            if (glyphs_[static_cast<std::uint8_t>(text_[i])].drawable) ++drawable_;
        }
        ++lines;
    }
    const INT height = lines * lineHeight_;
    INT top = rect_.top;
    if ((format_ & DT_BOTTOM) != 0) {
        top = rect_.bottom - height;
    } else if ((format_ & DT_VCENTER) != 0) {
        top = rect_.top + (rect_.bottom - rect_.top - height) / 2;
    }
    const INT left = LineLeft(widest);
    box_ = {left, top, left + widest, top + height};
}

std::size_t CTextLayout::LineEnd(std::size_t start) const {
    if ((format_ & DT_SINGLELINE) != 0) return length_;
    const auto* found = static_cast<const char*>(std::memchr(text_ + start, '\n', length_ - start));
    return found != nullptr ? static_cast<std::size_t>(found - text_) : length_;
}

INT CTextLayout::LineWidth(std::size_t start, std::size_t end) const {
    INT width = 0;
    for (std::size_t i = start; i < end; ++i) width += glyphs_[static_cast<std::uint8_t>(text_[i])].advance;
    return width;
}

INT CTextLayout::LineLeft(INT width) const {
    if ((format_ & DT_RIGHT) != 0) return rect_.right - width;
    if ((format_ & DT_CENTER) != 0) return rect_.left + (rect_.right - rect_.left - width) / 2;
    return rect_.left;
}

}  // namespace d3dx9
