// Windows and their classes: registering, creating and destroying them, and the data each keeps.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <strings.h>

#include "Platform/Win32/SdlWindowAccess.h"
#include "Platform/Win32/WindowInternal.h"

using namespace win32_internal;

namespace {

// One error code for the whole process: each failing call overwrites it, and a successful call
// leaves whatever an earlier failure set.
DWORD gLastError = ERROR_SUCCESS;

// Handles without anything behind them: their addresses are all that matters.
alignas(8) char gProgramModule;
// Each handle only needs an address distinct from the others and from null, so the callers compare
// pointers and nothing is ever read through them.
alignas(8) char gApplicationIcon;
alignas(8) char gArrowCursor;

// The records are held by unique_ptr so their addresses stay fixed when the vector grows; each
// window keeps a raw pointer to its class.
std::vector<std::unique_ptr<WindowClass>> gClasses;
// Being in this list is what makes a handle live. LiveWindow and the calls built on it search it,
// and FreeWindow takes a handle out of it.
std::vector<HWND> gWindows;
// The desktop is never put into gWindows, so LiveWindow is null for it; IsWindow, GetClientRect,
// GetWindowRect and CreateWindowExA test for its address directly.
HWND__ gDesktop;

// Class atoms are handed out from 0xC000 up to 0xFFFF, the lowest free one first, so an
// unregistered class's atom can be reused.
constexpr ATOM kFirstAtom = 0xC000;
constexpr int kDefaultOuterWidth = 640;
constexpr int kDefaultOuterHeight = 480;

// Values up to 0xFFFF are taken as atoms passed in place of a string (MAKEINTATOM), not as
// pointers to characters.
bool IsIntegerName(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

// An integer name matches a class by atom; any other name matches by a case-insensitive
// comparison, so "Main" finds a class registered as "MAIN".
WindowClass* FindClass(LPCSTR name) {
    if (name == nullptr) return nullptr;
    for (const auto& windowClass : gClasses) {
        const bool matches = IsIntegerName(name)
                                 ? windowClass->atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name))
                                 : strcasecmp(windowClass->name.c_str(), name) == 0;
        if (matches) return windowClass.get();
    }
    return nullptr;
}

// The 16-bit atom wraps from 0xFFFF to 0, which ends the loop; 0 then reports that all 16384 atoms
// are taken.
ATOM FreeAtom() {
    for (ATOM atom = kFirstAtom; atom != 0; ++atom) {
        const bool used = std::any_of(gClasses.begin(), gClasses.end(),
                                      [atom](const auto& windowClass) { return windowClass->atom == atom; });
        if (!used) return atom;
    }
    return 0;
}

// SDL windows that devices still draw into, with their retain counts, and those among them whose
// handle has been destroyed (they are destroyed when the count drops to zero).
std::map<SDL_Window*, int> gRetainedSdlWindows;
std::set<SDL_Window*> gOrphanedSdlWindows;

// A window that a device still retains is only hidden and marked orphaned; ReleaseSdlWindow
// destroys it when the last retain goes.
void DestroySdlWindow(SDL_Window* window) {
    if (window == nullptr) return;
    if (gRetainedSdlWindows.contains(window)) {
        SDL_HideWindow(window);
        gOrphanedSdlWindows.insert(window);
        return;
    }
    DestroyWatchedSdlWindow(window);
}

// Removes a window from the layer without sending anything.
void FreeWindow(HWND window) {
    // Taking the handle out of gWindows first makes LiveWindow null for it during the steps below,
    // before its memory is deleted.
    gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), window), gWindows.end());
    ForgetCursorOwner(window);
    DiscardMessagesFor(window);
    DestroySdlWindow(window->sdl);
    // This keeps the class's windowCount equal to its live windows, which UnregisterClassA relies
    // on.
    --window->windowClass->windowCount;
    delete window;
}

// Frees a window whose creation failed, also when a window procedure threw.
struct CreationGuard {
    HWND window;
    // Success clears `window`, so only a failed or abandoned creation frees anything. The
    // LiveWindow check skips a window that DestroyWindow already freed inside a procedure.
    ~CreationGuard() {
        if (window != nullptr && LiveWindow(window) != nullptr) FreeWindow(window);
    }
};

// Frees the window on every way out of DestroyWindow, including an exception thrown by its
// procedure, so no handle stays half destroyed.
struct DestructionGuard {
    HWND window;
    ~DestructionGuard() { FreeWindow(window); }
};

