#pragma once

#include <cstdint>

// The clocks of the engine, in place of the Windows local time and performance
// counter. Tests fix either reading so that names and identifiers built from
// the time come out the same on every run.
namespace KyPlatform
{
struct LocalTime
{
    int32_t year = 0;   // e.g. 2024
    int32_t month = 0;  // 1..12
    int32_t day = 0;    // 1..31
    int32_t hour = 0;   // 0..23
    int32_t minute = 0; // 0..59
    int32_t second = 0; // 0..60
};

// The local calendar time (localtime_r), or the fixed time while one is set.
LocalTime CurrentLocalTime();

// Ticks of the monotonic clock (CLOCK_MONOTONIC) in nanoseconds, or the fixed
// value while one is set. PerformanceFrequency ticks make one second.
int64_t PerformanceCounter();
constexpr int64_t PerformanceFrequency = 1000000000;

// Test seams: fix a reading until it is released.
void FixLocalTime(const LocalTime& time);
void ReleaseLocalTime();
void FixPerformanceCounter(int64_t ticks);
void ReleasePerformanceCounter();
} // namespace KyPlatform
