#pragma once
// Inside the Win32 subset: what a window handle points at and the shared state of the layer's
// parts (windows, message queue, cursor). Only the layer's own sources include this header.

#include <SDL.h>

#include <string>
#include <vector>

#include "Platform/Win32/Win32Messages.h"
#include "Platform/Win32/Win32Window.h"

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    int windowCount = 0;
};

struct HWND__ {
    SDL_Window* sdl = nullptr;  // null for the desktop
    Uint32 sdlId = 0;
    WindowClass* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extraBytes;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    std::string text;
    // The client size the program sees. SDL cannot make a window of width or height 0, so the SDL
    // window may be larger by a pixel; sdlWidth/sdlHeight is the size last asked of SDL.
    int clientWidth = 0;
    int clientHeight = 0;
    int sdlWidth = 0;
    int sdlHeight = 0;
    bool visible = false;
    bool minimized = false;
    bool destroying = false;
};

namespace win32_internal {

// A live window's record; null for null, destroyed or foreign handles (the desktop included).
HWND__* LiveWindow(HWND window);
HWND WindowFromSdlId(Uint32 id);
const std::vector<HWND>& LiveWindows();
// LiveWindow that, for anything but a live window, also sets ERROR_INVALID_WINDOW_HANDLE.
HWND__* LiveOrFail(HWND window);

// Sets the last error and returns result, as the layer's calls do when they fail.
template <class T>
T Fail(DWORD error, T result) {
    SetLastError(error);
    return result;
}

// Frame widths of a style, all positive: how far the outer rectangle reaches past the client area.
struct Frame {
    int left, top, right, bottom;
    int Width() const { return left + right; }
    int Height() const { return top + bottom; }
};
Frame FrameOf(DWORD style, bool menu, DWORD exStyle);
Frame FrameOf(const HWND__& window);
// Whether SDL gives a window of this style a border of its own.
bool HasSdlBorder(DWORD style);

// Tells the window procedure its client size (WM_SIZE).
void SendSize(HWND window, WPARAM kind, int width, int height);
// Hides a window; a hidden window loses the focus.
void Hide(HWND window);

// The window with the keyboard focus (null: none of ours).
HWND FocusWindow();
void SetFocusWindow(HWND window);

// SDL window events reach the window they name: size, minimise/restore, focus, close button.
void HandleWindowEvent(const SDL_WindowEvent& event);

// Calls the window procedure at once, as SendMessageA.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Drops queued messages of a window that is going away.
void DiscardMessagesFor(HWND window);
void DiscardAllMessages();

// Where the client area's top-left corner lies on the screen.
POINT ClientOrigin(HWND__& window);

// The cursor position that the layer keeps (screen coordinates).
POINT TrackedCursor();
void TrackCursor(POINT screen);
// Capture, focus and cursor state let go of a window that is being destroyed.
void ForgetCursorOwner(HWND window);
// Gives SDL the cursor visibility of the display counter, and a first position where the video
// driver has a pointer of its own; called when the video subsystem starts.
void ApplyCursorState();
void SeedCursorFromSystem();

// Virtual-key code of a physical key (0 when it has none), the key of a code, and the character a
// key makes on a US keyboard (0: none).
int VirtualKeyFromScancode(SDL_Scancode scancode);
SDL_Scancode ScancodeFromVirtualKey(int virtualKey);
char CharacterOfKey(int virtualKey, bool shift);
bool IsExtendedKey(SDL_Scancode scancode);
// Key state as the key messages have left it.
bool IsKeyDown(int virtualKey);
void SetKeyDown(int virtualKey, bool down);
void ForgetKeyState();
// The key state as of the last key message retrieved from the queue, which TranslateMessage reads.
bool IsRetrievedKeyDown(int virtualKey);
void NoteRetrievedMessage(const MSG& message);
WPARAM MouseKeyFlags();

// Turns one SDL event into messages: input is posted, window changes are sent.
void TranslateEvent(const SDL_Event& event);

// Failure injection of the test seams: true when a test asked `call` to fail.
bool ShouldFail(const char* call);

// Starts SDL's video subsystem with the GL library on first use. Like a Windows process's
// connection to the window system, it then stays for the life of the process. Fails for good when
// the driver SDL found cannot show a window to anyone (DriverCanShowWindows).
bool StartVideo();
// False for a driver that draws into memory only, unless the program asked for it by name.
bool DriverCanShowWindows();

// On X11, a window destroyed by another client is closed as its user would close it: watched from
// its creation, noted from DestroyNotify or from the errors its loss causes, closed (WM_CLOSE) by
// the next pump. SDL windows are destroyed through DestroyWatchedSdlWindow.
void WatchSdlWindow(SDL_Window* window);
void DestroyWatchedSdlWindow(SDL_Window* window);
void NoteSystemEvent(const SDL_SysWMEvent& event);
void CloseLostWindows();

}  // namespace win32_internal
