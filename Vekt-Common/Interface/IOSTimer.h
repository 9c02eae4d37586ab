#pragma once
// The engine's clock: seconds from the high-resolution counter (millisecond clock without one),
// with pauses left out.

namespace vekt {

class IOSTimer {
public:
    virtual ~IOSTimer() = default;

    // Resumes a stopped timer; the time it stood still is not counted.
    virtual void Start() = 0;
    // Pauses the timer: GetTime and GetLapTime stand still until Start.
    virtual void Stop() = 0;
    // Time and lap time start again from now.
    virtual void Reset() = 0;
    // Counts per second of the counter used (1000 for the millisecond clock).
    virtual float GetFrequency() = 0;
    // Seconds since the last Reset.
    virtual float GetTime() = 0;
    // Seconds since the previous GetLapTime (or the Reset); starts a new lap.
    virtual float GetLapTime() = 0;
};

// A running timer, reset to now. The caller deletes it.
IOSTimer* CreateOSTimer();

}  // namespace vekt
