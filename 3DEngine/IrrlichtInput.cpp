#include "3DEngine/IrrlichtInput.h"

#include <irrlicht.h>

#include <utility>

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/MoraTypes.h"

namespace mora {

namespace {

bool IsKeyCode(int keyCode) { return keyCode >= 0 && keyCode < CIrrlichtEventReceiver::kNumKeys; }

}  // namespace

bool CIrrlichtEventReceiver::OnEvent(const irr::SEvent& event) {
    switch (event.EventType) {
        case irr::EET_KEY_INPUT_EVENT:
            SetKey(event.KeyInput.Key, event.KeyInput.PressedDown);
            break;
        case irr::EET_MOUSE_INPUT_EVENT:
            OnMouse(event.MouseInput);
            break;
        default:
            break;
    }
    return false;
}

void CIrrlichtEventReceiver::Bind(irr::gui::ICursorControl* cursor) {
    cursor_ = cursor;
    down_.fill(false);
    hit_.fill(false);
    if (cursor_ != nullptr) lastCursor_ = cursor_->getPosition();
}

void CIrrlichtEventReceiver::SetKey(int keyCode, bool down) {
    if (!IsKeyCode(keyCode)) return;
    const auto key = static_cast<std::size_t>(keyCode);
    if (down && !down_[key]) hit_[key] = true;  // auto-repeat of a held key is not a new press
    down_[key] = down;
}

void CIrrlichtEventReceiver::OnMouse(const irr::SEvent::SMouseInput& mouse) {
    switch (mouse.Event) {
        case irr::EMIE_LMOUSE_PRESSED_DOWN: SetKey(key::kMouseLeft, true); break;
        case irr::EMIE_LMOUSE_LEFT_UP: SetKey(key::kMouseLeft, false); break;
        case irr::EMIE_RMOUSE_PRESSED_DOWN: SetKey(key::kMouseRight, true); break;
        case irr::EMIE_RMOUSE_LEFT_UP: SetKey(key::kMouseRight, false); break;
        case irr::EMIE_MMOUSE_PRESSED_DOWN: SetKey(key::kMouseMiddle, true); break;
        case irr::EMIE_MMOUSE_LEFT_UP: SetKey(key::kMouseMiddle, false); break;
        case irr::EMIE_MOUSE_MOVED: OnMouseMove({mouse.X, mouse.Y}); break;
        case irr::EMIE_MOUSE_WHEEL:
            // Irrlicht already reports the wheel in notches.
            wheel_ += mouse.Wheel;
            wheelDelta_ += mouse.Wheel;
            break;
        default:
            break;
    }
}

void CIrrlichtEventReceiver::OnMouseMove(irr::core::position2di position) {
    deltaX_ += position.X - lastCursor_.X;
    deltaY_ += position.Y - lastCursor_.Y;
    if (!captured_) {
        lastCursor_ = position;
        return;
    }
    if (cursor_ == nullptr) MORA_THROW("Attempt to capture mouse without initialising event receiver");
    cursor_->setPosition(lastCursor_);
}

bool CIrrlichtEventReceiver::KeyPressed(int keyCode) {
    if (!IsKeyCode(keyCode)) return false;
    return std::exchange(hit_[static_cast<std::size_t>(keyCode)], false);
}

bool CIrrlichtEventReceiver::KeyDown(int keyCode) {
    if (!IsKeyCode(keyCode)) return false;
    const auto key = static_cast<std::size_t>(keyCode);
    if (!down_[key]) return false;
    hit_[key] = false;  // a press seen as held is no longer news for KeyPressed
    return true;
}

int CIrrlichtEventReceiver::TakeMouseDeltaX() { return std::exchange(deltaX_, 0); }

int CIrrlichtEventReceiver::TakeMouseDeltaY() { return std::exchange(deltaY_, 0); }

float CIrrlichtEventReceiver::TakeMouseWheelDelta() { return std::exchange(wheelDelta_, 0.0f); }

void CIrrlichtEventReceiver::Capture(irr::core::position2di centre) {
    lastCursor_ = centre;
    deltaX_ = 0;
    deltaY_ = 0;
    captured_ = true;
}

}  // namespace mora
