#include <cstring>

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

bool InsideClient(HWND window, POINT screen, POINT* client) {
    if (!window->visible || window->minimized) return false;
    const POINT origin = ClientOrigin(*window);
    *client = {screen.x - origin.x, screen.y - origin.y};
    return client->x >= 0 && client->y >= 0 && client->x < window->clientWidth && client->y < window->clientHeight;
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
    gCursor = {x, y};
    WarpSdlPointer(gCursor);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    POINT origin;
    if (point == nullptr || !OriginOf(window, &origin)) return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    POINT origin;
    if (point == nullptr || !OriginOf(window, &origin)) return FALSE;
    point->x += origin.x;
    point->y += origin.y;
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
