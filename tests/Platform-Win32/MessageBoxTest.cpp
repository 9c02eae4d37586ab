#include <gtest/gtest.h>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Testing.h"

TEST(MessageBox, CapturesNestAndTheNewestReceivesTheBox) {
    win32_testing::MessageBoxCapture outer;
    {
        win32_testing::MessageBoxCapture inner(IDNO);
        EXPECT_EQ(MessageBoxA(nullptr, "question", "caption", MB_YESNO | MB_ICONQUESTION), IDNO);
        ASSERT_EQ(inner.Boxes().size(), 1u);
        EXPECT_EQ(inner.Boxes()[0].text, "question");
    }
    EXPECT_EQ(MessageBoxA(nullptr, "note", "caption", MB_OK), IDOK);
    EXPECT_EQ(outer.Boxes().size(), 1u);
}

TEST(MessageBox, DefaultAnswerIsTheFirstButton) {
    win32_testing::MessageBoxCapture capture;
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_OKCANCEL), IDOK);
}

// On a display, Enter answers as the default button does; Escape as closing the box does: OK
// where OK is all there is, else Cancel or No.
TEST(MessageBox, EnterAndEscapeAnswerAsOnTheDesktop) {
    const struct {
        UINT type;
        int enter;
        int escape;
    } boxes[] = {
        {MB_OK | MB_ICONEXCLAMATION, IDOK, IDOK},
        {MB_ICONERROR, IDOK, IDOK},
        {MB_OKCANCEL, IDOK, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES, IDNO},
    };
    for (const auto& [type, enter, escape] : boxes) {
        const win32_testing::MessageBoxKeyAnswers keys = win32_testing::MessageBoxKeys(type);
        EXPECT_EQ(keys.enter, enter) << type;
        EXPECT_EQ(keys.escape, escape) << type;
    }
}
