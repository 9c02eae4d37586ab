#pragma once
// Test seams of the Win32 subset. Tests include this header, and the tools that must replay the
// game the same way on every run (benchmarks, gameshot); programs never do.

#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

namespace win32_testing {

struct CapturedMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// While a capture exists, MessageBoxA records every box here and answers `answer` (0: the box's
// default button) instead of showing anything. Captures nest; the newest one receives the boxes.
class MessageBoxCapture {
public:
    explicit MessageBoxCapture(int answer = 0);
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    const std::vector<CapturedMessageBox>& Boxes() const { return boxes_; }
    void Clear() { boxes_.clear(); }

    int Record(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

private:
    int answer_;
    std::vector<CapturedMessageBox> boxes_;
    MessageBoxCapture* previous_;
};

// While it lives, MessageBoxA shows its boxes on the display, as in a program, whatever captures
// exist: for tests that answer real boxes from the keyboard.
class MessageBoxesShown {
public:
    MessageBoxesShown();
    ~MessageBoxesShown();
    MessageBoxesShown(const MessageBoxesShown&) = delete;
    MessageBoxesShown& operator=(const MessageBoxesShown&) = delete;

private:
    MessageBoxCapture* suspended_;
};

// The answers Enter and Escape give in the box that MessageBoxA shows on a display, read from the
// button flags it hands to SDL (0: the key answers nothing).
struct MessageBoxKeyAnswers {
    int enter;
    int escape;
};
MessageBoxKeyAnswers MessageBoxKeys(UINT type);

// Input and window changes through SDL's own event queue, as a user would make them; the next
// PeekMessageA turns them into messages for `window`. Keys are Windows virtual-key codes
// (VK_LSHIFT and friends press that side's key); mouse buttons are VK_LBUTTON, VK_RBUTTON,
// VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2 and are pressed where the cursor stands.
void PressKey(HWND window, int virtualKey, bool repeat = false);
void ReleaseKey(HWND window, int virtualKey);
void PressMouseButton(HWND window, int virtualKey);
void ReleaseMouseButton(HWND window, int virtualKey);
// Positive notches turn the wheel away from the user, negative towards the user.
void TurnWheel(HWND window, float notches);
void MoveMouse(HWND window, int clientX, int clientY);
// Sizes of at least 1 x 1 (SDL has no empty windows).
void ResizeByUser(HWND window, int clientWidth, int clientHeight);
void CloseByUser(HWND window);
void MinimizeByUser(HWND window);
void RestoreByUser(HWND window);
void FocusByUser(HWND window);
void UnfocusByUser(HWND window);

// Forgets queued messages, a pending WM_QUIT, SDL's pending events and the keys held: a clean
// start for the next test.
void DiscardMessages();

// While one exists, the named call fails as it can on Windows: "CreateWindowExA",
// "RegisterClassExA", "GetModuleHandleA" (null), "QueryPerformanceFrequency" (no counter).
class FailingCall {
public:
    explicit FailingCall(std::string call);
    ~FailingCall();
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;

private:
    std::string call_;
};

// While one exists, QueryPerformanceCounter/Frequency and timeGetTime read this clock, which only
// moves when the test says so. Counter and milliseconds start at 0; nests like MessageBoxCapture.
class ManualClock {
public:
    explicit ManualClock(LONGLONG frequency = 10000000);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(double seconds);
    void SetCounter(LONGLONG counter) { counter_ = counter; }
    void SetMilliseconds(DWORD milliseconds) { milliseconds_ = milliseconds; }

    LONGLONG Frequency() const { return frequency_; }
    LONGLONG Counter() const { return counter_; }
    DWORD Milliseconds() const { return milliseconds_; }

private:
    LONGLONG frequency_;
    LONGLONG counter_ = 0;
    DWORD milliseconds_ = 0;
    ManualClock* previous_;
};

}  // namespace win32_testing
