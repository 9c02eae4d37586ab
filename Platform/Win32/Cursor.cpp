#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Platform/Win32/Win32Input.h"
#include "Platform/Win32/WindowInternal.h"

using namespace win32_internal;

namespace {

POINT gCursor = {0, 0};
int gDisplayCount = 0;
HWND gCapture = nullptr;

bool VideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Drivers without a pointer of their own report whatever was last warped to.
bool DriverHasPointer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Coordinates are worked in 64 bits: a point near the ends of LONG's range plus or minus a window's
// origin does not fit in 32 (Windows wraps; here the result saturates instead).
LONG Saturated(std::int64_t value) {
    return static_cast<LONG>(std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

bool InsideClient(HWND window, POINT screen, POINT* client) {
    if (!window->visible || window->minimized) return false;
    const POINT origin = ClientOrigin(*window);
    const std::int64_t x = std::int64_t{screen.x} - origin.x;
    const std::int64_t y = std::int64_t{screen.y} - origin.y;
    if (x < 0 || y < 0 || x >= window->clientWidth || y >= window->clientHeight) return false;
    *client = {static_cast<LONG>(x), static_cast<LONG>(y)};
    return true;
}

// As on Windows, the cursor stays on the screen: the box around every display. Without video
// there is no screen to keep to.
POINT OnScreen(POINT screen) {
    if (!VideoRunning()) return screen;
    bool found = false;
    SDL_Rect box = {0, 0, 0, 0};
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
        if (found) {
            SDL_UnionRect(&box, &bounds, &box);
        } else {
            box = bounds;
        }
        found = true;
    }
    if (!found) return screen;
    return {std::clamp<LONG>(screen.x, box.x, box.x + box.w - 1), std::clamp<LONG>(screen.y, box.y, box.y + box.h - 1)};
}

// Where the cursor goes on the screen, SDL's pointer follows: the focus window first, since
// windows may overlap and it is the one on top.
void WarpSdlPointer(POINT screen) {
    if (!VideoRunning()) return;
    std::vector<HWND> candidates;
    if (FocusWindow() != nullptr) candidates.push_back(FocusWindow());
    candidates.insert(candidates.end(), LiveWindows().begin(), LiveWindows().end());
    for (HWND window : candidates) {
        POINT client;
        if (InsideClient(window, screen, &client)) {
            SDL_WarpMouseInWindow(window->sdl, client.x, client.y);
            return;
        }
    }
    if (DriverHasPointer()) SDL_WarpMouseGlobal(screen.x, screen.y);
}

// Screen <-> client offset of a window; the desktop's client area starts at the screen's origin.
bool OriginOf(HWND window, POINT* origin) {
    if (window == GetDesktopWindow()) {
        *origin = {0, 0};
        return true;
    }
    HWND__* record = LiveWindow(window);
    if (record == nullptr) return false;
    *origin = ClientOrigin(*record);
    return true;
}

}  // namespace

namespace win32_internal {

POINT TrackedCursor() { return gCursor; }

void TrackCursor(POINT screen) { gCursor = screen; }

void ForgetCursorOwner(HWND window) {
    if (gCapture == window) ReleaseCapture();
    if (FocusWindow() == window) SetFocusWindow(nullptr);
}

void ApplyCursorState() {
    if (VideoRunning()) SDL_ShowCursor(gDisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void SeedCursorFromSystem() {
    if (!VideoRunning() || !DriverHasPointer()) return;
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    gCursor = {x, y};
}

}  // namespace win32_internal

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = gCursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    gCursor = OnScreen({x, y});
    WarpSdlPointer(gCursor);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    POINT origin;
    if (point == nullptr || !OriginOf(window, &origin)) return FALSE;
    *point = {Saturated(std::int64_t{point->x} - origin.x), Saturated(std::int64_t{point->y} - origin.y)};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    POINT origin;
    if (point == nullptr || !OriginOf(window, &origin)) return FALSE;
    *point = {Saturated(std::int64_t{point->x} + origin.x), Saturated(std::int64_t{point->y} + origin.y)};
    return TRUE;
}

int ShowCursor(BOOL show) {
    gDisplayCount += show ? 1 : -1;
    ApplyCursorState();
    return gDisplayCount;
}

HWND SetCapture(HWND window) {
    const HWND previous = gCapture;
    if (LiveWindow(window) == nullptr) return nullptr;
    gCapture = window;
    if (VideoRunning()) SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL ReleaseCapture() {
    if (gCapture != nullptr && VideoRunning()) SDL_CaptureMouse(SDL_FALSE);
    gCapture = nullptr;
    return TRUE;
}

HWND GetCapture() { return gCapture; }
