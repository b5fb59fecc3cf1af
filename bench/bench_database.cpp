// Building drawings: a new database with its default contents, and a large
// number of objects added to one (the path every file reader takes).
#include <benchmark/benchmark.h>

#include "KyBenchEngine.h"
#include "KcDbDatabase.h"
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
} // namespace
