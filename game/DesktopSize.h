#pragma once

#include "game/SGameScreen.h"

namespace game {

// The screen with the desktop's size in place of the window's: what --fullscreen asks for. The
// screen stays as it is when the display cannot tell its mode (starting then says what is wrong).
SGameScreen AtDesktopSize(SGameScreen screen);

}  // namespace game
