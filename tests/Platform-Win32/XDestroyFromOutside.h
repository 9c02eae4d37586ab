#pragma once
// Destroys a window's X window from a connection of its own, as a window manager's forced close,
// `xdotool windowclose` or a dying session does: the program learns of it only from the server.

#include "Platform/Win32/Win32Types.h"

// False when the window has no X window (another SDL driver) or the display cannot be opened.
bool DestroyFromOutside(HWND window);
