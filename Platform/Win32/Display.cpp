#include <cstring>

#include "Platform/Win32/WindowInternal.h"

using namespace win32_internal;

namespace win32_internal {

// SDL falls back to a driver that draws into memory when no display answers (no DISPLAY, no
// Wayland compositor). A window there is seen by nobody and cannot be closed, so it counts only
// when the program or its user asked for such a driver by name (tests, screenshots).
bool DriverCanShowWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && asked[0] != '\0') return true;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool StartVideo() {
    static bool started = false;
    static bool noDisplay = false;
    if (started) return true;
    if (noDisplay || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (!DriverCanShowWindows()) {
        // Asking again would only repeat the drivers' complaints about the missing display.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        noDisplay = true;
        return false;
    }
    // Keeping the GL library loaded spares every window after the first the driver's start-up
    // (and Mesa's EGL leaks a little each time it is unloaded). A window made without GL fails
    // in SDL_CreateWindow, so a failure here needs no answer of its own.
    SDL_GL_LoadLibrary(nullptr);
    started = true;
    ApplyCursorState();
    SeedCursorFromSystem();
    return true;
}

}  // namespace win32_internal

int GetSystemMetrics(int index) {
    if (index != SM_CMONITORS || !StartVideo()) return 0;
    const int displays = SDL_GetNumVideoDisplays();
    return displays > 0 ? displays : 0;
}
