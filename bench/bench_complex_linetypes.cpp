// What complex linetypes cost: the continuing walk over 100,000 segments of
// a zigzag polyline with a text and a shape element per repeat, and the
// complex arc and circle builders over 10,000 curves, in the real shapes of
// ltypeshp.shx and the unifont kst32b.shx (../shared/data).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "GraphUnitOpt.h"
#include "KernelData.h"
#include "KyBenchFonts.h"
#include "KyComplexDashedLine.h"
#include "KyComplexLineTypeUnit.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyShxFilesManage.h"

namespace
{
// An engine folder holding the two SHX fonts, with started font managers.
class LinetypeFonts : public BenchFontFolder
{
public:
    // Once the engine folder holding both shared SHX fonts exists, each font is loaded by name,
    // and the returned ids become the fontId values that gasLine gives its text and shape units.
    LinetypeFonts()
        : BenchFontFolder("ky_bench_complex_", {sharedShxFont("kst32b.shx"), sharedShxFont("ltypeshp.shx")})
    {
        text = loadShx("kst32b");
        shapes = loadShx("ltypeshp");
    }
    // Zero until the constructor's loadShx calls fill them.
    int64_t text = 0;
    int64_t shapes = 0;
};

LinetypeFonts& fonts()
{
    // The function-local static is built on the first call only, so both benchmarks share one font
    // folder and one pair of loaded fonts for the whole process.
    static LinetypeFonts started;
    return started;
}

// A dash, a text "GAS", a dash, the BOX shape: one repeat 4 units long.
std::vector<Ky::stuComplexLineTypeUnit> gasLine()
{
    // Units not set below keep the struct's defaults; only the lengths, kinds, text, shape number,
    // font ids and scales given here differ.
    std::vector<Ky::stuComplexLineTypeUnit> units(6);
    units[0].length = 1.5;
    units[1].length = -0.25;
    units[2].kind = 2;
    units[2].text = "GAS";
    units[2].fontId = fonts().text;
    units[2].scale = 0.2;
    units[3].length = -0.75;
    units[4].length = 1.25;
    units[5].kind = 3;
    units[5].shapeNumber = 132;
    units[5].fontId = fonts().shapes;
    units[5].scale = 0.1;
    // Kind is set only on the text and shape units, so this touches only units whose default kind
    // is 1 and gives them shape number -1, while the BOX shape keeps 132.
    for (Ky::stuComplexLineTypeUnit& unit : units)
        if (unit.kind == 1)
            unit.shapeNumber = -1;
    return units;
}
} // namespace

static void BM_ComplexWalkContinued(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<Ky::stuComplexLineTypeUnit> units = gasLine();
    void* handle = KyDisplay::InitDisplay(nullptr);
    GraphUnitOpt builder(handle);
    KcArray<Ky::stuLineSeg> pieces;
    size_t made = 0;
    for (auto _ : state) {
        // The index and used length carry the place in the pattern from one segment to the next,
        // so the pattern continues along the polyline instead of restarting. They are reset once
        // per timed round.
        int index = 0;
        double used = 0.0;
        SpaceData::stuUnitDoubleArray* head = nullptr;
        SpaceData::stuUnitDoubleArray* tail = nullptr;
        for (int i = 0; i < count; ++i) {
            // The pieces are cleared per segment, so each call adds only its own. Segment i runs
            // from (7i, 5·(i%2)) to (7i+7, 5·((i+1)%2)); for example i=0 goes (0,0)→(7,5) and i=1
            // goes (7,5)→(14,0). The flag i+1 == count is true on the last segment only.
            pieces.removeAll();
            KyT::CalcComplexDashedLine2_WebNew(i * 7.0, (i % 2) * 5.0, (i + 1) * 7.0, ((i + 1) % 2) * 5.0, units,
                                               &builder, pieces, tail, head, index, used, false, nullptr, false,
                                               i + 1 == count, 1.0);
            made += size_t(pieces.length());
        }
        // The records chained through tail and head over the whole walk are freed once, from head,
        // after the last segment.
        SpaceData::FreeUnitDoubleArray(head);
        benchmark::DoNotOptimize(made);
    }
    KyDisplay::Release(handle);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ComplexWalkContinued)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_ComplexArcsAndCircles(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<Ky::stuComplexLineTypeUnit> units = gasLine();
    void* handle = KyDisplay::InitDisplay(nullptr);
    GraphUnitOpt builder(handle);
    GraphUnitOpt::PointPairList points;
    size_t made = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            SpaceData::stuUnitDoubleArray* texts = nullptr;
            points.clear();
            // Radii cycle from 20 to 69. Odd i gives an arc whose first angle is 0.1·(i%30), and
            // even i gives a full circle. For example, i=31 makes an arc of radius 51 with first
            // angle 0.1.
            const double radius = 20.0 + (i % 50);
            if (i % 2)
                builder.CreateComplexDashedArc_WebNew(KcGePoint2d(i, 0), radius, 0.1 * (i % 30), 4.0, units, texts,
                                                      points);
            else
                builder.CreateComplexDashedCircle_WebNew(KcGePoint3d(i, 0, 0), radius, units, texts, points);
            made += points.size();
            // The texts list is freed after every curve, so none is held across curves.
            SpaceData::FreeUnitDoubleArray(texts);
        }
        benchmark::DoNotOptimize(made);
    }
    KyDisplay::Release(handle);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ComplexArcsAndCircles)->Arg(10000)->Unit(benchmark::kMillisecond);
