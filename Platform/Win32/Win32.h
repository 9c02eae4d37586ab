#pragma once
// Everything of the Win32 subset: windows, messages, input, time and message boxes.

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Path.h"
#include "Platform/Win32/Win32Input.h"
#include "Platform/Win32/Win32Messages.h"
#include "Platform/Win32/Win32Time.h"
#include "Platform/Win32/Win32Types.h"
#include "Platform/Win32/Win32Window.h"
