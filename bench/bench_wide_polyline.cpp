// The costs of wide polylines: drawing a long tapered polyline into a
// display's store as filled outlines, undashed and cut into dash pieces, and
// intersecting two long polylines with each other.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "GraphUnitOpt.h"
#include "KcArray.h"
#include "KcDbPolyline.h"
#include "KcDbPolylineImp.h"
#include "KyBenchEngine.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "SpaceData.h"

namespace
{
constexpr uint32_t kDrawnSegments = 100000;
constexpr uint32_t kCrossingSegments = 10000;

// A zigzag along x, 30 drawing units per segment, its widths tapering from
// 1 to 3 and back; every eighth segment is a shallow arc.
std::unique_ptr<KcDbPolyline> taperedZigzag(uint32_t segments)
{
    auto polyline = std::make_unique<KcDbPolyline>();
    for (uint32_t i = 0; i <= segments; ++i) {
        const double x = (i % 1000) * 30.0 - 15000.0;
        const double y = (i / 1000) * 60.0 + (i % 2) * 20.0 - 3000.0;
        const bool even = i % 2 == 0;
        polyline->addVertexAt(KcGePoint2d(x, y), i % 8 == 0 ? 0.2 : 0.0, even ? 1.0 : 3.0, even ? 3.0 : 1.0);
    }
    return polyline;
}

// A zigzag along x between offset - 1 and offset + 1; `up` starts it low.
std::unique_ptr<KcDbPolyline> zigzag(uint32_t segments, double offset, bool up)
{
    auto polyline = std::make_unique<KcDbPolyline>();
    for (uint32_t i = 0; i <= segments; ++i)
        polyline->addVertexAt(KcGePoint2d(double(i), offset + ((i % 2 == 0) == up ? -1.0 : 1.0)));
    return polyline;
}

// 100,000 wide segments drawn into one store, as whole fills or, under a
// pattern that shows at the view scale, as one filled piece per dash.
void BM_WidePolylineIntoOneStore(benchmark::State& state)
{
    StartedEngine engine;
    void* handle = KyDisplay::InitDisplay(nullptr);
    {
        Ky::stuDisplayParam param;
        param.ucColorKind = 3;
        param.lineGraphProperty.uiColor = 0xFFFF0000u;
        param.ullPoolLayerKey = 1;
        if (state.range(0) != 0) {
            param.aryDash = {8.0, -4.0};
            param.dMaxSpace = 4.0;
        }
        GraphUnitOptForSearchSpace builder(handle);
        builder.SetDisplayParam(&param);
        const std::unique_ptr<KcDbPolyline> polyline = taperedZigzag(kDrawnSegments);
        SpaceData& store = *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pSpaceData;
        for (auto _ : state) {
            builder.ReInitOptEnt(1);
            polyline->getKcDbPolylineImp()->worldDrawWide(nullptr, &builder, false, nullptr, true, 1.0);
            state.PauseTiming();
            state.counters["unitBlocks"] = double(store.dataBlockCount());
            store.ReSet();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kDrawnSegments);
    }
    KyDisplay::Release(handle);
}
BENCHMARK(BM_WidePolylineIntoOneStore)->ArgName("dashed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Two polylines of 10,000 segments that cross 10,000 times.
void BM_PolylinePairIntersection(benchmark::State& state)
{
    StartedEngine engine;
    const std::unique_ptr<KcDbPolyline> first = zigzag(kCrossingSegments, 0.0, true);
    const std::unique_ptr<KcDbPolyline> second = zigzag(kCrossingSegments, 0.5, false);
    KcArray<KcGePoint3d> points;
    for (auto _ : state) {
        points.setLogicalLength(0);
        first->intersectWith(second.get(), KcDb::kOnBothOperands, points);
        benchmark::DoNotOptimize(points.length());
    }
    state.counters["points"] = double(points.length());
    state.SetItemsProcessed(state.iterations() * int64_t(kCrossingSegments) * kCrossingSegments);
}
BENCHMARK(BM_PolylinePairIntersection)->Unit(benchmark::kMillisecond);
} // namespace
