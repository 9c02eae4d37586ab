#include "Platform/Win32/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Win32/SdlWindowAccess.h"
#include "Platform/Win32/Testing.h"

namespace {

win32_testing::MessageBoxCapture* gActiveCapture = nullptr;

int DefaultAnswer(UINT type) { return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK; }

// What Escape answers, and closing the box without a button: Cancel, No, or OK where OK is all
// there is.
int EscapeAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_YESNO: return IDNO;
        case MB_OKCANCEL: return IDCANCEL;
        default: return IDOK;
    }
}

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

// The buttons of a box, in order: Enter presses the first, the default; Escape the one that
// EscapeAnswer gives.
int MessageBoxButtons(UINT type, SDL_MessageBoxButtonData (&buttons)[2]) {
    struct SButton {
        int answer;
        const char* text;
    };
    SButton chosen[2] = {{IDOK, "OK"}, {0, nullptr}};
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        chosen[0] = {IDYES, "Yes"};
        chosen[1] = {IDNO, "No"};
    } else if ((type & MB_TYPEMASK) == MB_OKCANCEL) {
        chosen[1] = {IDCANCEL, "Cancel"};
    }
    int count = 0;
    for (const SButton& button : chosen) {
        if (button.text == nullptr) break;
        Uint32 flags = count == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (button.answer == EscapeAnswer(type)) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons[count++] = {flags, button.answer, button.text};
    }
    return count;
}

// The window the box belongs to: its owner, else the program's window that has the keyboard.
// SDL then shows the box with the window's own video driver, whose boxes take Enter and Escape
// as their button flags say; a box without a window may be left to a desktop helper program
// that ignores them.
SDL_Window* BoxWindow(HWND owner) {
    if (SDL_Window* window = SdlWindowFromHandle(owner)) return window;
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetKeyboardFocus() : nullptr;
}

// Shows the box through SDL; returns 0 when SDL could not show it.
int ShowSdlMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    SDL_MessageBoxButtonData buttons[2] = {};
    const int count = MessageBoxButtons(type, buttons);
    const SDL_MessageBoxData data = {SdlIconFlags(type), BoxWindow(owner), caption, text, count, buttons, nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return 0;
    // Closed by its window's close button, or by a key the box does not map: as Escape answers.
    return pressed > 0 ? pressed : EscapeAnswer(type);
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    text = text != nullptr ? text : "";
    caption = caption != nullptr ? caption : "Error";
    if (gActiveCapture != nullptr) return gActiveCapture->Record(owner, text, caption, type);

    if (HasDisplay()) {
        if (int pressed = ShowSdlMessageBox(owner, text, caption, type); pressed != 0) return pressed;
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

MessageBoxesShown::MessageBoxesShown() : suspended_(gActiveCapture) { gActiveCapture = nullptr; }

MessageBoxesShown::~MessageBoxesShown() { gActiveCapture = suspended_; }

MessageBoxKeyAnswers MessageBoxKeys(UINT type) {
    SDL_MessageBoxButtonData buttons[2] = {};
    const int count = MessageBoxButtons(type, buttons);
    MessageBoxKeyAnswers answers{0, 0};
    for (int i = count - 1; i >= 0; --i) {  // SDL takes the first button with the flag
        if ((buttons[i].flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0) answers.enter = buttons[i].buttonid;
        if ((buttons[i].flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) != 0) answers.escape = buttons[i].buttonid;
    }
    return answers;
}

}  // namespace win32_testing
