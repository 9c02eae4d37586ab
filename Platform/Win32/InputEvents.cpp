#include <algorithm>
#include <cmath>

#include "Platform/Win32/Win32Input.h"
#include "Platform/Win32/WindowInternal.h"

using namespace win32_internal;

namespace {

LPARAM PackPoint(POINT point) { return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)); }

// The window that mouse messages go to: the one holding the capture, else the one under the mouse.
HWND MouseTarget(HWND window) {
    const HWND capture = GetCapture();
    return capture != nullptr ? capture : window;
}

POINT ClientPoint(HWND window, POINT screen) {
    const POINT origin = ClientOrigin(*window);
    return {screen.x - origin.x, screen.y - origin.y};
}

// Follows the mouse to a position in a window's client area; returns the screen position.
POINT FollowMouse(HWND window, int x, int y) {
    const POINT origin = ClientOrigin(*window);
    const POINT screen = {origin.x + x, origin.y + y};
    TrackCursor(screen);
    return screen;
}

HWND KeyboardTarget(Uint32 windowId) {
    const HWND window = WindowFromSdlId(windowId);
    return window != nullptr ? window : FocusWindow();
}

void TranslateKey(const SDL_KeyboardEvent& event) {
    const int virtualKey = VirtualKeyFromScancode(event.keysym.scancode);
    if (virtualKey == 0) return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool wasDown = IsKeyDown(virtualKey) || event.repeat != 0;
    SetKeyDown(virtualKey, down);
    const HWND window = KeyboardTarget(event.windowID);
    if (window == nullptr) return;

    const bool alt = IsKeyDown(VK_MENU) || virtualKey == VK_MENU;
    const bool system = virtualKey == VK_MENU || virtualKey == VK_F10 || (alt && !IsKeyDown(VK_CONTROL));
    LPARAM lParam = 1;  // repeat count
    if (IsExtendedKey(event.keysym.scancode)) lParam |= LPARAM{1} << 24;
    if (alt && system) lParam |= LPARAM{1} << 29;
    if (wasDown) lParam |= LPARAM{1} << 30;
    if (!down) lParam |= LPARAM{1} << 31;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(window, message, static_cast<WPARAM>(virtualKey), lParam);
}

void TranslateMotion(const SDL_MouseMotionEvent& event) {
    // Motion that names no window (a warp on drivers without a pointer) adds nothing: the layer
    // already knows where it put the cursor.
    const HWND window = WindowFromSdlId(event.windowID);
    if (window == nullptr) return;
    const POINT screen = FollowMouse(window, event.x, event.y);
    const HWND target = MouseTarget(window);
    Post(target, WM_MOUSEMOVE, MouseKeyFlags(), PackPoint(ClientPoint(target, screen)));
}

void TranslateButton(const SDL_MouseButtonEvent& event) {
    const HWND window = WindowFromSdlId(event.windowID);
    if (window == nullptr) return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    UINT message = 0;
    int virtualKey = 0;
    WORD xButton = 0;
    switch (event.button) {
        case SDL_BUTTON_LEFT: virtualKey = VK_LBUTTON; message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: virtualKey = VK_RBUTTON; message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: virtualKey = VK_MBUTTON; message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        case SDL_BUTTON_X1: virtualKey = VK_XBUTTON1; xButton = XBUTTON1; message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP; break;
        case SDL_BUTTON_X2: virtualKey = VK_XBUTTON2; xButton = XBUTTON2; message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP; break;
        default: return;
    }
    SetKeyDown(virtualKey, down);
    const POINT screen = FollowMouse(window, event.x, event.y);
    const HWND target = MouseTarget(window);
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), xButton);
    Post(target, message, wParam, PackPoint(ClientPoint(target, screen)));
}

// Wheel deltas in WHEEL_DELTA units per notch; positive away from the user.
void TranslateWheel(const SDL_MouseWheelEvent& event) {
    const HWND found = WindowFromSdlId(event.windowID);
    const HWND window = found != nullptr ? found : FocusWindow();
    if (window == nullptr) return;
    const float sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    const float vertical = event.preciseY != 0.0f ? event.preciseY : static_cast<float>(event.y);
    const float horizontal = event.preciseX != 0.0f ? event.preciseX : static_cast<float>(event.x);
    const auto delta = [sign](float notches) {
        return static_cast<int>(std::clamp(std::lround(sign * notches * WHEEL_DELTA), -32768L, 32767L));
    };
    const LPARAM where = PackPoint(TrackedCursor());
    const WORD keys = static_cast<WORD>(MouseKeyFlags());
    if (const int dy = delta(vertical); dy != 0) {
        Post(window, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(dy))), where);
    }
    if (const int dx = delta(horizontal); dx != 0) {
        Post(window, WM_MOUSEHWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(dx))), where);
    }
}

// SDL reports an interrupt or termination signal (Ctrl-C in the terminal) as a quit request: every
// top-level window is asked to close, as when the desktop session ends, so programs leave their loop
// and shut down cleanly. Copying the list first lets windows go away while it is walked.
void CloseTopLevelWindows() {
    const std::vector<HWND> windows = LiveWindows();
    for (HWND window : windows) {
        if (window->parent == nullptr) Post(window, WM_CLOSE, 0, 0);
    }
}

}  // namespace

namespace win32_internal {

void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(event.key); break;
        case SDL_MOUSEMOTION: TranslateMotion(event.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
        case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
        case SDL_QUIT: CloseTopLevelWindows(); break;
        case SDL_SYSWMEVENT: NoteSystemEvent(event.syswm); break;
        default: break;
    }
}

}  // namespace win32_internal
