#include "Platform/Win32/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Win32/Testing.h"

namespace {

win32_testing::MessageBoxCapture* gActiveCapture = nullptr;

int DefaultAnswer(UINT type) { return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK; }

bool HasDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

Uint32 SdlIconFlags(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

// Shows the box through SDL; returns 0 when SDL could not show it.
int ShowSdlMessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    SDL_MessageBoxButtonData buttons[2] = {};
    int count = 0;
    switch (type & MB_TYPEMASK) {
        case MB_YESNO:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
            count = 2;
            break;
        case MB_OKCANCEL:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
            count = 2;
            break;
        default:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
            count = 1;
            break;
    }
    const SDL_MessageBoxData data = {SdlIconFlags(type), nullptr, caption, text, count, buttons, nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed <= 0) return 0;
    return pressed;
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    text = text != nullptr ? text : "";
    caption = caption != nullptr ? caption : "Error";
    if (gActiveCapture != nullptr) return gActiveCapture->Record(owner, text, caption, type);

    if (HasDisplay()) {
        if (int pressed = ShowSdlMessageBox(text, caption, type); pressed != 0) return pressed;
    }
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    std::fflush(stderr);
    return DefaultAnswer(type);
}

namespace win32_testing {

MessageBoxCapture::MessageBoxCapture(int answer) : answer_(answer), previous_(gActiveCapture) {
    gActiveCapture = this;
}

MessageBoxCapture::~MessageBoxCapture() { gActiveCapture = previous_; }

int MessageBoxCapture::Record(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    boxes_.push_back({owner, text, caption, type});
    return answer_ != 0 ? answer_ : DefaultAnswer(type);
}

}  // namespace win32_testing
