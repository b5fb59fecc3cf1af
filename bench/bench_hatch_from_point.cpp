// Hatch from a picked point on a control's drawing of 50 x 50 rectangles,
// each a cell of a grid of lines with a circle in it: the point in one cell,
// once with a search box around that cell and once without a box (the view,
// zoomed to the whole grid, bounds the search).
#include <benchmark/benchmark.h>

#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbHatch.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyBenchControlDisplay.h"
#include "KyBenchEngine.h"
#include "KyBuilderHatchFromPoint.h"
#include "KyDraw.h"

namespace
{
constexpr int kCells = 50;
constexpr double kCell = 10.0;

struct HatchGridDrawing
{
    HatchGridDrawing()
    {
        KyDraw::InitKyDraw();
        control = KyDraw::CreateKyDraw(1700, 1200, "", nullptr, true, 0, 0, nullptr);
        KcDbDatabase* database = control->getDatabase();
        {
            KcDbObjectPointer<KcDbBlockTableRecord> space(database->modelSpace(), KcDb::kForWrite);
            auto add = [&](KcDbEntity* entity) {
                space.m_pObject->appendAcDbEntity(entity);
                entity->close();
            };
            const double side = kCells * kCell;
            for (int i = 0; i <= kCells; ++i) {
                add(new KcDbLine(KcGePoint3d(0, i * kCell, 0), KcGePoint3d(side, i * kCell, 0)));
                add(new KcDbLine(KcGePoint3d(i * kCell, 0, 0), KcGePoint3d(i * kCell, side, 0)));
            }
            for (int i = 0; i < kCells * kCells; ++i) {
                const KcGePoint3d centre((i % kCells + 0.5) * kCell, (i / kCells + 0.5) * kCell, 0);
                add(new KcDbCircle(centre, KcGeVector3d::kZAxis, kCell * 0.3));
            }
        }
        KyDraw::SetCurOcxHandle(control);
        drawControlDisplay(control);
        KyDrawApp::ZoomW(-5, -5, kCells * kCell + 5, kCells * kCell + 5, control);
    }
    ~HatchGridDrawing() { KyDraw::UnInitKyDraw(); }

    KyOcxObject* control = nullptr;
};

HatchGridDrawing& drawing()
{
    static HatchGridDrawing instance;
    return instance;
}

// Argument 1: with a search box around the picked cell.
void BM_HatchFromPointInOneCell(benchmark::State& state)
{
    drawing();
    const bool withBox = state.range(0) != 0;
    // Between the circle and the sides of cell (20, 30).
    const KcGePoint3d point(20 * kCell + 1.0, 30 * kCell + 1.0, 0);
    KcDbExtents box;
    box.set(KcGePoint3d(20 * kCell - 1, 30 * kCell - 1, 0), KcGePoint3d(21 * kCell + 1, 31 * kCell + 1, 0));
    int64_t loops = 0;
    for (auto _ : state) {
        KcDbHatch* hatch = Ky::BuilderHatchFromPoint(point, Ky::kIslandAllOutermost, withBox ? &box : nullptr,
                                                     nullptr, nullptr, -1.0);
        loops += hatch ? hatch->numLoops() : 0;
        delete hatch;
    }
    state.counters["loops"] = benchmark::Counter(double(loops) / double(state.iterations()));
}
BENCHMARK(BM_HatchFromPointInOneCell)->ArgName("search box")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace
