// Windows destroyed by another X client: a window manager's forced close, `xdotool windowclose`, a
// session going away. The window is then closed as if its user had closed it, and the X errors
// that its loss causes (drawing into it, SDL tidying it up) are expected rather than fatal: Xlib's
// default answer to them ends the process.

#include <algorithm>
#include <vector>

#include "Platform/Win32/WindowInternal.h"

// Last: Xlib's macros (None, Bool, Status, ...) must not reach the layer's own headers.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

using namespace win32_internal;

namespace {

struct SWatchedWindow {
    SDL_Window* sdl = nullptr;
    Display* display = nullptr;
    ::Window x11 = 0;
    bool lost = false;    // destroyed by someone else
    bool closed = false;  // the close that follows has been sent
};

std::vector<SWatchedWindow> gWatched;
// X windows of ours that someone else destroyed, for as long as the process lives: errors about
// them may arrive after our own records are gone.
std::vector<XID> gLostIds;
XErrorHandler gPreviousHandler = nullptr;

bool IsLostId(XID id) { return std::find(gLostIds.begin(), gLostIds.end(), id) != gLostIds.end(); }

void MarkLost(XID id) {
    for (SWatchedWindow& watched : gWatched) {
        if (watched.x11 == id) watched.lost = true;
    }
    if (!IsLostId(id)) gLostIds.push_back(id);
}

bool IsWatchedId(XID id) {
    return std::any_of(gWatched.begin(), gWatched.end(), [id](const SWatchedWindow& w) { return w.x11 == id; });
}

// Only records: an error handler may not call Xlib.
int OnXError(Display* display, XErrorEvent* error) {
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && (IsWatchedId(error->resourceid) || IsLostId(error->resourceid))) {
        MarkLost(error->resourceid);
        return 0;
    }
    return gPreviousHandler != nullptr ? gPreviousHandler(display, error) : 0;
}

void ListenToX() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    gPreviousHandler = XSetErrorHandler(&OnXError);
    // DestroyNotify reaches programs only as a system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

std::vector<SWatchedWindow>::iterator FindWatched(SDL_Window* window) {
    return std::find_if(gWatched.begin(), gWatched.end(), [window](const SWatchedWindow& w) { return w.sdl == window; });
}

}  // namespace

namespace win32_internal {

void WatchSdlWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    ListenToX();
    gWatched.push_back({window, info.info.x11.display, info.info.x11.window});
}

void DestroyWatchedSdlWindow(SDL_Window* window) {
    const auto watched = FindWatched(window);
    if (watched == gWatched.end()) {
        SDL_DestroyWindow(window);
        return;
    }
    const SWatchedWindow record = *watched;
    gWatched.erase(watched);
    SDL_DestroyWindow(window);
    // Destroying a window that is already gone fails on the server; the answer is taken now, while
    // the handler that expects it listens.
    if (record.lost) XSync(record.display, False);
}

void NoteSystemEvent(const SDL_SysWMEvent& event) {
    if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.msg->msg.x11.event;
    if (x.type == DestroyNotify && IsWatchedId(x.xdestroywindow.window)) MarkLost(x.xdestroywindow.window);
}

void CloseLostWindows() {
    const std::vector<HWND> windows = LiveWindows();
    for (HWND window : windows) {
        const auto watched = FindWatched(window->sdl);
        if (watched == gWatched.end() || !watched->lost || watched->closed) continue;
        watched->closed = true;
        Post(window, WM_CLOSE, 0, 0);
    }
}

}  // namespace win32_internal
