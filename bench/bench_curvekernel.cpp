#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyDSz.h"
#include "curvekernel/KyDzSz.h"

// A clamped cubic knot vector with `interior` evenly spaced interior knots.
static void makeClampedCubic(KyCZSz& knots, int32_t interior)
{
    for (int32_t i = 0; i < 4; ++i)
        knots.setKnot(i, 0.0);
    for (int32_t i = 0; i < interior; ++i)
        knots.setKnot(4 + i, double(i + 1));
    knots.setKnot(knots.count(), double(interior + 1));
}

// Runs 10001 span searches over a clamped cubic with state.range(0)
// interior knots; `order` maps step i of `steps` to the step searched.
template <class Order>
static void runSpanSearches(benchmark::State& state, Order order)
{
    const int32_t interior = int32_t(state.range(0));
    int status = 0;
    KyCZSz knots(3, 4 + interior, status);
    makeClampedCubic(knots, interior);
    knots.validate();
    const double end = double(interior + 1);
    const int32_t steps = 10000;
    for (auto _ : state) {
        int32_t span = 0;
        for (int32_t i = 0; i <= steps; ++i)
            knots.findSpan(end * double(order(i, steps)) / steps, span);
        benchmark::DoNotOptimize(span);
    }
    state.SetItemsProcessed(state.iterations() * (steps + 1));
}

// Evaluation walks parameters in small increasing steps: the cached span or
// its neighbour answers almost every search.
static void BM_KnotSpanSearchWalking(benchmark::State& state)
{
    runSpanSearches(state, [](int32_t i, int32_t) { return i; });
}
BENCHMARK(BM_KnotSpanSearchWalking)->Arg(16)->Arg(1600);

// Scattered parameters fall back on the bisection.
static void BM_KnotSpanSearchScattered(benchmark::State& state)
{
    runSpanSearches(state, [](int32_t i, int32_t steps) { return (i * 7919) % steps; });
}
BENCHMARK(BM_KnotSpanSearchScattered)->Arg(16)->Arg(1600);

// Fitting a spline through n points solves a banded system of half bandwidth
// p for three coordinates; the cost grows as n p^2.
static void BM_BandedDecomposeAndSolve(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    const int32_t b = 3;
    for (auto _ : state) {
        int status = 0;
        KyDzSz m(n, b, status);
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t j = std::max(0, i - b); j <= std::min(n - 1, i + b); ++j)
                m.at(i, j) = i == j ? 4.0 : 1.0 / (1 + std::abs(i - j));
        }
        KyDSz points(n, status);
        for (int32_t i = 0; i < n; ++i)
            points[i] = KcGePoint3d(i, 2.0 * i, 1.0);
        m.decompose();
        m.solvePoints(points);
        benchmark::DoNotOptimize(points[0]);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_BandedDecomposeAndSolve)->RangeMultiplier(4)->Range(64, 16384)->Complexity(benchmark::oN);
