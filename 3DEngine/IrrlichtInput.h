#pragma once
// CIrrlichtEventReceiver: turns Irrlicht's input events into the front end's key and mouse state.

#include <ICursorControl.h>
#include <IEventReceiver.h>
#include <position2d.h>

#include <array>
#include <cstdint>

namespace mora {

class CIrrlichtEventReceiver : public irr::IEventReceiver {
public:
    static constexpr int kNumKeys = 256;

    // Lets Irrlicht see every event too (its cameras steer from them), so it always answers false.
    bool OnEvent(const irr::SEvent& event) override;

    // Uses the device's cursor: clears every key state and stores the cursor position.
    void Bind(irr::gui::ICursorControl* cursor);

    // True once per press, kept until reported even when the key is up again by then.
    bool KeyPressed(int keyCode);
    // True while the key is down; consumes its press.
    bool KeyDown(int keyCode);

    int GetMouseX() const { return lastCursor_.X; }
    int GetMouseY() const { return lastCursor_.Y; }
    int TakeMouseDeltaX();
    int TakeMouseDeltaY();
    float GetMouseWheel() const { return wheel_; }
    float TakeMouseWheelDelta();

    // While captured, every mouse move puts the cursor back at `centre`, so only movement counts.
    void Capture(irr::core::position2di centre);
    void Release() { captured_ = false; }
    bool IsCaptured() const { return captured_; }

private:
    void SetKey(int keyCode, bool down);
    void OnMouse(const irr::SEvent::SMouseInput& mouse);
    void OnMouseMove(irr::core::position2di position);

    irr::gui::ICursorControl* cursor_ = nullptr;
    // Whether a key is down now, and whether a press of it awaits its report: a tap between two
    // frames is down for neither, but its press is still news.
    std::array<bool, kNumKeys> down_{};
    std::array<bool, kNumKeys> hit_{};
    irr::core::position2di lastCursor_{0, 0};
    int deltaX_ = 0;
    int deltaY_ = 0;
    float wheel_ = 0.0f;
    float wheelDelta_ = 0.0f;
    bool captured_ = false;
};

}  // namespace mora
