#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "KyBenchGenerator.h"
#include "KyDisplayParam.h"
#include "SpaceData.h"

namespace
{
constexpr int kUnits = 1000000;

struct Box
{
    double x1, y1, x2, y2;
};

// Units spread over the whole range, most of them small as drawn lines are,
// a few long enough to span panes.
const std::vector<Box>& boxes()
{
    static const std::vector<Box> all = [] {
        KyBenchGenerator generator;
        std::vector<Box> made;
        made.reserve(kUnits);
        for (int i = 0; i < kUnits; ++i) {
            const double x = generator.coordinate();
            const double y = generator.coordinate();
            const double size = (i % 100 == 0) ? double(generator.next()) * 4096.0 : double(generator.next() % 2048);
            made.push_back({x, y, x + size, y + size / 2});
        }
        return made;
    }();
    return all;
}

void fileAll(SpaceData& store, std::vector<SpaceData::stuGraphUnit*>& units)
{
    const Ky::stuDisplayParam param;
    const std::vector<Box>& all = boxes();
    units.resize(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        SpaceData::stuGraphUnit* unit = nullptr;
        store.BulidGraphUnitNew(&param, 0, unit, all[i].x1, all[i].y1, all[i].x2, all[i].y2, int64_t(i + 1), true,
                                nullptr, false, false, 1);
        store.AddGraphUnit(unit);
        units[i] = unit;
    }
}
} // namespace

// Files a million units into a fresh store.
static void BM_StoreFileMillionUnits(benchmark::State& state)
{
    boxes();
    std::vector<SpaceData::stuGraphUnit*> units;
    for (auto _ : state) {
        auto* store = new SpaceData(nullptr);
        fileAll(*store, units);
        benchmark::DoNotOptimize(units.data());
        // The store's destruction is not what is measured.
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_StoreFileMillionUnits)->Unit(benchmark::kMillisecond);

// Removes every second of a million filed units, one entity at a time.
static void BM_StoreRemoveHalfByEntity(benchmark::State& state)
{
    boxes();
    std::vector<SpaceData::stuGraphUnit*> units;
    for (auto _ : state) {
        state.PauseTiming();
        auto* store = new SpaceData(nullptr);
        fileAll(*store, units);
        state.ResumeTiming();
        for (size_t i = 0; i < units.size(); i += 2)
            store->DelGrapUnitAndPriPubConnection(units[i]);
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kUnits / 2);
}
BENCHMARK(BM_StoreRemoveHalfByEntity)->Unit(benchmark::kMillisecond);

// Resets a filled store and files the million units again, reusing its blocks.
static void BM_StoreResetAndRefile(benchmark::State& state)
{
    boxes();
    std::vector<SpaceData::stuGraphUnit*> units;
    SpaceData store(nullptr);
    fileAll(store, units);
    for (auto _ : state) {
        store.ReSet();
        fileAll(store, units);
        benchmark::DoNotOptimize(units.data());
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_StoreResetAndRefile)->Unit(benchmark::kMillisecond);
