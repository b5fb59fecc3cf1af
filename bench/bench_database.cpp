// Building drawings: a new database with its default contents, a large
// number of objects added to one (the path every file reader takes), and the
// memory of database objects made and freed on one or several threads.
#include <benchmark/benchmark.h>

#include <vector>

#include "KyBenchEngine.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbXrecord.h"

namespace
{
void BM_NewDatabase(benchmark::State& state)
{
    StartedEngine engine;
    for (auto _ : state) {
        KcDbDatabase* database = new KcDbDatabase();
        benchmark::DoNotOptimize(database);
        delete database;
    }
}
BENCHMARK(BM_NewDatabase)->Unit(benchmark::kMicrosecond);

void BM_AddObjects(benchmark::State& state)
{
    StartedEngine engine;
    const int64_t count = state.range(0);
    for (auto _ : state) {
        KcDbDatabase database;
        for (int64_t i = 0; i < count; ++i) {
            KcDbXrecord* record = new KcDbXrecord();
            KcDbObjectId id;
            if (database.addKcDbObject(id, record) == Kcad::eOk)
                record->close();
            else
                delete record;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Lines (one allocation each) made and freed in batches of 64 on every
// thread at once; the items per second count lines made and freed.
void BM_MakeAndFreeLines(benchmark::State& state)
{
    constexpr int kBatch = 64;
    std::vector<KcDbLine*> lines(kBatch);
    for (auto _ : state) {
        for (KcDbLine*& line : lines)
            line = new KcDbLine();
        benchmark::DoNotOptimize(lines.data());
        for (KcDbLine* line : lines)
            delete line;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MakeAndFreeLines)->ThreadRange(1, 4)->UseRealTime();
} // namespace
