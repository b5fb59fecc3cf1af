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
// A drawing of `kDimensions` dimensions made by `make` (x, y) on a grid, each
// with its block built.
template <class Make>
std::unique_ptr<KcDbDatabase> angularDimensionsDrawing(std::vector<KcDbObjectId>& ids, Make make)
{
    auto database = std::make_unique<KcDbDatabase>();
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    for (int i = 0; i < kDimensions; ++i) {
        KcDbDimension* dimension = make((i % 100) * 20.0, (i / 100) * 20.0);
        KcDbObjectId id;
        space.m_pObject->appendAcDbEntity(id, dimension);
        dimension->recomputeDimBlock(true, false);
        dimension->close();
        ids.push_back(id);
    }
    return database;
}

template <class Make>
void angularRegenerate(benchmark::State& state, Make make)
{
    StartedEngine engine;
    std::vector<KcDbObjectId> ids;
    const std::unique_ptr<KcDbDatabase> database = angularDimensionsDrawing(ids, make);
    for (auto _ : state) {
        for (const KcDbObjectId& id : ids) {
            KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
            if (dimension.m_openStatus != Kcad::eOk || dimension.m_pObject->recomputeDimBlock(true, false) != Kcad::eOk) {
                state.SkipWithError("a dimension did not regenerate");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ids.size()));
}
} // namespace

static void BM_RegenerateTwoLineAngularDimensions(benchmark::State& state)
{
    angularRegenerate(state, [](double x, double y) -> KcDbDimension* {
        return new KcDb2LineAngularDimension(KcGePoint3d(x + 1, y, 0), KcGePoint3d(x + 10, y, 0),
                                             KcGePoint3d(x, y + 1, 0), KcGePoint3d(x + 3, y + 10, 0),
                                             KcGePoint3d(x + 6, y + 6, 0));
    });
}
BENCHMARK(BM_RegenerateTwoLineAngularDimensions)->Unit(benchmark::kMillisecond);

static void BM_RegenerateThreePointAngularDimensions(benchmark::State& state)
{
    angularRegenerate(state, [](double x, double y) -> KcDbDimension* {
        return new KcDb3PointAngularDimension(KcGePoint3d(x, y, 0), KcGePoint3d(x + 10, y, 0),
                                              KcGePoint3d(x + 2, y + 10, 0), KcGePoint3d(x + 6, y + 6, 0));
    });
}
BENCHMARK(BM_RegenerateThreePointAngularDimensions)->Unit(benchmark::kMillisecond);
