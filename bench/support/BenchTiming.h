#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace tavrin::bench {

// The median time of `iterations` runs in microseconds, after one warm-up
// run (fonts and caches).
inline double medianMicroseconds(int iterations, const std::function<void()> &run)
{
    run();
    std::vector<qint64> times;
    times.reserve(std::size_t(iterations));
    QElapsedTimer timer;
    for (int i = 0; i < iterations; ++i) {
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + iterations / 2, times.end());
    return times[std::size_t(iterations / 2)] / 1000.0;
}

} // namespace tavrin::bench
