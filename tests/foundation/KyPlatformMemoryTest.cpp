#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/KyPlatformMemory.h"

// Blocks freed at the top of the C heap stay there, up to the kept amount,
// for the next allocations; the rest still goes back to the system. The
// freed amount is above any trim threshold the heap may have set itself.
TEST(KyPlatformMemory, HeapKeepsItsTopForReuse)
{
    constexpr size_t kKept = size_t(16) << 20;
    if (!KyPlatform::KeepHeapTop(kKept))
        GTEST_SKIP() << "the C library keeps no heap top on request";
    constexpr size_t kBlock = size_t(32) << 10;
    constexpr size_t kBlocks = (size_t(96) << 20) / kBlock;
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
    for (size_t i = 0; i < kBlocks; ++i) {
        void* block = std::malloc(kBlock);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, kBlock);
        blocks.push_back(block);
    }
    const auto top = reinterpret_cast<uintptr_t>(sbrk(0));
    // The lowest block the heap grew for: from there up all is freed.
    uintptr_t grown = top;
    for (void* block : blocks)
        if (reinterpret_cast<uintptr_t>(block) >= start)
            grown = std::min(grown, reinterpret_cast<uintptr_t>(block));
    for (auto at = blocks.rbegin(); at != blocks.rend(); ++at)
        std::free(*at);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    EXPECT_LT(after, top) << "what is past the kept amount goes back";
    EXPECT_GE(after, grown + kKept - (size_t(1) << 20)) << "the kept amount stays";
}
