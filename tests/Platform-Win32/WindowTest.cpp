#include <SDL.h>

#include "Platform/Win32/SdlWindowAccess.h"
#include "WindowFixture.h"

namespace {

RECT ClientRect(HWND window) {
    RECT rect = {-1, -1, -1, -1};
    GetClientRect(window, &rect);
    return rect;
}

}  // namespace

TEST_F(WindowTest, CreationSendsNcCreateCreateAndSizeAndKeepsTheClientSizeAsked) {
    int object = 0;
    HWND window = MakeWindow(320, 200, &object);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&object));

    const std::vector<UINT> kinds = MessageKinds();
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds[0], WM_NCCREATE);
    EXPECT_EQ(kinds[1], WM_CREATE);
    EXPECT_EQ(kinds[2], WM_SIZE);
    EXPECT_EQ(LOWORD(Recorded()[2].lParam), 320);
    EXPECT_EQ(HIWORD(Recorded()[2].lParam), 200);

    const RECT client = ClientRect(window);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);

    SDL_Window* sdl = SdlWindowFromHandle(window);
    ASSERT_NE(sdl, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_NE(flags & SDL_WINDOW_OPENGL, 0u);
    EXPECT_EQ(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_FALSE(IsWindowVisible(window));

    // The outer rectangle is the client rectangle grown by the style's frame, around the client
    // area's place on the screen.
    RECT outer;
    ASSERT_TRUE(GetWindowRect(window, &outer));
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT expected = {origin.x, origin.y, origin.x + 320, origin.y + 200};
    AdjustWindowRect(&expected, kStyle, FALSE);
    EXPECT_EQ(outer.left, expected.left);
    EXPECT_EQ(outer.top, expected.top);
    EXPECT_EQ(outer.right, expected.right);
    EXPECT_EQ(outer.bottom, expected.bottom);

    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(SdlWindowFromHandle(window), nullptr);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(AdjustWindowRect, GrowsTheClientRectangleByTheFrameOfTheStyle) {
    struct Case {
        DWORD style;
        BOOL menu;
        RECT expected;
    };
    const Case cases[] = {
        {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE, {-3, -26, 643, 483}},
        {WS_OVERLAPPEDWINDOW, FALSE, {-8, -31, 648, 488}},
        {WS_OVERLAPPEDWINDOW, TRUE, {-8, -51, 648, 488}},
        {WS_POPUP, FALSE, {0, 0, 640, 480}},
        {WS_POPUP | WS_BORDER, FALSE, {-1, -1, 641, 481}},
    };
    for (const Case& c : cases) {
        RECT rect = {0, 0, 640, 480};
        ASSERT_TRUE(AdjustWindowRect(&rect, c.style, c.menu));
        EXPECT_EQ(rect.left, c.expected.left) << c.style;
        EXPECT_EQ(rect.top, c.expected.top) << c.style;
        EXPECT_EQ(rect.right, c.expected.right) << c.style;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.style;
    }
    EXPECT_FALSE(AdjustWindowRect(nullptr, WS_CAPTION, FALSE));
}

TEST_F(WindowTest, AZeroHeightClientAreaIsKeptAndCanBeGrown) {
    HWND window = MakeWindow(640, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ClientRect(window).bottom, 0);
    EXPECT_NE(SdlWindowFromHandle(window), nullptr);

    RECT outer;
    GetWindowRect(window, &outer);
    Recorded().clear();
    ASSERT_TRUE(SetWindowPos(window, nullptr, outer.left, outer.top, outer.right - outer.left,
                             outer.bottom - outer.top + 1, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(ClientRect(window).bottom, 1);
    ASSERT_EQ(Messages(WM_SIZE).size(), 1u);
    EXPECT_EQ(HIWORD(Messages(WM_SIZE)[0].lParam), 1);
}

TEST_F(WindowTest, SetWindowPosSendsOneSizeMessageAndMovesTheWindow) {
    HWND window = MakeWindow(320, 200);
    ASSERT_TRUE(Pump());
    Recorded().clear();
    RECT outer = {0, 0, 400, 300};
    AdjustWindowRect(&outer, kStyle, FALSE);
    ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 100 + outer.left, 50 + outer.top, outer.right - outer.left,
                             outer.bottom - outer.top, 0));
    ASSERT_EQ(Messages(WM_SIZE).size(), 1u);
    EXPECT_EQ(LOWORD(Messages(WM_SIZE)[0].lParam), 400);
    EXPECT_EQ(HIWORD(Messages(WM_SIZE)[0].lParam), 300);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(Messages(WM_SIZE).size(), 1u) << "SDL's own notice of the change is not a second WM_SIZE";

    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 50);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 100 + outer.left);
    EXPECT_EQ(rect.right - rect.left, outer.right - outer.left);
}

