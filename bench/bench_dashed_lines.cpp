#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "KyDashedLine.h"

// The dash walk continuing one pattern over the segments of a long zigzag
// polyline, each segment's pieces collected afresh, as the curve builders do.
static void BM_DashWalkContinued(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<double> xs(size_t(count) + 1), ys(size_t(count) + 1);
    for (int i = 0; i <= count; ++i) {
        xs[size_t(i)] = i * 7.0;
        ys[size_t(i)] = (i % 2) * 5.0 + std::sin(i * 0.01);
    }
    KcArray<double> pattern;
    for (double v : {3.0, -1.5, 0.0, -1.5})
        pattern.append(v);
    KcArray<Ky::stuLineSeg> pieces;
    KcArray<Ky::stuLineSeg> pending;
    size_t made = 0;
    for (auto _ : state) {
        int index = 0;
        double used = 0.0;
        pending.removeAll();
        for (int i = 0; i < count; ++i) {
            pieces.removeAll();
            KyT::CalcDashedLine2(xs[size_t(i)], ys[size_t(i)], xs[size_t(i) + 1], ys[size_t(i) + 1], pattern, pieces,
                                 index, used, i + 1 == count, &pending);
            made += size_t(pieces.length());
        }
        benchmark::DoNotOptimize(made);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DashWalkContinued)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The fresh walk with gap marks, one segment at a time.
static void BM_DashWalkFresh(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<double> pattern = {3.0, -1.5, 0.0, -1.5};
    KcArray<Ky::stuLineSeg> pieces;
    size_t made = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            pieces.removeAll();
            KyT::CalcDashedLine(0.0, 0.0, 20.0 + (i % 13), (i % 7) * 3.0, pattern, pieces, true, 1.0);
            made += size_t(pieces.length());
        }
        benchmark::DoNotOptimize(made);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DashWalkFresh)->Arg(1000000)->Unit(benchmark::kMillisecond);
