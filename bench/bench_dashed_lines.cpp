#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "GraphUnitOpt.h"
#include "KyComplexLineTypeUnit.h"
#include "KyDashedLine.h"
#include "KyDisplay.h"
#include "KyViewData.h"
#include "SpaceData.h"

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

namespace
{
// A builder over a fresh display, released with it.
struct BuilderDisplay
{
    BuilderDisplay() : handle(KyDisplay::InitDisplay(nullptr)), builder(handle) {}
    ~BuilderDisplay() { KyDisplay::Release(handle); }
    void* handle;
    GraphUnitOpt builder;
};

// The total number of points of a record's units.
size_t RecordPointCount(const SpaceData::stuDashedLinePropery* record)
{
    size_t count = 0;
    for (const SpaceData::stuDashedLineProperyUnit* unit = record ? record->pUnit : nullptr; unit; unit = unit->pNext)
        count += unit->uiCount;
    return count;
}

// A dash-gap-dot-gap pattern in complex elements, no text or shape.
std::vector<Ky::stuComplexLineTypeUnit> PlainComplexPattern(double dash, double gap)
{
    std::vector<Ky::stuComplexLineTypeUnit> units(4);
    units[0].length = dash;
    units[1].length = -gap;
    units[2].length = 0.0;
    units[3].length = -gap;
    for (Ky::stuComplexLineTypeUnit& unit : units)
        unit.shapeNumber = -1;
    return units;
}
} // namespace

// The four dashed-line builders of the display, one segment at a time: into
// the store's records (logical coordinates, clipped) and onto point lists
// (drawing coordinates), with a simple and with a plain complex pattern.
// Segments of 20 to 32 logical units per dash repeat from 5,000 to 60,000
// units long; each builder is checked to have made pieces for every segment.
static void BM_DashedLineBuilders(benchmark::State& state)
{
    const int count = int(state.range(0));
    BuilderDisplay display;
    GraphUnitOpt& builder = display.builder;
    const auto* record = static_cast<KyDisplay::stuDisplayHandle*>(display.handle);
    const double toDrawing = 1.0 / record->pViewData->DlongToLlongDouble(1.0);
    const std::vector<double> pattern = {300.0 * toDrawing, -150.0 * toDrawing, 0.0, -150.0 * toDrawing};
    const std::vector<Ky::stuComplexLineTypeUnit> complex = PlainComplexPattern(300.0 * toDrawing, 150.0 * toDrawing);
    GraphUnitOpt::PointPairList points;
    size_t made = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const double x1 = 1000.0 + (i % 17) * 300.0;
            const double y1 = 6000.0 + (i % 29) * 400.0;
            const double x2 = x1 + 5000.0 + (i % 11) * 5000.0;
            const double y2 = y1 + (i % 7 - 3) * 1500.0;
            SpaceData::stuDashedLinePropery* simple = builder.CreateDashedLine(x1, y1, x2, y2, &pattern, true, nullptr);
            SpaceData::stuDashedLinePropery* walked =
                builder.CreateComplexDashedLine(x1, y1, x2, y2, &complex, true, nullptr, false);
            const size_t stored = RecordPointCount(simple) + RecordPointCount(walked);
            SpaceData::FreePropDataDashedLine(simple);
            SpaceData::FreePropDataDashedLine(walked);
            points.clear();
            SpaceData::stuUnitDoubleArray* texts = nullptr;
            builder.CreateDashedLine_WebNew(x1 * toDrawing, y1 * toDrawing, x2 * toDrawing, y2 * toDrawing, &pattern,
                                            points, true);
            builder.CreateComplexDashedLine_WebNew(x1 * toDrawing, y1 * toDrawing, x2 * toDrawing, y2 * toDrawing,
                                                   &complex, texts, points, true, false);
            SpaceData::FreeUnitDoubleArray(texts);
            if (stored < 8 || points.size() < 8) {
                state.SkipWithError("a builder drew a segment without dashes");
                return;
            }
            made += stored + points.size();
        }
        benchmark::DoNotOptimize(made);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DashedLineBuilders)->Arg(20000)->Unit(benchmark::kMillisecond);
