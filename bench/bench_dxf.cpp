// Reading DXF into a drawing: generated AC1015 files of 1,000,000 LINEs and of
// 1,000,000 mixed entities (KyBenchDxfFiles.h) read through the plug-in's
// whole read (the input checks included) into a new database, each beside
// dxflib's bare parse of the same file into a creation interface that does
// nothing; and the real sample_AC1015_ascii.dxf when the shared data folder
// is there. The ratio of a read to its bare parse is what the plug-in adds
// to dxflib; it is also timed in pairs of a read and a parse taken in turns,
// on which a machine whose load drifts over seconds weighs alike. Run each
// read in a process of its own (--benchmark_filter) for its resident bytes
// per entity. Writing: a drawing of 1,000,000 lines written as an AC1015
// file through the plug-in's whole write. Opening a few kilobytes of blocks
// that fan out twenty and thirty deep, and a chain of 100,000 blocks written
// from either end, read and drawn for display.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <system_error>
#include <vector>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include "../tests/support/KyNestedBlocksDxf.h"
#include "../tests/support/KyStoredUnits.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbText.h"
#include "KernelData.h"
#include "KyBenchDxfFiles.h"
#include "KyBenchEngine.h"
#include "KyBenchFolder.h"
#include "KyDebugText.h"
#include "KyIconv.h"
#include "KyReadOpt.h"
#include "KyWriteOpt.h"
#include "entities/KyBlockCallPath.h"
#include "platform/KyPlatformProcess.h"

