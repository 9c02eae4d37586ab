#pragma once
// CIrrlichtFont: a GUI font of Irrlicht with the front end's queue of text requests.

#include <cstdint>
#include <string>
#include <vector>

#include "Mora-Engine/IFont.h"

namespace irr::gui {
class IGUIFont;
}  // namespace irr::gui

namespace mora {

class CIrrlichtFont final : public IFont {
public:
    // The font stays the GUI environment's; this only draws with it.
    explicit CIrrlichtFont(irr::gui::IGUIFont* font);

    int GetTextWidth(const std::string& text) override;
    int GetTextHeight(const std::string& text) override;
    void Draw(const std::string& text, int x, int y, std::uint32_t colour, int horizontalAlign, int verticalAlign) override;

    // Draws the queued requests in call order and empties the queue, even when one of them fails.
    void Flush();

private:
    struct SDrawRequest {
        std::string text;
        int x;
        int y;
        std::uint32_t colour;
        int horizontalAlign;
        int verticalAlign;
    };

    void DrawRequest(const SDrawRequest& request);

    irr::gui::IGUIFont* font_;
    std::vector<SDrawRequest> queue_;
};

}  // namespace mora
