// The object snap of a control's drawing: every snap kind (OSMODE 16383) at
// 1,000 cursor positions over 100,000 lines and arcs regenerated into a
// display handle without a window.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/support/KyShownDrawing.h"
#include "COcxDoc.h"
#include "KcDbArc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyBenchGenerator.h"
#include "KyDraw.h"
#include "KyDrawOsnapManager.h"
#include "KyOcxObject.h"

namespace
{
constexpr int kSnapEntities = 100000;
constexpr int kSnapCursors = 1000;
// A grid of cells 10 units wide, 317 cells a side.
constexpr int kSnapColumns = 317;
constexpr double kSnapCell = 10.0;
constexpr double kSnapSide = kSnapColumns * kSnapCell;
constexpr double kSnapViewWidth = 800.0;
constexpr double kSnapViewHeight = 600.0;
constexpr double kSnapAperturePixels = 20.0;

// The `i`th entity: a line or an arc in its cell, every cell crossed by a
// line of the cell next to it so that intersections are found as well.
KcDbEntity* snapEntityAt(int i)
{
    const double x = (i % kSnapColumns) * kSnapCell;
    const double y = (i / kSnapColumns) * kSnapCell;
    if (i % 2 == 0)
        return new KcDbLine(KcGePoint3d(x, y, 0), KcGePoint3d(x + 14, y + 6, 0));
    return new KcDbArc(KcGePoint3d(x + 5, y + 5, 0), 4.0, 0.3, 4.0);
}

// Arg 0: the view shows the whole drawing (about four units a pixel, the
// candidates cut at 21); arg 1: a detail 200 units wide about its middle.
void BM_ObjectSnapQuery(benchmark::State& state)
{
    KyDraw::InitKyDraw();
    KyOcxObject* control = KyDraw::CreateKyDraw(1700, 1200, "", nullptr, true, 0, 0, nullptr);
    COcxDoc* doc = control ? control->GetDoc() : nullptr;
    if (!doc) {
        state.SkipWithError("no control");
        KyDraw::UnInitKyDraw();
        return;
    }
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(doc->DataBase().currentSpaceId(), KcDb::kForWrite);
        for (int i = 0; i < kSnapEntities; ++i) {
            KcDbEntity* entity = snapEntityAt(i);
            KcDbObjectId id;
            space.m_pObject->appendAcDbEntity(id, entity);
            entity->close();
        }
    }
    const double rows = double(kSnapEntities / kSnapColumns + 1) * kSnapCell;
    KcGePoint3d low(0, 0, 0);
    KcGePoint3d high(kSnapSide, rows, 0);
    if (state.range(0) == 1) {
        const KcGePoint3d middle(kSnapSide / 2, rows / 2, 0);
        low = KcGePoint3d(middle.x - 100, middle.y - 75, 0);
        high = KcGePoint3d(middle.x + 100, middle.y + 75, 0);
    }
    KyViewData* view = showDocumentLayout(*doc, kSnapViewWidth, kSnapViewHeight, low, high);
    if (!view) {
        state.SkipWithError("no display handle");
        KyDraw::UnInitKyDraw();
        return;
    }
    regenerateDocument(*doc);
    const double aperture = kSnapAperturePixels * view->VlongToDlong(1.0);

    KyBenchGenerator generator;
    std::vector<KcGePoint3d> cursors;
    for (int i = 0; i < kSnapCursors; ++i) {
        const double u = generator.next() / 32767.0;
        const double v = generator.next() / 32767.0;
        cursors.emplace_back(low.x + u * (high.x - low.x), low.y + v * (high.y - low.y), 0.0);
    }

    KyDrawOsnapManager* manager = doc->getOsnapManager();
    size_t i = 0;
    int64_t snapped = 0;
    for (auto _ : state) {
        KcDbObjectId id;
        KcGePoint2d point;
        KcDb::OsnapMode mode = KcDb::OsnapMode(0);
        KcGePoint3d snapPoint;
        KyDrawOsnapManager::HintMap hints;
        snapped += manager->getGetOsnapData(cursors[i++ % cursors.size()], 16383, nullptr, aperture, nullptr, id,
                                            point, mode, snapPoint, hints);
        benchmark::DoNotOptimize(point);
    }
    state.counters["snapped"] = benchmark::Counter(double(snapped) / double(state.iterations()));
    state.counters["aperture"] = aperture;
    KyDraw::UnInitKyDraw();
}
BENCHMARK(BM_ObjectSnapQuery)->Arg(0)->Arg(1)->Iterations(kSnapCursors)->Unit(benchmark::kMicrosecond);
} // namespace
