#pragma once
// Test seams of the Win32 subset. Only tests include this header.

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

}  // namespace win32_testing
