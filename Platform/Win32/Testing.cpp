#include "Platform/Win32/Testing.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Input.h"
#include "Platform/Win32/WindowInternal.h"

using namespace win32_internal;

namespace {

std::vector<std::string> gFailingCalls;
// Where injected motion has sent the mouse (screen coordinates), before a pump has seen it.
std::optional<POINT> gInjectedCursor;

Uint32 SdlIdOf(HWND window) {
    const HWND__* record = LiveWindow(window);
    return record != nullptr ? record->sdlId : 0;
}

void PushWindowEvent(HWND window, SDL_WindowEventID id) {
    SDL_Event event = {};
    event.window.type = SDL_WINDOWEVENT;
    event.window.timestamp = SDL_GetTicks();
    event.window.windowID = SdlIdOf(window);
    event.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&event);
}

void PushKey(HWND window, int virtualKey, bool down, bool repeat) {
    SDL_Event event = {};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = SdlIdOf(window);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = ScancodeFromVirtualKey(virtualKey);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
}

Uint8 SdlButton(int virtualKey) {
    switch (virtualKey) {
        case VK_RBUTTON: return SDL_BUTTON_RIGHT;
        case VK_MBUTTON: return SDL_BUTTON_MIDDLE;
        case VK_XBUTTON1: return SDL_BUTTON_X1;
        case VK_XBUTTON2: return SDL_BUTTON_X2;
        default: return SDL_BUTTON_LEFT;
    }
}

// Where the mouse stands in the window's client area, counting motion not yet pumped.
POINT ClientCursor(HWND window) {
    POINT point = gInjectedCursor.value_or(TrackedCursor());
    ScreenToClient(window, &point);
    return point;
}

void PushButton(HWND window, int virtualKey, bool down) {
    const POINT at = ClientCursor(window);
    SDL_Event event = {};
    event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.timestamp = SDL_GetTicks();
    event.button.windowID = SdlIdOf(window);
    event.button.button = SdlButton(virtualKey);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    SDL_PushEvent(&event);
}

}  // namespace

namespace win32_internal {

bool ShouldFail(const char* call) {
    return std::find(gFailingCalls.begin(), gFailingCalls.end(), call) != gFailingCalls.end();
}

}  // namespace win32_internal

namespace win32_testing {

void PressKey(HWND window, int virtualKey, bool repeat) { PushKey(window, virtualKey, true, repeat); }

void ReleaseKey(HWND window, int virtualKey) { PushKey(window, virtualKey, false, false); }

void PressMouseButton(HWND window, int virtualKey) { PushButton(window, virtualKey, true); }

void ReleaseMouseButton(HWND window, int virtualKey) { PushButton(window, virtualKey, false); }

void TurnWheel(HWND window, float notches) {
    SDL_Event event = {};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.timestamp = SDL_GetTicks();
    event.wheel.windowID = SdlIdOf(window);
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void MoveMouse(HWND window, int clientX, int clientY) {
    const POINT from = ClientCursor(window);
    SDL_Event event = {};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.timestamp = SDL_GetTicks();
    event.motion.windowID = SdlIdOf(window);
    event.motion.x = clientX;
    event.motion.y = clientY;
    event.motion.xrel = clientX - from.x;
    event.motion.yrel = clientY - from.y;
    SDL_PushEvent(&event);
    POINT screen = {clientX, clientY};
    ClientToScreen(window, &screen);
    gInjectedCursor = screen;
}

void ResizeByUser(HWND window, int clientWidth, int clientHeight) {
    if (HWND__* record = LiveWindow(window)) SDL_SetWindowSize(record->sdl, clientWidth, clientHeight);
}

void CloseByUser(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE); }

void MinimizeByUser(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED); }

void RestoreByUser(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED); }

void FocusByUser(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED); }

void UnfocusByUser(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST); }

void DiscardMessages() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    DiscardAllMessages();
    ForgetKeyState();
    gInjectedCursor.reset();
}

FailingCall::FailingCall(std::string call) : call_(std::move(call)) { gFailingCalls.push_back(call_); }

FailingCall::~FailingCall() {
    const auto found = std::find(gFailingCalls.begin(), gFailingCalls.end(), call_);
    if (found != gFailingCalls.end()) gFailingCalls.erase(found);
}

}  // namespace win32_testing
