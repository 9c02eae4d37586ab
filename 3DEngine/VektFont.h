#pragma once
// CVektFont: a front-end font on a core font of the texture manager. Draw only queues the text;
// the engine's DrawScene flushes every font's queue once per frame, in call order, so text must be
// queued again each frame to stay visible. Removes its core font when destroyed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Mora-Engine/IFont.h"
#include "Vekt-Render/Interface/ITextureManager.h"

namespace mora {

class CVektFont final : public IFont {
public:
    CVektFont(vekt::ITextureManager* textureManager, vekt::IFont* coreFont);
    ~CVektFont() override;
    CVektFont(const CVektFont&) = delete;
    CVektFont& operator=(const CVektFont&) = delete;

    int GetTextWidth(const std::string& text) override;
    int GetTextHeight(const std::string& text) override;
    void Draw(const std::string& text, int x, int y, std::uint32_t colour, int horizontalAlign,
              int verticalAlign) override;

    // Draws the queued requests in queue order and empties the queue.
    void Flush();
    // Empties the queue without drawing (a frame that could not be drawn).
    void Discard() { queued_ = 0; }

private:
    struct SDrawRequest {
        std::string text;
        int x = 0;
        int y = 0;
        std::uint32_t colour = 0;  // 0xAARRGGBB
        int horizontalAlign = 0;
        int verticalAlign = 0;
    };

    vekt::ITextureManager* textureManager_;
    vekt::IFont* coreFont_;
    // Requests 0 .. queued_ - 1 are pending. Entries beyond stay allocated, so that a program
    // queueing the same lines every frame reuses their strings instead of allocating new ones.
    std::vector<SDrawRequest> queue_;
    std::size_t queued_ = 0;
};

}  // namespace mora
