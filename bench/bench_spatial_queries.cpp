/*
 * Times rectangle and point queries on a SpaceData store of a million line units. FilledStore is
 * built once, on first use through filled(). It files each generated segment as a line unit, keeps
 * the raw segments and 256 query rectangles, and ties the store to an 800 x 600 view. The four
 * rectangle benchmarks share rectangleQueries, which changes only the get mode, crossing or
 * window, and the turn angle. They count hits by walking the returned list through pNext, while
 * BM_PointPick picks at segment midpoints with SpaceDataForGetPoint.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "KyBenchGenerator.h"
#include "KyDisplayParam.h"
#include "KyLineGraphProperty.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
constexpr int kUnits = 1000000;
constexpr int kQueries = 256;
// A selection rectangle about a hundredth of the range wide: some hundred
// units of the spread below.
constexpr double kQuerySide = 1.0e7;
constexpr double kTurn = 0.3;

struct Segment
{
    double x1, y1, x2, y2;
};

// A million line units over the whole range, as drawn lines are: most short,
// every hundredth long enough to span panes, rising and falling.
struct FilledStore
{
    FilledStore() : store(new SpaceData(nullptr)), view(nullptr, 800, 600, 0)
    {
        KyBenchGenerator generator;
        const Ky::stuDisplayParam param;
        segments.reserve(kUnits);
        for (int i = 0; i < kUnits; ++i) {
            const double x = generator.coordinate();
            const double y = generator.coordinate();
            // Every hundredth unit is the raw draw times 4096; the rest take the draw modulo 4096,
            // so they are at most 4095 long.
            const double size = (i % 100 == 0) ? double(generator.next()) * 4096.0 : double(generator.next() % 4096);
            // Even units rise by half their length and odd ones fall by it; a size of 1000 at an
            // even i ends 500 higher.
            const double rise = (i % 2 == 0) ? size / 2 : -size / 2;
            // The segment is kept even when the store refuses its unit below, so segments[i]
            // always matches unit i + 1.
            segments.push_back({x, y, x + size, y + rise});
            SpaceData::stuGraphUnit* unit = nullptr;
            // Unit ids run from 1 to kUnits.
            if (!store->BulidGraphUnitNew(&param, 0, unit, x, y, x + size, y + rise, int64_t(i + 1), true, nullptr,
                                          false, false, 1))
                continue;
            // Every filed unit is given the address of the one shared `shown` property.
            SpaceData::BulidLine(unit, &shown);
            store->AddGraphUnit(unit);
        }
        store->InitViewData(&view);
        for (int i = 0; i < kQueries; ++i) {
            const double x = generator.coordinate() * 0.98, y = generator.coordinate() * 0.98;
            rectangles.push_back({x, y, x + kQuerySide, y + kQuerySide});
        }
    }

    Ky::stuLineGraphProperty shown;
    std::unique_ptr<SpaceData> store;
    KyViewData view;
    std::vector<Segment> segments;
    std::vector<Segment> rectangles;
};

FilledStore& filled()
{
    static FilledStore instance;
    return instance;
}

void rectangleQueries(benchmark::State& state, SpaceData::GetFlag mode, double angle)
{
    FilledStore& f = filled();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The 256 rectangles are used in turn, so the same queries repeat.
        const Segment& r = f.rectangles[i++ % f.rectangles.size()];
        // The result is owned here and freed each round; a null result counts as no hits.
        std::unique_ptr<SpaceDataForGet> result(f.store->Get(r.x1, r.y1, r.x2, r.y2, mode, angle, 0));
        for (SpaceData::stuGraphUnit* unit = result ? result->Data() : nullptr; unit; unit = unit->pNext)
            ++hits;
    }
    state.counters["hits/query"] = benchmark::Counter(double(hits) / double(state.iterations()));
    state.counters["units"] = kUnits;
}
} // namespace

static void BM_RectangleCrossing(benchmark::State& state)
{
    rectangleQueries(state, SpaceData::kGetCross, 0.0);
}
BENCHMARK(BM_RectangleCrossing)->Unit(benchmark::kMicrosecond);

static void BM_RectangleWindow(benchmark::State& state)
{
    rectangleQueries(state, SpaceData::kGetWindow, 0.0);
}
BENCHMARK(BM_RectangleWindow)->Unit(benchmark::kMicrosecond);

static void BM_TurnedRectangleCrossing(benchmark::State& state)
{
    rectangleQueries(state, SpaceData::kGetCross, kTurn);
}
BENCHMARK(BM_TurnedRectangleCrossing)->Unit(benchmark::kMicrosecond);

static void BM_TurnedRectangleWindow(benchmark::State& state)
{
    rectangleQueries(state, SpaceData::kGetWindow, kTurn);
}
BENCHMARK(BM_TurnedRectangleWindow)->Unit(benchmark::kMicrosecond);

// Picks at the middle of filed lines (every pick finds its line or one drawn
// over it), with an aperture of a few pixels' worth of logical units.
static void BM_PointPick(benchmark::State& state)
{
    FilledStore& f = filled();
    const double aperture = 2000.0;
    size_t i = 0, picked = 0;
    for (auto _ : state) {
        // 7919 is prime and shares no factor with 1,000,000, so the first million picks each visit
        // a different segment, scattered rather than neighbouring.
        const Segment& s = f.segments[(i++ * 7919) % f.segments.size()];
        // The midpoint of the segment; (0,0) to (1000,500) is picked at (500,250).
        SpaceDataForGetPoint pick(f.store.get(), (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2, aperture, f.view);
        picked += pick.Data() ? 1 : 0;
    }
    state.counters["picked"] = benchmark::Counter(double(picked) / double(state.iterations()));
    state.counters["units"] = kUnits;
}
BENCHMARK(BM_PointPick)->Unit(benchmark::kMicrosecond);
