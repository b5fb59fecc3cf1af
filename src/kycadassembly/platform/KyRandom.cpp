/*
 * Holds the generator's one state in an atomic, starting at 1 until kySrand replaces it.
 */
#include "platform/KyRandom.h"

#include <atomic>

namespace
{
std::atomic<uint32_t> g_randState{1};
}

void kySrand(uint32_t seed)
{
    g_randState.store(seed, std::memory_order_relaxed);
}

int kyRand()
{
    uint32_t x = g_randState.load(std::memory_order_relaxed);
    uint32_t next;
    // The compare-exchange retries after a race, so concurrent callers each take a distinct step.
    do {
        next = x * 214013u + 2531011u;
    } while (!g_randState.compare_exchange_weak(x, next, std::memory_order_relaxed));
    return int((next >> 16) & 0x7FFF);
}
