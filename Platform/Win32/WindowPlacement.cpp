// Where windows stand and how they show: frames and rectangles, size, showing, minimising and focus.

#include <algorithm>

#include "Platform/Win32/WindowInternal.h"

using namespace win32_internal;

namespace {

// The window with the keyboard focus. Hiding or minimising it, or SDL reporting the focus lost,
// sets this back to null.
HWND gFocus = nullptr;

// The bounds of SDL display 0. It is all zeros when video cannot start or SDL cannot give the
// bounds.
RECT DesktopRect() {
    RECT rect = {0, 0, 0, 0};
    if (!StartVideo()) return rect;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0) rect = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    return rect;
}

// Sets the size the program sees; SDL gets at least one pixel each way.
void ResizeClient(HWND window, int width, int height) {
    // ResizeClient example: a request of -5 x 300 gives a client of 0 x 300 and an SDL window of 1
    // x 300.
    HWND__& record = *window;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size returns early, so the procedure gets no duplicate WM_SIZE.
    if (width == record.clientWidth && height == record.clientHeight) return;
    record.clientWidth = width;
    record.clientHeight = height;
    record.sdlWidth = std::max(width, 1);
    record.sdlHeight = std::max(height, 1);
    SDL_SetWindowSize(record.sdl, record.sdlWidth, record.sdlHeight);
    // A minimised window has already been told 0 x 0; Restore reports the new size when it comes
    // back.
    if (!record.minimized) SendSize(window, SIZE_RESTORED, width, height);
}

void MakeVisible(HWND__& record) {
    if (record.visible) return;
    record.visible = true;
    SDL_ShowWindow(record.sdl);
}

void Activate(HWND window) {
    SetFocusWindow(window);
    SDL_RaiseWindow(window->sdl);
}

void Minimize(HWND window) {
    if (window->minimized) return;
    // The flag is set before WM_SIZE so the procedure sees IsIconic true and an empty
    // GetClientRect while handling it.
    window->minimized = true;
    if (gFocus == window) SetFocusWindow(nullptr);
    SDL_MinimizeWindow(window->sdl);
    SendSize(window, SIZE_MINIMIZED, 0, 0);
}

void Restore(HWND window) {
    if (!window->minimized) return;
    window->minimized = false;
    SDL_RestoreWindow(window->sdl);
    SendSize(window, SIZE_RESTORED, window->clientWidth, window->clientHeight);
}

// A window's size changed behind the layer's back (the user, the window manager, a switch to
// full screen): adopt SDL's size unless it is the one the layer asked for.
void AdoptSdlSize(HWND window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    // Comparing with the size last asked of SDL skips the echo of the layer's own requests: a 0 x
    // 0 client area kept as 1 x 1 in SDL stays 0 x 0 when SDL reports 1 x 1.
    if (width == window->sdlWidth && height == window->sdlHeight) return;
    window->sdlWidth = width;
    window->sdlHeight = height;
    window->clientWidth = width;
    window->clientHeight = height;
    if (!window->minimized) SendSize(window, SIZE_RESTORED, width, height);
}

}  // namespace

namespace win32_internal {

// FrameOf example: WS_OVERLAPPEDWINDOW with a menu and WS_EX_CLIENTEDGE gives border 8 + 2 = 10
// and top 10 + 23 + 20 = 53. The caption counts only when both of its bits are set, so WS_DLGFRAME
// alone gives 3 all round.
Frame FrameOf(DWORD style, bool menu, DWORD exStyle) {
    int border = 0;
    if (style & WS_THICKFRAME) {
        border = 8;
    } else if (style & WS_DLGFRAME) {
        border = 3;
    } else if (style & WS_BORDER) {
        border = 1;
    }
    if (exStyle & WS_EX_CLIENTEDGE) border += 2;
    int top = border;
    if ((style & WS_CAPTION) == WS_CAPTION) top += 23;
    if (menu) top += 20;
    return {border, top, border, border};
}

// A window's own frame never counts a menu, so GetWindowRect and SetWindowPos use the frame
// without it.
Frame FrameOf(const HWND__& window) { return FrameOf(window.style, false, window.exStyle); }

bool HasSdlBorder(DWORD style) { return (style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME)) != 0; }

void SendSize(HWND window, WPARAM kind, int width, int height) {
    // Each size is truncated to 16 bits by MAKELPARAM.
    Send(window, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void Hide(HWND window) {
    if (!window->visible) return;
    window->visible = false;
    SDL_HideWindow(window->sdl);
    if (gFocus == window) SetFocusWindow(nullptr);
}

HWND FocusWindow() { return gFocus; }

void SetFocusWindow(HWND window) { gFocus = window; }

// The SDL window's position is taken as the client area's top-left corner, matching the frame
// offset added at creation. The desktop, which has no SDL window, gives (0, 0).
POINT ClientOrigin(HWND__& window) {
    POINT origin = {0, 0};
    if (window.sdl != nullptr) {
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window.sdl, &x, &y);
        origin = {x, y};
    }
    return origin;
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    HWND window = WindowFromSdlId(event.windowID);
    // Events for foreign windows or for a window in the middle of DestroyWindow are dropped.
    if (window == nullptr || window->destroying) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: AdoptSdlSize(window); break;
        case SDL_WINDOWEVENT_MINIMIZED: Minimize(window); break;
        case SDL_WINDOWEVENT_RESTORED: Restore(window); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocusWindow(window); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (gFocus == window) SetFocusWindow(nullptr);
            break;
        // The close button only sends WM_CLOSE; whether the window goes away is left to its
        // procedure.
        case SDL_WINDOWEVENT_CLOSE: Send(window, WM_CLOSE, 0, 0); break;
        default: break;
    }
}

}  // namespace win32_internal

