// Path tracing of hatch-like boundaries: a grid of separate squares (many
// loops to nest, no crossings) and a row of overlapping squares (every square
// cut by its neighbours).
#include <benchmark/benchmark.h>

#include "curvekernel/KyCcq.h"
#include "curvekernel/KyPd.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KyZx.h"

namespace
{
// Takes every curve it is handed and frees it; counts the regions.
class CountingSink : public KyCcq
{
public:
    int beginRegion() override
    {
        ++regions;
        return 0;
    }
    int beginLoop(int32_t) override { return 0; }
    int addLoopCurve(KyQx* curve, void*) override
    {
        delete curve;
        return 0;
    }
    int endLoop() override { return 0; }
    int endRegion(void*, int32_t, int32_t) override { return 0; }

    int64_t regions = 0;
};

void addSquare(KyPd& tracer, double x0, double y0, double size)
{
    const KcGePoint3d c[4] = {KcGePoint3d(x0, y0, 0), KcGePoint3d(x0 + size, y0, 0),
                              KcGePoint3d(x0 + size, y0 + size, 0), KcGePoint3d(x0, y0 + size, 0)};
    tracer.beginPath(0, 0, nullptr);
    for (int i = 0; i < 4; ++i)
        tracer.addCurve(new KyZx(c[i], c[(i + 1) % 4]), nullptr);
    tracer.flushPath();
}

void runTracer(benchmark::State& state, double step, double size)
{
    const int side = int(state.range(0));
    int64_t regions = 0;
    for (auto _ : state) {
        CountingSink sink;
        KyPd tracer(1e-6, &sink);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                addSquare(tracer, i * step, j * step, size);
        tracer.prepare(0, 0, 0);
        tracer.run();
        regions = sink.regions;
    }
    state.counters["squares"] = double(side) * side;
    state.counters["regions"] = double(regions);
}

void BM_SeparateSquares(benchmark::State& state)
{
    runTracer(state, 2.0, 1.0);
}
BENCHMARK(BM_SeparateSquares)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_OverlappingSquares(benchmark::State& state)
{
    runTracer(state, 1.0, 1.5);
}
BENCHMARK(BM_OverlappingSquares)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
} // namespace
