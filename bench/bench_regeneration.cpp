#include <benchmark/benchmark.h>

#include <memory>

#include "KcDbCircle.h"
#include "KyBenchEngine.h"
#include "KyBulidSpaceDataOpt.h"
#include "KyDisplay.h"

namespace
{
constexpr int kLines = 100000;
constexpr int kCircles = 10000;

// 100,000 short lines and 10,000 circles spread over a 1,000 by 1,000
// square of model space, every tenth entity with its own draw order.
std::unique_ptr<KcDbDatabase> drawing()
{
    std::unique_ptr<KcDbDatabase> database(new KcDbDatabase());
    KcDbObjectPointer<KcDbBlockTableRecord> model(database->modelSpace(), KcDb::kForWrite);
    for (int i = 0; i < kLines + kCircles; ++i) {
        const KcGePoint3d at((i % 1000) * 1.0, (i / 110) * 1.0, 0.0);
        KcDbEntity* entity = i % 11 == 10 ? static_cast<KcDbEntity*>(new KcDbCircle(at, KcGeVector3d::kZAxis, 2.5))
                                          : new KcDbLine(at, at + KcGeVector3d(3.0, 1.0, 0.0));
        if (i % 10 == 0)
            entity->SetDrawOrder(i % 7);
        model.m_pObject->appendAcDbEntity(entity);
        entity->close();
    }
    return database;
}

// One regeneration of model space per iteration into a store without a
// view or GL context; argument 1 walks in draw order, 0 in block order.
void BM_RegenerateModelSpace(benchmark::State& state)
{
    StartedEngine engine;
    std::unique_ptr<KcDbDatabase> database = drawing();
    void* handle = KyDisplay::InitDisplay(nullptr);
    const KcDbObjectId model = database->modelSpace();
    const bool unsorted = state.range(0) == 0;
    for (auto _ : state) {
        const bool done = KyBulidSpaceDataOpt::Do(handle, model, model, true, nullptr, false, -1.0, nullptr, 1,
                                                  nullptr, nullptr, unsorted, false);
        benchmark::DoNotOptimize(done);
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kCircles));
    KyDisplay::Release(handle);
}
BENCHMARK(BM_RegenerateModelSpace)->Arg(0)->Arg(1)->ArgName("drawOrder")->Unit(benchmark::kMillisecond);
} // namespace