namespace
{
constexpr int kDxfLineCount = 1000000;

// A generated file of kDxfLineCount entities named `name`, written once per
// run by `write`; "" when it could not be written.
std::string generatedFile(const char* name, bool (*write)(const std::string&, int))
{
    static BenchFolder folder;
    const std::string file = folder.path + name;
    return write(file, kDxfLineCount) ? file : std::string();
}

// The AC1015 file of kDxfLineCount LINEs on layer "0".
const std::string& generatedLinesFile()
{
    static const std::string path = generatedFile("lines.dxf", &KyBenchDxfFiles::writeLinesDxf);
    return path;
}

// The mixed AC1015 file of kDxfLineCount entities.
const std::string& generatedMixedFile()
{
    static const std::string path = generatedFile("mixed.dxf", &KyBenchDxfFiles::writeMixedDxf);
    return path;
}

// The mixed drawing as a UTF-8 file, every text in Chinese.
const std::string& generatedMixedChineseFile()
{
    static const std::string path = generatedFile("mixed-chinese.dxf", &KyBenchDxfFiles::writeMixedChineseDxf);
    return path;
}

// The entities of model space and of every block of `database`.
size_t benchEntityCount(KcDbDatabase* database)
{
    size_t count = 0;
    KcDbSymbolTablePointer<KcDbBlockTable> table(database, KcDb::kForRead);
    KcDbBlockTableIterator* blocks = nullptr;
    if (table.m_openStatus != Kcad::eOk || table.m_pObject->newIterator(blocks) != Kcad::eOk || !blocks)
        return 0;
    std::unique_ptr<KcDbBlockTableIterator> ownedBlocks(blocks);
    for (; !blocks->done(); blocks->step()) {
        KcDbBlockTableRecord* record = nullptr;
        if (blocks->getRecord(record, KcDb::kForRead) != Kcad::eOk || !record)
            continue;
        KcDbBlockTableRecordIterator* entities = nullptr;
        if (record->newIterator(entities) == Kcad::eOk && entities) {
            for (; !entities->done(); entities->step())
                ++count;
            delete entities;
        }
        record->close();
    }
    return count;
}

// Whether the first text of model space starts with `prefix`.
bool benchFirstTextIs(KcDbDatabase* database, const char* prefix)
{
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> modelSpace("*Model_Space", database, KcDb::kForRead);
    KcDbBlockTableRecordIterator* entities = nullptr;
    if (modelSpace.m_openStatus != Kcad::eOk || modelSpace.m_pObject->newIterator(entities) != Kcad::eOk ||
        !entities)
        return false;
    std::unique_ptr<KcDbBlockTableRecordIterator> owned(entities);
    for (; !entities->done(); entities->step()) {
        KcDbObjectId id;
        if (entities->getEntityId(id) != Kcad::eOk)
            continue;
        KcDbObjectPointer<KcDbText> text(id, KcDb::kForRead);
        if (text.m_openStatus == Kcad::eOk)
            return std::string(text.m_pObject->textStringConst()).rfind(prefix, 0) == 0;
    }
    return false;
}

// Times whole reads of `path` into new databases. The growth of resident
// memory per entity in the first round of the process (`bytesPerEntity`, -1
// until measured; later rounds and runs reuse what the allocator kept) is
// reported beside the entity rate.
void timeDxfReads(benchmark::State& state, const std::string& path, int entities, double& bytesPerEntity,
                  bool (*readAsWritten)(KcDbDatabase*) = nullptr)
{
    if (path.empty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    StartedEngine engine;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<KcDbDatabase>();
        const size_t before = KyPlatform::ResidentBytes();
        state.ResumeTiming();
        KyReadOpt reader;
        if (!reader.readDxf(database.get(), path.c_str())) {
            state.SkipWithError("the read failed");
            break;
        }
        state.PauseTiming();
        if (bytesPerEntity < 0.0)
            bytesPerEntity = (double(KyPlatform::ResidentBytes()) - double(before)) / entities;
        if (benchEntityCount(database.get()) != size_t(entities)) {
            state.SkipWithError("the read made another number of entities");
            break;
        }
        if (readAsWritten && !readAsWritten(database.get())) {
            state.SkipWithError("the read made other entities than the file holds");
            break;
        }
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * entities);
    state.counters["resident_bytes_per_entity"] = bytesPerEntity;
    state.counters["entities_per_second"] =
        benchmark::Counter(double(state.iterations()) * entities, benchmark::Counter::kIsRate);
}

void BM_ReadGeneratedLines(benchmark::State& state)
{
    static double bytesPerEntity = -1.0;
    timeDxfReads(state, generatedLinesFile(), kDxfLineCount, bytesPerEntity);
}

void BM_ReadGeneratedMixed(benchmark::State& state)
{
    static double bytesPerEntity = -1.0;
    // The file's entities and the five of block "CELL".
    timeDxfReads(state, generatedMixedFile(), kDxfLineCount + 5, bytesPerEntity);
}

// The mixed drawing with Chinese texts in UTF-8, read into drawings of the
// default code page (GBK) with the engine's character maps: every text is
// converted. Checks that the texts were: one of them is GBK, not escapes.
void BM_ReadGeneratedMixedChineseUtf8(benchmark::State& state)
{
    static double bytesPerEntity = -1.0;
    if (!KyIconv::Instance()->init((std::string(Ky::GetDllPath()) + "kyiconv.data").c_str())) {
        state.SkipWithError("no code-page data beside the benchmark");
        return;
    }
    timeDxfReads(state, generatedMixedChineseFile(), kDxfLineCount + 5, bytesPerEntity,
                 [](KcDbDatabase* database) { return benchFirstTextIs(database, "\xBC\xBC\xCA\xF5\xD2\xAA\xC7\xF3"); });
    KyIconv::destroyInstance();
}

// dxflib's parse of `path` into a creation interface that does nothing.
void timeBareParses(benchmark::State& state, const std::string& path)
{
    if (path.empty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    for (auto _ : state) {
        DL_CreationAdapter nothing;
        DL_Dxf dxf;
        benchmark::DoNotOptimize(dxf.in(path, &nothing));
    }
    state.SetItemsProcessed(state.iterations() * kDxfLineCount);
    state.counters["entities_per_second"] =
        benchmark::Counter(double(state.iterations()) * kDxfLineCount, benchmark::Counter::kIsRate);
}

void BM_BareDxflibParseGeneratedLines(benchmark::State& state)
{
    timeBareParses(state, generatedLinesFile());
}

void BM_BareDxflibParseGeneratedMixed(benchmark::State& state)
{
    timeBareParses(state, generatedMixedFile());
}

// The CPU time this thread has used, in seconds.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The CPU seconds of one read of `path` into a new database; -1 when the read
// fails or makes another number of entities than `entities`.
double timedRead(const std::string& path, int entities)
{
    auto database = std::make_unique<KcDbDatabase>();
    const double start = threadCpuSeconds();
    KyReadOpt reader;
    const bool read = reader.readDxf(database.get(), path.c_str());
    const double seconds = threadCpuSeconds() - start;
    return read && benchEntityCount(database.get()) == size_t(entities) ? seconds : -1.0;
}

// The CPU seconds of one bare parse of `path`; -1 when dxflib fails.
double timedBareParse(const std::string& path)
{
    DL_CreationAdapter nothing;
    DL_Dxf dxf;
    const double start = threadCpuSeconds();
    const bool parsed = dxf.in(path, &nothing);
    const double seconds = threadCpuSeconds() - start;
    return parsed ? seconds : -1.0;
}

double benchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The read of `path` and its bare parse timed in turns, kTimedPairs of each,
// every other pair with the parse first: the load of a shared machine, which
// drifts over seconds, then weighs on both alike, and so does what one leaves
// behind for the next. Reported: the CPU time of all reads over that of all
// parses, and the median CPU time of each.
void timeReadsAgainstBareParses(benchmark::State& state, const std::string& path, int entities)
{
    constexpr int kTimedPairs = 6;
    if (path.empty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    StartedEngine engine;
    std::vector<double> reads;
    std::vector<double> parses;
    for (auto _ : state) {
        for (int pair = 0; pair < kTimedPairs; ++pair) {
            double parse = pair % 2 == 0 ? timedBareParse(path) : 0.0;
            const double read = timedRead(path, entities);
            if (pair % 2 != 0)
                parse = timedBareParse(path);
            if (read < 0.0 || parse <= 0.0) {
                state.SkipWithError("a read or a parse failed, or the read made another number of entities");
                return;
            }
            reads.push_back(read);
            parses.push_back(parse);
        }
    }
    if (reads.empty())
        return;
    state.counters["read_over_bare_parse"] =
        std::accumulate(reads.begin(), reads.end(), 0.0) / std::accumulate(parses.begin(), parses.end(), 0.0);
    state.counters["read_ms"] = 1e3 * benchMedian(reads);
    state.counters["bare_parse_ms"] = 1e3 * benchMedian(parses);
}

void BM_ReadAgainstBareParseLines(benchmark::State& state)
{
    timeReadsAgainstBareParses(state, generatedLinesFile(), kDxfLineCount);
}

void BM_ReadAgainstBareParseMixed(benchmark::State& state)
{
    timeReadsAgainstBareParses(state, generatedMixedFile(), kDxfLineCount + 5);
}

void BM_ReadSampleAc1015(benchmark::State& state)
{
    const std::string path = std::string(KY_TEST_DATA_DIR) + "/dxf/acadsharp/sample_AC1015_ascii.dxf";
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        state.SkipWithError("sample_AC1015_ascii.dxf is absent (no shared data folder)");
        return;
    }
    // Its model space and block definitions hold these many entities that the read takes.
    static double bytesPerEntity = -1.0;
    timeDxfReads(state, path, 223, bytesPerEntity);
}

// Writes a drawing of kDxfLineCount lines. Beside the entity rate: the growth
// of resident memory per entity during the first write of the process (the
// allocator's free memory handed back before it), and the bytes per entity
// of the file.
void BM_WriteLines(benchmark::State& state)
{
    StartedEngine engine;
    BenchFolder folder;
    const std::string path = folder.path + "written.dxf";
    KcDbDatabase database;
    {
        KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> model("*Model_Space", &database, KcDb::kForWrite);
        if (model.m_openStatus != Kcad::eOk) {
            state.SkipWithError("the model space does not open");
            return;
        }
        for (int i = 0; i < kDxfLineCount; ++i) {
            auto* line = new KcDbLine(KcGePoint3d(i, 0, 0), KcGePoint3d(i, 1, 0));
            if (model.m_pObject->appendAcDbEntity(line) != Kcad::eOk) {
                delete line;
                state.SkipWithError("a line was refused");
                return;
            }
            line->close();
        }
    }
    double bytesPerEntity = -1.0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const size_t before = KyPlatform::ResidentBytes();
        state.ResumeTiming();
        KyWriteOpt writer;
        if (!writer.writeDxf(&database, path.c_str())) {
            state.SkipWithError("the write failed");
            break;
        }
        state.PauseTiming();
        if (bytesPerEntity < 0.0)
            bytesPerEntity = (double(KyPlatform::ResidentBytes()) - double(before)) / kDxfLineCount;
        state.ResumeTiming();
    }
    std::error_code error;
    const auto fileBytes = std::filesystem::file_size(path, error);
    state.SetItemsProcessed(state.iterations() * kDxfLineCount);
    state.counters["resident_bytes_per_entity"] = bytesPerEntity;
    state.counters["file_bytes_per_entity"] = error ? -1.0 : double(fileBytes) / kDxfLineCount;
    state.counters["entities_per_second"] =
        benchmark::Counter(double(state.iterations()) * kDxfLineCount, benchmark::Counter::kIsRate);
}

// Reads `text` (a DXF text of nested blocks, tests/support/KyNestedBlocksDxf.h)
// into a new drawing and draws its model space for display, as a host opens
// it, once per round. After each round `walked` tells whether the walk of its
// references stopped where it should; the lines drawn must not be none.
template <class Walked>
void openAndDrawNestedBlocks(benchmark::State& state, const std::string& text, Walked walked)
{
    StartedEngine engine;
    // Each round names the cut block once more (a new drawing each time).
    const KyT::DebugOutputSink previous = KyT::SetDebugOutputSink([](const char*) {});
    BenchFolder folder;
    const std::string path = folder.file("nested.dxf");
    {
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
            state.SkipWithError("the blocks could not be written");
            KyT::SetDebugOutputSink(previous);
            return;
        }
    }
    for (auto _ : state) {
        auto database = std::make_unique<KcDbDatabase>();
        KyReadOpt reader;
        if (!reader.readDxf(database.get(), path.c_str())) {
            state.SkipWithError("the read failed");
            break;
        }
        void* handle = KyDisplay::InitDisplay(nullptr);
        {
            GraphUnitOptForSearchSpace builder(handle);
            EntityWorldDrawOption pass(&builder, database.get(), false, KcDbObjectId::kNull, KcDbObjectId::kNull,
                                       1.0, false, nullptr, kKcGiRegenForDisplay, 0);
            KcDbBlockTableRecordIterator* iterator = nullptr;
            KcDbObjectPointer<KcDbBlockTableRecord> model(database->modelSpace(), KcDb::kForRead);
            if (model.m_openStatus == Kcad::eOk && model.m_pObject->newIterator(iterator) == Kcad::eOk) {
                for (; !iterator->done(); iterator->step()) {
                    KcDbEntity* entity = nullptr;
                    if (iterator->getEntity(entity, KcDb::kForRead) != Kcad::eOk)
                        continue;
                    pass.WorldDraw(entity, KcDbObjectId::kNull);
                    entity->close();
                }
            }
            delete iterator;
        }
        state.PauseTiming();
        const size_t lines = storedUnits(handle).size();
        KyDisplay::Release(handle);
        database.reset();
        state.ResumeTiming();
        if (!walked(lines)) {
            state.SkipWithError("the walk of the blocks did not stop where it should, or drew nothing");
            break;
        }
    }
    KyT::SetDebugOutputSink(previous);
}

