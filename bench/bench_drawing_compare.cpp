// Comparing a control's drawing with an earlier state of it: two drawings
// of 20,000 lines, arcs, texts and polylines, of which 1 % were moved,
// recoloured or erased in the later one, which is drawn into its display.
#include <benchmark/benchmark.h>

#include "KcDbArc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbPolyline.h"
#include "KcDbText.h"
#include "KcGeMatrix3d.h"
#include "KyBenchControlDisplay.h"
#include "KyCompareImp.h"
#include "KyDraw.h"
#include "KyOcxObject.h"

namespace
{
constexpr int kEntities = 20000;

// The `i`th entity of the drawing, a line, an arc, a text or a polyline in
// a grid of cells 10 wide.
KcDbEntity* entityAt(int i)
{
    const double x = (i % 200) * 10.0;
    const double y = (i / 200) * 10.0;
    switch (i % 4) {
    case 0: return new KcDbLine(KcGePoint3d(x, y, 0), KcGePoint3d(x + 5, y + 3, 0));
    case 1: return new KcDbArc(KcGePoint3d(x + 3, y + 3, 0), 2.0, 0.0, 2.0);
    case 2: return new KcDbText(KcGePoint3d(x, y, 0), "Room", KcDbObjectId::kNull, 2.0, 0.0);
    default: {
        auto* polyline = new KcDbPolyline();
        polyline->addVertexAt(0, KcGePoint2d(x, y));
        polyline->addVertexAt(1, KcGePoint2d(x + 4, y + 1), 0.5);
        polyline->addVertexAt(2, KcGePoint2d(x + 6, y + 5));
        return polyline;
    }
    }
}

void fill(KcDbDatabase* database, bool later)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->modelSpace(), KcDb::kForWrite);
    for (int i = 0; i < kEntities; ++i) {
        KcDbEntity* entity = entityAt(i);
        KcDbObjectId id;
        space.m_pObject->appendAcDbEntity(id, entity);
        // One entity in a hundred changes: moved, recoloured or erased.
        if (later && i % 100 == 7) {
            switch ((i / 100) % 3) {
            case 0: {
                KcGeMatrix3d move;
                move.setToTranslation(KcGeVector3d(1, 1, 0));
                entity->transformBy(move);
                break;
            }
            case 1: entity->setColorIndex(1); break;
            default: entity->erase(); break;
            }
        }
        entity->close();
    }
}

void BM_CompareDrawings(benchmark::State& state)
{
    // Both drawings are made once; each run compares them afresh.
    KyDraw::InitKyDraw();
    KyOcxObject* earlier = KyDraw::CreateKyDraw(1700, 1200, "", nullptr, true, 0, 0, nullptr);
    KyOcxObject* later = KyDraw::CreateKyDraw(1700, 1200, "", nullptr, true, 0, 0, nullptr);
    fill(earlier->getDatabase(), false);
    fill(later->getDatabase(), true);
    // The comparison selects in the later drawing's display.
    drawControlDisplay(later);
    KyCompareImp compare;
    for (auto _ : state) {
        compare.Do(later, earlier->getDatabase(), nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(compare.getDifferenceData().size());
    }
    state.counters["differences"] = double(compare.getDifferenceData().size());
    KyDraw::UnInitKyDraw();
}
BENCHMARK(BM_CompareDrawings)->Unit(benchmark::kMillisecond);
} // namespace
