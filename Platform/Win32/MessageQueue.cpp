#include <algorithm>
#include <deque>

#include "Platform/Win32/Win32Input.h"
#include "Platform/Win32/Win32Time.h"
#include "Platform/Win32/WindowInternal.h"

using namespace win32_internal;

namespace {

std::deque<MSG> gQueue;
bool gQuitPosted = false;
int gQuitCode = 0;

const HWND kThreadMessages = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

bool IsSelfOrDescendant(HWND window, HWND ancestor) {
    for (HWND current = window; current != nullptr; current = current->parent) {
        if (current == ancestor) return true;
        if (LiveWindow(current) == nullptr) return false;
    }
    return false;
}

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
    if (window == kThreadMessages && message.hwnd != nullptr) return false;
    if (window != nullptr && window != kThreadMessages && !IsSelfOrDescendant(message.hwnd, window)) return false;
    return InRange(message.message, filterMin, filterMax);
}

void PumpSdlEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) TranslateEvent(event);
    CloseLostWindows();
}

// Mouse moves are merged as Windows does: only the latest position of a run waits in the queue.
bool MergeMouseMove(const MSG& message) {
    if (message.message != WM_MOUSEMOVE || gQueue.empty()) return false;
    MSG& last = gQueue.back();
    if (last.message != WM_MOUSEMOVE || last.hwnd != message.hwnd || last.wParam != message.wParam) return false;
    last = message;
    return true;
}

}  // namespace

namespace win32_internal {

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND__* record = LiveWindow(window);
    if (record == nullptr) return 0;
    return record->procedure(window, message, wParam, lParam);
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const MSG posted = {window, message, wParam, lParam, timeGetTime(), TrackedCursor()};
    if (!MergeMouseMove(posted)) gQueue.push_back(posted);
}

void DiscardMessagesFor(HWND window) {
    gQueue.erase(std::remove_if(gQueue.begin(), gQueue.end(), [window](const MSG& m) { return m.hwnd == window; }),
                 gQueue.end());
}

void DiscardAllMessages() {
    gQueue.clear();
    gQuitPosted = false;
    gQuitCode = 0;
}

}  // namespace win32_internal

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (message == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PumpSdlEvents();
    const auto found = std::find_if(gQueue.begin(), gQueue.end(),
                                    [&](const MSG& m) { return Matches(m, window, filterMin, filterMax); });
    if (found != gQueue.end()) {
        *message = *found;
        if (removeFlags & PM_REMOVE) {
            gQueue.erase(found);
            NoteRetrievedMessage(*message);
        }
        return TRUE;
    }
    if (gQuitPosted && InRange(WM_QUIT, filterMin, filterMax)) {
        *message = {nullptr, WM_QUIT, static_cast<WPARAM>(gQuitCode), 0, timeGetTime(), TrackedCursor()};
        if (removeFlags & PM_REMOVE) gQuitPosted = false;
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr) return FALSE;
    const UINT kind = message->message;
    if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN) return (kind == WM_KEYUP || kind == WM_SYSKEYUP) ? TRUE : FALSE;
    const int virtualKey = static_cast<int>(message->wParam);
    char character = CharacterOfKey(virtualKey, IsRetrievedKeyDown(VK_SHIFT));
    if (IsRetrievedKeyDown(VK_CONTROL) && virtualKey >= 'A' && virtualKey <= 'Z') character = static_cast<char>(virtualKey - 'A' + 1);
    if (character != 0) {
        Post(message->hwnd, kind == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<unsigned char>(character),
             message->lParam);
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) return 0;
    return Send(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    gQuitPosted = true;
    gQuitCode = exitCode;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && LiveWindow(window) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Post(window, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Send(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: Send(window, WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
                case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
                default: break;
            }
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & kAltDown) != 0) Send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        default: return 0;
    }
}
