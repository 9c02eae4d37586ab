#pragma once
// Frame-time statistics meshview prints, so engines can be compared side by side.

#include <ostream>
#include <vector>

namespace meshview {

struct SFrameStatistics {
    int frames = 0;
    double framesPerSecond = 0.0;  // over the frames after the first
    double meanMilliseconds = 0.0;
    double percentile99Milliseconds = 0.0;
    double firstFrameMilliseconds = 0.0;  // from the program's start to the first finished frame
};

// `frameSeconds` holds the time of every frame after the first, measured from the frame before.
SFrameStatistics Summarise(double firstFrameSeconds, std::vector<double> frameSeconds);

void Print(std::ostream& out, const SFrameStatistics& statistics);

}  // namespace meshview
