/*
 * Checks the Win32 input layer through the window fixture: key presses, mouse buttons, wheel turns
 * and motion are injected with win32_testing helpers, Pump drains the queue, and Messages picks
 * out what was recorded for one message type. Cases cover the lParam bits of key messages,
 * translated characters, client and screen coordinates, cursor clamping and capture, and the
 * performance counter under a manual clock and a forced failure. Loops clear Recorded() before
 * each case, so every case counts only its own messages.
 */
#include <limits>

#include "WindowFixture.h"

namespace {

// The name only labels failure messages, so a failing key can be told apart.
struct KeyCase {
    int virtualKey;
    const char* name;
};

}  // namespace

TEST_F(WindowTest, KeysArriveAsKeyMessagesWithTheirVirtualKeyCodes) {
    HWND window = MakeWindow(64, 64);
    ShowWindow(window, SW_SHOWDEFAULT);
    // VK_NUMPAD0 + 9 is the code of numpad 9; the table spans letters, digits, navigation and
    // function keys, modifiers and punctuation keys.
    const KeyCase keys[] = {
        {'A', "A"},           {'W', "W"},           {'Z', "Z"},          {'0', "0"},
        {'1', "1"},           {'9', "9"},           {VK_ESCAPE, "Esc"},  {VK_SPACE, "space"},
        {VK_RETURN, "return"}, {VK_TAB, "tab"},     {VK_BACK, "back"},   {VK_LEFT, "left"},
        {VK_UP, "up"},        {VK_RIGHT, "right"},  {VK_DOWN, "down"},   {VK_F1, "F1"},
        {VK_F12, "F12"},      {VK_SHIFT, "shift"},  {VK_CONTROL, "ctrl"}, {VK_INSERT, "insert"},
        {VK_DELETE, "delete"}, {VK_HOME, "home"},   {VK_END, "end"},     {VK_PRIOR, "page up"},
        {VK_NEXT, "page down"}, {VK_NUMPAD0, "num 0"}, {VK_NUMPAD0 + 9, "num 9"}, {VK_ADD, "num +"},
        {VK_OEM_COMMA, ","},  {VK_OEM_1, ";"},      {VK_OEM_7, "'"},     {VK_OEM_MINUS, "-"},
    };
    for (const KeyCase& key : keys) {
        Recorded().clear();
        win32_testing::PressKey(window, key.virtualKey);
        win32_testing::ReleaseKey(window, key.virtualKey);
        ASSERT_TRUE(Pump());
        const auto downs = Messages(WM_KEYDOWN);
        const auto ups = Messages(WM_KEYUP);
        ASSERT_EQ(downs.size(), 1u) << key.name;
        ASSERT_EQ(ups.size(), 1u) << key.name;
        EXPECT_EQ(downs[0].window, window);
        EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(key.virtualKey)) << key.name;
        EXPECT_EQ(ups[0].wParam, static_cast<WPARAM>(key.virtualKey)) << key.name;
        // The low 16 bits hold the repeat count, bit 30 the previous key state and bit 31 the
        // transition, so a fresh press reads 0 in both bits and a release reads 3.
        EXPECT_EQ(downs[0].lParam & 0xFFFF, 1) << "repeat count";
        EXPECT_EQ((downs[0].lParam >> 30) & 3, 0) << key.name << ": a fresh press";
        EXPECT_EQ((ups[0].lParam >> 30) & 3, 3) << key.name << ": was down, going up";
    }
}

TEST_F(WindowTest, AutoRepeatMarksTheKeyAsAlreadyDown) {
    HWND window = MakeWindow(64, 64);
    win32_testing::PressKey(window, 'W');
    win32_testing::PressKey(window, 'W', true);
    win32_testing::PressKey(window, 'W', true);
    win32_testing::ReleaseKey(window, 'W');
    ASSERT_TRUE(Pump());
    const auto downs = Messages(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 3u);
    // Presses passed true as the third argument are repeats: bit 30 is clear on the first press
    // and set on the two that follow.
    EXPECT_EQ((downs[0].lParam >> 30) & 1, 0);
    EXPECT_EQ((downs[1].lParam >> 30) & 1, 1);
    EXPECT_EQ((downs[2].lParam >> 30) & 1, 1);
}

TEST_F(WindowTest, AltMakesSystemKeysAndAltF4Closes) {
    HWND window = MakeWindow(64, 64);
    // Alt on its own yields WM_SYSKEYDOWN, not WM_KEYDOWN, and it is never released, so the F4
    // press that follows arrives with Alt held.
    win32_testing::PressKey(window, VK_MENU);
    ASSERT_TRUE(Pump());
    ASSERT_EQ(Messages(WM_SYSKEYDOWN).size(), 1u);
    EXPECT_EQ(Messages(WM_SYSKEYDOWN)[0].wParam, static_cast<WPARAM>(VK_MENU));
    win32_testing::PressKey(window, VK_F4);
    // Pump reports false once the quit message has been posted.
    EXPECT_FALSE(Pump()) << "Alt+F4 closes the window and the procedure posts the quit";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Messages(WM_CLOSE).size(), 1u);
}

