#pragma once
// For the other platform subsets only (the Direct3D layer draws into a window): the SDL window
// behind a window handle. The window is made with SDL_WINDOW_OPENGL and the GL attributes set
// through SDL_GL_SetAttribute at the time CreateWindowExA runs. Its SDL size can exceed the
// client size by one pixel when the client area is 0 wide or high (SDL has no empty windows);
// GetClientRect gives the size the program sees.

#include "Platform/Win32/Win32Types.h"

struct SDL_Window;

// Null for null, destroyed or unknown handles and for the desktop.
SDL_Window* SdlWindowFromHandle(HWND window);

// A Direct3D device draws into its window's SDL window until the device is released, which may be
// after the program has destroyed the window: resources released late still need the device's GL
// context, and the context needs its window. A retained SDL window outlives its handle, hidden,
// until the last retainer lets it go.
void RetainSdlWindow(SDL_Window* window);
void ReleaseSdlWindow(SDL_Window* window);
