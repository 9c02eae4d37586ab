#pragma once
// Values shared by the front-end interfaces: engine and camera types, text alignment, light types
// and the key codes the system uses. Operations take these as plain ints.

namespace mora {

// Argument of New3DEngine.
enum EEngineType {
    kCore = 0,        // CVektEngine; clears the legacy flag
    kCoreLegacy = 1,  // CVektEngine; sets the legacy flag
    kIrrlicht = 2,    // CIrrlichtEngine; leaves the flag as it is
};

// First argument of I3DEngine::CreateCamera.
enum ECameraType {
    kManual = 0,    // moved only by the program
    kFreeLook = 1,  // also steered by arrow keys and mouse inside DrawScene
    kOrbit = 2,     // orbiting camera (Irrlicht only)
};

// What ILight::GetType reports.
enum ELightType {
    kPointLight = 1,
};

// Text alignment for IFont::Draw: where x (horizontally) and y (vertically) lie on the text.
enum EHAlign { kLeft = 0, kCentre = 1, kRight = 2 };
enum EVAlign { kTop = 0, kMiddle = 1, kBottom = 2 };

// Key codes are Windows virtual-key codes (0..255); mouse buttons report under their own codes.
namespace key {
constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
constexpr int kMouseMiddle = 4;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
// Digits '0'..'9' are 48..57 and letters 'A'..'Z' are 65..90: Digit(1) == 49, Letter('W') == 87.
constexpr int Digit(int digit) { return '0' + digit; }
constexpr int Letter(char upperCase) { return upperCase; }
}  // namespace key

}  // namespace mora
