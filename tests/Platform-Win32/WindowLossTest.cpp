// A window that another X client destroys is closed as its user would close it: WM_CLOSE, then
// WM_DESTROY, and the X errors its loss causes do not end the program. Runs under xvfb-run with
// SDL's x11 driver.

#include <gtest/gtest.h>

#include <algorithm>

#include "WindowFixture.h"
#include "XDestroyFromOutside.h"

using WindowLossTest = WindowTest;

TEST_F(WindowLossTest, AWindowDestroyedFromOutsideIsClosedAndDestroyed) {
    HWND window = MakeWindow(320, 240);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(Pump());
    const std::size_t before = Recorded().size();

    ASSERT_TRUE(DestroyFromOutside(window));
    bool running = true;
    for (int pass = 0; pass < 5 && running; ++pass) {
        running = Pump();
        // What a program does between pumps still reaches the X window that is gone.
        if (running && IsWindow(window)) SetWindowTextA(window, "still here?");
    }
    EXPECT_FALSE(running) << "the close posted the quit message";
    EXPECT_FALSE(IsWindow(window));
    std::vector<UINT> after;
    for (std::size_t i = before; i < Recorded().size(); ++i) after.push_back(Recorded()[i].message);
    const auto close = std::find(after.begin(), after.end(), static_cast<UINT>(WM_CLOSE));
    ASSERT_NE(close, after.end());
    EXPECT_NE(std::find(close, after.end(), static_cast<UINT>(WM_DESTROY)), after.end()) << "after WM_CLOSE";
}

TEST_F(WindowLossTest, AWindowOfOursThatIsNotDestroyedStaysOpen) {
    HWND lost = MakeWindow(200, 100);
    HWND kept = MakeWindow(200, 100);
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(DestroyFromOutside(lost));
    for (int pass = 0; pass < 3; ++pass) Pump();
    EXPECT_FALSE(IsWindow(lost));
    EXPECT_TRUE(IsWindow(kept));
}
