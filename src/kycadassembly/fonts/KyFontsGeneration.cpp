/*
 * A process-wide counter, starting at 1, that advance raises atomically and current reads.
 */
#include "KyFontsGeneration.h"

#include <atomic>

namespace
{
std::atomic<uint32_t> g_generation{1};
} // namespace

namespace KyFontsGeneration
{
uint32_t current()
{
    return g_generation.load(std::memory_order_acquire);
}

void advance()
{
    g_generation.fetch_add(1, std::memory_order_acq_rel);
}
} // namespace KyFontsGeneration
