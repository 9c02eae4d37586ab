#pragma once

#include <cstdint>

#include "Vekt-Common/Interface/IOSTimer.h"

namespace vekt {

class CMSTimer : public IOSTimer {
public:
    CMSTimer();

    void Start() override;
    void Stop() override;
    void Reset() override;
    float GetFrequency() override;
    float GetTime() override;
    float GetLapTime() override;

private:
    std::int64_t ReadCounter() const;
    std::uint32_t ReadMilliseconds() const;
    // Seconds from `since` to now (or to the stop, while stopped); moves `since` there when asked.
    float SecondsSince(std::int64_t& sinceCount, std::uint32_t& sinceMs, bool startNewLap);

    bool running_ = false;
    bool hasPerformanceCounter_ = false;
    std::int64_t frequency_ = 0;
    std::int64_t startCount_ = 0;
    std::int64_t lapCount_ = 0;
    std::int64_t stopCount_ = 0;
    std::uint32_t startMs_ = 0;
    std::uint32_t lapMs_ = 0;
    std::uint32_t stopMs_ = 0;
};

}  // namespace vekt