// Traced: 'A' alone gives 'a'; with left shift held 'A' gives 'A', '2' gives '@' and VK_OEM_2
// gives '?'; after shift is released VK_OEM_2 gives '/'. Shift and VK_LEFT produce no WM_CHAR,
// hence "aA@?/".
TEST_F(WindowTest, TranslateMessageMakesCharactersOfAUsKeyboard) {
    HWND window = MakeWindow(64, 64);
    win32_testing::PressKey(window, 'A');
    win32_testing::PressKey(window, VK_LSHIFT);
    win32_testing::PressKey(window, 'A');
    win32_testing::PressKey(window, '2');
    win32_testing::PressKey(window, VK_OEM_2);
    win32_testing::ReleaseKey(window, VK_LSHIFT);
    win32_testing::PressKey(window, VK_OEM_2);
    win32_testing::PressKey(window, VK_LEFT);
    ASSERT_TRUE(Pump());
    std::string typed;
    for (const RecordedMessage& m : Messages(WM_CHAR)) typed += static_cast<char>(m.wParam);
    EXPECT_EQ(typed, "aA@?/");
}

TEST_F(WindowTest, MouseButtonsArriveWithTheClientPosition) {
    HWND window = MakeWindow(200, 100);
    struct ButtonCase {
        int virtualKey;
        UINT down;
        UINT up;
        WPARAM flag;
    };
    const ButtonCase buttons[] = {
        {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
        {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON},
    };
    // The cursor is placed once before the loop, so all three buttons are pressed at client (30,
    // 40), and the move message is cleared with the first case.
    win32_testing::MoveMouse(window, 30, 40);
    for (const ButtonCase& button : buttons) {
        Recorded().clear();
        win32_testing::PressMouseButton(window, button.virtualKey);
        win32_testing::ReleaseMouseButton(window, button.virtualKey);
        ASSERT_TRUE(Pump());
        ASSERT_EQ(Messages(button.down).size(), 1u) << button.virtualKey;
        ASSERT_EQ(Messages(button.up).size(), 1u) << button.virtualKey;
        EXPECT_EQ(GET_X_LPARAM(Messages(button.down)[0].lParam), 30);
        EXPECT_EQ(GET_Y_LPARAM(Messages(button.down)[0].lParam), 40);
        // wParam carries the MK_ flags of buttons held: the down message includes its own button
        // and the up message no longer does.
        EXPECT_EQ(Messages(button.down)[0].wParam & button.flag, button.flag) << "the button is down";
        EXPECT_EQ(Messages(button.up)[0].wParam & button.flag, 0u) << "and up again";
    }
}

TEST_F(WindowTest, TheWheelGives120PerNotchAwayFromTheUserAndMinus120Towards) {
    HWND window = MakeWindow(64, 64);
    // Each notch is worth 120, so -3 notches give -360. Unlike button messages, the wheel lParam
    // holds screen coordinates.
    win32_testing::TurnWheel(window, 1.0f);
    win32_testing::TurnWheel(window, -1.0f);
    win32_testing::TurnWheel(window, -3.0f);
    ASSERT_TRUE(Pump());
    const auto wheels = Messages(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 3u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wParam), -120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[2].wParam), -360);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(GET_X_LPARAM(wheels[0].lParam), cursor.x) << "the wheel carries screen coordinates";
    EXPECT_EQ(GET_Y_LPARAM(wheels[0].lParam), cursor.y);
}

TEST_F(WindowTest, MouseMotionMovesTheCursorAndRunsOfMovesMerge) {
    HWND window = MakeWindow(200, 100);
    // Two moves before one pump merge into a single WM_MOUSEMOVE carrying the last position, (15,
    // 25).
    win32_testing::MoveMouse(window, 10, 20);
    win32_testing::MoveMouse(window, 15, 25);
    ASSERT_TRUE(Pump());
    const auto moves = Messages(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 15);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 25);

    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    POINT client = cursor;
    ASSERT_TRUE(ScreenToClient(window, &client));
    EXPECT_EQ(client.x, 15);
    EXPECT_EQ(client.y, 25);
    ASSERT_TRUE(ClientToScreen(window, &client));
    EXPECT_EQ(client.x, cursor.x);
    EXPECT_EQ(client.y, cursor.y);
}

TEST_F(WindowTest, SetCursorPosIsWhereGetCursorPosFindsTheCursor) {
    HWND window = MakeWindow(200, 100);
    ShowWindow(window, SW_SHOWDEFAULT);
    POINT target = {100, 50};
    ClientToScreen(window, &target);
    ASSERT_TRUE(SetCursorPos(target.x, target.y));
    ASSERT_TRUE(Pump());
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, target.x);
    EXPECT_EQ(cursor.y, target.y);
    // GetCursorPos fails when given a null pointer.
    EXPECT_FALSE(GetCursorPos(nullptr));
}

