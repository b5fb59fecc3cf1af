// What drawing single-line texts into a view's store costs: 10,000 texts of
// 20 characters each, filed into one store by the regeneration builder, in
// the real unifont kst32b.shx (strokes, one unit per text) and in DejaVu Sans
// (triangles, one unit per character). Each run files into a new store,
// made and released outside the timing. Also what measuring the same 10,000
// texts costs (their boxes, turned and aligned), in either font.
#include <benchmark/benchmark.h>

#include <string>

#include "GraphUnitOpt.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KernelData.h"
#include "KyBenchEngine.h"
#include "KyBenchFonts.h"
#include "KyShxFilesManage.h"
#include "KyTextMeasure.h"
#include "KyTrueTypeFontManager.h"

namespace
{
constexpr int kTextCount = 10000;
const char kText[] = "Single line text #20";
static_assert(sizeof(kText) == 21, "twenty characters");

// An engine folder holding the two fonts, with started font managers; the
// fonts are those of ../shared/data and of fonts-dejavu-core.
class TextFonts : public BenchFontFolder
{
public:
    TextFonts()
        : BenchFontFolder("ky_bench_text_", {sharedShxFont("kst32b.shx"), kDejaVuSansPath}, "DejaVuSans.ttf")
    {
        KernelData::get().trueTypeFontManager->AddFontAliasName("DejaVu Sans", "DejaVuSans.ttf");
        shx = loadShx("kst32b");
    }
    int64_t shx = 0;
};

TextFonts& fonts()
{
    static TextFonts started;
    return started;
}

template <typename Draw>
void drawTexts(benchmark::State& state, Draw draw)
{
    timeDrawingIntoNewDisplay(state, [&](GraphUnitOpt& builder, void*) {
        for (int i = 0; i < kTextCount; ++i)
            draw(builder, KcGePoint2d(double(i % 100) * 30.0, double(i / 100) * 3.0));
    });
    state.SetItemsProcessed(state.iterations() * kTextCount);
}

void BM_ShxTexts(benchmark::State& state)
{
    const int64_t font = fonts().shx;
    if (!font) {
        state.SkipWithError("kst32b.shx is not in ../shared/data");
        return;
    }
    drawTexts(state, [font](GraphUnitOpt& builder, const KcGePoint2d& at) {
        builder.ShxText(at, kText, 0, 0, font, 0, 2.5, 0.0, 1.0, 0.0, false, false, false, nullptr, 0.0, 0);
    });
}
BENCHMARK(BM_ShxTexts)->Unit(benchmark::kMillisecond);

void BM_TrueTypeTexts(benchmark::State& state)
{
    fonts();
    drawTexts(state, [](GraphUnitOpt& builder, const KcGePoint2d& at) {
        builder.TrueTypeText(at, kText, 0, 0, "DejaVu Sans", false, 0, 0, 0.0, 2.5, 0.0, 1.0, false, false, false,
                             nullptr, false, 0.0, 0);
    });
}
BENCHMARK(BM_TrueTypeTexts)->Unit(benchmark::kMillisecond);

// Boxes of the 10,000 texts, centred on the middle and turned by 0.3, in the
// SHX font (through the font manager, or the text iterator) or the TrueType face.
void measureTexts(benchmark::State& state, int64_t font, const char* typeface, bool newText)
{
    double area = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kTextCount; ++i) {
            KyExtents box;
            KyT::CalcTextWidth(box, KcGePoint3d(double(i % 100) * 30.0, double(i / 100) * 3.0, 0.0),
                               KcGeVector3d::kZAxis, 0.3, 2.5, 1.0, 0.0, kText, false, false, false, 4, 2, font, 0,
                               nullptr, typeface, false, false, 0, 0, true, newText, 0);
            area += (box.maxPoint().x - box.minPoint().x) * (box.maxPoint().y - box.minPoint().y);
        }
    }
    benchmark::DoNotOptimize(area);
    state.SetItemsProcessed(state.iterations() * kTextCount);
}

void BM_MeasureShxTexts(benchmark::State& state)
{
    if (!fonts().shx) {
        state.SkipWithError("kst32b.shx is not in ../shared/data");
        return;
    }
    measureTexts(state, fonts().shx, nullptr, state.range(0) != 0);
}
BENCHMARK(BM_MeasureShxTexts)->ArgName("textIterator")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MeasureTrueTypeTexts(benchmark::State& state)
{
    fonts();
    measureTexts(state, 0, "DejaVu Sans", false);
}
BENCHMARK(BM_MeasureTrueTypeTexts)->Unit(benchmark::kMillisecond);
} // namespace
