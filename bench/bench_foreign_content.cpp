// Content the engine keeps for others: a kyweb save and read of 100,000
// custom entities of five named values each, and a 10 MB picture embedded in
// an image definition, read back out of it and exported to a file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "KcDbCustomEntity.h"
#include "KcDbCustomEntityDwgFiler.h"
#include "KcDbRasterImageDef.h"
#include "KrxDbgUtils.h"
#include "KyBase64.h"
#include "KyBenchEngine.h"
#include "KyBenchFolder.h"
#include "KyDrawingUsageLists.h"
#include "KyFileOpt.h"

// A custom entity class as extension code registers it, with a creator.
class KyBenchDoor : public KcDbCustomEntity
{
    // KyBenchDoor adds nothing beyond these runtime class members; each entity's named values go
    // into the map that KcDbCustomEntityDwgFiler fills in customDrawing.
    KCRX_DECLARE_MEMBERS(KyBenchDoor);
};

namespace
{
// The creator given to KCRX_DEFINE_MEMBERS below; each call returns a new entity owned by its
// caller.
KcRxObject* newBenchDoor()
{
    return new KyBenchDoor();
}
} // namespace

KCRX_DEFINE_MEMBERS(KyBenchDoor, "KcDbCustomEntity", &newBenchDoor, true)

namespace
{
constexpr int kCustomEntities = 100000;
constexpr size_t kPictureBytes = 10u * 1024u * 1024u;

// The function-local static starts the engine only on the first call, but KyBenchDoor::rxInit runs
// on every call, always after the engine has been started.
StartedEngine& startedForeignContent()
{
    static StartedEngine started;
    KyBenchDoor::rxInit(nullptr, -2, nullptr, false, 1);
    return started;
}

// A drawing of the custom entities, each with a double, an integer, a point,
// a text and a second double.
KcDbDatabase& customDrawing()
{
    // Built once by the lambda on the first call, after the engine and the class are started, and
    // kept until static destruction so the save and read benchmarks share one drawing.
    static const std::unique_ptr<KcDbDatabase> database = [] {
        startedForeignContent();
        std::unique_ptr<KcDbDatabase> made(new KcDbDatabase());
        KcDbObjectPointer<KcDbBlockTableRecord> space(made->modelSpace(), KcDb::kForWrite);
        // Values vary with i: i = 13 gives width 0.9 + 3 = 3.9, swing 13 % 4 = 1 and hinge (13,
        // 13, 0).
        for (int i = 0; i < kCustomEntities; ++i) {
            auto* entity = new KyBenchDoor();
            entity->setTypeName("Door");
            KcDbCustomEntityDwgFiler values(entity->getMap());
            values.SetDouble("width", 0.9 + i % 10);
            values.SetLong("swing", i % 4);
            values.SetPoint("hinge", KcGePoint3d(i, i % 100, 0));
            values.SetString("maker", "Acme");
            values.SetDouble("height", 2.1);
            KcDbObjectId id;
            space.m_pObject->appendAcDbEntity(id, entity);
            entity->close();
        }
        return made;
    }();
    return *database;
}

const std::string& customFile()
{
    // One path shared by the save and read benchmarks, so each save overwrites the file the read
    // benchmark uses.
    static const std::string path = folder().file("custom.kyweb");
    return path;
}

void BM_SaveCustomEntities(benchmark::State& state)
{
    KcDbDatabase& database = customDrawing();
    for (auto _ : state) {
        // Each round writes the whole drawing again; the first failure skips the run and leaves
        // the loop.
        if (KyFileOpt::saveAs(&database, customFile().c_str(), nullptr, 0, false, 7, nullptr) != Kcad::eOk) {
            state.SkipWithError("the drawing could not be saved");
            break;
        }
    }
    // An iteration-invariant rate, inverted, reports time per entity: the round's time divided by
    // 100,000.
    state.counters["per entity"] =
        benchmark::Counter(double(kCustomEntities), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaveCustomEntities)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadCustomEntities(benchmark::State& state)
{
    // Saved before timing, so the read does not depend on BM_SaveCustomEntities having run; the
    // status is not checked, and a failed save shows up as a failed read.
    KyFileOpt::saveAs(&customDrawing(), customFile().c_str(), nullptr, 0, false, 7, nullptr);
    for (auto _ : state) {
        // Creating and destroying the target database stay outside the timing, so only readFile
        // into a fresh database is measured.
        state.PauseTiming();
        std::unique_ptr<KcDbDatabase> target(new KcDbDatabase());
        state.ResumeTiming();
        const Kcad::ErrorStatus status = KyFileOpt::readFile(customFile().c_str(), target.get());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
        if (status != Kcad::eOk) {
            state.SkipWithError("the drawing could not be read");
            break;
        }
    }
    state.counters["per entity"] =
        benchmark::Counter(double(kCustomEntities), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadCustomEntities)->Unit(benchmark::kMillisecond)->Iterations(3);

// The base64 text of a 10 MB picture file.
const std::string& pictureText()
{
    // Built once: generated bytes are written to big.png and then encoded from that file; the
    // generator always starts at x = 1, so every run uses the same bytes.
    static const std::string text = [] {
        const std::string path = folder().file("big.png");
        std::string bytes(kPictureBytes, '\0');
        uint32_t x = 1;
        for (char& byte : bytes) {
            x = x * 214013u + 2531011u;
            // Bits 16 to 23 of each new state become the byte.
            byte = char((x >> 16) & 0xFF);
        }
        std::ofstream(path, std::ios::binary) << bytes;
        return KyBase64::base64_encode_file(path.c_str());
    }();
    return text;
}

void BM_EmbedPicture(benchmark::State& state)
{
    startedForeignContent();
    // Converted to KyStringA once before the loop, so only setBase64String is timed; every round
    // sets the same text on the same definition.
    const KyStringA text(pictureText());
    KcDbRasterImageDef definition;
    for (auto _ : state)
        benchmark::DoNotOptimize(definition.setBase64String(text));
}
BENCHMARK(BM_EmbedPicture)->Unit(benchmark::kMillisecond);

void BM_ReadEmbeddedPicture(benchmark::State& state)
{
    startedForeignContent();
    KcDbRasterImageDef definition;
    // Set once before timing; each round reads the text back into a new, empty string.
    definition.setBase64String(KyStringA(pictureText()));
    for (auto _ : state) {
        KyStringA text;
        benchmark::DoNotOptimize(definition.getBase64String(text));
    }
}
BENCHMARK(BM_ReadEmbeddedPicture)->Unit(benchmark::kMillisecond);

void BM_ExportEmbeddedPicture(benchmark::State& state)
{
    startedForeignContent();
    KcDbDatabase database;
    // The definition is added to a database because the export takes the database, not a single
    // definition.
    const KcDbObjectId id = KrxDbgUtils::addImageDefine(KyStringA("big.png"), "big", &database);
    {
        KcDbObjectPointer<KcDbRasterImageDef> definition(id, KcDb::kForWrite);
        definition.m_pObject->setBase64String(KyStringA(pictureText()));
    }
    const KyStringA out(folder().path + "export");
    std::error_code ignored;
    // Errors go into `ignored` and are not reported; every round exports into this same directory.
    std::filesystem::create_directory(std::string(out), ignored);
    for (auto _ : state)
        Ky::WriteTheImageBase64ToFile(&database, out, false);
}
BENCHMARK(BM_ExportEmbeddedPicture)->Unit(benchmark::kMillisecond);
} // namespace
