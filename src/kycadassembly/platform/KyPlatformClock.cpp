/*
 * Reads the wall and monotonic clocks unless a test has fixed them. Each reading first checks the
 * shared FixedClock under its mutex, and the Fix and Release calls switch each override on and off
 * independently.
 */
#include "platform/KyPlatformClock.h"

#include <ctime>
#include <mutex>

namespace KyPlatform
{
namespace
{
struct FixedClock
{
    std::mutex mutex;
    bool timeFixed = false;
    LocalTime time;
    bool counterFixed = false;
    int64_t counter = 0;
};

FixedClock& fixedClock()
{
    static FixedClock clock;
    return clock;
}
} // namespace

LocalTime CurrentLocalTime()
{
    {
        FixedClock& fixed = fixedClock();
        std::lock_guard<std::mutex> lock(fixed.mutex);
        if (fixed.timeFixed)
            return fixed.time;
    }
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalTime result;
    // If localtime_r fails, the result is an all-zero LocalTime.
    if (!::localtime_r(&now, &parts))
        return result;
    // tm counts years from 1900 and months from 0, so tm_year 124 becomes 2024 and tm_mon 0
    // becomes 1.
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    return result;
}

int64_t PerformanceCounter()
{
    {
        FixedClock& fixed = fixedClock();
        std::lock_guard<std::mutex> lock(fixed.mutex);
        if (fixed.counterFixed)
            return fixed.counter;
    }
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are scaled to nanoseconds, so tv_sec 2 with tv_nsec 500 gives 2000000500 ticks.
    return int64_t(ts.tv_sec) * PerformanceFrequency + int64_t(ts.tv_nsec);
}

void FixLocalTime(const LocalTime& time)
{
    FixedClock& fixed = fixedClock();
    std::lock_guard<std::mutex> lock(fixed.mutex);
    fixed.time = time;
    fixed.timeFixed = true;
}

void ReleaseLocalTime()
{
    FixedClock& fixed = fixedClock();
    std::lock_guard<std::mutex> lock(fixed.mutex);
    fixed.timeFixed = false;
}

void FixPerformanceCounter(int64_t ticks)
{
    FixedClock& fixed = fixedClock();
    std::lock_guard<std::mutex> lock(fixed.mutex);
    fixed.counter = ticks;
    fixed.counterFixed = true;
}

void ReleasePerformanceCounter()
{
    FixedClock& fixed = fixedClock();
    std::lock_guard<std::mutex> lock(fixed.mutex);
    fixed.counterFixed = false;
}
} // namespace KyPlatform
