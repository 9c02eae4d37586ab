#pragma once

namespace game {

// Where the game draws: a window with a client area of width × height, or the full screen in the
// display mode closest in pixel count to width × height.
struct SGameScreen {
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
};

}  // namespace game
