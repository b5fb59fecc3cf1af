// The per-curve costs that regeneration, object snap and file reading pay for
// the curve entities: drawing through the world geometry, closest points and
// distances along the curve over a mix of lines, arcs, circles and ellipses,
// and appending lines to model space, with the resident bytes each line costs
// and the time per line on fresh (cold) and reused (warm) memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "KyBenchEngine.h"
#include "KcDbArc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbEllipse.h"
#include "KcDbLine.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "platform/KyPlatformProcess.h"

namespace
{
constexpr int kCurveCount = 100000;
constexpr int kLineCount = 1000000;
// Curve kinds of the first benchmark argument; kMixed takes them in turn.
enum Kind
{
    kLines,
    kArcs,
    kCircles,
    kEllipses,
    kMixed,
};

// A world geometry that only counts the primitives it is given.
class CountingGeometry : public KcGiWorldGeometryImp
{
public:
    bool line(const KcGePoint3d&, const KcGePoint3d&) override { return ++count > 0; }
    bool circle(const KcGePoint3d&, double, const KcGeVector3d&) override { return ++count > 0; }
    bool Arc(const KcGePoint3d&, double, double, double) override { return ++count > 0; }
    bool circularArc(const KcGePoint3d&, double, const KcGeVector3d&, const KcGeVector3d&, double) override
    {
        return ++count > 0;
    }
    void Ellipse(const KcGePoint3d&, double, double, double, double, double) override { ++count; }
    bool xline(const KcGePoint3d&, const KcGeVector3d&, int) override { return ++count > 0; }

    int64_t count = 0;
};

// A spread of positions and sizes without a random generator.
double spread(int i, int period, double scale)
{
    return double(i % period) * scale;
}

KcDbCurve* makeCurve(Kind kind, int i)
{
    const KcGePoint3d at(spread(i, 1000, 1.5), spread(i / 1000, 1000, 1.5), 0.0);
    const double size = 0.5 + spread(i, 7, 0.25);
    const double angle = spread(i, 360, 0.0174532925199433);
    switch (kind == kMixed ? Kind(i % 4) : kind) {
    case kLines:
        return new KcDbLine(at, at + KcGeVector3d(size, size * 0.5, 0.0));
    case kArcs:
        return new KcDbArc(at, size, angle, angle + 2.0);
    case kCircles:
        return new KcDbCircle(at, KcGeVector3d::kZAxis, size);
    default:
        return new KcDbEllipse(at, KcGeVector3d::kZAxis, KcGeVector3d(size, size * 0.3, 0.0), 0.5, angle,
                               angle + 4.0);
    }
}

std::vector<std::unique_ptr<KcDbCurve>> makeCurves(Kind kind)
{
    std::vector<std::unique_ptr<KcDbCurve>> curves;
    curves.reserve(kCurveCount);
    for (int i = 0; i < kCurveCount; ++i)
        curves.emplace_back(makeCurve(kind, i));
    return curves;
}

// A point a little off the curve, as a pick or a snap aperture gives one.
KcGePoint3d probeNear(const KcDbCurve& curve)
{
    KcGePoint3d start;
    curve.getStartPoint(start);
    return start + KcGeVector3d(0.05, 0.1, 0.0);
}

void BM_WorldDraw(benchmark::State& state)
{
    StartedEngine engine;
    const auto curves = makeCurves(Kind(state.range(0)));
    CountingGeometry geometry;
    KcGiSubEntityTraitsImp traits(nullptr, nullptr, 1.0, false, nullptr, nullptr);
    KcGiWorldDrawImp draw(&geometry, &traits, nullptr, kKcGiRegenForDisplay, 0);
    for (auto _ : state) {
        for (const auto& curve : curves)
            benchmark::DoNotOptimize(curve->worldDraw(&draw));
    }
    benchmark::DoNotOptimize(geometry.count);
    state.SetItemsProcessed(state.iterations() * kCurveCount);
}

void BM_ClosestPoint(benchmark::State& state)
{
    StartedEngine engine;
    const auto curves = makeCurves(Kind(state.range(0)));
    std::vector<KcGePoint3d> probes;
    for (const auto& curve : curves)
        probes.push_back(probeNear(*curve));
    for (auto _ : state) {
        for (size_t i = 0; i < curves.size(); ++i) {
            KcGePoint3d closest;
            benchmark::DoNotOptimize(curves[i]->getClosestPointTo(probes[i], closest, false));
            benchmark::DoNotOptimize(closest);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCurveCount);
}

void BM_DistAtPoint(benchmark::State& state)
{
    StartedEngine engine;
    const auto curves = makeCurves(Kind(state.range(0)));
    std::vector<KcGePoint3d> probes;
    for (const auto& curve : curves) {
        // A point on the curve, a third of the way along its range.
        double start = 0.0;
        double end = 0.0;
        curve->getStartParam(start);
        curve->getEndParam(end);
        KcGePoint3d on;
        curve->getPointAtParam(start + (end - start) / 3.0, on);
        probes.push_back(on);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < curves.size(); ++i) {
            double dist = 0.0;
            benchmark::DoNotOptimize(curves[i]->getDistAtPoint(probes[i], dist));
            benchmark::DoNotOptimize(dist);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCurveCount);
}

void BM_AppendLines(benchmark::State& state)
{
    StartedEngine engine;
    double firstBytesPerLine = -1.0;
    double coldSeconds = 0.0;
    double warmSeconds = 0.0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<KcDbDatabase>();
        const size_t before = KyPlatform::ResidentBytes();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        KcDbBlockTableRecord* space = nullptr;
        KcDbObject* opened = nullptr;
        if (Ky::kcdbOpenKcDbObject(opened, database->modelSpace(), KcDb::kForWrite) == Kcad::eOk)
            space = KcDbBlockTableRecord::cast(opened);
        for (int i = 0; i < kLineCount && space; ++i) {
            auto* line = new KcDbLine(KcGePoint3d(i, 0, 0), KcGePoint3d(i, 1, 0));
            KcDbObjectId id;
            if (space->appendAcDbEntity(id, line) == Kcad::eOk)
                line->close();
            else
                delete line;
        }
        if (space)
            space->close();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Later rounds reuse memory the allocator kept from the first, so
        // only the first round shows what the lines take, and only it runs
        // on fresh memory (cold); the others are warm.
        if (firstBytesPerLine < 0.0) {
            firstBytesPerLine = (double(KyPlatform::ResidentBytes()) - double(before)) / kLineCount;
            coldSeconds = seconds;
        } else {
            warmSeconds += seconds;
        }
        ++rounds;
        database.reset();
        state.ResumeTiming();
    }
    state.counters["resident_bytes_per_line"] = firstBytesPerLine;
    state.counters["cold_us_per_line"] = coldSeconds * 1e6 / kLineCount;
    state.counters["warm_us_per_line"] = rounds > 1 ? warmSeconds * 1e6 / (double(rounds - 1) * kLineCount) : 0.0;
    state.counters["time_per_line"] =
        benchmark::Counter(double(state.iterations()) * kLineCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// First: database objects keep the memory of those freed in their own pool,
// so only the first benchmark of a process that makes objects appends on
// fresh memory and measures what a line costs.
BENCHMARK(BM_AppendLines)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_WorldDraw)->DenseRange(kLines, kMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosestPoint)->DenseRange(kLines, kMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistAtPoint)->DenseRange(kLines, kMixed)->Unit(benchmark::kMillisecond);
