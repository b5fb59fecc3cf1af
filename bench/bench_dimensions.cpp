#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbObjectPointer.h"
#include "KyBenchEngine.h"

namespace
{
constexpr int kDimensions = 10000;

// One drawing of rotated dimensions on a grid, each with its block built.
std::unique_ptr<KcDbDatabase> dimensionsDrawing(std::vector<KcDbObjectId>& ids)
{
    auto database = std::make_unique<KcDbDatabase>();
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    for (int i = 0; i < kDimensions; ++i) {
        const double x = (i % 100) * 20.0;
        const double y = (i / 100) * 20.0;
        auto* dimension = new KcDbRotatedDimension(0.0, KcGePoint3d(x, y, 0), KcGePoint3d(x + 10, y + 2, 0),
                                                   KcGePoint3d(x + 5, y + 5, 0));
        KcDbObjectId id;
        space.m_pObject->appendAcDbEntity(id, dimension);
        dimension->recomputeDimBlock(true, false);
        dimension->close();
        ids.push_back(id);
    }
    return database;
}
} // namespace

// Rebuilds the block of every dimension of the drawing once per iteration.
static void BM_RegenerateRotatedDimensions(benchmark::State& state)
{
    StartedEngine engine;
    std::vector<KcDbObjectId> ids;
    const std::unique_ptr<KcDbDatabase> database = dimensionsDrawing(ids);
    for (auto _ : state) {
        for (const KcDbObjectId& id : ids) {
            KcDbObjectPointer<KcDbRotatedDimension> dimension(id, KcDb::kForWrite);
            if (dimension.m_openStatus != Kcad::eOk || dimension.m_pObject->recomputeDimBlock(true, false) != Kcad::eOk) {
                state.SkipWithError("a dimension did not regenerate");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ids.size()));
}
BENCHMARK(BM_RegenerateRotatedDimensions)->Unit(benchmark::kMillisecond);

namespace
{
// One drawing of radial (or diametric) dimensions of circles of radius 5 on
// a grid, each with its text inside at 45 degrees and its block built.
std::unique_ptr<KcDbDatabase> radialDimensionsDrawing(bool diametric, std::vector<KcDbObjectId>& ids)
{
    auto database = std::make_unique<KcDbDatabase>();
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    for (int i = 0; i < kDimensions; ++i) {
        const double x = (i % 100) * 20.0;
        const double y = (i / 100) * 20.0;
        KcDbDimension* dimension = nullptr;
        if (diametric)
            dimension = new KcDbDiametricDimension(KcGePoint3d(x + 5, y, 0), KcGePoint3d(x - 5, y, 0), 0.0);
        else
            dimension = new KcDbRadialDimension(KcGePoint3d(x, y, 0), KcGePoint3d(x + 5, y, 0), 0.0);
        dimension->setTextPosition(KcGePoint3d(x + 2, y + 2, 0));
        KcDbObjectId id;
        space.m_pObject->appendAcDbEntity(id, dimension);
        dimension->recomputeDimBlock(true, false);
        dimension->close();
        ids.push_back(id);
    }
    return database;
}

void radialRegenerate(benchmark::State& state, bool diametric)
{
    StartedEngine engine;
    std::vector<KcDbObjectId> ids;
    const std::unique_ptr<KcDbDatabase> database = radialDimensionsDrawing(diametric, ids);
    for (auto _ : state) {
        for (const KcDbObjectId& id : ids) {
            KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
            if (dimension.m_openStatus != Kcad::eOk ||
                dimension.m_pObject->recomputeDimBlock(true, false) != Kcad::eOk) {
                state.SkipWithError("a dimension did not regenerate");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ids.size()));
}
} // namespace

// Rebuilds the block of every radial, respectively diametric, dimension of
// the drawing once per iteration.
static void BM_RegenerateRadialDimensions(benchmark::State& state)
{
    radialRegenerate(state, false);
}
BENCHMARK(BM_RegenerateRadialDimensions)->Unit(benchmark::kMillisecond);

static void BM_RegenerateDiametricDimensions(benchmark::State& state)
{
    radialRegenerate(state, true);
}
BENCHMARK(BM_RegenerateDiametricDimensions)->Unit(benchmark::kMillisecond);
