/*
 * Times the building of vertex-object chains for a display that has no window: a million two-point
 * segments, one dashed record of 50,000 points, and a solid fill whose outer loop carries 20
 * holes. Each benchmark builds a fresh Display, whose builder is constructed from the display
 * handle and points at the display's own parameter member. Every round builds a chain and destroys
 * it through a unique_ptr, so the teardown is timed along with the build.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "GraphUnitOpt.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyVBOBuilders.h"
#include "KyVBOObject.h"
#include "SpaceData.h"

namespace
{
using namespace KyVBO;

constexpr int kSegments = 1000000;
constexpr uint32_t kDashPoints = 50000;
constexpr uint32_t kFillPoints = 19999;
constexpr int kHoles = 20;

// A display without a window: its store builds into pools without a context.
struct Display
{
    Display()
    {
        param.ucColorKind = 3;
        param.lineGraphProperty.uiColor = 0xFFFF0000u;
        param.ullPoolLayerKey = 1;
        builder.SetDisplayParam(&param);
    }
    ~Display() { KyDisplay::Release(handle); }

    // Declared before `builder`, so it is initialized first and can be passed to it; the
    // destructor releases it.
    void* handle = KyDisplay::InitDisplay(nullptr);
    Ky::stuDisplayParam param;
    GraphUnitOpt builder{handle};
};

void BM_MillionSegments(benchmark::State& state)
{
    Display display;
    std::vector<std::pair<double, double>> points;
    // Two points per segment: unit-high vertical segments spaced 0.001 apart along x.
    points.reserve(2 * kSegments);
    for (int k = 0; k < kSegments; ++k) {
        points.emplace_back(k * 0.001, 0.0);
        points.emplace_back(k * 0.001, 1.0);
    }
    for (auto _ : state) {
        std::unique_ptr<KyVBOObject> chain(CreateSegmentsAndPolylineVBO(points, nullptr, 0.0, &display.builder));
        benchmark::DoNotOptimize(chain.get());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_MillionSegments)->Unit(benchmark::kMillisecond);

void BM_DashedRecord(benchmark::State& state)
{
    Display display;
    std::vector<uint32_t> xs(kDashPoints), ys(kDashPoints);
    for (uint32_t i = 0; i < kDashPoints; ++i) {
        // x steps by 10 while y alternates between 5000 and 5003, giving a zigzag.
        xs[i] = 1000 + i * 10;
        ys[i] = 5000 + (i % 2) * 3;
    }
    // The run points into `xs` and `ys`, which outlive every round.
    SpaceData::stuProperyUnit run{kDashPoints, xs.data(), ys.data(), nullptr};
    SpaceData::stuDashedLinePropery record{nullptr, &run, nullptr};
    for (auto _ : state) {
        std::unique_ptr<KyVBOObject> chain(CreateDashedLineVBO(&record, 0.0, &display.builder));
        benchmark::DoNotOptimize(chain.get());
    }
    state.SetItemsProcessed(state.iterations() * kDashPoints);
}
BENCHMARK(BM_DashedRecord)->Unit(benchmark::kMillisecond);

struct Loop
{
    Loop(uint32_t n, double cx, double cy, double r, uint32_t kind) : xs(n), ys(n)
    {
        for (uint32_t i = 0; i < n; ++i) {
            xs[i] = cx + r * std::cos(2 * M_PI * i / n);
            ys[i] = cy + r * std::sin(2 * M_PI * i / n);
        }
        // The record points into `xs` and `ys`, so a Loop must keep its address once built.
        loop = {n, xs.data(), ys.data(), kind, nullptr};
    }
    std::vector<double> xs, ys;
    SpaceData::stuSolidFillLoop loop;
};

void BM_SolidFillWithHoles(benchmark::State& state)
{
    Display display;
    Loop outer(kFillPoints, 0, 0, 1000, 0);
    // Held through unique_ptr so each Loop stays put when the vector grows, keeping the `pNext`
    // links and data pointers valid.
    std::vector<std::unique_ptr<Loop>> holes;
    SpaceData::stuSolidFillLoop* last = &outer.loop;
    for (int h = 0; h < kHoles; ++h) {
        // Five columns by four rows of 16-point circles; the farthest centre (500, 350) lies about
        // 610 from the origin, so each radius-50 hole sits inside the radius-1000 outer loop.
        holes.push_back(std::make_unique<Loop>(16, -500 + (h % 5) * 250, -400 + (h / 5) * 250, 50, 1));
        last->pNext = &holes.back()->loop;
        last = last->pNext;
    }
    // Checked once: the fill comes in several triangle objects.
    {
        std::unique_ptr<KyVBOObject> chain(CreateSolidFillVBO(&outer.loop, -1000, -1000, 1000, 1000, &display.builder));
        int triangleObjects = 0;
        for (KyVBOObject* object = chain.get(); object; object = object->next)
            triangleObjects += object->getType() == 5;
        if (triangleObjects < 2) {
            state.SkipWithError("the fill was not built in several triangle objects");
            return;
        }
    }
    for (auto _ : state) {
        std::unique_ptr<KyVBOObject> chain(CreateSolidFillVBO(&outer.loop, -1000, -1000, 1000, 1000, &display.builder));
        benchmark::DoNotOptimize(chain.get());
    }
}
BENCHMARK(BM_SolidFillWithHoles)->Unit(benchmark::kMillisecond);
} // namespace
