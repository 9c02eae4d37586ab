#include <SDL.h>
#include <gtest/gtest.h>

#include "Platform/Win32/Testing.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Windows and GL contexts come from SDL's offscreen driver: no display needed.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // No message box may wait for a user: boxes a test does not capture itself are recorded here.
    win32_testing::MessageBoxCapture unattended;
    return RUN_ALL_TESTS();
}
