/*
 * Unit tests for the vertex memory pools: colour words, record layouts, per-format pool constants,
 * and the KyGLVBOMemPool allocator in detail. A pool hands out stuPoolRange records over one byte
 * buffer that grows in steps up to maxBytes. Freed ranges become free records, reused
 * smallest-first and split from the front, and a memo of the smallest failed request skips
 * searches that cannot succeed until the next release. Compaction slides used ranges down together
 * with their bytes. Pools also keep index lists by draw type and clip key, capped at 65500
 * entries, and KyGLVBOMemPools groups pools into rows whose order follows which pool served last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "KyDisplayParam.h"
#include "KyGLVBOMemPools.h"
#include "KyVBOFormats.h"

using namespace KyVBO;

namespace
{
using LinePool = KyGLVBOMemPool<_kyV3F_LINE>;
using LinePools = KyGLVBOMemPools<_kyV3F_LINE>;

// A red line pool of row 0 with no layer colour.
LinePool* newLinePool(uint32_t colour = 0x3FF0000u)
{
    // A line pool with width factor 1 and no layer colour. The default colour word is kind 3, true
    // colour FF0000, alpha bits 0.
    return new LinePool(7, colour, nullptr, 1.0f);
}

// Fills the range's bytes with `byte`.
void fill(KyGLVBOMemPoolBase& pool, const stuPoolRange* range, uint8_t byte)
{
    // Writes byte over every byte of the range, so a later read shows whether the range's bytes
    // moved with it.
    std::memset(pool.vertices + range->offset, byte, range->size);
}
} // namespace

TEST(KyVBOColorWord, KindsTrueColoursAndTheShaderColour)
{
    struct Case
    {
        uint8_t kind;
        uint32_t trueColor;
        uint32_t word;
    };
    // Kinds 0 to 2 keep only the kind, in bits 24-25. Kind 3 adds the true colour's RGB in the low
    // 24 bits and its alpha scaled to six bits at bit 26. For example, 0x80 gives 128 * 63 / 255 =
    // 31, 0xFF gives 63 and 0 gives 0.
    const Case cases[] = {
        {0, 0xFF123456u, 0u},
        {1, 0xFF123456u, 0x1000000u},
        {2, 0xFF123456u, 0x2000000u},
        {3, 0x80123456u, (31u << 26) | 0x3123456u},
        {3, 0xFF123456u, (63u << 26) | 0x3123456u},
        {3, 0x00123456u, 0x3123456u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeColorWord(c.kind, c.trueColor), c.word) << int(c.kind) << " " << std::hex << c.trueColor;

    float rgba[4];
    // 0xC7FF0000 holds 0xC7 >> 2 = 49 in its alpha bits, giving alpha 49/63, and FF in the red
    // byte.
    colorWordToRgba(0xC7FF0000u, rgba);
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(rgba[2], 0.0f);
    EXPECT_FLOAT_EQ(rgba[3], 49.0f / 63.0f);
    // Alpha bits 0 draw opaque; blue sits in the low byte, unlike KyPixel.
    colorWordToRgba(0x30000FFu, rgba);
    EXPECT_FLOAT_EQ(rgba[2], 1.0f);
    EXPECT_FLOAT_EQ(rgba[3], 1.0f);

    // From the display parameters: the true colour of the property in effect.
    Ky::stuDisplayParam param;
    // With kind 3 the embedded line property's colour is used. Once pLineGraphProperty points at
    // another property, that property's colour is used instead.
    param.ucColorKind = 3;
    param.lineGraphProperty.uiColor = 0x80FF0000u;
    EXPECT_EQ(colorWordOf(param), (31u << 26) | 0x3FF0000u);
    Ky::stuLineGraphProperty other;
    other.uiColor = 0xFF00FF00u;
    param.pLineGraphProperty = &other;
    EXPECT_EQ(colorWordOf(param), (63u << 26) | 0x300FF00u);
}

TEST(KyVBORecords, LayoutsByteForByte)
{
    // Three position floats take 12 bytes, so T2F's u and XLINE's dx both start at 12; XLINE's
    // index follows its three d floats at 24.
    EXPECT_EQ(sizeof(_kyV2F_POINT), 8u);
    EXPECT_EQ(offsetof(_kyV3F_T2F, u), 12u);
    EXPECT_EQ(offsetof(_kyV3F_T2F, v), 16u);
    EXPECT_EQ(offsetof(_kyV3F_XLINE, dx), 12u);
    EXPECT_EQ(offsetof(_kyV3F_XLINE, dz), 20u);
    EXPECT_EQ(offsetof(_kyV3F_XLINE, index), 24u);
}

TEST(KyGLVBOMemPool, ConstantsOfEveryFormat)
{
    struct Case
    {
        KyGLVBOMemPoolBase* pool;
        uint32_t stride, maxBytes, growStep, threshold;
        uint8_t code;
        // What one record counts for the resident cap: its bytes in the GL
        // buffer.
        uint32_t glBytes;
    };
    // The constants follow from the stride. maxBytes is 20480 records and growStep 40 records;
    // compactThreshold is a third of maxBytes, for example 245760 / 3 = 81920. The failed-request
    // memo starts at maxBytes. The two-float line counts 12 GL bytes per record even though its
    // stride is 8.
    const Case cases[] = {
        {new KyGLVBOMemPool<_kyV2F_LINE>(1, 0, nullptr, 1.0f), 8, 163840, 320, 54613, 1, 12},
        {new KyGLVBOMemPool<_kyV3F_LINE>(1, 0, nullptr, 1.0f), 12, 245760, 480, 81920, 2, 12},
        {new KyGLVBOMemPool<_kyV3F_LINE_FILL>(1, 0, nullptr, 1.0f), 12, 245760, 480, 81920, 5, 12},
        {new KyGLVBOMemPool<_kyV3F_TRIANGLE>(1, 0, nullptr, 1.0f), 12, 245760, 480, 81920, 4, 12},
        {new KyGLVBOMemPool<_kyV3F_POINT>(1, 0, nullptr, 1.0f), 12, 245760, 480, 81920, 6, 12},
        {new KyGLVBOMemPool<_kyV3F_T2F>(1, 0, nullptr, 1.0f), 20, 409600, 800, 136533, 7, 20},
        {new KyGLVBOMemPool<_kyV3F_XLINE>(1, 0, nullptr, 1.0f), 28, 573440, 1120, 191146, 8, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(c.pool->stride, c.stride);
        EXPECT_EQ(c.pool->maxBytes, c.maxBytes);
        EXPECT_EQ(c.pool->growStep, c.growStep);
        EXPECT_EQ(c.pool->compactThreshold, c.threshold);
        EXPECT_EQ(c.pool->smallestFailedBytes, c.maxBytes);
        EXPECT_EQ(c.pool->formatCode, c.code);
        EXPECT_EQ(c.pool->vbo, 0u);
        stuPoolRange* range = nullptr;
        ASSERT_NE(c.pool->allocVertices(3, &range), nullptr);
        // getUseMemory returns the pool's bytes and adds them to the running counter: for three
        // 12-byte records, 5 + 36 = 41.
        uint32_t used = 5;
        EXPECT_EQ(c.pool->getUseMemory(used), 3 * c.glBytes);
        EXPECT_EQ(used, 5 + 3 * c.glBytes);
        delete c.pool;
    }
}

TEST(KyGLVBOMemPool, AllocationBoundsAndGrowth)
{
    LinePool pool(7, 0, nullptr, 1.0f);
    stuPoolRange* range = nullptr;
    // Zero records, and one record beyond 20480, are refused before anything is allocated, leaving
    // range and the buffer null.
    EXPECT_EQ(pool.allocVertices(0, &range), nullptr);
    EXPECT_EQ(pool.allocVertices(20481, &range), nullptr);
    EXPECT_EQ(range, nullptr);
    EXPECT_EQ(pool.vertices, nullptr);

    // The first allocation reserves one growStep, 480 bytes or 40 records, and marks the pool
    // dirty.
    ASSERT_NE(pool.allocVertices(2, &range), nullptr);
    EXPECT_EQ(pool.capacityBytes, 480u);
    EXPECT_EQ(range->offset, 0u);
    EXPECT_EQ(range->size, 24u);
    EXPECT_EQ(pool.dirty, 1);
    // 38 more records fill the 40 exactly without growth. The next record doubles capacity to 960
    // and starts at offset 480, leaving 41 records = 492 bytes used.
    for (int i = 0; i < 38; ++i)
        ASSERT_NE(pool.allocVertices(1, &range), nullptr);
    EXPECT_EQ(pool.capacityBytes, 480u);
    ASSERT_NE(pool.allocVertices(1, &range), nullptr);
    EXPECT_EQ(pool.capacityBytes, 960u);
    EXPECT_EQ(range->offset, 480u);
    EXPECT_EQ(pool.usedBytes, 492u);

    LinePool full(7, 0, nullptr, 1.0f);
    // One request for the full 20480 records fits exactly; after it, nothing more does.
    ASSERT_NE(full.allocVertices(20480, &range), nullptr);
    EXPECT_EQ(full.usedBytes, full.maxBytes);
    EXPECT_EQ(full.capacityBytes, full.maxBytes);
    EXPECT_EQ(full.allocVertices(1, &range), nullptr);
}

TEST(KyGLVBOMemPool, FreeRangesAreReusedOrSplit)
{
    std::unique_ptr<LinePool> pool(newLinePool());
    stuPoolRange* a = nullptr;
    // 2 + 20478 single records fill all 20480, so every later request must come from free ranges.
    std::vector<stuPoolRange*> singles(20478);
    // Fill the pool so that new requests must search the free ranges.
    ASSERT_NE(pool->allocVertices(2, &a), nullptr);
    for (auto& single : singles)
        ASSERT_NE(pool->allocVertices(1, &single), nullptr);
    ASSERT_EQ(pool->usedBytes, pool->maxBytes);
    // Freeing keeps the record as a free one, with pool null, and counts its 24 bytes in
    // freeBytes.
    pool->freeVertices(a);
    EXPECT_EQ(a->pool, nullptr);
    EXPECT_EQ(pool->freeBytes, 24u);

    stuPoolRange* again = nullptr;
    // An exact fit hands back the very record that was freed.
    ASSERT_EQ(pool->allocVertices(2, &again), pool->vertices);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->pool, pool.get());
    EXPECT_EQ(pool->freeBytes, 0u);

    pool->freeVertices(again);
    stuPoolRange* half = nullptr;
    // A smaller request splits the free range: a new record takes the front 12 bytes, and the old
    // record, still free, moves to the remaining 12.
    ASSERT_EQ(pool->allocVertices(1, &half), pool->vertices);
    EXPECT_NE(half, a);
    EXPECT_EQ(half->offset, 0u);
    EXPECT_EQ(half->size, 12u);
    EXPECT_EQ(a->pool, nullptr);
    EXPECT_EQ(a->offset, 12u);
    EXPECT_EQ(a->size, 12u);
    EXPECT_EQ(pool->freeBytes, 12u);

    // A request not smaller than one that failed since the last release is
    // not searched again: three separate 12-byte holes.
    pool->freeVertices(singles[100]);
    pool->freeVertices(singles[200]);
    stuPoolRange* none = nullptr;
    // The holes are 12 bytes each, so a 24-byte request fails and is remembered as the smallest
    // failure. A 36-byte request is then not searched at all, so failedSearches stays 1.
    EXPECT_EQ(pool->allocVertices(2, &none), nullptr);
    EXPECT_EQ(pool->failedSearches, 1u);
    EXPECT_EQ(pool->smallestFailedBytes, 24u);
    EXPECT_EQ(pool->allocVertices(3, &none), nullptr);
    EXPECT_EQ(pool->failedSearches, 1u);
    // A successful search clears failedSearches.
    EXPECT_NE(pool->allocVertices(1, &none), nullptr);
    EXPECT_EQ(pool->failedSearches, 0u);
    // A release makes the larger request searchable again (and it fails again).
    pool->freeVertices(singles[300]);
    EXPECT_EQ(pool->allocVertices(3, &none), nullptr);
    EXPECT_EQ(pool->failedSearches, 1u);
}

// Whatever order the ranges were freed in, a request takes the smallest free
// range that holds it: whole when it fits exactly, else its front part.
TEST(KyGLVBOMemPool, TheSmallestFreeRangeThatHoldsARequestServesIt)
{
    std::unique_ptr<LinePool> pool(newLinePool());
    // Record counts of the four ranges to be freed: 70, 2, 3 and 100.
    const uint32_t counts[] = {70, 2, 3, 100};
    stuPoolRange* freed[4] = {};
    uint32_t offsets[4] = {};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(pool->allocVertices(counts[i], &freed[i]), nullptr);
        offsets[i] = freed[i]->offset;
    }
    stuPoolRange* single = nullptr;
    // Fills the rest with single records, so the freed ranges are the only room left.
    while (pool->usedBytes < pool->maxBytes)
        ASSERT_NE(pool->allocVertices(1, &single), nullptr);
    for (stuPoolRange* range : freed)
        pool->freeVertices(range);

    struct Case
    {
        uint32_t count;
        int from;
        uint32_t skip;
        bool whole;
    };
    // From freed[from], `skip` records into its original place.
    const Case cases[] = {{2, 1, 0, true},   {65, 0, 0, false}, {5, 0, 65, true},
                          {1, 2, 0, false},  {100, 3, 0, true}, {2, 2, 1, true}};
    // Worked through, with ranges in records: 2 fits freed[1] exactly. 65 takes the front of the
    // 70-record range, the smallest that holds it, leaving 5 records at 65, which the request for
    // 5 then takes whole. 1 splits the 3-record range, 100 takes freed[3] whole, and 2 takes what
    // is left of the 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        stuPoolRange* range = nullptr;
        // Each request must land at its range's original offset plus skip records of 12 bytes.
        ASSERT_EQ(pool->allocVertices(c.count, &range), pool->vertices + offsets[c.from] + c.skip * 12);
        EXPECT_EQ(range->size, c.count * 12);
        EXPECT_EQ(range == freed[c.from], c.whole);
    }
    EXPECT_EQ(pool->freeBytes, 0u);
    stuPoolRange* none = nullptr;
    EXPECT_EQ(pool->allocVertices(1, &none), nullptr);
}

TEST(KyGLVBOMemPool, CompactionMovesUsedRangesDownWithTheirBytes)
{
    // [A 24][free 12][B 24][free 12]
    std::unique_ptr<LinePool> pool(newLinePool());
    stuPoolRange *a, *gap1, *b, *gap2;
    ASSERT_NE(pool->allocVertices(2, &a), nullptr);
    ASSERT_NE(pool->allocVertices(1, &gap1), nullptr);
    ASSERT_NE(pool->allocVertices(2, &b), nullptr);
    ASSERT_NE(pool->allocVertices(1, &gap2), nullptr);
    fill(*pool, a, 0xAA);
    fill(*pool, b, 0xBB);
    pool->freeVertices(gap1);
    pool->freeVertices(gap2);
    pool->dirty = 0;

    // Compaction slides A to 0 and B to 24 along with their bytes, drops both free records, cuts
    // usedBytes from 72 to 48 and marks the pool dirty. A second call finds nothing to do and
    // returns false.
    EXPECT_TRUE(pool->compactMemory(true));
    EXPECT_EQ(a->offset, 0u);
    EXPECT_EQ(b->offset, 24u);
    EXPECT_EQ(pool->usedBytes, 48u);
    EXPECT_EQ(pool->freeBytes, 0u);
    EXPECT_EQ(pool->rangeCount(), 2u);
    EXPECT_EQ(pool->dirty, 1);
    for (uint32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(pool->vertices[a->offset + i], 0xAA);
        EXPECT_EQ(pool->vertices[b->offset + i], 0xBB);
    }
    EXPECT_FALSE(pool->compactMemory(true));
}

TEST(KyGLVBOMemPool, FullPoolCompactsEagerlyOnlyAfterFiftyFailedSearches)
{
    // A full pool whose 60000 free bytes lie in 12-byte holes between
    // 12-byte used ranges; a 24-byte request cannot be served by a hole.
    auto fragmented = [](uint32_t failed) {
        // 20480 single records fill the pool. Then every other one of the first 10000 is freed,
        // leaving 5000 holes of 12 bytes, 60000 bytes in all.
        std::unique_ptr<LinePool> pool(newLinePool());
        std::vector<stuPoolRange*> ranges(20480);
        for (auto& range : ranges)
            EXPECT_NE(pool->allocVertices(1, &range), nullptr);
        for (size_t i = 0; i < 5000; ++i)
            pool->freeVertices(ranges[2 * i]);
        EXPECT_EQ(pool->freeBytes, 60000u);
        pool->failedSearches = failed;
        return pool;
    };
    {
        // With the failure count preset to 50, the request fails and nothing is moved.
        auto pool = fragmented(50);
        stuPoolRange* range = nullptr;
        EXPECT_EQ(pool->allocVertices(2, &range), nullptr);
        EXPECT_EQ(pool->usedBytes, pool->maxBytes);
        EXPECT_EQ(pool->rangeCount(), 20480u);
    }
    {
        // With it preset to 51, the pool compacts before serving. That leaves 20480 - 5000 records
        // plus the new one, 15481, and the request lands at the tail the holes left behind.
        auto pool = fragmented(51);
        stuPoolRange* range = nullptr;
        ASSERT_NE(pool->allocVertices(2, &range), nullptr);
        EXPECT_EQ(pool->rangeCount(), 15481u);
        EXPECT_EQ(range->offset, pool->maxBytes - 60000u);
        EXPECT_EQ(pool->usedBytes, pool->maxBytes - 60000u + 24u);
        EXPECT_EQ(pool->failedSearches, 0u);
    }
}

// Random allocations, releases and compactions against a model of the live
// ranges: after every step the range records tile [0, usedBytes) without gaps
// or overlaps, the free records add up to freeBytes, every live range keeps
// its own bytes wherever compaction moved it, and a compacted pool (no free
// record left) serves exactly the requests that its tail or its growth can.
// In both line record widths; the two-float pool's ranges keep their tag as
// their z too, through reuse, splits and compaction.
TEST(KyGLVBOMemPool, RandomAllocationReleaseAndCompactionKeepEveryRangeIntact)
{
    struct Live
    {
        stuPoolRange* range;
        uint8_t tag;
    };
    // A fixed seed and a linear congruential step give the same sequence for both pools;
    // next(bound) takes 15 bits and reduces them modulo bound.
    uint32_t state = 42;
    auto next = [&state](uint32_t bound) {
        state = state * 214013u + 2531011u;
        return ((state >> 16) & 0x7FFFu) % bound;
    };
    // Sorting the records by offset and walking them checks that used and free records tile [0,
    // usedBytes) with no gap or overlap. The live model then checks that each range still holds
    // its tag bytes.
    auto audit = [](const KyGLVBOMemPoolBase& pool, const std::vector<Live>& live) {
        std::vector<const stuPoolRange*> all;
        uint32_t freeBytes = 0;
        size_t usedRecords = 0;
        for (const stuPoolRange* r : pool.rangeRecords()) {
            all.push_back(r);
            if (r->pool) {
                ++usedRecords;
                EXPECT_EQ(r->pool, &pool);
            } else {
                freeBytes += r->size;
            }
            EXPECT_GT(r->size, 0u);
            EXPECT_EQ(r->offset % pool.stride, 0u);
            EXPECT_EQ(r->size % pool.stride, 0u);
        }
        std::sort(all.begin(), all.end(),
                  [](const stuPoolRange* a, const stuPoolRange* b) { return a->offset < b->offset; });
        uint32_t end = 0;
        for (const stuPoolRange* r : all) {
            EXPECT_EQ(r->offset, end);
            end = r->offset + r->size;
        }
        EXPECT_EQ(end, pool.usedBytes);
        EXPECT_LE(pool.usedBytes, pool.capacityBytes);
        EXPECT_LE(pool.capacityBytes, pool.maxBytes);
        EXPECT_EQ(freeBytes, pool.freeBytes);
        EXPECT_EQ(usedRecords, live.size());
        for (const Live& l : live) {
            ASSERT_EQ(l.range->pool, &pool);
            for (uint32_t i = 0; i < l.range->size; ++i)
                ASSERT_EQ(pool.vertices[l.range->offset + i], l.tag) << "range at " << l.range->offset;
            // fill overwrote the vertex bytes, so this z is kept apart from them and must still
            // equal the tag given at allocation.
            if (pool.keepsRangeZ()) {
                ASSERT_EQ(recordZ(l.range, l.range->size / pool.stride - 1), float(l.tag))
                    << "range at " << l.range->offset;
            }
        }
    };

    for (auto* made :
         {static_cast<KyGLVBOMemPoolBase*>(newLinePool()),
          static_cast<KyGLVBOMemPoolBase*>(new KyGLVBOMemPool<_kyV2F_LINE>(7, 0x3FF0000u, nullptr, 1.0f))}) {
        SCOPED_TRACE(made->stride);
        std::unique_ptr<KyGLVBOMemPoolBase> pool(made);
        // Reset for each pool, so both record widths see the same sequence of actions.
        state = 42;
        std::vector<Live> live;
        uint32_t liveBytes = 0;
        uint8_t nextTag = 1;
        for (int step = 0; step < 6000; ++step) {
            // 55 % allocations and 40 % releases. The remaining 5 % are compactions:
            // compactMemory(true) for 95 to 97 and false for 98 and 99.
            const uint32_t action = next(100);
            if (action < 55) {
                // Mostly small requests, now and then a large one.
                const uint32_t count = next(10) == 0 ? 1 + next(3000) : 1 + next(40);
                const uint32_t bytes = count * pool->stride;
                // freeBytes of 0 means no free record is left, the only state in which the outcome
                // can be predicted without a search.
                const bool compacted = pool->freeBytes == 0;
                const uint32_t capacity = pool->capacityBytes;
                const uint32_t used = pool->usedBytes;
                stuPoolRange* range = nullptr;
                // The tag also becomes the z of the new records.
                void* first = pool->allocVertices(count, &range, float(nextTag));
                if (compacted) {
                    // Without free records only the tail or growth can serve.
                    const uint32_t grown =
                        std::max(capacity + std::max(bytes, pool->growStep), std::min(2 * capacity, pool->maxBytes));
                    const bool fits = capacity - used >= bytes || grown <= pool->maxBytes;
                    EXPECT_EQ(first != nullptr, fits) << "step " << step << " count " << count;
                }
                if (first) {
                    ASSERT_NE(range, nullptr);
                    ASSERT_EQ(first, pool->vertices + range->offset);
                    fill(*pool, range, nextTag);
                        live.push_back({range, nextTag});
                    // Tags cycle through 1 to 255, skipping 0.
                    nextTag = uint8_t(nextTag == 255 ? 1 : nextTag + 1);
                    liveBytes += bytes;
                }
            } else if (action < 95) {
                if (live.empty())
                    continue;
                const size_t victim = next(uint32_t(live.size()));
                liveBytes -= live[victim].range->size;
                pool->freeVertices(live[victim].range);
                live.erase(live.begin() + std::ptrdiff_t(victim));
            } else {
                // When compaction leaves no free record, usedBytes must equal the sum of the live
                // ranges.
                pool->compactMemory(action < 98);
                if (pool->freeBytes == 0) {
                    EXPECT_EQ(pool->usedBytes, liveBytes);
                }
            }
            audit(*pool, live);
            // Stops at the first fatal failure rather than repeating it over the remaining steps.
            if (::testing::Test::HasFatalFailure())
                return;
        }
        EXPECT_GT(live.size(), 0u);
    }
}

TEST(KyGLVBOMemPool, IndexListsByTypeAndClipKey)
{
    std::unique_ptr<LinePool> pool(newLinePool());
    stuPoolRange *a, *b;
    ASSERT_NE(pool->allocVertices(2, &a), nullptr);
    ASSERT_NE(pool->allocVertices(4, &b), nullptr);
    // a holds records 0-1 and b records 2-5, so key 0's solid list becomes 0 to 5. Type 2 takes
    // only b's first record, index 2.
    pool->addEBOIndex(a, 0, 0);
    pool->addEBOIndex(b, 0, 0);
    pool->addEBOIndex(b, 2, 0);
    const uint16_t local[] = {3, 0, 2, 1};
    // Local indices are offset by b's first record: {3, 0, 2, 1} becomes {5, 2, 4, 3}.
    pool->addEBOIndexWithIndices(b, local, 4, 1, 9);
    pool->addEBOIndexWithIndices(b, local, 4, 2, 9);

    const KyGLVAO* solid = pool->indexList(0, 0);
    ASSERT_EQ(solid->count, 6);
    EXPECT_EQ(std::vector<uint16_t>(solid->indices, solid->indices + 6), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    const KyGLVAO* points = pool->indexList(2, 0);
    ASSERT_EQ(points->count, 1);
    EXPECT_EQ(points->indices[0], 2);
    const KyGLVAO* clipped = pool->indexList(1, 9);
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(clipped->indices, clipped->indices + 4), (std::vector<uint16_t>{5, 2, 4, 3}));
    EXPECT_EQ(pool->indexList(2, 9)->count, 1);
    // Using key 9 for any type gives lists for every type under it, empty ones included; key 10
    // was never used and has none.
    EXPECT_EQ(pool->indexList(0, 9)->count, 0);
    EXPECT_EQ(pool->indexList(0, 10), nullptr);
    EXPECT_FALSE(pool->isHaveIndex(0, 10));
    EXPECT_FALSE(pool->isHaveIndex(0, 0)); // nothing uploaded yet

    // Clearing empties key 0's lists but keeps them, and removes key 9's.
    pool->clearGlBuffer();
    EXPECT_EQ(pool->indexList(0, 0)->count, 0);
    EXPECT_EQ(pool->indexList(0, 0)->indices, nullptr);
    EXPECT_EQ(pool->indexList(1, 9), nullptr);
}

TEST(KyGLVBOMemPool, AnIndexListStopsAt65500Entries)
{
    KyGLVAO list(nullptr);
    // Three runs of 20000 and one of 5500 reach exactly 65500, with capacity no larger. One more
    // index is refused and the count stays at 65500.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list.appendIndexRun(0, 20000));
    EXPECT_EQ(list.count, 60000);
    EXPECT_TRUE(list.appendIndexRun(0, 5500));
    EXPECT_EQ(list.count, 65500);
    EXPECT_EQ(list.capacity, 65500);
    EXPECT_FALSE(list.appendIndexRun(0, 1));
    EXPECT_EQ(list.count, 65500);

    KyGLVAO points(nullptr);
    // Single appends past the cap are refused one by one, leaving 65500.
    for (int i = 0; i < 70000; ++i)
        points.appendIndexRun(uint32_t(i) & 0x3FFF, 1);
    EXPECT_EQ(points.count, 65500);
}

// The appends of a display build, run on a growing pool and twice on a
// counted one (allocateCountedIndexLists between the runs), give the same
// lists, the counted ones in one allocation of their size. The runs pass the
// cap, where an append that no longer fits is refused whole and shorter ones
// after it still go in; a list already filled before the count grows on.
TEST(KyGLVBOMemPool, CountedIndexListsEqualGrownOnes)
{
    struct Append
    {
        int range;
        unsigned type;
        unsigned clipKey;
        bool local;
    };
    // Range sizes in records; the 3000-record range is what makes the runs reach the index cap.
    const uint32_t sizes[] = {2, 7, 3000, 20, 1};
    const Append appends[] = {
        {0, KYGLVAOD_SOLID, 0, false},    {2, KYGLVAOD_SOLID, 0, false},   {1, KYGLVAOD_STIPPLE, 0, true},
        {3, KYGLVAOD_POINT, 0, false},    {2, KYGLVAOD_STIPPLE, 5, true},  {1, KYGLVAOD_STOKELINE, 5, true},
        {4, KYGLVAOD_POINT, 5, true},     {2, KYGLVAOD_STOKELINE, 9, true}, {0, KYGLVAOD_STOKELINE, 9, false},
        {2, KYGLVAOD_POINT, 9, false},    {2, KYGLVAOD_SOLID, 5, false},   {3, KYGLVAOD_SOLID, 5, true},
    };
    std::unique_ptr<LinePool> grown(newLinePool());
    std::unique_ptr<LinePool> counted(newLinePool());
    std::vector<stuPoolRange*> grownRanges, countedRanges;
    for (uint32_t size : sizes) {
        stuPoolRange* range = nullptr;
        ASSERT_NE(grown->allocVertices(size, &range), nullptr);
        grownRanges.push_back(range);
        ASSERT_NE(counted->allocVertices(size, &range), nullptr);
        countedRanges.push_back(range);
    }
    // Each range's records in reverse, as a triangle or stroke object lists them.
    std::vector<uint16_t> reversed(3000);
    for (size_t i = 0; i < reversed.size(); ++i)
        reversed[i] = uint16_t(reversed.size() - 1 - i);
    // Thirty rounds of the same appends. Key 0's solid list alone grows by 2 + 3000 a round and
    // passes 65500 in round 22. From then on the 3000-record appends are refused while the
    // 2-record ones still fit.
    auto run = [&](LinePool& pool, const std::vector<stuPoolRange*>& ranges) {
        for (int round = 0; round < 30; ++round) {
            for (const Append& a : appends) {
                const stuPoolRange* range = ranges[size_t(a.range)];
                const uint32_t n = sizes[a.range];
                if (a.local)
                    pool.addEBOIndexWithIndices(range, reversed.data() + (reversed.size() - n), n, a.type,
                                                a.clipKey);
                else
                    pool.addEBOIndex(range, a.type, a.clipKey);
            }
        }
    };
    // Both pools get one key-9 stroke-line list before counting starts. grownRanges[1] serves the
    // counted pool too, since both pools made the same allocations at the same offsets.
    for (LinePool* pool : {grown.get(), counted.get()})
        pool->addEBOIndex(grownRanges[1], KYGLVAOD_STOKELINE, 9);

    run(*grown, grownRanges);
    // After startIndexCount the first run only counts. allocateCountedIndexLists then allocates
    // each list once, at its counted size, and the second run fills it.
    counted->startIndexCount();
    run(*counted, countedRanges);
    counted->allocateCountedIndexLists();
    run(*counted, countedRanges);

    for (unsigned key : {0u, 5u, 9u}) {
        for (unsigned type = 0; type < 4; ++type) {
            SCOPED_TRACE(testing::Message() << "key " << key << " type " << type);
            const KyGLVAO* expected = grown->indexList(type, key);
            const KyGLVAO* list = counted->indexList(type, key);
            ASSERT_NE(expected, nullptr);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count, expected->count);
            EXPECT_TRUE(std::equal(list->indices, list->indices + list->count, expected->indices));
            // The list filled before counting grows as before, so it may hold more than it uses;
            // every other list is allocated exactly.
            if (key == 9 && type == KYGLVAOD_STOKELINE)
                EXPECT_GE(list->allocated, list->count);
            else
                EXPECT_EQ(list->allocated, list->count);
        }
    }
    const KyGLVAO* solid = grown->indexList(KYGLVAOD_SOLID, 0);
    EXPECT_GT(solid->count, KyGLVAO::kMaxIndices - 3000) << "the runs reach the cap";
}

TEST(KyGLVBOMemPool, UploadSkipsAPoolWithoutVertices)
{
    std::unique_ptr<LinePool> pool(newLinePool());
    // A pool with no vertex buffer is not uploaded: dirty stays set and no buffer object is made.
    pool->dirty = 1;
    pool->reLoadGlBuffer(true);
    EXPECT_EQ(pool->dirty, 1);
    EXPECT_EQ(pool->vbo, 0u);
}

TEST(KyGLVBOMemPool, Translucency)
{
    const Ky::stuPixel opaqueLayer{0xFF00FF00u};
    const Ky::stuPixel halfLayer{0x8000FF00u};
    struct Case
    {
        uint32_t colour;
        const Ky::stuPixel* layer;
        bool translucent;
    };
    // 0xFF0000 is kind 0 and opaque. Kind 3 is translucent only here with alpha 31 of 63. Kind 2
    // takes its alpha from the layer colour and is opaque without one.
    const Case cases[] = {
        {0xFF0000u, nullptr, false},      {(31u << 26) | 0x3FF0000u, nullptr, true},
        {(63u << 26) | 0x3FF0000u, nullptr, false}, {0x2000000u, &opaqueLayer, false},
        {0x2000000u, &halfLayer, true},   {0x2000000u, nullptr, false},
    };
    for (const Case& c : cases) {
        LinePool pool(1, c.colour, c.layer, 1.0f);
        EXPECT_EQ(pool.isTranslucent(), c.translucent) << std::hex << c.colour;
    }
}

TEST(KyGLVBOMemPools, RowsWidthFactorsAndPoolOrder)
{
    LinePools pools(5, 0x3FF0000u, nullptr);
    EXPECT_FALSE(pools.isHaveDirtyData());
    stuPoolRange* range = nullptr;
    EXPECT_EQ(pools.allocVertices(0, &range, 0), nullptr);
    EXPECT_EQ(pools.allocVertices(20481, &range, 0), nullptr);
    // Rows out of range, 24 and 255 here, are refused like bad counts, and no pool is made.
    EXPECT_EQ(pools.allocVertices(2, &range, 24), nullptr);
    EXPECT_EQ(pools.allocVertices(2, &range, 255), nullptr);
    for (int row = 0; row < kLineWeightRows; ++row)
        EXPECT_TRUE(pools.row(row).empty());

    ASSERT_NE(pools.allocVertices(2, &range, 4), nullptr);
    ASSERT_NE(pools.allocVertices(2, &range, 5), nullptr);
    ASSERT_EQ(pools.row(4).size(), 1u);
    // Row 4 pools draw at width factor 1.875 and row 5 at 1.75; each pool carries the collection's
    // layer key and colour.
    EXPECT_FLOAT_EQ(pools.row(4)[0]->widthFactor, 1.875f);
    EXPECT_FLOAT_EQ(pools.row(5)[0]->widthFactor, 1.75f);
    EXPECT_EQ(pools.row(4)[0]->layerKey, 5u);
    EXPECT_EQ(pools.row(4)[0]->colour, 0x3FF0000u);
    EXPECT_TRUE(pools.isHaveDirtyData());

    // Three full pools in row 1: P1 first.
    LinePools rows(5, 0, nullptr);
    std::vector<stuPoolRange*> firsts;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(rows.allocVertices(20480, &range, 1), nullptr);
        firsts.push_back(range);
    }
    // After three full allocations the row reads (third, first, second).
    KyGLVBOMemPoolBase* p3 = rows.row(1)[0];
    KyGLVBOMemPoolBase* p1 = rows.row(1)[1];
    KyGLVBOMemPoolBase* p2 = rows.row(1)[2];
    // Put them in the order (P1, P2, P3) as the test's starting point.
    rows.rows()[1] = {p1, p2, p3};
    p3->freeVertices(firsts[2]);
    ASSERT_NE(rows.allocVertices(1, &range, 1), nullptr);
    EXPECT_EQ(range->pool, p3);
    // The expected orders match the serving pool being swapped with the front one. From (P1, P2,
    // P3), P3 serving gives (P3, P2, P1). A new pool appended and swapped to the front gives (N,
    // P2, P3, P1).
    EXPECT_EQ(rows.row(1), (LinePools::Row{p3, p2, p1}));

    rows.rows()[1] = {p1, p2, p3};
    ASSERT_NE(rows.allocVertices(20480, &range, 1), nullptr);
    KyGLVBOMemPoolBase* n = range->pool;
    EXPECT_EQ(rows.row(1), (LinePools::Row{n, p2, p3, p1}));

    // Draw, point and stroke-line stamps all go to zero for each pool.
    rows.resetDrawStamps();
    for (KyGLVBOMemPoolBase* pool : rows.row(1))
        EXPECT_EQ(pool->drawStamp + pool->pointStamp + pool->stokeLineStamp, 0);
    uint32_t used = 0;
    rows.getUseMemory(used);
    // P3 compacted to nothing before it served the one record.
    EXPECT_EQ(used, 3u * 245760u + 12u);
    // Beyond the counter's range the count stays at its top.
    used = UINT32_MAX - 100u;
    rows.getUseMemory(used);
    EXPECT_EQ(used, UINT32_MAX);
    rows.freeAllPools();
    // After freeAllPools, row 1 holds no pool.
    EXPECT_TRUE(rows.row(1).empty());
}

TEST(KyGLVBOMemPools, ClearingOnlyDirtyPoolsKeepsTheListsOfCleanOnes)
{
    LinePools pools(1, 0, nullptr);
    stuPoolRange* clean = nullptr;
    stuPoolRange* changed = nullptr;
    ASSERT_NE(pools.allocVertices(2, &clean, 0), nullptr);
    ASSERT_NE(pools.allocVertices(2, &changed, 1), nullptr);
    clean->pool->addEBOIndex(clean, 0, 0);
    changed->pool->addEBOIndex(changed, 0, 0);
    // Only the changed pool stays dirty.
    clean->pool->dirty = 0;
    // true clears only the dirty pools' lists. false clears every pool and marks each one dirty
    // again.
    pools.clearGlBuffer(true);
    EXPECT_EQ(clean->pool->indexList(0, 0)->count, 2);
    EXPECT_EQ(changed->pool->indexList(0, 0)->count, 0);
    EXPECT_TRUE(pools.isHaveDirtyData());
    pools.clearGlBuffer(false);
    EXPECT_EQ(clean->pool->indexList(0, 0)->count, 0);
    EXPECT_EQ(clean->pool->dirty, 1);
}

TEST(KyVBODisableAssert, GuardsNestAndRestore)
{
    EXPECT_FALSE(KyVBODisableAssert::isDisabled());
    {
        // Guards nest: asserts stay disabled until the outermost guard is destroyed.
        KyVBODisableAssert outer;
        {
            KyVBODisableAssert inner;
            EXPECT_TRUE(KyVBODisableAssert::isDisabled());
        }
        EXPECT_TRUE(KyVBODisableAssert::isDisabled());
    }
    EXPECT_FALSE(KyVBODisableAssert::isDisabled());
}
