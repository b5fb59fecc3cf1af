// The costs of the lightweight polyline's curve work: length, closest-point
// and point-at-length queries on a long polyline of straight and arc
// segments answered through its cached 2-D curve, and offsetting and
// splitting a shorter one into new polylines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "KyBenchEngine.h"
#include "KcDbPolyline.h"

namespace
{
constexpr uint32_t kQueryVertices = 100000;
constexpr uint32_t kEditVertices = 10000;
constexpr int kSplitPoints = 100;

// A wave along x: every second vertex starts a shallow arc, alternately up
// and down.
std::unique_ptr<KcDbPolyline> wave(uint32_t vertices)
{
    auto polyline = std::make_unique<KcDbPolyline>();
    for (uint32_t i = 0; i < vertices; ++i) {
        const double bulge = i % 2 == 0 ? (i % 4 == 0 ? 0.2 : -0.2) : 0.0;
        polyline->addVertexAt(KcGePoint2d(double(i), (i % 4) < 2 ? 0.0 : 0.5), bulge);
    }
    return polyline;
}

// The engine's generator: values in 0..32767.
struct Sequence
{
    uint32_t x = 1;
    double next(double upTo)
    {
        x = x * 214013u + 2531011u;
        return upTo * double((x >> 16) & 0x7FFF) / 32767.0;
    }
};

// The long polyline with its end parameter and length, measured once.
struct QueryTarget
{
    std::unique_ptr<KcDbPolyline> polyline = wave(kQueryVertices);
    double end = 0.0;
    double length = 0.0;
    Sequence sequence;
};

// Runs `query` once per iteration on the long polyline.
template <class Query>
void runQueries(benchmark::State& state, Query query)
{
    StartedEngine engine;
    QueryTarget target;
    target.polyline->getEndParam(target.end);
    target.polyline->getDistAtParam(target.end, target.length);
    for (auto _ : state)
        query(target);
    state.counters["vertices"] = kQueryVertices;
}

void BM_PolylineDistAtParam(benchmark::State& state)
{
    runQueries(state, [](QueryTarget& target) {
        double dist = 0.0;
        target.polyline->getDistAtParam(target.sequence.next(target.end), dist);
        benchmark::DoNotOptimize(dist);
    });
}
BENCHMARK(BM_PolylineDistAtParam);

void BM_PolylineClosestPoint(benchmark::State& state)
{
    runQueries(state, [](QueryTarget& target) {
        KcGePoint3d closest;
        const KcGePoint3d given(target.sequence.next(kQueryVertices), target.sequence.next(4.0) - 2.0, 0.0);
        target.polyline->getClosestPointTo(given, closest, false);
        benchmark::DoNotOptimize(closest);
    });
}
BENCHMARK(BM_PolylineClosestPoint);

void BM_PolylinePointAtDist(benchmark::State& state)
{
    runQueries(state, [](QueryTarget& target) {
        KcGePoint3d point;
        target.polyline->getPointAtDist(target.sequence.next(target.length), point);
        benchmark::DoNotOptimize(point);
    });
}
BENCHMARK(BM_PolylinePointAtDist);

void deleteAll(KcArray<void*>& curves)
{
    for (int32_t i = 0; i < curves.length(); ++i)
        delete static_cast<KcDbPolyline*>(curves[i]);
    curves.setLogicalLength(0);
}

void BM_PolylineOffset(benchmark::State& state)
{
    StartedEngine engine;
    const auto polyline = wave(kEditVertices);
    KcArray<void*> curves;
    for (auto _ : state) {
        polyline->getOffsetCurvesEx(0.1, curves, KcGePoint3d(kEditVertices / 2.0, 5.0, 0.0));
        state.PauseTiming();
        deleteAll(curves);
        state.ResumeTiming();
    }
    state.counters["vertices"] = kEditVertices;
}
BENCHMARK(BM_PolylineOffset)->Unit(benchmark::kMillisecond);

void BM_PolylineSplit(benchmark::State& state)
{
    StartedEngine engine;
    const auto polyline = wave(kEditVertices);
    double end = 0.0;
    polyline->getEndParam(end);
    KcArray<double> params;
    for (int i = 1; i <= kSplitPoints; ++i)
        params.append(end * i / (kSplitPoints + 1));
    KcArray<void*> curves;
    for (auto _ : state) {
        polyline->getSplitCurves(params, curves);
        state.PauseTiming();
        deleteAll(curves);
        state.ResumeTiming();
    }
    state.counters["vertices"] = kEditVertices;
    state.counters["pieces"] = kSplitPoints + 1;
}
BENCHMARK(BM_PolylineSplit)->Unit(benchmark::kMillisecond);
} // namespace
