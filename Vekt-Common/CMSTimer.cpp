#include "Vekt-Common/CMSTimer.h"

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/MSDefines.h"

namespace vekt {

CMSTimer::CMSTimer() {
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
        hasPerformanceCounter_ = true;
        frequency_ = frequency.QuadPart;
    }
    Reset();
    running_ = true;
}

std::int64_t CMSTimer::ReadCounter() const {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

std::uint32_t CMSTimer::ReadMilliseconds() const { return timeGetTime(); }

void CMSTimer::Start() {
    VEKT_GUARD("vekt::CMSTimer::Start", [&] {
        if (running_) return;
        running_ = true;
        if (hasPerformanceCounter_) {
            const std::int64_t stopped = ReadCounter() - stopCount_;
            startCount_ += stopped;
            lapCount_ += stopped;
        } else {
            const std::uint32_t stopped = ReadMilliseconds() - stopMs_;
            startMs_ += stopped;
            lapMs_ += stopped;
        }
    });
}

void CMSTimer::Stop() {
    VEKT_GUARD("vekt::CMSTimer::Stop", [&] {
        // Stopping again must not move the stop reading, or Start would count the time between.
        if (!running_) return;
        running_ = false;
        if (hasPerformanceCounter_) {
            stopCount_ = ReadCounter();
        } else {
            stopMs_ = ReadMilliseconds();
        }
    });
}

void CMSTimer::Reset() {
    VEKT_GUARD("vekt::CMSTimer::Reset", [&] {
        if (hasPerformanceCounter_) {
            startCount_ = lapCount_ = stopCount_ = ReadCounter();
        } else {
            startMs_ = lapMs_ = stopMs_ = ReadMilliseconds();
        }
    });
}

float CMSTimer::GetFrequency() {
    return VEKT_GUARD("vekt::CMSTimer::GetFrequency",
                      [&] { return hasPerformanceCounter_ ? static_cast<float>(frequency_) : 1000.0f; });
}

float CMSTimer::SecondsSince(std::int64_t& sinceCount, std::uint32_t& sinceMs, bool startNewLap) {
    if (hasPerformanceCounter_) {
        const std::int64_t now = running_ ? ReadCounter() : stopCount_;
        const double seconds = static_cast<double>(now - sinceCount) / static_cast<double>(frequency_);
        if (startNewLap) sinceCount = now;
        return static_cast<float>(seconds);
    }
    const std::uint32_t now = running_ ? ReadMilliseconds() : stopMs_;
    // Unsigned difference: the 49.7-day wrap of the millisecond clock does no harm.
    const std::uint32_t elapsed = now - sinceMs;
    if (startNewLap) sinceMs = now;
    return static_cast<float>(elapsed) / 1000.0f;
}

float CMSTimer::GetTime() {
    return VEKT_GUARD("vekt::CMSTimer::GetTime", [&] {
        std::int64_t startCount = startCount_;
        std::uint32_t startMs = startMs_;
        return SecondsSince(startCount, startMs, false);
    });
}

float CMSTimer::GetLapTime() {
    return VEKT_GUARD("vekt::CMSTimer::GetLapTime", [&] { return SecondsSince(lapCount_, lapMs_, true); });
}

IOSTimer* CreateOSTimer() {
    return VEKT_GUARD("vekt::CreateOSTimer", [&]() -> IOSTimer* { return new CMSTimer(); });
}

}  // namespace vekt
