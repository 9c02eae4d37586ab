#pragma once

#include <cstdint>

#include "Vekt-Common/Interface/IEventReceiver.h"

namespace vekt {

// Keeps the keyboard and mouse state that the front end queries every frame. Key codes are
// Windows virtual-key codes 0 ... 255; any other code given to a query throws "Invalid parameter".
class CInputReceiver : public IEventReceiver {
public:
    void OnEvent(const SEvent& event) override;

    // True once per press; reporting a key (here or by KeyDown) consumes its hit. A press is kept
    // until it is reported, even when the key was released before the next frame asked.
    bool KeyPressed(int code);
    // True while the key is down; consumes the key's hit.
    bool KeyDown(int code);
    // True once after any key went down, kept like a key's hit; any key report consumes it.
    bool AnyKeyPressed();
    // True while at least one key is down; consumes the AnyKeyPressed hit.
    bool AnyKeyDown();
    int GetMouseX();
    int GetMouseY();
    // Movement since the last call, then 0 until the mouse moves again.
    int GetMouseDeltaX();
    int GetMouseDeltaY();
    // Wheel position in notches, and the notches turned since the last call.
    float GetMouseWheel();
    float GetMouseWheelDelta();

private:
    void KeyWentDown(std::int32_t code);
    void KeyWentUp(std::int32_t code);
    // A report of a key consumes its hit and the any-key hit.
    void ConsumeHit(int code);
    static void CheckCode(int code);

    // Whether a key is down now and whether a press of it awaits its report are kept apart: a
    // tap between two frames is down for neither, but its press is still news.
    bool keyDown_[256] = {};
    bool keyHit_[256] = {};
    std::int32_t heldCount_ = 0;
    bool anyKeyHit_ = false;
    std::int32_t mouseX_ = 0;
    std::int32_t mouseY_ = 0;
    std::int32_t mouseMoveX_ = 0;
    std::int32_t mouseMoveY_ = 0;
    float wheel_ = 0.0f;
    float wheelMove_ = 0.0f;
};

}  // namespace vekt
