#pragma once
// The engine's operating-system window: made once when the engine starts, pumped once per frame.

#include <string>

#include "Vekt-Common/Interface/IEventReceiver.h"

namespace vekt {

class IOSWindow {
public:
    // Unregisters what the window registered with the system; destroys the window too if Destroy
    // was not called.
    virtual ~IOSWindow() = default;

    // Address of the native window handle (an HWND); null while there is no window.
    virtual void* GetHandle() = 0;
    // Size of the client area in pixels.
    virtual int GetClientWidth() = 0;
    virtual int GetClientHeight() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Shows the window and brings it to the front; the window starts hidden.
    virtual void Show() = 0;
    virtual void Reshow() = 0;
    // True while the window has the input focus.
    virtual bool IsActive() = 0;
    // Hides the cursor and captures the mouse, unless this window has the capture already. While
    // captured and active, every ProcessMessages puts the cursor back in the middle of the client
    // area, so that only the movement counts.
    virtual void CaptureMouse() = 0;
    // Releases the capture and shows the cursor again, if this window has the capture.
    virtual void ReleaseMouse() = 0;
    // Cursor position relative to the client area's top-left corner; null pointers throw
    // "Invalid parameter".
    virtual void GetMousePosition(int* x, int* y) = 0;
    // Moves the cursor to a client position and tells the input receiver it was placed there.
    virtual void SetMousePosition(int x, int y) = 0;
    // Handles every pending message, then reports the mouse position to the input receiver (and
    // re-centres a captured mouse). False once the window has been closed.
    virtual bool ProcessMessages() = 0;
    // Destroys the window; the next ProcessMessages returns false.
    virtual void Destroy() = 0;
};

// A window titled `caption` whose client area is width x height pixels, reporting input to
// inputReceiver and size changes to windowReceiver (neither owned). Null when the window cannot
// be made. The caller deletes it.
IOSWindow* CreateOSWindow(const std::string& caption, IEventReceiver* inputReceiver, IEventReceiver* windowReceiver,
                          int width, int height);

}  // namespace vekt
