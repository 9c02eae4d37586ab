#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "ExpectThrows.h"
#include "Platform/Win32/SdlWindowAccess.h"
#include "Platform/Win32/Testing.h"
#include "Platform/Win32/Win32.h"
#include "Vekt-Common/CInputReceiver.h"
#include "Vekt-Common/Interface/IOSWindow.h"

using vekt::SEvent;

namespace {

class RecordingReceiver : public vekt::IEventReceiver {
public:
    void OnEvent(const SEvent& event) override { events.push_back(event); }

    std::vector<SEvent> OfType(std::int32_t type) const {
        std::vector<SEvent> found;
        for (const SEvent& e : events) {
            if (e.type == type) found.push_back(e);
        }
        return found;
    }

    std::vector<SEvent> events;
};

// The class name is taken while a window of the engine exists: registering it again tells
// whether the engine left it registered.
bool EngineClassRegistered() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.lpszClassName = "Vektor";
    if (RegisterClassExA(&windowClass) == 0) return true;
    UnregisterClassA("Vektor", nullptr);
    return false;
}

class OSWindowTest : public ::testing::Test {
protected:
    void SetUp() override { win32_testing::DiscardMessages(); }
    void TearDown() override {
        window.reset();
        EXPECT_FALSE(EngineClassRegistered());
        EXPECT_EQ(ShowCursor(TRUE), 1) << "the cursor's display count is back where it started";
        ShowCursor(FALSE);
        win32_testing::DiscardMessages();
    }

    void Open(int width = 320, int height = 200) {
        window.reset(vekt::CreateOSWindow("Mora-Engine (Vektor)", &input, &sizes, width, height));
        ASSERT_NE(window, nullptr);
        handle = *static_cast<HWND*>(window->GetHandle());
    }

    RecordingReceiver input;
    RecordingReceiver sizes;
    std::unique_ptr<vekt::IOSWindow> window;
    HWND handle = nullptr;
};

}  // namespace

TEST_F(OSWindowTest, CreationMakesAHiddenWindowOfTheClientSizeAsked) {
    POINT cursor;
    GetCursorPos(&cursor);
    Open(320, 200);
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_NE(SdlWindowFromHandle(handle), nullptr);
    EXPECT_TRUE(EngineClassRegistered());
    EXPECT_EQ(window->GetClientWidth(), 320);
    EXPECT_EQ(window->GetClientHeight(), 200);
    char caption[64];
    GetWindowTextA(handle, caption, sizeof caption);
    EXPECT_STREQ(caption, "Mora-Engine (Vektor)");
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(handle, GWL_STYLE)), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);

    // The window receiver heard the first size; the input receiver where the cursor stands.
    ASSERT_EQ(sizes.events.size(), 1u);
    EXPECT_EQ(sizes.events[0].category, vekt::kWindowEvent);
    EXPECT_EQ(sizes.events[0].type, vekt::kWindowResized);
    EXPECT_EQ(sizes.events[0].code, 320);
    EXPECT_EQ(sizes.events[0].x, 200);
    ASSERT_EQ(input.events.size(), 1u);
    EXPECT_EQ(input.events[0].type, vekt::kInputMousePlaced);
    ScreenToClient(handle, &cursor);
    EXPECT_EQ(input.events[0].x, cursor.x);
    EXPECT_EQ(input.events[0].y, cursor.y);

    EXPECT_FALSE(IsWindowVisible(handle));
    EXPECT_FALSE(window->IsActive());
    window->Show();
    EXPECT_TRUE(IsWindowVisible(handle));
    EXPECT_TRUE(window->IsActive());
    window->SetCaption("renamed");
    GetWindowTextA(handle, caption, sizeof caption);
    EXPECT_STREQ(caption, "renamed");
}

