#pragma once
// High-resolution counter and millisecond clock of the Win32 subset, on SDL's counters.

#include "Platform/Win32/Win32Types.h"

// Counts per second of the high-resolution counter; FALSE (and 0) when there is none.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
// Milliseconds since an arbitrary start; wraps after 2^32 ms (49.7 days).
DWORD timeGetTime();
