#pragma once

#include <cstdint>
#include <string>

namespace mora {

// A screen font. Draw only queues the text: every font's queue is drawn, in call order, and
// emptied at the end of the next I3DEngine::DrawScene. Owned by the engine.
class IFont {
public:
    virtual ~IFont() = default;

    virtual int GetTextWidth(const std::string& text) = 0;
    virtual int GetTextHeight(const std::string& text) = 0;
    // colour is 0xAARRGGBB; alignments are EHAlign and EVAlign values; (x, y) in client pixels.
    virtual void Draw(const std::string& text, int x, int y, std::uint32_t colour, int horizontalAlign,
                      int verticalAlign) = 0;
};

}  // namespace mora
