#pragma once
// What an operating-system window reports to the engine, and who receives it.

#include <cstdint>

namespace vekt {

// Event categories.
enum EEventCategory : std::int32_t {
    kWindowEvent = 0,
    kInputEvent = 1,
};

// Types of input events (category kInputEvent).
enum EInputEventType : std::int32_t {
    kInputPressed = 0,       // key or mouse button `code` went down
    kInputReleased = 1,      // key or mouse button `code` went up
    kInputMouseMoved = 2,    // the mouse is now at (x, y); the step from the last position is movement
    kInputMousePlaced = 3,   // the mouse was put at (x, y); no movement
    kInputWheelTurned = 4,   // the wheel turned by `wheel` notches
};

// Types of window events (category kWindowEvent).
enum EWindowEventType : std::int32_t {
    kWindowResized = 0,  // the client area is now code x x (width x height) pixels
};

// One event. Key codes are Windows virtual-key codes (0 ... 255); mouse buttons are keys with the
// codes 1 (left), 2 (right) and 4 (middle). Positions are client-area pixels.
struct SEvent {
    std::int32_t category;
    std::int32_t type;
    std::int32_t code;  // key code (pressed, released); client width (resized)
    std::int32_t x;     // mouse x (moved, placed); client height (resized)
    std::int32_t y;     // mouse y (moved, placed)
    float wheel;        // notches turned, positive away from the user (wheel turned)
};

// Receives the events of a window. A window holds its receivers without owning them: they must
// outlive it.
class IEventReceiver {
public:
    virtual ~IEventReceiver() = default;
    virtual void OnEvent(const SEvent& event) = 0;
};

}  // namespace vekt
