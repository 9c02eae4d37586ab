#include "XDestroyFromOutside.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "Platform/Win32/SdlWindowAccess.h"

bool DestroyFromOutside(HWND window) {
    SDL_Window* sdl = SdlWindowFromHandle(window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdl == nullptr || SDL_GetWindowWMInfo(sdl, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr) return false;
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);  // gone on the server before the program looks again
    XCloseDisplay(other);
    return true;
}
