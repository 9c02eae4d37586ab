#include "WindowFixture.h"

std::vector<RecordedMessage>& WindowTest::Recorded() {
    static std::vector<RecordedMessage> recorded;
    return recorded;
}

LRESULT WindowTest::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorded().push_back({window, message, wParam, lParam});
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void WindowTest::SetUp() {
    win32_testing::DiscardMessages();
    Recorded().clear();
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
}

void WindowTest::TearDown() {
    for (HWND window : windows_) {
        if (IsWindow(window)) DestroyWindow(window);
    }
    EXPECT_TRUE(UnregisterClassA(kClassName, GetModuleHandleA(nullptr)));
    win32_testing::DiscardMessages();
    // The cursor's display counter is process-wide: leave it at 0 for the next test.
    int count = ShowCursor(TRUE);
    while (count > 0) count = ShowCursor(FALSE);
    while (count < 0) count = ShowCursor(TRUE);
}

HWND WindowTest::MakeWindow(int width, int height, void* param) {
    RECT rect = {0, 0, width, height};
    AdjustWindowRect(&rect, kStyle, FALSE);
    HWND window = CreateWindowExA(0, kClassName, "test", kStyle, CW_USEDEFAULT, 0, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), param);
    windows_.push_back(window);
    return window;
}

bool WindowTest::Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

std::vector<RecordedMessage> WindowTest::Messages(UINT message) const {
    std::vector<RecordedMessage> found;
    for (const RecordedMessage& m : Recorded()) {
        if (m.message == message) found.push_back(m);
    }
    return found;
}

std::vector<UINT> WindowTest::MessageKinds() const {
    std::vector<UINT> kinds;
    for (const RecordedMessage& m : Recorded()) kinds.push_back(m.message);
    return kinds;
}