TEST_F(WindowTest, AUserResizeArrivesAsSizeMessage) {
    HWND window = MakeWindow(320, 200);
    ASSERT_TRUE(Pump());
    Recorded().clear();
    win32_testing::ResizeByUser(window, 500, 400);
    ASSERT_TRUE(Pump());
    ASSERT_EQ(Messages(WM_SIZE).size(), 1u);
    EXPECT_EQ(Messages(WM_SIZE)[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(Messages(WM_SIZE)[0].lParam), 500);
    EXPECT_EQ(HIWORD(Messages(WM_SIZE)[0].lParam), 400);
    EXPECT_EQ(ClientRect(window).right, 500);
    EXPECT_EQ(ClientRect(window).bottom, 400);
}

TEST_F(WindowTest, TheCloseButtonSendsCloseThenDestroyAndTheQueueEndsWithQuit) {
    HWND window = MakeWindow(320, 200);
    ASSERT_TRUE(Pump());
    Recorded().clear();
    win32_testing::CloseByUser(window);
    EXPECT_FALSE(Pump());
    const std::vector<UINT> kinds = MessageKinds();
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds[0], WM_CLOSE);
    EXPECT_EQ(kinds[1], WM_DESTROY);
    EXPECT_EQ(kinds[2], WM_NCDESTROY);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(Pump()) << "the quit message comes once";
}

