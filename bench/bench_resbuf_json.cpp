// The JSON form of a resbuf container of 100,000 nodes: writing it, and
// reading it back into the container.
#include <benchmark/benchmark.h>

#include <string>

#include "KyResbuf.h"

namespace
{
// Node count that fill adds; both the items-processed counters and the count check after reading
// back depend on it.
constexpr int kNodes = 100000;

// Reals, points, texts and longs in turn.
void fill(KyResbuf& values)
{
    // i % 4 picks the kind in turn, so the 100,000 nodes hold 25,000 of each; node 5, for example,
    // is the point (5, 2.5, -1.67).
    for (int i = 0; i < kNodes; ++i) {
        switch (i % 4) {
        case 0:
            values.AddDouble(i * 0.1, 40);
            break;
        case 1:
            values.AddPoint(KcGePoint3d(i, i * 0.5, -i / 3.0), 10);
            break;
        case 2:
            values.AddString("text of a node", 1000);
            break;
        default:
            values.AddLong(i, 90);
            break;
        }
    }
}

void BM_ResbufGetJson(benchmark::State& state)
{
    KyResbuf values;
    fill(values);
    std::string json;
    for (auto _ : state) {
        // Writes into the same string each round; the byte counter multiplies the length of the
        // last text by the iteration count.
        values.getJson(json);
        benchmark::DoNotOptimize(json.data());
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.SetBytesProcessed(state.iterations() * int64_t(json.size()));
}

void BM_ResbufSetJson(benchmark::State& state)
{
    KyResbuf values;
    fill(values);
    std::string json;
    // The text is written once, before the timed loop, so only the reading is measured.
    values.getJson(json);
    for (auto _ : state) {
        // Each round reads into the same container; a false result or a count other than kNodes
        // marks the run with an error.
        if (!values.setJson(json.c_str()) || values.GetCount() != kNodes)
            state.SkipWithError("the text did not read back");
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.SetBytesProcessed(state.iterations() * int64_t(json.size()));
}
} // namespace

BENCHMARK(BM_ResbufGetJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResbufSetJson)->Unit(benchmark::kMillisecond);
