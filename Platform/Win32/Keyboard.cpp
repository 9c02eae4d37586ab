#include <array>

#include "Platform/Win32/Win32Input.h"
#include "Platform/Win32/WindowInternal.h"

namespace {

struct KeyEntry {
    SDL_Scancode scancode;
    int virtualKey;
};

// The keys of a US keyboard. Where two keys share a code (the two Shift keys, Return and the
// keypad's Enter) the first entry is the one a test presses for that code.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},       {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},      {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},         {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},     {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},  {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},     {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},     {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},         {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},         {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},           {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},       {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},       {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},           {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},               {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},   {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},     {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},        {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_APPLICATION, VK_APPS},    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},        {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},       {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},           {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
};

// Keys whose messages carry the extended-key bit (24) of lParam.
constexpr SDL_Scancode kExtendedKeys[] = {
    SDL_SCANCODE_RCTRL,  SDL_SCANCODE_RALT,     SDL_SCANCODE_INSERT,      SDL_SCANCODE_DELETE,
    SDL_SCANCODE_HOME,   SDL_SCANCODE_END,      SDL_SCANCODE_PAGEUP,      SDL_SCANCODE_PAGEDOWN,
    SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,    SDL_SCANCODE_UP,          SDL_SCANCODE_DOWN,
    SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_PRINTSCREEN,
    SDL_SCANCODE_LGUI,   SDL_SCANCODE_RGUI,     SDL_SCANCODE_APPLICATION,
};

// Runs of consecutive scancodes with consecutive key codes.
struct KeyRun {
    SDL_Scancode first;
    SDL_Scancode last;
    int firstVirtualKey;
};

constexpr KeyRun kRuns[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, 'A'},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, '1'},
    {SDL_SCANCODE_0, SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, VK_F1},
    {SDL_SCANCODE_F13, SDL_SCANCODE_F24, VK_F12 + 1},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, VK_NUMPAD0 + 1},
};

// Key state as input arrives from SDL, and as the program has retrieved it from the queue
// (what Windows calls the asynchronous and the synchronous key state).
std::array<bool, 256> gKeyDown = {};
std::array<bool, 256> gRetrievedKeyDown = {};

bool InRange(int virtualKey) { return virtualKey >= 0 && virtualKey < 256; }

char Punctuation(int virtualKey, bool shift) {
    struct Pair {
        int virtualKey;
        char plain;
        char shifted;
    };
    static constexpr Pair kPairs[] = {
        {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},  {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
        {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
        {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
        {VK_RETURN, '\r', '\r'},   {VK_BACK, '\b', '\b'},    {VK_TAB, '\t', '\t'},     {VK_ESCAPE, 27, 27},
        {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'},
    };
    for (const Pair& pair : kPairs) {
        if (pair.virtualKey == virtualKey) return shift ? pair.shifted : pair.plain;
    }
    return 0;
}

}  // namespace

namespace win32_internal {

int VirtualKeyFromScancode(SDL_Scancode scancode) {
    for (const KeyRun& run : kRuns) {
        if (scancode >= run.first && scancode <= run.last) return run.firstVirtualKey + (scancode - run.first);
    }
    for (const KeyEntry& entry : kKeys) {
        if (entry.scancode == scancode) return entry.virtualKey;
    }
    return 0;
}

SDL_Scancode ScancodeFromVirtualKey(int virtualKey) {
    switch (virtualKey) {
        case VK_LSHIFT: return SDL_SCANCODE_LSHIFT;
        case VK_RSHIFT: return SDL_SCANCODE_RSHIFT;
        case VK_LCONTROL: return SDL_SCANCODE_LCTRL;
        case VK_RCONTROL: return SDL_SCANCODE_RCTRL;
        case VK_LMENU: return SDL_SCANCODE_LALT;
        case VK_RMENU: return SDL_SCANCODE_RALT;
        default: break;
    }
    for (const KeyRun& run : kRuns) {
        const int count = run.last - run.first + 1;
        if (virtualKey >= run.firstVirtualKey && virtualKey < run.firstVirtualKey + count) {
            return static_cast<SDL_Scancode>(run.first + (virtualKey - run.firstVirtualKey));
        }
    }
    for (const KeyEntry& entry : kKeys) {
        if (entry.virtualKey == virtualKey) return entry.scancode;
    }
    return SDL_SCANCODE_UNKNOWN;
}

bool IsExtendedKey(SDL_Scancode scancode) {
    for (SDL_Scancode extended : kExtendedKeys) {
        if (extended == scancode) return true;
    }
    return false;
}

char CharacterOfKey(int virtualKey, bool shift) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<char>(shift ? virtualKey : virtualKey - 'A' + 'a');
    if (virtualKey >= '0' && virtualKey <= '9') {
        static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
        return shift ? kShiftedDigits[virtualKey - '0'] : static_cast<char>(virtualKey);
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9) return static_cast<char>('0' + virtualKey - VK_NUMPAD0);
    return Punctuation(virtualKey, shift);
}

bool IsKeyDown(int virtualKey) { return InRange(virtualKey) && gKeyDown[static_cast<std::size_t>(virtualKey)]; }

void SetKeyDown(int virtualKey, bool down) {
    if (InRange(virtualKey)) gKeyDown[static_cast<std::size_t>(virtualKey)] = down;
}

bool IsRetrievedKeyDown(int virtualKey) {
    return InRange(virtualKey) && gRetrievedKeyDown[static_cast<std::size_t>(virtualKey)];
}

void NoteRetrievedMessage(const MSG& message) {
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (InRange(static_cast<int>(message.wParam))) {
                gRetrievedKeyDown[message.wParam] = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
            }
            break;
        default: break;
    }
}

void ForgetKeyState() {
    gKeyDown.fill(false);
    gRetrievedKeyDown.fill(false);
}

WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (IsKeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (IsKeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (IsKeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (IsKeyDown(VK_XBUTTON1)) flags |= MK_XBUTTON1;
    if (IsKeyDown(VK_XBUTTON2)) flags |= MK_XBUTTON2;
    if (IsKeyDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

}  // namespace win32_internal
