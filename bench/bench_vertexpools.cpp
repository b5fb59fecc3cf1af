#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "KyGLVBOMemPools.h"
#include "KyVBOObject.h"
#include "SpaceData.h"

namespace
{
using namespace KyVBO;
using LinePools = KyGLVBOMemPools<_kyV3F_LINE>;

constexpr int kLines = 1000000;
constexpr int kUnits = 100000;

// Two-vertex lines into one collection, as single lines are built.
void allocateLines(LinePools& pools, std::vector<stuPoolRange*>& ranges, int count)
{
    const float ends[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < count; ++i) {
        stuPoolRange* range = nullptr;
        void* vertices = pools.allocVertices(2, &range, 0);
        if (vertices)
            std::memcpy(vertices, ends, sizeof ends);
        ranges.push_back(range);
    }
}

void BM_AllocateMillionLines(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto pools = std::make_unique<LinePools>(1, 0x3FF0000u, nullptr);
        std::vector<stuPoolRange*> ranges;
        ranges.reserve(kLines);
        state.ResumeTiming();
        allocateLines(*pools, ranges, kLines);
        benchmark::DoNotOptimize(ranges.data());
        state.PauseTiming();
        pools.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AllocateMillionLines)->Unit(benchmark::kMillisecond);

// Frees every second line, then allocates as many again: each full pool
// compacts its holes away before it serves.
void BM_FreeEverySecondAndAllocateAgain(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto pools = std::make_unique<LinePools>(1, 0x3FF0000u, nullptr);
        std::vector<stuPoolRange*> ranges;
        ranges.reserve(kLines + kLines / 2);
        allocateLines(*pools, ranges, kLines);
        state.ResumeTiming();
        for (int i = 0; i < kLines; i += 2)
            ranges[size_t(i)]->pool->freeVertices(ranges[size_t(i)]);
        allocateLines(*pools, ranges, kLines / 2);
        benchmark::DoNotOptimize(ranges.data());
        state.PauseTiming();
        pools.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kLines / 2));
}
BENCHMARK(BM_FreeEverySecondAndAllocateAgain)->Unit(benchmark::kMillisecond);

// Redrawing every unit of a drawing of mixed sizes one at a time, as a
// display update of edited entities does: each unit's range goes back and a
// range of the next unit's size is taken, so every pool holds free ranges
// while it serves. A request that searched its pool's whole range list would
// make the cost per unit grow with the pool's ranges.
void BM_RedrawUnitsOfMixedSizes(benchmark::State& state)
{
    const int units = int(state.range(0));
    const uint32_t sizes[] = {2, 6, 14, 30, 4};
    const auto sizeOf = [&sizes](int i) { return sizes[size_t(i) % (sizeof sizes / sizeof sizes[0])]; };
    LinePools pools(1, 0x3FF0000u, nullptr);
    std::vector<stuPoolRange*> ranges(size_t(units), nullptr);
    for (int i = 0; i < units; ++i)
        pools.allocVertices(sizeOf(i), &ranges[size_t(i)], 0);
    int redrawn = 0;
    for (auto _ : state) {
        for (int i = 0; i < units; ++i) {
            stuPoolRange*& range = ranges[size_t(i)];
            if (range)
                range->pool->freeVertices(range);
            range = nullptr;
            if (pools.allocVertices(sizeOf(i + 1), &range, 0))
                ++redrawn;
        }
    }
    if (redrawn != int(state.iterations()) * units)
        state.SkipWithError("a redrawn unit got no range");
    state.SetItemsProcessed(state.iterations() * units);
}
BENCHMARK(BM_RedrawUnitsOfMixedSizes)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// One display update's index lists: half the units hold a two-object
// chain, half a simplified line.
void BM_BuildDrawIndices(benchmark::State& state)
{
    KyVBODisableAssert noContext;
    SpaceData store(nullptr);
    std::vector<SpaceData::stuOpenGLObjectPropery> records(kUnits);
    std::vector<SpaceData::stuGraphUnit> units(kUnits);
    for (int i = 0; i < kUnits; ++i) {
        SpaceData::stuGraphUnit& unit = units[size_t(i)];
        unit = SpaceData::stuGraphUnit{};
        unit.pData = &records[size_t(i)];
        unit.uiFlag = uint32_t(SpaceData::kOpenGLObject) << 8;
        if (i % 2 == 0) {
            KyVBOObject* head = CreateLinesObject();
            KyVBOObject* follower = CreatePointObject();
            {
                KyVBOObjectAssistSetValue scope(nullptr, head, 0.0f, nullptr, 0);
                scope.allocate(2, &store, 0x3FF0000u, 1);
            }
            {
                KyVBOObjectAssistSetValue scope(nullptr, follower, 0.0f, nullptr, 0);
                scope.allocate(1, &store, 0x3FF0000u, 1);
            }
            InsertAfterHead(head, follower);
            records[size_t(i)].pObject = head;
        } else {
            stuPoolRange* range = nullptr;
            store.GetMemPoolForLayerNew_kyV3F_LINE(1, 0x3FF0000u, nullptr)->allocVertices(2, &range, 0);
            records[size_t(i)].pObject = range;
            unit.uiFlag |= 0x10000u;
        }
    }
    for (auto _ : state) {
        store.clearGlBuffer(false);
        for (SpaceData::stuGraphUnit& unit : units)
            SpaceData::stuGraphUnit::buildDrawIndices(&unit, false, KYGLVAOD_SOLID, 0);
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
    for (SpaceData::stuGraphUnit& unit : units)
        unit.freeDrawData();
}
BENCHMARK(BM_BuildDrawIndices)->Unit(benchmark::kMillisecond);
} // namespace
