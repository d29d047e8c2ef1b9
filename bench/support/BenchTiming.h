#pragma once

#include <QElapsedTimer>
#include <QString>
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

// Runs on Qt's offscreen platform unless another one is chosen; call before
// the application object is made.
inline void preferOffscreenPlatform()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The number of runs given as the first argument, or `fallback`.
inline int iterationsArgument(int argc, char **argv, int fallback)
{
    return argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : fallback;
}

} // namespace tavrin::bench