// A fan of blocks `levels` deep: the reference's walk stops at the budget of
// expanded entities.
void BM_OpenAndDrawFanOfBlocks(benchmark::State& state)
{
    openAndDrawNestedBlocks(state, fanOfBlocksDxf(int(state.range(0))), [](size_t lines) {
        return KyBlockCallPath::expanded() == KyBlockCallPath::kExpansionBudget + 1 && lines > 0;
    });
    state.counters["expanded_entities"] = double(KyBlockCallPath::kExpansionBudget);
}

// A chain of 100,000 blocks, each a line and a reference to the next, written
// from the first block (second argument 0) or from the deepest (1): the
// reference's walk stops at the nesting depth, one line a level.
void BM_OpenAndDrawChainOfBlocks(benchmark::State& state)
{
    openAndDrawNestedBlocks(state, chainOfBlocksDxf(int(state.range(0)), state.range(1) != 0), [](size_t lines) {
        return lines == size_t(KyBlockCallPath::kMaxNestingDepth);
    });
}
} // namespace

// The small sample first: after the large reads its memory would come from
// what the allocator kept, and its resident growth would read 0.
BENCHMARK(BM_ReadSampleAc1015)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGeneratedLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareDxflibParseGeneratedLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadGeneratedMixed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareDxflibParseGeneratedMixed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadGeneratedMixedChineseUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteLines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadAgainstBareParseLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadAgainstBareParseMixed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenAndDrawFanOfBlocks)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndDrawChainOfBlocks)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);
