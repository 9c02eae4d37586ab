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
    if (!IsKeyCode(code) || keyDown_[code]) return;  // auto-repeat of a held key
    ++heldCount_;
    keyDown_[code] = true;
    keyHit_[code] = true;
    anyKeyHit_ = true;
}

// The key's hit, and the any-key hit, stay until they are reported.
void CInputReceiver::KeyWentUp(std::int32_t code) {
    if (!IsKeyCode(code) || !keyDown_[code]) return;
    --heldCount_;
    keyDown_[code] = false;
}

void CInputReceiver::ConsumeHit(int code) {
    keyHit_[code] = false;
    anyKeyHit_ = false;
}

void CInputReceiver::CheckCode(int code) {
    if (!IsKeyCode(code)) VEKT_FATAL("Invalid parameter");
}

bool CInputReceiver::KeyPressed(int code) {
    return VEKT_GUARD("vekt::CInputReceiver::KeyPressed", [&] {
        CheckCode(code);
        if (!keyHit_[code]) return false;
        ConsumeHit(code);
        return true;
    });
}

bool CInputReceiver::KeyDown(int code) {
    return VEKT_GUARD("vekt::CInputReceiver::KeyDown", [&] {
        CheckCode(code);
        if (!keyDown_[code]) return false;
        ConsumeHit(code);
        return true;
    });
}

bool CInputReceiver::AnyKeyPressed() {
    return VEKT_GUARD("vekt::CInputReceiver::AnyKeyPressed", [&] {
        if (!anyKeyHit_) return false;
        anyKeyHit_ = false;
        return true;
    });
}

bool CInputReceiver::AnyKeyDown() {
    return VEKT_GUARD("vekt::CInputReceiver::AnyKeyDown", [&] {
        if (heldCount_ == 0) return false;
        anyKeyHit_ = false;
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
