#include "Platform/Win32/Testing.h"
#include "Platform/Win32/Win32Time.h"
#include "Platform/Win32/WindowInternal.h"

namespace {

win32_testing::ManualClock* gClock = nullptr;

}  // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency == nullptr) return FALSE;
    frequency->QuadPart = 0;
    if (win32_internal::ShouldFail("QueryPerformanceFrequency")) return FALSE;
    frequency->QuadPart = gClock != nullptr ? gClock->Frequency() : static_cast<LONGLONG>(SDL_GetPerformanceFrequency());
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (count == nullptr) return FALSE;
    count->QuadPart = gClock != nullptr ? gClock->Counter() : static_cast<LONGLONG>(SDL_GetPerformanceCounter());
    return TRUE;
}

DWORD timeGetTime() { return gClock != nullptr ? gClock->Milliseconds() : static_cast<DWORD>(SDL_GetTicks64()); }

namespace win32_testing {

ManualClock::ManualClock(LONGLONG frequency) : frequency_(frequency), previous_(gClock) { gClock = this; }

ManualClock::~ManualClock() { gClock = previous_; }

void ManualClock::Advance(double seconds) {
    counter_ += static_cast<LONGLONG>(seconds * static_cast<double>(frequency_));
    milliseconds_ += static_cast<DWORD>(static_cast<LONGLONG>(seconds * 1000.0));
}

}  // namespace win32_testing
