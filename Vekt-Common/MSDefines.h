#pragma once
// What the core's Windows-facing classes share: the platform's Win32 declarations and the names
// and styles the engine registers with the system.

#include "Platform/Win32/Win32.h"

namespace vekt {

// Class of the engine's window.
inline constexpr const char* kWindowClassName = "Vektor";
// Minimisable, neither resizable by dragging nor maximisable.
inline constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Wheel delta of one notch.
inline constexpr float kWheelNotch = static_cast<float>(WHEEL_DELTA);

}  // namespace vekt
