/*
 * Fills a timeval from the performance counter, so it measures time since the counter's origin
 * rather than wall-clock time, and gives the difference between two timevals in milliseconds.
 */
#include "KyTime.h"

#include "platform/KyPlatformClock.h"

int KyTime::gettimeofdayCocos2d(ky_timeval* tp, void*)
{
    if (!tp)
        return 0;
    const int64_t counter = KyPlatform::PerformanceCounter();
    const int64_t frequency = KyPlatform::PerformanceFrequency;
    const int64_t seconds = counter / frequency;
    tp->tv_sec = int32_t(seconds);
    // Example: counter 2,500,000 at frequency 1,000,000 gives tv_sec 2 and tv_usec 500,000.
    tp->tv_usec = int32_t(double(counter) * 1e6 / double(frequency) - double(seconds) * 1e6);
    return 0;
}

double KyTime::timersubCocos2d(const ky_timeval* start, const ky_timeval* end)
{
    if (!start || !end)
        return 0.0;
    // Example: end 3 s 250,000 µs minus start 1 s 0 µs gives 2250 ms; null arguments give 0.
    return (end->tv_usec / 1000.0 + end->tv_sec * 1000.0) - (start->tv_usec / 1000.0 + start->tv_sec * 1000.0);
}