TEST_F(OSWindowTest, MessagesBecomeInputAndWindowEvents) {
    Open();
    window->Show();
    input.events.clear();
    sizes.events.clear();
    const int keys[] = {'A', '1', VK_ESCAPE, VK_LEFT, VK_SPACE};
    for (int key : keys) {
        win32_testing::PressKey(handle, key);
        win32_testing::ReleaseKey(handle, key);
    }
    for (int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
        win32_testing::PressMouseButton(handle, button);
        win32_testing::ReleaseMouseButton(handle, button);
    }
    win32_testing::TurnWheel(handle, 1.0f);
    win32_testing::TurnWheel(handle, -1.0f);
    win32_testing::ResizeByUser(handle, 500, 400);
    ASSERT_TRUE(window->ProcessMessages());

    const auto pressed = input.OfType(vekt::kInputPressed);
    const auto released = input.OfType(vekt::kInputReleased);
    const std::vector<int> codes = {'A', '1', VK_ESCAPE, VK_LEFT, VK_SPACE, 1, 2, 4};
    ASSERT_EQ(pressed.size(), codes.size());
    ASSERT_EQ(released.size(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(pressed[i].code, codes[i]);
        EXPECT_EQ(released[i].code, codes[i]);
        EXPECT_EQ(pressed[i].category, vekt::kInputEvent);
    }
    const auto wheel = input.OfType(vekt::kInputWheelTurned);
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_FLOAT_EQ(wheel[0].wheel, 1.0f);
    EXPECT_FLOAT_EQ(wheel[1].wheel, -1.0f) << "a notch towards the user";

    ASSERT_EQ(sizes.events.size(), 1u);
    EXPECT_EQ(sizes.events[0].code, 500);
    EXPECT_EQ(sizes.events[0].x, 400);
    EXPECT_EQ(window->GetClientWidth(), 500);
    EXPECT_EQ(window->GetClientHeight(), 400);

    // Each pass ends by reporting where the mouse is, as movement.
    ASSERT_FALSE(input.events.empty());
    EXPECT_EQ(input.events.back().type, vekt::kInputMouseMoved);
}

TEST_F(OSWindowTest, TheMouseIsPolledOncePerPassInClientCoordinates) {
    Open();
    window->SetMousePosition(5, 6);
    ASSERT_FALSE(input.events.empty());
    EXPECT_EQ(input.events.back().type, vekt::kInputMousePlaced);
    EXPECT_EQ(input.events.back().x, 5);
    int x = 0;
    int y = 0;
    window->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);

    input.events.clear();
    win32_testing::MoveMouse(handle, 40, 30);
    win32_testing::MoveMouse(handle, 41, 32);
    ASSERT_TRUE(window->ProcessMessages());
    ASSERT_EQ(input.events.size(), 1u) << "motion messages add nothing of their own";
    EXPECT_EQ(input.events[0].type, vekt::kInputMouseMoved);
    EXPECT_EQ(input.events[0].x, 41);
    EXPECT_EQ(input.events[0].y, 32);

    // Positions at the ends of int's range reach the receiver as given; the cursor itself stays on
    // the screen, and reading it back gives the client position of where it stands.
    window->Show();
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    POINT origin = {0, 0};
    ClientToScreen(handle, &origin);
    window->SetMousePosition(std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
    EXPECT_EQ(input.events.back().x, std::numeric_limits<int>::max());
    EXPECT_EQ(input.events.back().y, std::numeric_limits<int>::min());
    window->GetMousePosition(&x, &y);
    EXPECT_EQ(x, screen.right - 1 - origin.x);
    EXPECT_EQ(y, screen.top - origin.y);

    const auto fatal = testing_support::CatchFatal([&] { window->GetMousePosition(nullptr, &y); });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    EXPECT_EQ(fatal.CallStack(), "vekt::CMSWindow::GetMousePosition <- ");
    EXPECT_FATAL(window->GetMousePosition(&x, nullptr), "Invalid parameter");
}

TEST_F(OSWindowTest, ACapturedMouseCountsEachFramesMovementAndReturnsToTheCentre) {
    vekt::CInputReceiver receiver;
    window.reset(vekt::CreateOSWindow("capture", &receiver, &sizes, 320, 200));
    ASSERT_NE(window, nullptr);
    handle = *static_cast<HWND*>(window->GetHandle());
    window->Show();
    window->CaptureMouse();
    window->CaptureMouse();  // a second capture hides the cursor no further
    EXPECT_EQ(GetCapture(), handle);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    ShowCursor(FALSE);

    ASSERT_TRUE(window->ProcessMessages());
    int x = 0;
    int y = 0;
    window->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);
    receiver.GetMouseDeltaX();
    receiver.GetMouseDeltaY();

    win32_testing::MoveMouse(handle, 170, 100);
    ASSERT_TRUE(window->ProcessMessages());
    EXPECT_EQ(receiver.GetMouseDeltaX(), 10);
    EXPECT_EQ(receiver.GetMouseDeltaY(), 0);
    EXPECT_EQ(receiver.GetMouseDeltaX(), 0);
    window->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 160) << "back in the centre";

    ASSERT_TRUE(window->ProcessMessages());
    EXPECT_EQ(receiver.GetMouseDeltaX(), 0) << "a frame without motion moves nothing";

    // An inactive window leaves the cursor where it is.
    win32_testing::UnfocusByUser(handle);
    win32_testing::MoveMouse(handle, 100, 50);
    ASSERT_TRUE(window->ProcessMessages());
    EXPECT_EQ(receiver.GetMouseDeltaX(), -60);
    window->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 100);

    window->ReleaseMouse();
    window->ReleaseMouse();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(OSWindowTest, TheCloseButtonEndsTheMessagePump) {
    Open();
    ASSERT_TRUE(window->ProcessMessages());
    win32_testing::CloseByUser(handle);
    EXPECT_FALSE(window->ProcessMessages());
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(window->GetHandle(), nullptr);
    EXPECT_FALSE(window->ProcessMessages()) << "and it stays ended";
    EXPECT_EQ(window->GetClientWidth(), 0);
    EXPECT_TRUE(EngineClassRegistered()) << "the class goes with the object";
}

TEST_F(OSWindowTest, DestroyEndsTheMessagePumpAndGivesACapturedCursorBack) {
    Open();
    window->Show();
    window->CaptureMouse();
    window->Destroy();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(window->ProcessMessages());
}

TEST_F(OSWindowTest, DeletingTheObjectTakesAStandingWindowWithItWithoutAQuit) {
    Open();
    window.reset();
    EXPECT_FALSE(IsWindow(handle));
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(OSWindowTest, CreationFailuresGiveNullAndLeaveNothingRegistered) {
    for (const char* call : {"GetModuleHandleA", "RegisterClassExA", "CreateWindowExA"}) {
        {
            win32_testing::FailingCall failing(call);
            EXPECT_EQ(vekt::CreateOSWindow("x", &input, &sizes, 100, 100), nullptr) << call;
        }
        EXPECT_FALSE(EngineClassRegistered()) << call;
    }
    EXPECT_TRUE(input.events.empty());

    // A class of the same name registered by someone else stays theirs.
    WNDCLASSEXA other = {};
    other.cbSize = sizeof other;
    other.lpfnWndProc = &DefWindowProcA;
    other.lpszClassName = "Vektor";
    ASSERT_NE(RegisterClassExA(&other), 0);
    EXPECT_EQ(vekt::CreateOSWindow("x", &input, &sizes, 100, 100), nullptr);
    EXPECT_TRUE(UnregisterClassA("Vektor", nullptr));
}