// Client points anywhere in int's range convert without overflow, and the cursor stays on the
// screen wherever it is sent.
TEST_F(WindowTest, CursorCoordinatesAtTheEndsOfTheRangeSaturateAndStayOnTheScreen) {
    // The window must sit away from the screen's corner so origin is positive; only then does kMax
    // + origin.x overflow and test saturation.
    HWND window = MakeWindow(200, 100);
    ShowWindow(window, SW_SHOWDEFAULT);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    ASSERT_GT(origin.x, 0);  // the window lies inside the screen, away from its corner
    ASSERT_GT(origin.y, 0);
    RECT screen;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &screen));

    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    const POINT extremes[] = {{kMax, kMax}, {kMin, kMin}, {kMax, kMin}, {kMin, kMax}, {-5, 7}};
    for (const POINT& point : extremes) {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
        POINT screenPoint = point;
        ASSERT_TRUE(ClientToScreen(window, &screenPoint));
        // Converting to the screen saturates at kMax instead of wrapping; other values shift by
        // the origin, so with origin.x at 100, -5 maps to 95.
        EXPECT_EQ(screenPoint.x, point.x == kMax ? kMax : point.x + origin.x);
        POINT clientPoint = point;
        ASSERT_TRUE(ScreenToClient(window, &clientPoint));
        // The reverse direction saturates at kMin, since kMin - origin.x would overflow; with
        // origin.x at 100, -5 maps to -105.
        EXPECT_EQ(clientPoint.x, point.x == kMin ? kMin : point.x - origin.x);

        // SetCursorPos succeeds even for far-off points, and the cursor lands inside [left, right)
        // by [top, bottom).
        ASSERT_TRUE(SetCursorPos(screenPoint.x, screenPoint.y));
        POINT cursor;
        GetCursorPos(&cursor);
        EXPECT_GE(cursor.x, screen.left);
        EXPECT_LT(cursor.x, screen.right);
        EXPECT_GE(cursor.y, screen.top);
        EXPECT_LT(cursor.y, screen.bottom);
        EXPECT_TRUE(Pump());
    }
    // A point right of and above the screen clamps to the nearest point on it, right - 1 and top.
    ASSERT_TRUE(SetCursorPos(screen.right + 10, screen.top - 10));
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, screen.right - 1) << "the nearest point on the screen";
    EXPECT_EQ(cursor.y, screen.top);
}

TEST_F(WindowTest, ShowCursorCountsAndCaptureFollowsItsWindow) {
    // ShowCursor returns the new display count, which starts at 0 here: two hides give -1 and -2,
    // three shows climb back to 1, and the last hide restores 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    ShowCursor(FALSE);

    HWND first = MakeWindow(64, 64);
    HWND second = MakeWindow(64, 64);
    EXPECT_EQ(GetCapture(), nullptr);
    // SetCapture returns the window that held the capture before, so the second call reports
    // first.
    EXPECT_EQ(SetCapture(first), nullptr);
    EXPECT_EQ(GetCapture(), first);
    EXPECT_EQ(SetCapture(second), first);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);

    // Mouse messages go to the capturing window, in its client coordinates.
    SetCapture(first);
    win32_testing::MoveMouse(second, 5, 6);
    ASSERT_TRUE(Pump());
    ASSERT_EQ(Messages(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(Messages(WM_MOUSEMOVE)[0].window, first);
    // The expected position is (5, 6) in the second window's client area, carried through screen
    // coordinates into the first window's client area; only x is compared.
    POINT expected = {5, 6};
    ClientToScreen(second, &expected);
    ScreenToClient(first, &expected);
    EXPECT_EQ(GET_X_LPARAM(Messages(WM_MOUSEMOVE)[0].lParam), expected.x);

    DestroyWindow(first);
    EXPECT_EQ(GetCapture(), nullptr) << "a destroyed window lets go of the capture";
}

TEST(Counters, ReadTheManualClockWhileOneExistsAndSdlOtherwise) {
    LARGE_INTEGER frequency;
    LARGE_INTEGER before;
    LARGE_INTEGER after;
    // With no manual clock, the counter only has to report a positive frequency and never run
    // backwards.
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    QueryPerformanceCounter(&before);
    QueryPerformanceCounter(&after);
    EXPECT_GE(after.QuadPart, before.QuadPart);
    {
        // The manual clock ticks 1000000 times a second, so advancing 2.5 seconds gives 2500000
        // ticks and timeGetTime reads 2500 milliseconds.
        win32_testing::ManualClock clock(1000000);
        ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
        EXPECT_EQ(frequency.QuadPart, 1000000);
        clock.Advance(2.5);
        QueryPerformanceCounter(&after);
        EXPECT_EQ(after.QuadPart, 2500000);
        EXPECT_EQ(timeGetTime(), 2500u);
    }
    // With QueryPerformanceFrequency forced to fail, it returns false and zeroes the frequency.
    win32_testing::FailingCall noCounter("QueryPerformanceFrequency");
    EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 0);
}
