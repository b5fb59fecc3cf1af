// Saving and opening whole drawings in the kyweb format: 100,000 and
// 1,000,000 lines on a layer of their own, as plain and as snappy-compressed
// files. The counters give the file's bytes per line, the first round's time
// (the one run on fresh memory), the lines per second of the other rounds
// (on memory the allocator kept) and, for reading, the resident bytes per line
// the first read took. Before that read the allocator hands its free pages
// back to the system, so that memory the save freed and the read reuses counts
// as it would in a fresh process. Database objects keep the memory of those
// freed in their own pool, which is not handed back: only the first read case
// of a process reads on fresh memory, so only it reports resident bytes, and
// only its first round is cold. Run one case per process (--benchmark_filter)
// for the figures of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KyBenchEngine.h"
#include "KyFileOpt.h"
#include "KyBenchFolder.h"
#include "KyInIData.h"
#include "platform/KyPlatformProcess.h"

namespace
{

StartedEngine& engine()
{
    static StartedEngine started;
    return started;
}

// One drawing per size, built once: lines of length 1 side by side.
KcDbDatabase& drawingOf(int lines)
{
    engine();
    static std::map<int, std::unique_ptr<KcDbDatabase>> drawings;
    std::unique_ptr<KcDbDatabase>& drawing = drawings[lines];
    if (!drawing) {
        drawing.reset(new KcDbDatabase());
        const KcDbObjectId layer = addLayer(*drawing, "Lines");
        KcDbObjectPointer<KcDbBlockTableRecord> space(drawing->modelSpace(), KcDb::kForWrite);
        for (int i = 0; i < lines; ++i)
            addLine(*space.m_pObject, i * 1.5, layer);
    }
    return *drawing;
}

std::string fileName(int lines, bool compressed)
{
    return folder().file(std::to_string(lines) + (compressed ? "-snappy" : "-plain") + ".kyweb");
}

// Saves with snappy for mode 1, plainly for mode 0.
Kcad::ErrorStatus save(int lines, bool compressed)
{
    KyInIData::Instance()->fileNewZip = true;
    return KyFileOpt::saveAs(&drawingOf(lines), fileName(lines, compressed).c_str(), nullptr, compressed ? 1 : 0,
                             false, 0, nullptr);
}

void setBytesPerLine(benchmark::State& state, int lines, bool compressed)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName(lines, compressed), ec);
    state.counters["bytes_per_line"] = ec ? 0.0 : double(size) / lines;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The first round's milliseconds and the lines per second of the rounds after it.
void setRoundCounters(benchmark::State& state, int lines, double firstMilliseconds, double allMilliseconds)
{
    state.counters["first_ms"] = firstMilliseconds;
    const double warmSeconds = (allMilliseconds - firstMilliseconds) / 1000.0;
    state.counters["warm_lines_per_second"] =
        state.iterations() > 1 && warmSeconds > 0.0 ? double(state.iterations() - 1) * lines / warmSeconds : 0.0;
}

void BM_SaveAs(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const bool compressed = state.range(1) != 0;
    drawingOf(lines);
    double firstMilliseconds = -1.0;
    double allMilliseconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Kcad::ErrorStatus status = save(lines, compressed);
        const double milliseconds = millisecondsSince(start);
        allMilliseconds += milliseconds;
        if (firstMilliseconds < 0.0)
            firstMilliseconds = milliseconds;
        if (status != Kcad::eOk) {
            state.SkipWithError("the drawing could not be saved");
            return;
        }
    }
    setBytesPerLine(state, lines, compressed);
    setRoundCounters(state, lines, firstMilliseconds, allMilliseconds);
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_ReadFile(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const bool compressed = state.range(1) != 0;
    if (save(lines, compressed) != Kcad::eOk) {
        state.SkipWithError("the drawing could not be saved");
        return;
    }
    const std::string path = fileName(lines, compressed);
    double firstBytesPerLine = -1.0;
    double firstMilliseconds = -1.0;
    double allMilliseconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KcDbDatabase> target(new KcDbDatabase());
        if (firstBytesPerLine < 0.0)
            malloc_trim(0);
        const size_t before = KyPlatform::ResidentBytes();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const Kcad::ErrorStatus status = KyFileOpt::readFile(path.c_str(), target.get());
        const double milliseconds = millisecondsSince(start);
        allMilliseconds += milliseconds;
        state.PauseTiming();
        // Only the first read takes fresh memory; later ones reuse what the
        // allocator kept.
        if (firstBytesPerLine < 0.0) {
            firstBytesPerLine = (double(KyPlatform::ResidentBytes()) - double(before)) / lines;
            firstMilliseconds = milliseconds;
        }
        target.reset();
        state.ResumeTiming();
        if (status != Kcad::eOk) {
            state.SkipWithError("the drawing could not be read");
            return;
        }
    }
    setBytesPerLine(state, lines, compressed);
    static bool s_residentReported = false;
    if (!s_residentReported) {
        state.counters["resident_bytes_per_line"] = firstBytesPerLine;
        s_residentReported = true;
    }
    setRoundCounters(state, lines, firstMilliseconds, allMilliseconds);
    state.SetItemsProcessed(state.iterations() * lines);
}
} // namespace

BENCHMARK(BM_SaveAs)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"lines", "snappy"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ReadFile)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"lines", "snappy"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
