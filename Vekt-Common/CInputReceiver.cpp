#include "Vekt-Common/CInputReceiver.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

namespace {

bool IsKeyCode(std::int32_t code) { return code >= 0 && code < 256; }

}  // namespace

void CInputReceiver::OnEvent(const SEvent& event) {
    VEKT_GUARD("vekt::CInputReceiver::OnEvent", [&] {
        if (event.category != kInputEvent) return;
        switch (event.type) {
            case kInputPressed: KeyWentDown(event.code); break;
            case kInputReleased: KeyWentUp(event.code); break;
            case kInputMouseMoved:
                mouseMoveX_ += event.x - mouseX_;
                mouseMoveY_ += event.y - mouseY_;
                mouseX_ = event.x;
                mouseY_ = event.y;
                break;
            case kInputMousePlaced:
                mouseX_ = event.x;
                mouseY_ = event.y;
                break;
            case kInputWheelTurned:
                wheel_ += event.wheel;
                wheelMove_ += event.wheel;
                break;
            default: break;
        }
    });
}

// A code outside the key range cannot come from the system; such an event is dropped.
void CInputReceiver::KeyWentDown(std::int32_t code) {
    if (!IsKeyCode(code) || keyState_[code] != kUp) return;  // auto-repeat of a held key
    ++heldCount_;
    anyKeyState_ = kHit;
    keyState_[code] = kHit;
}

void CInputReceiver::KeyWentUp(std::int32_t code) {
    if (!IsKeyCode(code) || keyState_[code] == kUp) return;
    --heldCount_;
    if (heldCount_ == 0) anyKeyState_ = kUp;
    keyState_[code] = kUp;
}

void CInputReceiver::CheckCode(int code) {
    if (!IsKeyCode(code)) VEKT_FATAL("Invalid parameter");
}

bool CInputReceiver::KeyPressed(int code) {
    return VEKT_GUARD("vekt::CInputReceiver::KeyPressed", [&] {
        CheckCode(code);
        if (keyState_[code] != kHit) return false;
        keyState_[code] = kReported;
        anyKeyState_ = kReported;
        return true;
    });
}

bool CInputReceiver::KeyDown(int code) {
    return VEKT_GUARD("vekt::CInputReceiver::KeyDown", [&] {
        CheckCode(code);
        if (keyState_[code] == kUp) return false;
        keyState_[code] = kReported;
        anyKeyState_ = kReported;
        return true;
    });
}

bool CInputReceiver::AnyKeyPressed() {
    return VEKT_GUARD("vekt::CInputReceiver::AnyKeyPressed", [&] {
        if (anyKeyState_ != kHit) return false;
        anyKeyState_ = kReported;
        return true;
    });
}

bool CInputReceiver::AnyKeyDown() {
    return VEKT_GUARD("vekt::CInputReceiver::AnyKeyDown", [&] {
        if (anyKeyState_ == kUp) return false;
        anyKeyState_ = kReported;
        return true;
    });
}

int CInputReceiver::GetMouseX() {
    return VEKT_GUARD("vekt::CInputReceiver::GetMouseX", [&] { return static_cast<int>(mouseX_); });
}

int CInputReceiver::GetMouseY() {
    return VEKT_GUARD("vekt::CInputReceiver::GetMouseY", [&] { return static_cast<int>(mouseY_); });
}

int CInputReceiver::GetMouseDeltaX() {
    return VEKT_GUARD("vekt::CInputReceiver::GetMouseDeltaX", [&] {
        const int delta = mouseMoveX_;
        mouseMoveX_ = 0;
        return delta;
    });
}

int CInputReceiver::GetMouseDeltaY() {
    return VEKT_GUARD("vekt::CInputReceiver::GetMouseDeltaY", [&] {
        const int delta = mouseMoveY_;
        mouseMoveY_ = 0;
        return delta;
    });
}

float CInputReceiver::GetMouseWheel() {
    return VEKT_GUARD("vekt::CInputReceiver::GetMouseWheel", [&] { return wheel_; });
}

float CInputReceiver::GetMouseWheelDelta() {
    return VEKT_GUARD("vekt::CInputReceiver::GetMouseWheelDelta", [&] {
        const float delta = wheelMove_;
        wheelMove_ = 0.0f;
        return delta;
    });
}

}  // namespace vekt
