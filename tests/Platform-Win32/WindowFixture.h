#pragma once
// A registered window class whose procedure records every message, and helpers to make windows of
// it and pump the queue.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Win32/Testing.h"
#include "Platform/Win32/Win32.h"

struct RecordedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class WindowTest : public ::testing::Test {
protected:
    static constexpr const char* kClassName = "RecordingWindow";
    static constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

    void SetUp() override;
    void TearDown() override;

    // A window of the test class whose client area is width x height.
    HWND MakeWindow(int width, int height, void* param = nullptr);
    // Pumps like a game loop; returns false once WM_QUIT came.
    bool Pump();
    // The recorded messages of one kind, in order.
    std::vector<RecordedMessage> Messages(UINT message) const;
    std::vector<UINT> MessageKinds() const;

    static std::vector<RecordedMessage>& Recorded();
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    std::vector<HWND> windows_;
};
