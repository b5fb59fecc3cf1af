#pragma once

#include <cstdint>

#include "KyExport.h"

// A clock reading: whole seconds and the microseconds within them.
struct KYCAD_API ky_timeval
{
    int32_t tv_sec = 0;
    int32_t tv_usec = 0;
};

// Elapsed-time measurement on the monotonic performance counter.
class KYCAD_API KyTime
{
public:
    // Stores the performance counter as seconds and microseconds in `tp` (nothing
    // when it is null); `tzp` has no effect. Always returns 0.
    static int gettimeofdayCocos2d(ky_timeval* tp, void* tzp);

    // Milliseconds, with fractions, from `start` to `end`; 0 when either is null.
    static double timersubCocos2d(const ky_timeval* start, const ky_timeval* end);
};
