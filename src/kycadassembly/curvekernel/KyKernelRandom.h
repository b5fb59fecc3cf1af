#pragma once

#include "platform/KyRandom.h"

// The kernel's pseudo-random draws. They come from the engine generator (never
// the C library's, whose range differs by platform) so that sampled points and
// ray directions repeat for the same sequence of calls.
namespace KyKernel
{
// Called at the start of adaptive tessellation, region classification and
// path tracing so that their results are reproducible.
inline void reseedRandom()
{
    kySrand(0);
}

// Next value of the generator scaled to 0..1 (both ends reachable).
inline double randomUnit()
{
    return kyRand() / 32767.0;
}
} // namespace KyKernel
