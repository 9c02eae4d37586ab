// Message boxes on a real X display, answered from the keyboard: Enter as the default button,
// Escape as closing the box. Runs under xvfb-run with SDL's x11 driver.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "Platform/Win32/MessageBox.h"
#include "WindowFixture.h"
#include "XKeyPresser.h"

using MessageBoxKeysTest = WindowTest;

TEST_F(MessageBoxKeysTest, EnterAndEscapeAnswerTheBox) {
    const win32_testing::MessageBoxesShown shown;
    HWND owner = MakeWindow(320, 240);
    ASSERT_NE(owner, nullptr);
    const struct {
        UINT type;
        unsigned long key;
        int answer;
    } presses[] = {
        {MB_OK | MB_ICONEXCLAMATION, XK_Return, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, XK_Escape, IDOK},
        {MB_OKCANCEL, XK_Return, IDOK},
        {MB_OKCANCEL, XK_Escape, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, XK_Return, IDYES},
        {MB_YESNO | MB_ICONQUESTION, XK_Escape, IDNO},
    };
    int box = 0;
    for (const auto& [type, key, answer] : presses) {
        const std::string caption = "box " + std::to_string(++box);
        CXKeyPresser presser(caption, key);
        ASSERT_TRUE(presser.Pressing());
        EXPECT_EQ(MessageBoxA(owner, "Answer from the keyboard", caption.c_str(), type), answer) << caption;
    }
}