// Every window can take a Direct3D device. Its own framebuffer gets the formats devices most
// often ask for (8-bit colour channels without alpha, 24-bit depth with 8-bit stencil): a device
// whose back buffer has them draws straight into the window instead of into a picture copied to
// it at every Present. The device's GL context is made with the same attributes.
void RequestDeviceFramebuffer() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

}  // namespace

namespace win32_internal {

// The handle is only compared with the live list, never dereferenced first, so a stale or foreign
// pointer is safely rejected.
HWND__* LiveWindow(HWND window) {
    if (window == nullptr) return nullptr;
    return std::find(gWindows.begin(), gWindows.end(), window) != gWindows.end() ? window : nullptr;
}

// A linear search; null for an SDL window with no live handle, such as an orphaned one still drawn
// into by a device.
HWND WindowFromSdlId(Uint32 id) {
    for (HWND window : gWindows) {
        if (window->sdlId == id) return window;
    }
    return nullptr;
}

const std::vector<HWND>& LiveWindows() { return gWindows; }

HWND__* LiveOrFail(HWND window) {
    HWND__* record = LiveWindow(window);
    if (record == nullptr) gLastError = ERROR_INVALID_WINDOW_HANDLE;
    return record;
}

}  // namespace win32_internal

DWORD GetLastError() { return gLastError; }

void SetLastError(DWORD error) { gLastError = error; }

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    // Only the null name is known; ShouldFail lets a test make even that call fail.
    if (moduleName != nullptr || ShouldFail("GetModuleHandleA")) return Fail<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
    return reinterpret_cast<HMODULE>(&gProgramModule);
}