TEST_F(WindowTest, QuitComesAfterThePostedMessagesWithItsExitCode) {
    HWND window = MakeWindow(32, 32);
    PostMessageA(window, WM_USER, 7, 8);
    PostQuitMessage(3);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_EQ(message.hwnd, window);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, MinimisingEmptiesTheClientAreaAndRestoringBringsItBack) {
    HWND window = MakeWindow(320, 200);
    ShowWindow(window, SW_SHOWDEFAULT);
    EXPECT_EQ(GetForegroundWindow(), window);
    Recorded().clear();

    EXPECT_TRUE(ShowWindow(window, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(ClientRect(window).right, 0);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    ASSERT_EQ(Messages(WM_SIZE).size(), 1u);
    EXPECT_EQ(Messages(WM_SIZE)[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(Messages(WM_SIZE)[0].lParam, 0);

    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(ClientRect(window).right, 320);
    ASSERT_EQ(Messages(WM_SIZE).size(), 2u);
    EXPECT_EQ(Messages(WM_SIZE)[1].wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(Messages(WM_SIZE)[1].lParam), 320);

    // The same through the user's hands.
    win32_testing::MinimizeByUser(window);
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(IsIconic(window));
    win32_testing::RestoreByUser(window);
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(Messages(WM_SIZE).size(), 4u);
}

TEST_F(WindowTest, TheForegroundWindowIsTheOneWithTheFocus) {
    HWND window = MakeWindow(64, 64);
    EXPECT_EQ(GetForegroundWindow(), nullptr) << "a window starts hidden and inactive";
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetForegroundWindow(), window);
    win32_testing::UnfocusByUser(window);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    win32_testing::FocusByUser(window);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    ShowWindow(window, SW_SHOW);
    DestroyWindow(window);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowTest, TheDesktopIsAWindowWithoutSdlWindow) {
    HWND desktop = GetDesktopWindow();
    EXPECT_TRUE(IsWindow(desktop));
    EXPECT_EQ(SdlWindowFromHandle(desktop), nullptr);
    RECT rect;
    ASSERT_TRUE(GetClientRect(desktop, &rect));
    EXPECT_GT(rect.right, 0);
    EXPECT_GT(rect.bottom, 0);
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_EQ(SdlWindowFromHandle(nullptr), nullptr);
}

TEST_F(WindowTest, TextLongsAndExtraBytes) {
    HWND window = MakeWindow(64, 64);
    ASSERT_TRUE(SetWindowTextA(window, "Mora-Engine (Vektor)"));
    char text[8];
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 7);
    EXPECT_STREQ(text, "Mora-En");
    EXPECT_STREQ(SDL_GetWindowTitle(SdlWindowFromHandle(window)), "Mora-Engine (Vektor)");

    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 42);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) & ~WS_VISIBLE, kStyle);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Procedure));
    EXPECT_EQ(GetWindowLongPtrA(window, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << "the class has no extra bytes";
}

TEST_F(WindowTest, ClassesRegisterOnceByNameWhateverTheCaseAndStayWhileTheyHaveWindows) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = "recordingwindow";
    EXPECT_EQ(RegisterClassExA(&windowClass), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    windowClass.lpszClassName = "Other";
    windowClass.cbSize = 48;
    EXPECT_EQ(RegisterClassExA(&windowClass), 0) << "the size of the record must be its own";
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassExA(&windowClass), 0);
    windowClass.lpfnWndProc = &Procedure;
    {
        win32_testing::FailingCall failing("RegisterClassExA");
        EXPECT_EQ(RegisterClassExA(&windowClass), 0);
    }
    const ATOM atom = RegisterClassExA(&windowClass);
    ASSERT_NE(atom, 0);
    HWND byAtom = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(byAtom, nullptr);
    EXPECT_FALSE(UnregisterClassA("Other", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassA("OTHER", nullptr));
    EXPECT_FALSE(UnregisterClassA("Other", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    EXPECT_EQ(CreateWindowExA(0, "Other", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

namespace {

LRESULT RefusingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return FALSE;
    if (message == WM_CREATE) return -1;
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CreateRefusingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return -1;
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST_F(WindowTest, AProcedureThatRefusesCreationLeavesNoWindow) {
    for (WNDPROC procedure : {&RefusingProcedure, &CreateRefusingProcedure}) {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = "Refusing";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        EXPECT_EQ(CreateWindowExA(0, "Refusing", "", kStyle, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
                  nullptr);
        EXPECT_TRUE(UnregisterClassA("Refusing", nullptr)) << "no window of the class is left";
    }
    win32_testing::FailingCall failing("CreateWindowExA");
    EXPECT_EQ(MakeWindow(10, 10), nullptr);
    EXPECT_TRUE(Recorded().empty());
}

TEST(ModuleAndResources, TheProgramsModuleAndTheStandardIconAndCursor) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA("user32.dll"), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), "custom"), nullptr);
    win32_testing::FailingCall failing("GetModuleHandleA");
    EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
}

TEST_F(WindowTest, ExtraBytesTopmostAndStyleChanges) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.cbWndExtra = 16;
    windowClass.lpszClassName = "WithExtraBytes";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "WithExtraBytes", "", kStyle, 10, 20, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SetWindowLongPtrA(window, 8, -5), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, 8), -5);
    EXPECT_EQ(GetWindowLongPtrA(window, 0), 0);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetWindowLongPtrA(window, 9), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << "eight bytes from offset 9 run past the 16";

    ASSERT_TRUE(SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_NE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    // The frame follows the style: a popup's outer rectangle is its client rectangle.
    SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, ClientRect(window).right);

    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA("WithExtraBytes", nullptr));
}

TEST_F(WindowTest, ChildrenGoWithTheirParent) {
    HWND parent = MakeWindow(200, 100);
    HWND child = CreateWindowExA(0, kClassName, "", WS_CHILD, 5, 5, 20, 20, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(CreateWindowExA(0, kClassName, "", WS_CHILD, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "a child needs a parent";
    Recorded().clear();
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(child));
    const auto destroys = Messages(WM_DESTROY);
    ASSERT_EQ(destroys.size(), 2u);
    EXPECT_EQ(destroys[0].window, parent) << "the parent hears of it first";
    EXPECT_EQ(destroys[1].window, child);
}

// The tests ask for SDL's memory-only driver by name: asked for, it is a display like any other.
// (Unasked, it is no display at all: the programs' runs without one are tested in tests/tools.)
TEST(GetSystemMetrics, CountsTheDisplayOfADriverAskedForByName) {
    EXPECT_GE(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(GetSystemMetrics(12345), 0) << "an index it does not know";
}