HWND GetForegroundWindow() { return gFocus; }

BOOL IsIconic(HWND window) {
    const HWND__* record = LiveWindow(window);
    return record != nullptr && record->minimized;
}

BOOL IsWindowVisible(HWND window) {
    const HWND__* record = LiveWindow(window);
    if (record == nullptr || !record->visible) return FALSE;
    // A child is visible only if it and every ancestor are visible; this recurses up through the
    // parents.
    return record->parent == nullptr || IsWindowVisible(record->parent);
}

BOOL ShowWindow(HWND window, int command) {
    HWND__* record = LiveOrFail(window);
    if (record == nullptr) return FALSE;
    const BOOL wasVisible = record->visible ? TRUE : FALSE;
    // The three minimising commands behave the same here, and Minimize drops the focus in each.
    switch (command) {
        case SW_HIDE: Hide(window); break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            MakeVisible(*record);
            Minimize(window);
            break;
        case SW_SHOWNA: MakeVisible(*record); break;
        case SW_SHOWNOACTIVATE:
            MakeVisible(*record);
            Restore(window);
            break;
        case SW_SHOW:
            MakeVisible(*record);
            Activate(window);
            break;
        case SW_MAXIMIZE:
            MakeVisible(*record);
            Restore(window);
            // SDL is asked to maximise; the client size changes only if SDL then reports a new
            // size, through AdoptSdlSize.
            SDL_MaximizeWindow(record->sdl);
            Activate(window);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            MakeVisible(*record);
            Restore(window);
            Activate(window);
            break;
        // An unknown command fails before anything about the window has changed.
        default: return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    }
    return wasVisible;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (rect == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    if (window == GetDesktopWindow()) {
        const RECT desktop = DesktopRect();
        *rect = {0, 0, desktop.right - desktop.left, desktop.bottom - desktop.top};
        return TRUE;
    }
    const HWND__* record = LiveOrFail(window);
    if (record == nullptr) return FALSE;
    *rect = record->minimized ? RECT{0, 0, 0, 0} : RECT{0, 0, record->clientWidth, record->clientHeight};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (rect == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    if (window == GetDesktopWindow()) {
        *rect = DesktopRect();
        return TRUE;
    }
    HWND__* record = LiveOrFail(window);
    if (record == nullptr) return FALSE;
    const POINT origin = ClientOrigin(*record);
    const Frame frame = FrameOf(*record);
    *rect = {origin.x - frame.left, origin.y - frame.top, origin.x + record->clientWidth + frame.right,
             origin.y + record->clientHeight + frame.bottom};
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    const Frame frame = FrameOf(style, menu != FALSE, exStyle);
    // AdjustWindowRectEx example: client {0, 0, 800, 600} with WS_OVERLAPPEDWINDOW and no menu
    // becomes {-8, -31, 808, 608}.
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    HWND__* record = LiveOrFail(window);
    if (record == nullptr) return FALSE;
    const Frame frame = FrameOf(*record);
    if ((flags & SWP_NOMOVE) == 0) {
        const POINT base = record->parent != nullptr ? ClientOrigin(*record->parent) : POINT{0, 0};
        SDL_SetWindowPosition(record->sdl, base.x + x + frame.left, base.y + y + frame.top);
    }
    if ((flags & SWP_NOZORDER) == 0) {
        // Only HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST have an effect; any other insertAfter
        // leaves the z-order unchanged.
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            const bool topmost = insertAfter == HWND_TOPMOST;
            record->exStyle = topmost ? (record->exStyle | WS_EX_TOPMOST) : (record->exStyle & ~WS_EX_TOPMOST);
            SDL_SetWindowAlwaysOnTop(record->sdl, topmost ? SDL_TRUE : SDL_FALSE);
        } else if (insertAfter == HWND_TOP && (flags & SWP_NOACTIVATE) == 0) {
            SDL_RaiseWindow(record->sdl);
        }
    }
    if (flags & SWP_FRAMECHANGED) SDL_SetWindowBordered(record->sdl, HasSdlBorder(record->style) ? SDL_TRUE : SDL_FALSE);
    // cx and cy are outer sizes: 816 x 639 for WS_OVERLAPPEDWINDOW gives an 800 x 600 client area.
    if ((flags & SWP_NOSIZE) == 0) ResizeClient(window, cx - frame.Width(), cy - frame.Height());
    // The WM_SIZE sent by ResizeClient can destroy the window, after which `record` must not be
    // used.
    if (LiveWindow(window) == nullptr) return TRUE;
    if (flags & SWP_HIDEWINDOW) {
        Hide(window);
    } else if (flags & SWP_SHOWWINDOW) {
        MakeVisible(*record);
        if ((flags & SWP_NOACTIVATE) == 0) Activate(window);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    // The repaint flag is ignored; MoveWindow never changes the z-order or the focus.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