HICON LoadIconA(HINSTANCE module, LPCSTR name) {
    // Identity is by pointer value. IDI_APPLICATION and IDC_ARROW are both resource 32512, so
    // either passes here and in LoadCursorA.
    if (module != nullptr || name != IDI_APPLICATION) return Fail<HICON>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
    return reinterpret_cast<HICON>(&gApplicationIcon);
}

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name) {
    if (module != nullptr || name != IDC_ARROW) return Fail<HCURSOR>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
    return reinterpret_cast<HCURSOR>(&gArrowCursor);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    // Integer class names are refused because FindClass would compare them with atoms, not names.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || IsIntegerName(windowClass->lpszClassName) ||
        windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0) {
        return Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
    }
    if (ShouldFail("RegisterClassExA")) return Fail<ATOM>(ERROR_NOT_ENOUGH_MEMORY, 0);
    // FindClass ignores case, so "main" is refused once "Main" exists.
    if (FindClass(windowClass->lpszClassName) != nullptr) return Fail<ATOM>(ERROR_CLASS_ALREADY_EXISTS, 0);
    const ATOM atom = FreeAtom();
    if (atom == 0) return Fail<ATOM>(ERROR_NOT_ENOUGH_MEMORY, 0);

    auto record = std::make_unique<WindowClass>();
    record->name = windowClass->lpszClassName;
    record->atom = atom;
    record->style = windowClass->style;
    record->procedure = windowClass->lpfnWndProc;
    record->windowExtraBytes = windowClass->cbWndExtra;
    record->instance = windowClass->hInstance;
    gClasses.push_back(std::move(record));
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    WindowClass* windowClass = FindClass(className);
    if (windowClass == nullptr) return Fail<BOOL>(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
    // Refused while windows exist, since each holds a raw pointer to this record; erasing the
    // unique_ptr below destroys it.
    if (windowClass->windowCount > 0) return Fail<BOOL>(ERROR_CLASS_HAS_WINDOWS, FALSE);
    gClasses.erase(std::find_if(gClasses.begin(), gClasses.end(),
                                [windowClass](const auto& entry) { return entry.get() == windowClass; }));
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int nWidth,
                     int nHeight, HWND parent, HMENU menu, HINSTANCE module, LPVOID param) {
    WindowClass* windowClass = FindClass(className);
    if (windowClass == nullptr) return Fail<HWND>(ERROR_CANNOT_FIND_WND_CLASS, nullptr);
    // A desktop parent is treated as no parent, so the window is top-level and positioned on the
    // screen.
    if (parent == &gDesktop) parent = nullptr;
    if (parent != nullptr && LiveWindow(parent) == nullptr) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    if ((style & WS_CHILD) != 0 && parent == nullptr) return Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
    if (ShouldFail("CreateWindowExA")) return Fail<HWND>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    // Every earlier failure leaves SDL untouched; only from here on is the video subsystem
    // started.
    if (!StartVideo()) return Fail<HWND>(ERROR_GEN_FAILURE, nullptr);

    const Frame frame = FrameOf(style, menu != nullptr, exStyle);
    // Both sizes depend on nWidth alone: CW_USEDEFAULT as nWidth gives 640 x 480 whatever nHeight
    // is. With WS_OVERLAPPEDWINDOW and no menu the frame is 16 x 39, leaving a 624 x 441 client
    // area.
    const int outerWidth = nWidth == CW_USEDEFAULT ? kDefaultOuterWidth : nWidth;
    const int outerHeight = nWidth == CW_USEDEFAULT ? kDefaultOuterHeight : nHeight;
    const int clientWidth = std::max(outerWidth - frame.Width(), 0);
    const int clientHeight = std::max(outerHeight - frame.Height(), 0);
    int sdlX = SDL_WINDOWPOS_UNDEFINED;
    int sdlY = SDL_WINDOWPOS_UNDEFINED;
    // x and y give the outer corner, relative to a parent's client area. SDL is given the client
    // origin, so x = 100 becomes 108 for an 8-pixel frame.
    if (x != CW_USEDEFAULT) {
        const POINT base = parent != nullptr ? ClientOrigin(*parent) : POINT{0, 0};
        sdlX = base.x + x + frame.left;
        sdlY = base.y + y + frame.top;
    }
    // Created hidden; WS_VISIBLE is applied only after the creation messages, through ShowWindow.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!HasSdlBorder(style)) flags |= SDL_WINDOW_BORDERLESS;
    if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const char* text = windowName != nullptr ? windowName : "";
    RequestDeviceFramebuffer();
    // SDL cannot make a zero-sized window, so it gets at least 1 x 1 while
    // clientWidth/clientHeight keep 0.
    SDL_Window* sdl = SDL_CreateWindow(text, sdlX, sdlY, std::max(clientWidth, 1), std::max(clientHeight, 1), flags);
    if (sdl == nullptr) return Fail<HWND>(ERROR_GEN_FAILURE, nullptr);
    WatchSdlWindow(sdl);

    HWND window = new HWND__;
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    window->windowClass = windowClass;
    window->procedure = windowClass->procedure;
    window->extraBytes.assign(static_cast<std::size_t>(windowClass->windowExtraBytes), 0);
    // These three bits are not stored; visible and minimized carry that state, and GWL_STYLE puts
    // WS_VISIBLE and WS_MINIMIZE back.
    window->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window->exStyle = exStyle;
    window->parent = parent;
    window->instance = module;
    window->text = text;
    window->clientWidth = clientWidth;
    window->clientHeight = clientHeight;
    SDL_GetWindowSize(sdl, &window->sdlWidth, &window->sdlHeight);
    ++windowClass->windowCount;
    gWindows.push_back(window);

    CreationGuard guard{window};
    CREATESTRUCTA create = {param, module, menu, parent, outerHeight, outerWidth, y, x, static_cast<LONG>(style),
                            text, className, exStyle};
    // Returning here on FALSE lets the guard free the window silently: no WM_DESTROY is sent for a
    // window that refused WM_NCCREATE.
    if (Send(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == FALSE) return nullptr;
    if (Send(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (LiveWindow(window) == nullptr) return nullptr;  // the procedure destroyed it
    SendSize(window, SIZE_RESTORED, clientWidth, clientHeight);
    // Each message above runs the procedure, which may destroy the window, so liveness is checked
    // again before showing it.
    if (LiveWindow(window) != nullptr && (style & WS_VISIBLE) != 0) ShowWindow(window, SW_SHOW);
    guard.window = nullptr;
    return LiveWindow(window);
}

BOOL DestroyWindow(HWND window) {
    HWND__* record = LiveOrFail(window);
    if (record == nullptr) return FALSE;
    // A second DestroyWindow from inside WM_DESTROY or a child's destruction returns TRUE without
    // sending anything again.
    if (record->destroying) return TRUE;
    record->destroying = true;
    // The window keeps the mouse capture until it is freed, so that its procedure still sees it
    // during WM_DESTROY.
    DestructionGuard guard{window};
    Hide(window);
    Send(window, WM_DESTROY, 0, 0);
    // Children are collected before any is destroyed, because destroying one erases it from
    // gWindows and would break a loop over that vector.
    std::vector<HWND> children;
    for (HWND other : gWindows) {
        if (other->parent == window) children.push_back(other);
    }
    // Order: the window gets WM_DESTROY, then each child is destroyed completely, then the window
    // gets WM_NCDESTROY before the guard frees it.
    for (HWND child : children) DestroyWindow(child);
    Send(window, WM_NCDESTROY, 0, 0);
    return TRUE;
}

BOOL IsWindow(HWND window) { return window == &gDesktop || LiveWindow(window) != nullptr; }

HWND GetParent(HWND window) {
    const HWND__* record = LiveOrFail(window);
    return record != nullptr ? record->parent : nullptr;
}

HWND GetDesktopWindow() { return &gDesktop; }

BOOL UpdateWindow(HWND window) { return LiveOrFail(window) != nullptr ? TRUE : FALSE; }

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    HWND__* record = LiveOrFail(window);
    if (record == nullptr) return FALSE;
    record->text = text != nullptr ? text : "";
    SDL_SetWindowTitle(record->sdl, record->text.c_str());
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount) {
    const HWND__* record = LiveOrFail(window);
    // GetWindowTextA example: text "Game" with maxCount 3 copies "Ga" plus a zero and returns 2.
    if (record == nullptr || text == nullptr || maxCount <= 0) return 0;
    const int count = std::min(static_cast<int>(record->text.size()), maxCount - 1);
    std::memcpy(text, record->text.data(), static_cast<std::size_t>(count));
    text[count] = '\0';
    return count;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    const HWND__* record = LiveOrFail(window);
    if (record == nullptr) return 0;
    switch (index) {
        case GWLP_USERDATA: return record->userData;
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(record->procedure);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(record->instance);
        case GWL_EXSTYLE: return record->exStyle;
        case GWL_STYLE:
            // GWL_STYLE reports the stored style plus WS_VISIBLE and WS_MINIMIZE from the current
            // state.
            return record->style | (record->visible ? WS_VISIBLE : 0) | (record->minimized ? WS_MINIMIZE : 0);
        default: break;
    }
    // The value must fit inside the extra bytes: with 16 bytes and an 8-byte LONG_PTR, offsets 0
    // to 8 work and 9 fails. memcpy lets the offset be unaligned.
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > record->extraBytes.size()) {
        return Fail<LONG_PTR>(ERROR_INVALID_INDEX, 0);
    }
    LONG_PTR value = 0;
    std::memcpy(&value, record->extraBytes.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    HWND__* record = LiveOrFail(window);
    if (record == nullptr) return 0;
    // The old value is read before the switch. For an out-of-range index this read already sets
    // ERROR_INVALID_INDEX.
    const LONG_PTR previous = GetWindowLongPtrA(window, index);
    switch (index) {
        case GWLP_USERDATA: record->userData = value; break;
        case GWLP_WNDPROC:
            if (value == 0) return Fail<LONG_PTR>(ERROR_INVALID_PARAMETER, 0);
            record->procedure = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE: record->instance = reinterpret_cast<HINSTANCE>(value); break;
        case GWL_EXSTYLE: record->exStyle = static_cast<DWORD>(value); break;
        case GWL_STYLE:
            // The state bits are dropped as in CreateWindowExA, so setting WS_VISIBLE this way
            // shows nothing; only the SDL border follows the new style.
            record->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
            SDL_SetWindowBordered(record->sdl, HasSdlBorder(record->style) ? SDL_TRUE : SDL_FALSE);
            break;
        default:
            if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > record->extraBytes.size()) {
                return Fail<LONG_PTR>(ERROR_INVALID_INDEX, 0);
            }
            std::memcpy(record->extraBytes.data() + index, &value, sizeof value);
            break;
    }
    return previous;
}

SDL_Window* SdlWindowFromHandle(HWND window) {
    const HWND__* record = LiveWindow(window);
    return record != nullptr ? record->sdl : nullptr;
}

void RetainSdlWindow(SDL_Window* window) {
    if (window != nullptr) ++gRetainedSdlWindows[window];
}

// A release without a matching retain is ignored. At count zero the SDL window is destroyed only
// if its handle is already gone; otherwise the window still owns it.
void ReleaseSdlWindow(SDL_Window* window) {
    const auto found = gRetainedSdlWindows.find(window);
    if (found == gRetainedSdlWindows.end() || --found->second > 0) return;
    gRetainedSdlWindows.erase(found);
    if (gOrphanedSdlWindows.erase(window) > 0) DestroyWatchedSdlWindow(window);
}
