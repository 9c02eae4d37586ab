/*
 * Implements the queued font. Draw copies each request into a reused slot. Flush turns each queued
 * colour into four floats, passes text, position and clamped alignments to the core font, and
 * resets the count. Measurements go straight to the core font.
 */
#include "3DEngine/VektFont.h"

namespace mora {

namespace {

// Alignments other than left/centre/right (top/middle/bottom) are drawn as left (top).
int KnownAlignment(int alignment) {
    // Example: an alignment of 5 or -1 becomes 0.
    return alignment >= 0 && alignment <= 2 ? alignment : 0;
}

float Channel(std::uint32_t colour, int shift) {
    // Example: for 0x80FF4000, shift 16 gives 1.0, shift 8 gives 64/255 ≈ 0.25, and shift 24 gives
    // 128/255 ≈ 0.5.
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

}  // namespace

CVektFont::CVektFont(vekt::ITextureManager* textureManager, vekt::IFont* coreFont)
    : textureManager_(textureManager), coreFont_(coreFont) {}

CVektFont::~CVektFont() {
    textureManager_->RemoveFont(coreFont_);
}

int CVektFont::GetTextWidth(const std::string& text) {
    int width = 0;
    coreFont_->MeasureText(text, &width, nullptr);
    return width;
}

int CVektFont::GetTextHeight(const std::string& text) {
    int height = 0;
    coreFont_->MeasureText(text, nullptr, &height);
    return height;
}

void CVektFont::Draw(const std::string& text, int x, int y, std::uint32_t colour, int horizontalAlign,
                     int verticalAlign) {
    // The vector grows only when every slot is in use; otherwise the next spare slot is
    // overwritten.
    if (queued_ == queue_.size()) queue_.emplace_back();
    SDrawRequest& request = queue_[queued_++];
    request.text.assign(text);
    request.x = x;
    request.y = y;
    request.colour = colour;
    request.horizontalAlign = horizontalAlign;
    request.verticalAlign = verticalAlign;
}

void CVektFont::Flush() {
    for (std::size_t i = 0; i < queued_; ++i) {
        const SDrawRequest& request = queue_[i];
        // The packed 0xAARRGGBB colour is reordered into red, green, blue, alpha.
        const float colour[4] = {Channel(request.colour, 16), Channel(request.colour, 8), Channel(request.colour, 0),
                                 Channel(request.colour, 24)};
        coreFont_->Draw(request.text, request.x, request.y, colour, KnownAlignment(request.horizontalAlign),
                        KnownAlignment(request.verticalAlign));
    }
    queued_ = 0;
}

}  // namespace mora
