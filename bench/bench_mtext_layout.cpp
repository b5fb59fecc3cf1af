// What laying out an MText costs: 1,000 paragraphs of about 120 bytes each,
// every one mixing SHX font, height, colour and stack codes with a TrueType
// font code, wrapped at a width of 40 times the text height. The fonts are
// the real unifont kst32b.shx of ../shared/data (the style's font) and
// DejaVu Sans of fonts-dejavu-core. Each iteration clears the fragments and
// lays the whole text out again.
//
// Drawing and measuring an MText of 2,000 laid-out runs, half in kst32b.shx
// and half in DejaVu Sans, in seven colours, every third underlined: each
// iteration draws every run into the store of a display without a window, or
// measures every run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyBenchEngine.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KyBenchFonts.h"

namespace
{
constexpr int kParagraphs = 1000;
constexpr double kWidth = 40.0;

std::string mixedContents()
{
    std::string contents;
    for (int k = 0; k < kParagraphs; ++k) {
        if (k)
            contents += "\\P";
        const std::string n = std::to_string(k);
        contents += "Paragraph " + n + " {\\H1.5x;\\C" + std::to_string(1 + k % 7) + ";tall coloured} words \\S" +
                    n + "/" + std::to_string(k + 1) + "; then {\\Fkst32b;shx words} and {\\fDejaVuSans|b1;true type} "
                    "text";
    }
    return contents;
}

// The engine reads its font folder once, so the program keeps one folder for
// every run of the benchmarks.
void startMTextFonts()
{
    static BenchFontFolder fonts("ky_bench_mtext_", {sharedShxFont("kst32b.shx"), kDejaVuSansPath}, "DejaVuSans.ttf");
    fonts.loadShx("kst32b");
    KernelData::get().trueTypeFontManager->AddFontAliasName("DejaVuSans", "DejaVuSans.ttf");
    KernelData::get().trueTypeFontManager->AddFontAliasName("DejaVu Sans", "DejaVuSans.ttf");
}

// The style "Real" in kst32b.shx.
KcDbObjectId addRealStyle(KcDbDatabase& database)
{
    auto* style = new KcDbTextStyleTableRecord();
    style->setName("Real");
    style->setFileName("kst32b.shx");
    style->setXScale(1.0);
    KcDbObjectId styleId;
    KcDbSymbolTablePointer<KcDbTextStyleTable> table(&database, KcDb::kForWrite);
    table.m_pObject->add(styleId, style);
    style->close();
    return styleId;
}

constexpr int kRuns = 2000;

// 2,000 runs in rows of 20 as the layout would give them: even runs in the
// style's SHX font, odd ones in DejaVu Sans, colours 1 to 7, every third
// underlined.
void addBenchRuns(KcDbMText& mtext)
{
    char face[] = "DejaVu Sans";
    for (int i = 0; i < kRuns; ++i) {
        std::string text = "run " + std::to_string(i) + " words";
        const KcGePoint3d at((i % 20) * 12.0, -(i / 20) * 1.5, 0.0);
        KcGePoint3d band[4] = {at + KcGeVector3d(0, -0.2, 0), at + KcGeVector3d(10, -0.2, 0),
                               at + KcGeVector3d(0, 1.2, 0), at + KcGeVector3d(10, 1.2, 0)};
        KcDbMTextFragment run;
        run.location = at;
        run.text = &text[0];
        run.textLength = int32_t(text.size());
        if (i % 2) {
            run.typeface = face;
            run.typefaceLength = int32_t(sizeof(face) - 1);
        }
        run.height = 1.0f;
        run.widthFactor = 1.0f;
        run.color.setColorIndex(uint16_t(1 + i % 7));
        if (i % 3 == 0) {
            run.flags = KcDbMTextFragment::kUnderline;
            run.decorationPoints = band;
        }
        mtext.getKcDbMTextImp()->AddTextFragment(run);
    }
    mtext.getKcDbMTextImp()->SetIsUpTextFragment(false);
}
} // namespace

static void BM_MTextRecompute(benchmark::State& state)
{
    startMTextFonts();
    StartedEngine engine;
    auto database = std::make_unique<KcDbDatabase>();
    const KcDbObjectId styleId = addRealStyle(*database);
    const std::string contents = mixedContents();
    KcDbMText mtext;
    mtext.setContents(contents.c_str());
    mtext.setWidth(kWidth);
    mtext.setTextStyle(styleId);
    for (auto _ : state)
        benchmark::DoNotOptimize(KcDbMTextImp::RecomputeMText(&mtext, 39));
    state.counters["bytes"] = double(contents.size());
    state.counters["fragments"] = double(mtext.getKcDbMTextImp()->fragments().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(contents.size()));
}
BENCHMARK(BM_MTextRecompute)->Unit(benchmark::kMillisecond);

// One drawing of the 2,000 runs into a new store.
static void BM_MTextWorldDraw(benchmark::State& state)
{
    startMTextFonts();
    StartedEngine engine;
    auto database = std::make_unique<KcDbDatabase>();
    KcDbMText mtext;
    mtext.setTextStyle(addRealStyle(*database));
    addBenchRuns(mtext);
    bool drawn = true;
    timeDrawingIntoNewDisplay(state, [&](GraphUnitOpt& builder, void* handle) {
        KcGiWorldGeometryImp geometry(&builder);
        KcGiSubEntityTraitsImp traits(database.get(), handle, 1.0, false, nullptr, &builder);
        KcGiWorldDrawImp draw(&geometry, &traits, nullptr, kKcGiRegenForDisplay, 0);
        drawn = mtext.worldDraw(&draw) && drawn;
    });
    if (!drawn)
        state.SkipWithError("the MText was not drawn");
    state.SetItemsProcessed(state.iterations() * kRuns);
}
BENCHMARK(BM_MTextWorldDraw)->Unit(benchmark::kMillisecond);

// One measuring of the 2,000 runs.
static void BM_MTextGeomExtents(benchmark::State& state)
{
    startMTextFonts();
    StartedEngine engine;
    auto database = std::make_unique<KcDbDatabase>();
    KcDbMText mtext;
    mtext.setContents("runs");
    mtext.setTextStyle(addRealStyle(*database));
    addBenchRuns(mtext);
    KcDbExtents box;
    Kcad::ErrorStatus status = Kcad::eOk;
    for (auto _ : state)
        benchmark::DoNotOptimize(status = mtext.getGeomExtents(box, false));
    if (status != Kcad::eOk)
        state.SkipWithError("the MText was not measured");
    state.counters["width"] = box.maxPoint().x - box.minPoint().x;
    state.SetItemsProcessed(state.iterations() * kRuns);
}
BENCHMARK(BM_MTextGeomExtents)->Unit(benchmark::kMillisecond);
