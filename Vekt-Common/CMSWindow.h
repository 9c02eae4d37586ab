#pragma once

#include <string>

#include "Vekt-Common/Interface/IOSWindow.h"
#include "Vekt-Common/MSDefines.h"

namespace vekt {

class CMSWindow : public IOSWindow {
public:
    // Raised by the constructor when the window cannot be made; CreateOSWindow turns it into null.
    struct Failure {};

    CMSWindow(const std::string& caption, IEventReceiver* inputReceiver, IEventReceiver* windowReceiver, int width,
              int height);
    ~CMSWindow() override;
    CMSWindow(const CMSWindow&) = delete;
    CMSWindow& operator=(const CMSWindow&) = delete;

    void* GetHandle() override;
    int GetClientWidth() override;
    int GetClientHeight() override;
    void SetCaption(const std::string& caption) override;
    void Show() override;
    void Reshow() override;
    bool IsActive() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void GetMousePosition(int* x, int* y) override;
    void SetMousePosition(int x, int y) override;
    bool ProcessMessages() override;
    void Destroy() override;

private:
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void RegisterWindowClass();
    void CreateTheWindow(const std::string& caption, int width, int height);
    void ReleaseSystemObjects();
    void ReportMouse(std::int32_t type, int x, int y);
    void SendInput(std::int32_t type, std::int32_t code);

    HINSTANCE instance_ = nullptr;
    ATOM classAtom_ = 0;
    HWND window_ = nullptr;
    IEventReceiver* inputReceiver_;
    IEventReceiver* windowReceiver_;
};

}  // namespace vekt
