#include "tools/meshview/FrameStatistics.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>

namespace meshview {

SFrameStatistics Summarise(double firstFrameSeconds, std::vector<double> frameSeconds) {
    SFrameStatistics statistics;
    statistics.frames = static_cast<int>(frameSeconds.size()) + 1;
    statistics.firstFrameMilliseconds = firstFrameSeconds * 1000.0;
    if (frameSeconds.empty()) return statistics;

    const double total = std::accumulate(frameSeconds.begin(), frameSeconds.end(), 0.0);
    const double count = static_cast<double>(frameSeconds.size());
    statistics.framesPerSecond = total > 0.0 ? count / total : 0.0;
    statistics.meanMilliseconds = total / count * 1000.0;
    // Nearest rank: the smallest time that at least 99 % of the frames do not exceed.
    std::sort(frameSeconds.begin(), frameSeconds.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * count));
    statistics.percentile99Milliseconds = frameSeconds[std::max<std::size_t>(rank, 1) - 1] * 1000.0;
    return statistics;
}

void Print(std::ostream& out, const SFrameStatistics& statistics) {
    out << std::fixed << std::setprecision(2);
    out << "frames drawn:        " << statistics.frames << "\n";
    out << "frames per second:   " << statistics.framesPerSecond << "\n";
    out << "mean frame time:     " << statistics.meanMilliseconds << " ms\n";
    out << "99th percentile:     " << statistics.percentile99Milliseconds << " ms\n";
    out << "time to first frame: " << statistics.firstFrameMilliseconds << " ms\n";
}

}  // namespace meshview
