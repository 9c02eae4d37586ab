#include "Vekt-Common/CMSWindow.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

CMSWindow::CMSWindow(const std::string& caption, IEventReceiver* inputReceiver, IEventReceiver* windowReceiver,
                     int width, int height)
    : inputReceiver_(inputReceiver), windowReceiver_(windowReceiver) {
    instance_ = GetModuleHandleA(nullptr);
    if (instance_ == nullptr) throw Failure();
    RegisterWindowClass();
    try {
        CreateTheWindow(caption, width, height);
        // The first movement is measured from where the cursor stands now.
        int x = 0;
        int y = 0;
        GetMousePosition(&x, &y);
        ReportMouse(kInputMousePlaced, x, y);
    } catch (...) {
        ReleaseSystemObjects();
        throw;
    }
}

CMSWindow::~CMSWindow() { ReleaseSystemObjects(); }

void CMSWindow::RegisterWindowClass() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = &CMSWindow::WindowProcedure;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    classAtom_ = RegisterClassExA(&windowClass);
    if (classAtom_ == 0) throw Failure();
}

void CMSWindow::CreateTheWindow(const std::string& caption, int width, int height) {
    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, kWindowStyle, FALSE);
    const HWND window = CreateWindowExA(0, kWindowClassName, caption.c_str(), kWindowStyle, CW_USEDEFAULT, 0,
                                        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                        instance_, this);
    window_ = window;
    if (window_ == nullptr) throw Failure();
}

// Destroys a window still standing (its procedure no longer reaches this object, so nothing is
// reported and no quit message is posted) and unregisters the class.
void CMSWindow::ReleaseSystemObjects() {
    if (window_ != nullptr && IsWindow(window_)) {
        if (GetCapture() == window_) ReleaseMouse();
        SetWindowLongPtrA(window_, GWL_USERDATA, 0);
        DestroyWindow(window_);
    }
    window_ = nullptr;
    if (classAtom_ != 0) UnregisterClassA(kWindowClassName, instance_);
    classAtom_ = 0;
}

LRESULT CMSWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CMSWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<CMSWindow*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self != nullptr) self->window_ = window;
    } else {
        self = reinterpret_cast<CMSWindow*>(GetWindowLongPtrA(window, GWL_USERDATA));
    }
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        // A window that goes while it holds the mouse gives the cursor back.
        if (GetCapture() == window) self->ReleaseMouse();
        PostQuitMessage(0);
        return 0;
    }
    self->HandleMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWL_USERDATA, 0);
        self->window_ = nullptr;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CMSWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (windowReceiver_ != nullptr) {
                const SEvent event = {kWindowEvent, kWindowResized, LOWORD(static_cast<std::uintptr_t>(lParam)),
                                      HIWORD(static_cast<std::uintptr_t>(lParam)), 0, 0.0f};
                windowReceiver_->OnEvent(event);
            }
            break;
        case WM_KEYDOWN: SendInput(kInputPressed, static_cast<std::int32_t>(wParam)); break;
        case WM_KEYUP: SendInput(kInputReleased, static_cast<std::int32_t>(wParam)); break;
        case WM_LBUTTONDOWN: SendInput(kInputPressed, VK_LBUTTON); break;
        case WM_LBUTTONUP: SendInput(kInputReleased, VK_LBUTTON); break;
        case WM_RBUTTONDOWN: SendInput(kInputPressed, VK_RBUTTON); break;
        case WM_RBUTTONUP: SendInput(kInputReleased, VK_RBUTTON); break;
        case WM_MBUTTONDOWN: SendInput(kInputPressed, VK_MBUTTON); break;
        case WM_MBUTTONUP: SendInput(kInputReleased, VK_MBUTTON); break;
        case WM_MOUSEWHEEL:
            if (inputReceiver_ != nullptr) {
                const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / kWheelNotch;
                inputReceiver_->OnEvent({kInputEvent, kInputWheelTurned, 0, 0, 0, notches});
            }
            break;
        default: break;
    }
}

void CMSWindow::SendInput(std::int32_t type, std::int32_t code) {
    if (inputReceiver_ != nullptr) inputReceiver_->OnEvent({kInputEvent, type, code, 0, 0, 0.0f});
}

void CMSWindow::ReportMouse(std::int32_t type, int x, int y) {
    if (inputReceiver_ != nullptr) inputReceiver_->OnEvent({kInputEvent, type, 0, x, y, 0.0f});
}

