// The host's select manager over 100,000 lines regenerated into a display
// handle without a window, one line in ten in a group of three: a point pick
// at random lines, and a window over a tenth of the drawing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../tests/support/KyShownDrawing.h"
#include "COcxDoc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbGroup.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyBenchGenerator.h"
#include "KyDocumentFunctions.h"
#include "KyDraw.h"
#include "KyOcxObject.h"
#include "KySelectManager.h"

namespace
{
constexpr int kPickLines = 100000;
constexpr int kPickPositions = 1000;
// A grid of cells 10 units wide, 317 cells a side; lines i, i + 1 and i + 2
// of every 30 form a group.
constexpr int kPickColumns = 317;
constexpr double kPickCell = 10.0;
constexpr int kPickGroupEvery = 30;

KcGePoint3d pickLineStart(int i)
{
    return KcGePoint3d((i % kPickColumns) * kPickCell, (i / kPickColumns) * kPickCell, 0.0);
}

// A control whose drawing holds the lines, shown whole in an 800 x 600 view;
// null when it cannot be made.
KyOcxObject* makePickDrawing()
{
    KyDraw::InitKyDraw();
    KyOcxObject* control = KyDraw::CreateKyDraw(800, 600, "", nullptr, true, 0, 0, nullptr);
    COcxDoc* doc = control ? control->GetDoc() : nullptr;
    if (!doc)
        return nullptr;
    std::vector<KcDbObjectId> ids;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(doc->DataBase().currentSpaceId(), KcDb::kForWrite);
        for (int i = 0; i < kPickLines; ++i) {
            const KcGePoint3d start = pickLineStart(i);
            auto* line = new KcDbLine(start, KcGePoint3d(start.x + 8, start.y + 3, 0));
            KcDbObjectId id;
            space.m_pObject->appendAcDbEntity(id, line);
            line->close();
            ids.push_back(id);
        }
    }
    KcDbDictionary* groups = nullptr;
    if (doc->DataBase().getGroupDictionary(groups, KcDb::kForWrite) == Kcad::eOk) {
        for (int i = 0; i + 2 < kPickLines; i += kPickGroupEvery) {
            const std::string name = "G" + std::to_string(i);
            auto* group = new KcDbGroup(name.c_str(), true);
            for (int k = 0; k < 3; ++k)
                group->append(ids[size_t(i + k)]);
            KcDbObjectId id;
            groups->setAt(name.c_str(), group, id);
            group->close();
        }
        groups->close();
    }
    const double rows = double(kPickLines / kPickColumns + 1) * kPickCell;
    if (!showDocumentLayout(*doc, 800.0, 600.0, KcGePoint3d(0, 0, 0), KcGePoint3d(kPickColumns * kPickCell, rows, 0)))
        return nullptr;
    regenerateDocument(*doc);
    Ky::SetActiveDoc(doc);
    return control;
}

// makePickDrawing, or null after marking the run skipped.
KyOcxObject* startPickDrawing(benchmark::State& state)
{
    KyOcxObject* control = makePickDrawing();
    if (!control) {
        state.SkipWithError("no control with a display");
        KyDraw::UnInitKyDraw();
    }
    return control;
}

void BM_SelectManagerPoint(benchmark::State& state)
{
    KyOcxObject* control = startPickDrawing(state);
    if (!control)
        return;
    KyBenchGenerator generator;
    std::vector<KcGePoint3d> picks;
    for (int i = 0; i < kPickPositions; ++i) {
        const int line = int(((uint64_t(generator.next()) << 15) | generator.next()) % kPickLines);
        const KcGePoint3d start = pickLineStart(line);
        picks.emplace_back(start.x + 4, start.y + 1.5, 0.0);
    }
    KySelectManager* manager = control->GetDoc()->getSelectManager();
    std::vector<int32_t> out;
    size_t i = 0;
    for (auto _ : state) {
        out.clear();
        manager->IntelliSelect_Point(picks[i++ % picks.size()], out, 1.0);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["pairs"] = double(out.size() / 2);
    KyDraw::UnInitKyDraw();
}
BENCHMARK(BM_SelectManagerPoint)->Iterations(kPickPositions)->Unit(benchmark::kMicrosecond);

void BM_SelectManagerWindow(benchmark::State& state)
{
    KyOcxObject* control = startPickDrawing(state);
    if (!control)
        return;
    // A tenth of the drawing's rows, the whole width.
    const double rows = double(kPickLines / kPickColumns + 1) * kPickCell;
    const KcGePoint3d low(-1, rows * 0.45, 0);
    const KcGePoint3d high(kPickColumns * kPickCell + 1, rows * 0.55, 0);
    KySelectManager* manager = control->GetDoc()->getSelectManager();
    std::vector<int32_t> out;
    for (auto _ : state) {
        out.clear();
        manager->IntelliSelect_RangeSelect(low, high, 1, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["selected"] = double(out.size());
    KyDraw::UnInitKyDraw();
}
BENCHMARK(BM_SelectManagerWindow)->Iterations(20)->Unit(benchmark::kMicrosecond);
} // namespace
