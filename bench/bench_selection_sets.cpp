// Selections of the extension interface over a control's drawing of 100,000
// lines drawn into its display: window and crossing selections of a tenth
// of the drawing into a named set, and the entity under a point, each
// without a filter and with a layer filter.
#include <benchmark/benchmark.h>

#include <vector>

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KrxDbgUtils.h"
#include "KyBenchControlDisplay.h"
#include "KyBenchEngine.h"
#include "KyBenchGenerator.h"
#include "KyDraw.h"
#include "KyResbufList.h"
#include "KySelectionSetImp.h"

namespace
{
constexpr int kLines = 100000;
constexpr int kColumns = 1000;

// A control whose drawing holds 100,000 short lines in a grid 1,000 wide
// and 100 high, every other one on layer "ODD", drawn into its display.
struct SelectionDrawing
{
    SelectionDrawing()
    {
        KyDraw::InitKyDraw();
        control = KyDraw::CreateKyDraw(1700, 1200, "", nullptr, true, 0, 0, nullptr);
        KcDbDatabase* database = control->getDatabase();
        const KcDbObjectId odd = addLayer(*database, "ODD");
        {
            KcDbObjectPointer<KcDbBlockTableRecord> space(database->modelSpace(), KcDb::kForWrite);
            for (int i = 0; i < kLines; ++i) {
                const KcGePoint3d at((i % kColumns) * 1.0, (i / kColumns) * 1.0, 0.0);
                auto* line = new KcDbLine(at, at + KcGeVector3d(0.6, 0.4, 0.0));
                if (i % 2)
                    line->setLayer(odd);
                space.m_pObject->appendAcDbEntity(line);
                line->close();
            }
        }
        KyDraw::SetCurOcxHandle(control);
        drawControlDisplay(control);
        layerFilter = Ky::kcutBuildList(8, "ODD", 0);
    }
    ~SelectionDrawing()
    {
        Ky::kcutRelRb(layerFilter);
        KyDraw::UnInitKyDraw();
    }

    KyOcxObject* control = nullptr;
    resbuf* layerFilter = nullptr;
};

SelectionDrawing& drawing()
{
    static SelectionDrawing instance;
    return instance;
}

// Argument 0: "W", 1: "C"; second argument 1 with the layer filter.
void BM_WindowOrCrossingOfATenth(benchmark::State& state)
{
    SelectionDrawing& d = drawing();
    const char* mode = state.range(0) ? "C" : "W";
    const resbuf* filter = state.range(1) ? d.layerFilter : nullptr;
    KyBenchGenerator generator;
    int64_t members = 0;
    for (auto _ : state) {
        // A tenth of the drawing: 100 columns of all 100 rows.
        const double x = double(generator.next() % 900);
        const KcGePoint3d low(x - 0.2, -0.5, 0), high(x + 99.9, 100.5, 0);
        ads_name set = {0, 0};
        Ky::kcedSSGetImp(mode, &low, &high, filter, set, nullptr, nullptr, nullptr, -1.0, false, false);
        int32_t length = 0;
        Ky::kcedSSLengthImp(set, &length);
        members += length;
        Ky::kcedSSFreeImp(set);
    }
    state.counters["members"] = benchmark::Counter(double(members) / double(state.iterations()));
}
BENCHMARK(BM_WindowOrCrossingOfATenth)
    ->ArgNames({"crossing", "layer filter"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// The entity under a point on a line; argument 1 with the layer filter.
void BM_FindEntAtPoint(benchmark::State& state)
{
    SelectionDrawing& d = drawing();
    const resbuf* filter = state.range(0) ? d.layerFilter : nullptr;
    KyBenchGenerator generator;
    int64_t found = 0;
    for (auto _ : state) {
        const int i = int(((generator.next() << 15) | generator.next()) % kLines);
        const KcGePoint3d on((i % kColumns) + 0.3, (i / kColumns) + 0.2, 0.0);
        found += KrxDbgUtils::findEntAtPoint(on, filter, 0.05, false).isNull() ? 0 : 1;
    }
    state.counters["found"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_FindEntAtPoint)->ArgName("layer filter")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
