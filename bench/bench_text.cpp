// What single-line texts cost when a drawing changes and regenerates: opening
// texts of mixed alignments for write, moving their alignment points and
// closing them, which places each again from its alignment point and measured
// box, and drawing them through a world geometry that keeps nothing. Text
// boxes are measured in the real unifont kst32b.shx (../shared/data), the
// font of the drawing's standard style.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "KyBenchEngine.h"
#include "KyBenchFonts.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbText.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KyArxScopeGuards.h"

namespace
{
constexpr int kTextCount = 100000;

// A world geometry that draws nothing and only counts texts.
class CountingGeometry : public KcGiWorldGeometryImp
{
public:
    bool text(const KcGePoint3d&, const KcGeVector3d&, double, const char*, int32_t, bool, const KcGiTextStyle&, int,
              int, double) override
    {
        return ++count > 0;
    }

    int64_t count = 0;
};

// The alignments the texts take in turn: left, centre, right, aligned,
// middle and fit on the baseline, then three modes off it.
const KcDb::TextHorzMode kHorizontal[] = {KcDb::kTextLeft, KcDb::kTextCenter, KcDb::kTextRight,
                                          KcDb::kTextAlign, KcDb::kTextMid,    KcDb::kTextFit,
                                          KcDb::kTextLeft, KcDb::kTextCenter, KcDb::kTextRight};
const KcDb::TextVertMode kVertical[] = {KcDb::kTextBase,   KcDb::kTextBase,    KcDb::kTextBase,
                                        KcDb::kTextBase,   KcDb::kTextBase,    KcDb::kTextBase,
                                        KcDb::kTextBottom, KcDb::kTextVertMid, KcDb::kTextTop};
constexpr int kAlignmentKinds = 9;

// The font folder of the program, started once before the first font call.
bool startFonts()
{
    static BenchFontFolder folder("ky_bench_text_", {sharedShxFont("kst32b.shx")});
    return folder.loadShx("kst32b") != KyShxFilesManage::kInvalidShxId;
}

// A drawing holding the texts in model space, closed; its standard style
// draws in kst32b.shx.
struct TextDrawing
{
    TextDrawing()
    {
        {
            KcDbObject* opened = nullptr;
            Ky::kcdbOpenKcDbObject(opened, database.textstyle(), KcDb::kForWrite);
            auto* style = static_cast<KcDbTextStyleTableRecord*>(opened);
            style->setFileName("kst32b.shx");
            style->setBigFontFileName("");
            style->close();
        }
        KcDbBlockTableRecord* space = nullptr;
        KcDbObject* opened = nullptr;
        Ky::kcdbOpenKcDbObject(opened, database.modelSpace(), KcDb::kForWrite);
        space = KcDbBlockTableRecord::cast(opened);
        const std::string words[] = {"A", "door", "Section A-A", "Elevation 3.50", "  padded  "};
        for (int i = 0; i < kTextCount; ++i) {
            const KcGePoint3d at(double(i % 1000) * 4.0, double(i / 1000) * 2.0, 0.0);
            auto* text = new KcDbText(at, words[i % 5].c_str(), database.textstyle(), 0.5 + (i % 3) * 0.25,
                                      (i % 8) * 0.4);
            text->setHorizontalMode(kHorizontal[i % kAlignmentKinds]);
            text->setVerticalMode(kVertical[i % kAlignmentKinds]);
            text->setAlignmentPoint(at + KcGeVector3d(3.0, 0.5, 0.0));
            KcDbObjectId id;
            space->appendAcDbEntity(id, text);
            text->close();
            ids.push_back(id);
            texts.push_back(text);
        }
        space->close();
    }

    KcDbDatabase database;
    std::vector<KcDbObjectId> ids;
    // Owned by the drawing; read without opening them.
    std::vector<KcDbText*> texts;
};

// Argument 1 places the texts as they close; 0 closes them with automatic
// alignment off, which leaves the cost of the open, change and close alone.
void BM_CloseChangedTexts(benchmark::State& state)
{
    if (!startFonts()) {
        state.SkipWithError("kst32b.shx is not in ../shared/data");
        return;
    }
    StartedEngine engine;
    TextDrawing drawing;
    std::unique_ptr<KyTempForbiddenAutoKcDbTextAdjustAlignment> unplaced;
    if (state.range(0) == 0)
        unplaced.reset(new KyTempForbiddenAutoKcDbTextAdjustAlignment());
    int round = 0;
    for (auto _ : state) {
        // Back and forth, so that the drawing stays where it was.
        const double shift = ++round % 2 ? 0.25 : -0.25;
        for (const KcDbObjectId& id : drawing.ids) {
            KcDbObject* opened = nullptr;
            Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite);
            auto* text = static_cast<KcDbText*>(opened);
            const KcGePoint3d alignment = text->alignmentPoint();
            text->setAlignmentPoint(KcGePoint3d(alignment.x + shift, alignment.y, 0.0));
            text->close();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTextCount);
}

void BM_DrawTexts(benchmark::State& state)
{
    if (!startFonts()) {
        state.SkipWithError("kst32b.shx is not in ../shared/data");
        return;
    }
    StartedEngine engine;
    TextDrawing drawing;
    CountingGeometry geometry;
    KcGiSubEntityTraitsImp traits(&drawing.database, nullptr, 1.0, false, nullptr, nullptr);
    KcGiWorldDrawImp draw(&geometry, &traits, nullptr, kKcGiRegenForDisplay, 0);
    for (auto _ : state) {
        for (KcDbText* text : drawing.texts)
            benchmark::DoNotOptimize(text->worldDraw(&draw));
    }
    benchmark::DoNotOptimize(geometry.count);
    state.SetItemsProcessed(state.iterations() * kTextCount);
}
} // namespace

BENCHMARK(BM_CloseChangedTexts)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTexts)->Unit(benchmark::kMillisecond);
