// Asking a selection filter about every entity of a drawing of 100,000
// lines and circles on 50 layers, a tenth of them with extended data. The
// filter: entities on one of three layers, lines only, carrying extended
// data of one application.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CKyLogicTree.h"
#include "KcDbCircle.h"
#include "KyBenchEngine.h"
#include "KyResbufList.h"

namespace
{
constexpr int kEntities = 100000;
constexpr int kLayers = 50;

struct FilterDrawing
{
    StartedEngine engine;
    KcDbDatabase database;
    std::vector<KcDbObjectId> ids;

    FilterDrawing()
    {
        std::vector<KcDbObjectId> layers;
        for (int i = 0; i < kLayers; ++i)
            layers.push_back(addLayer(database, "Layer" + std::to_string(i)));
        resbuf* xdata = Ky::kcutBuildList(1001, "SURVEY", 1000, "checked", 0);
        KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
        for (int i = 0; i < kEntities; ++i) {
            KcDbEntity* entity = nullptr;
            // Lines and circles alternate by rounds of the layers.
            if ((i / kLayers) % 2 == 0)
                entity = new KcDbLine(KcGePoint3d(i, 0, 0), KcGePoint3d(i, 1, 0));
            else
                entity = new KcDbCircle(KcGePoint3d(i, 0, 0), KcGeVector3d::kZAxis, 0.5);
            entity->setLayer(layers[size_t(i % kLayers)]);
            KcDbObjectId id;
            space.m_pObject->appendAcDbEntity(id, entity);
            if ((i / 7) % 10 == 0)
                entity->setXData(xdata);
            entity->close();
            ids.push_back(id);
        }
        Ky::kcutRelRb(xdata);
    }
};

FilterDrawing& drawing()
{
    static FilterDrawing* shared = new FilterDrawing();
    return *shared;
}

resbuf* filterList()
{
    return Ky::kcutBuildList(-4, "<OR", 8, "Layer3", 8, "LAYER13,layer23", 8, "Layer33", -4, "OR>", 5020,
                             "LINE", -3, 1001, "survey", 0);
}

void BM_FilterTestEntities(benchmark::State& state)
{
    FilterDrawing& data = drawing();
    resbuf* filter = filterList();
    CKyLogicTree tree;
    tree.Init(filter, false);
    int64_t passed = 0;
    for (auto _ : state) {
        for (const KcDbObjectId& id : data.ids)
            passed += tree.IsTure(id) ? 1 : 0;
    }
    benchmark::DoNotOptimize(passed);
    state.SetItemsProcessed(state.iterations() * int64_t(data.ids.size()));
    state.counters["passed"] = double(passed) / double(state.iterations());
    Ky::kcutRelRb(filter);
}
BENCHMARK(BM_FilterTestEntities)->Unit(benchmark::kMillisecond);

// Rejecting locked layers reads each entity's layer before the conditions.
void BM_FilterTestEntitiesRejectingLocked(benchmark::State& state)
{
    FilterDrawing& data = drawing();
    resbuf* filter = filterList();
    CKyLogicTree tree;
    tree.Init(filter, true);
    for (auto _ : state)
        for (const KcDbObjectId& id : data.ids)
            benchmark::DoNotOptimize(tree.IsTure(id));
    state.SetItemsProcessed(state.iterations() * int64_t(data.ids.size()));
    Ky::kcutRelRb(filter);
}
BENCHMARK(BM_FilterTestEntitiesRejectingLocked)->Unit(benchmark::kMillisecond);

// Building the tree, as every selection call does once.
void BM_FilterBuild(benchmark::State& state)
{
    resbuf* filter = filterList();
    for (auto _ : state) {
        CKyLogicTree tree;
        benchmark::DoNotOptimize(tree.Init(filter, false));
    }
    Ky::kcutRelRb(filter);
}
BENCHMARK(BM_FilterBuild);

// Rebuilding one tree in place, its old nodes released each time.
void BM_FilterRebuild(benchmark::State& state)
{
    resbuf* filter = filterList();
    CKyLogicTree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.Init(filter, false));
    Ky::kcutRelRb(filter);
}
BENCHMARK(BM_FilterRebuild);
} // namespace
