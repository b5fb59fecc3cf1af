#include <benchmark/benchmark.h>

#include "KcArray.h"

// Appending to the public array: doubling while small, 64 KB steps later.
static void BM_KcArrayAppendDouble(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    for (auto _ : state) {
        KcArray<double> values;
        for (int32_t i = 0; i < count; ++i)
            values.append(double(i));
        benchmark::DoNotOptimize(values.asArrayPtr());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_KcArrayAppendDouble)->Arg(1000)->Arg(100000)->Arg(1000000);
