#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyHC.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"

namespace
{
// A clamped cubic of n control points on a wave, unit knot spacing; rational
// with alternating weights when asked.
std::unique_ptr<KyYtx> makeWave(int32_t n, bool rational)
{
    int status = 0;
    KyCZSz* knots = new KyCZSz(3, n, status);
    for (int32_t i = 0; i < n; ++i)
        knots->setKnot(i, i < 4 ? 0.0 : double(i - 3));
    knots->setKnot(n, double(n - 3));
    KyKzDXz* points = new KyKzDXz(n, status);
    KySxXz* weights = rational ? new KySxXz(n, status) : nullptr;
    for (int32_t i = 0; i < n; ++i) {
        const double w = rational ? (i % 2 == 0 ? 1.0 : 0.6) : 1.0;
        (*points)[i].set(i * w, std::sin(0.7 * i) * 3 * w, 0.0);
        if (weights != nullptr)
            (*weights)[i] = w;
    }
    return std::make_unique<KyYtx>(knots, points, weights, status);
}

// Counts the points without storing them.
class CountingSink : public KyHC
{
public:
    int addPoint(const KcGePoint3d& point, double) override
    {
        ++count;
        benchmark::DoNotOptimize(point);
        return 0;
    }
    long count = 0;
};
} // namespace

// Evaluation walks the curve in small steps; it allocates nothing and the
// span cache answers the search.
static void BM_SplineEvalPoint(benchmark::State& state)
{
    const auto spline = makeWave(64, state.range(0) != 0);
    const double end = spline->endParam();
    const int steps = 1000;
    for (auto _ : state) {
        KcGePoint3d p;
        for (int i = 0; i <= steps; ++i)
            spline->evalPoint(end * i / steps, p);
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * (steps + 1));
}
BENCHMARK(BM_SplineEvalPoint)->Arg(0)->Arg(1);

static void BM_SplineEvalDerivatives(benchmark::State& state)
{
    const auto spline = makeWave(64, state.range(0) != 0);
    const double end = spline->endParam();
    const int steps = 1000;
    for (auto _ : state) {
        KcGeVector3d d[3];
        for (int i = 0; i <= steps; ++i)
            spline->evalDerivatives(end * i / steps, 2, d);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations() * (steps + 1));
}
BENCHMARK(BM_SplineEvalDerivatives)->Arg(0)->Arg(1);

// Tessellation costs p + 1 evaluations per span and p additions per point.
static void BM_SplineTessellate(benchmark::State& state)
{
    const auto spline = makeWave(int32_t(state.range(0)), false);
    long points = 0;
    for (auto _ : state) {
        CountingSink sink;
        spline->tessellate(1e-4, nullptr, sink);
        points += sink.count;
    }
    state.SetItemsProcessed(points);
}
BENCHMARK(BM_SplineTessellate)->Arg(16)->Arg(256);
