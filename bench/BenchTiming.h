#pragma once
// Timing for the benchmark programs: each measure is the median of several
// runs after one untimed run that warms the caches.

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds.
inline double medianOf(int runs, const std::function<void()>& work)
{
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(millisecondsOf(work));
    return median(times);
}

// Benchmarks run offscreen unless told otherwise; call before the
// application object exists.
inline void offscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Says which fonts the figures that follow were measured with.
inline void reportFontSet()
{
    const QByteArray config = qgetenv("FONTCONFIG_FILE");
    std::printf("font set: %s\n", config.isEmpty() ? "(the machine's fonts)" : config.constData());
}

} // namespace bench
