#include <benchmark/benchmark.h>

#include <cmath>

#include "GraphUnitOpt.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "SpaceData.h"

namespace
{
constexpr int kLines = 100000;
constexpr int kArcs = 10000;

// A display without a window whose regeneration builder files every unit
// into its store; a gap of 1 drawing unit shows at its view scale.
struct Regeneration
{
    explicit Regeneration(bool dashed)
    {
        param.ucColorKind = 3;
        param.lineGraphProperty.uiColor = 0xFFFF0000u;
        param.ullPoolLayerKey = 1;
        if (dashed) {
            param.aryDash = {2.0, -1.0};
            param.dMaxSpace = 1.0;
        }
        builder.SetDisplayParam(&param);
    }
    ~Regeneration() { KyDisplay::Release(handle); }
    SpaceData& store() { return *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pSpaceData; }
    // Empties the store for the next pass, outside the timing; the count of
    // unit blocks (32 units each) shows that the units were filed.
    void reset(benchmark::State& state)
    {
        state.PauseTiming();
        state.counters["unitBlocks"] = double(store().dataBlockCount());
        store().ReSet();
        state.ResumeTiming();
    }

    void* handle = KyDisplay::InitDisplay(nullptr);
    Ky::stuDisplayParam param;
    GraphUnitOptForSearchSpace builder{handle};
};

// 100,000 lines 30 drawing units long, continuous (the single-line fast path
// into the layer's line pool) or dashed into about 20 pieces each.
void BM_LinesIntoOneStore(benchmark::State& state)
{
    Regeneration regeneration(state.range(0) != 0);
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            const double x = (i % 300) * 400.0 - 60000.0;
            const double y = (i / 300) * 300.0 - 50000.0;
            regeneration.builder.ReInitOptEnt(i + 1);
            regeneration.builder.Line(KcGePoint2d(x, y), KcGePoint2d(x + 30.0, y + 5.0));
        }
        regeneration.reset(state);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LinesIntoOneStore)->ArgName("dashed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 10,000 dashed three-quarter arcs of radius 20, walked over their chords.
void BM_DashedArcsIntoOneStore(benchmark::State& state)
{
    Regeneration regeneration(true);
    const double end = 1.5 * std::acos(-1.0);
    for (auto _ : state) {
        for (int i = 0; i < kArcs; ++i) {
            const double x = (i % 100) * 800.0 - 40000.0;
            const double y = (i / 100) * 800.0 - 40000.0;
            regeneration.builder.ReInitOptEnt(i + 1);
            regeneration.builder.Arc(KcGePoint3d(x, y, 0.0), 20.0, 0.25, 0.25 + end);
        }
        regeneration.reset(state);
    }
    state.SetItemsProcessed(state.iterations() * kArcs);
}
BENCHMARK(BM_DashedArcsIntoOneStore)->Unit(benchmark::kMillisecond);
} // namespace