void* CMSWindow::GetHandle() {
    return VEKT_GUARD("vekt::CMSWindow::GetHandle", [&]() -> void* { return window_ != nullptr ? &window_ : nullptr; });
}

int CMSWindow::GetClientWidth() {
    return VEKT_GUARD("vekt::CMSWindow::GetClientWidth", [&] {
        RECT client = {0, 0, 0, 0};
        GetClientRect(window_, &client);
        return static_cast<int>(client.right);
    });
}

int CMSWindow::GetClientHeight() {
    return VEKT_GUARD("vekt::CMSWindow::GetClientHeight", [&] {
        RECT client = {0, 0, 0, 0};
        GetClientRect(window_, &client);
        return static_cast<int>(client.bottom);
    });
}

void CMSWindow::SetCaption(const std::string& caption) {
    VEKT_GUARD("vekt::CMSWindow::SetCaption", [&] { SetWindowTextA(window_, caption.c_str()); });
}

void CMSWindow::Show() {
    VEKT_GUARD("vekt::CMSWindow::Show", [&] {
        ShowWindow(window_, SW_SHOWDEFAULT);
        UpdateWindow(window_);
    });
}

void CMSWindow::Reshow() {
    VEKT_GUARD("vekt::CMSWindow::Reshow", [&] { Show(); });
}

bool CMSWindow::IsActive() {
    return VEKT_GUARD("vekt::CMSWindow::IsActive", [&] { return window_ != nullptr && GetForegroundWindow() == window_; });
}

void CMSWindow::CaptureMouse() {
    VEKT_GUARD("vekt::CMSWindow::CaptureMouse", [&] {
        if (window_ == nullptr || GetCapture() == window_) return;
        ShowCursor(FALSE);
        SetCapture(window_);
    });
}

void CMSWindow::ReleaseMouse() {
    VEKT_GUARD("vekt::CMSWindow::ReleaseMouse", [&] {
        if (window_ == nullptr || GetCapture() != window_) return;
        ReleaseCapture();
        ShowCursor(TRUE);
    });
}

void CMSWindow::GetMousePosition(int* x, int* y) {
    VEKT_GUARD("vekt::CMSWindow::GetMousePosition", [&] {
        if (x == nullptr || y == nullptr) VEKT_FATAL("Invalid parameter");
        POINT cursor = {0, 0};
        GetCursorPos(&cursor);
        ScreenToClient(window_, &cursor);
        *x = cursor.x;
        *y = cursor.y;
    });
}

void CMSWindow::SetMousePosition(int x, int y) {
    VEKT_GUARD("vekt::CMSWindow::SetMousePosition", [&] {
        POINT cursor = {x, y};
        ClientToScreen(window_, &cursor);
        SetCursorPos(cursor.x, cursor.y);
        ReportMouse(kInputMousePlaced, x, y);
    });
}

bool CMSWindow::ProcessMessages() {
    return VEKT_GUARD("vekt::CMSWindow::ProcessMessages", [&] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
            if (message.message == WM_QUIT) return false;
        }
        // Once the window is gone there is no client area to measure the mouse against.
        if (window_ == nullptr) return false;

        // Movement is polled once per frame rather than taken from WM_MOUSEMOVE.
        int x = 0;
        int y = 0;
        GetMousePosition(&x, &y);
        ReportMouse(kInputMouseMoved, x, y);

        // A captured mouse goes back to the centre every frame: the type 2 / type 3 pair makes the
        // frame's displacement count as movement without the cursor ever reaching an edge.
        if (IsActive() && GetCapture() == window_) {
            const int centreX = GetClientWidth() / 2;
            const int centreY = GetClientHeight() / 2;
            SetMousePosition(centreX, centreY);
            ReportMouse(kInputMousePlaced, centreX, centreY);
        }
        return true;
    });
}

void CMSWindow::Destroy() {
    VEKT_GUARD("vekt::CMSWindow::Destroy", [&] {
        if (window_ != nullptr) DestroyWindow(window_);
    });
}

IOSWindow* CreateOSWindow(const std::string& caption, IEventReceiver* inputReceiver, IEventReceiver* windowReceiver,
                          int width, int height) {
    return VEKT_GUARD("vekt::CreateOSWindow", [&]() -> IOSWindow* {
        try {
            return new CMSWindow(caption, inputReceiver, windowReceiver, width, height);
        } catch (const CMSWindow::Failure&) {
            return nullptr;
        }
    });
}

}  // namespace vekt
