// What laying out an MText costs: 1,000 paragraphs of about 120 bytes each,
// every one mixing SHX font, height, colour and stack codes with a TrueType
// font code, wrapped at a width of 40 times the text height. The fonts are
// the real unifont kst32b.shx of ../shared/data (the style's font) and
// DejaVu Sans of fonts-dejavu-core. Each iteration clears the fragments and
// lays the whole text out again.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "KcDbDatabase.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyBenchEngine.h"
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
} // namespace

static void BM_MTextRecompute(benchmark::State& state)
{
    // The engine reads its font folder once, so the program keeps one folder
    // for every run of the benchmark.
    static BenchFontFolder fonts("ky_bench_mtext_", {sharedShxFont("kst32b.shx"), kDejaVuSansPath}, "DejaVuSans.ttf");
    fonts.loadShx("kst32b");
    KernelData::get().trueTypeFontManager->AddFontAliasName("DejaVuSans", "DejaVuSans.ttf");
    StartedEngine engine;
    auto database = std::make_unique<KcDbDatabase>();
    auto* style = new KcDbTextStyleTableRecord();
    style->setName("Real");
    style->setFileName("kst32b.shx");
    style->setXScale(1.0);
    KcDbObjectId styleId;
    {
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(database.get(), KcDb::kForWrite);
        table.m_pObject->add(styleId, style);
        style->close();
    }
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
