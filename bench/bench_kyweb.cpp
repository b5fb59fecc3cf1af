// The kyweb container: compressing and decompressing a 10 MB plain body with
// snappy and with LZMA in both modes, and a million points written and read
// through the field filer and the buffered file streams.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "KyBenchFolder.h"
#include "KyInIData.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileReadStream.h"
#include "fileformat/KyFileTrailer.h"
#include "fileformat/KyFileWriteStream.h"
#include "fileformat/KyFileZip.h"

namespace
{
// 10 MiB, that is 10,485,760 bytes. Records are written until tell() reaches it, so the body ends
// up to one record longer.
constexpr uint32_t kBodyBytes = 10u * 1024u * 1024u;
constexpr int kPoints = 1000000;


// The engine's own generator, for coordinates that look like a drawing's.
struct Lcg
{
    // x becomes x * 214013 + 2531011 modulo 2^32, and next() returns bits 16..30, in 0..32767.
    // From x = 1, x becomes 2745024 and the result is 41.
    uint32_t x = 1;
    int next()
    {
        x = x * 214013u + 2531011u;
        return int((x >> 16) & 0x7FFF);
    }
};

// A plain body of line records (class, key, flags, handle, layer key, colour,
// two points, a layer name now and then) up to 10 MB, and its trailer.
const std::string& plainBodyPath()
{
    // Built on the first call only; later calls return the same path without rewriting the file.
    static const std::string path = [] {
        const std::string name = folder().file("body.plain");
        KyFileWriteStream stream(false, false);
        stream.open(name.c_str());
        KyTempCurrentStream current(&stream);
        KyFileFiler filer(nullptr, 1, nullptr, false);
        Lcg random;
        std::vector<KyFileIndexEntry> index;
        KcCmColor color;
        for (int64_t key = 1; stream.tell() < kBodyBytes; ++key) {
            filer.writeInt16(33);
            filer.writeInt64(key);
            filer.writeUInt8(0x10);
            filer.writeInt64(0x100 + key);
            filer.writeInt64(key % 7 + 1);
            filer.writeColor(color);
            // x and y lie in 0..8191.75, and the second point is 0..99 further on each axis.
            const double x = random.next() * 0.25, y = random.next() * 0.25;
            filer.write3dPoint3d(KcGePoint3d(x, y, 0));
            filer.write3dPoint3d(KcGePoint3d(x + random.next() % 100, y + random.next() % 100, 0));
            // Every 64th record carries a layer string, so records are not all the same length.
            if (key % 64 == 0)
                filer.writeString("LAYER-WALLS");
            // One index entry per record, written into the trailer after the body.
            index.push_back({56, key});
        }
        KyFileTrailer::write(stream, index, 0);
        stream.close();
        return name;
    }();
    return path;
}

// On error the error_code overload of file_size returns static_cast<uintmax_t>(-1), which becomes
// -1 here.
int64_t fileSize(const std::string& path)
{
    std::error_code ec;
    return int64_t(std::filesystem::file_size(path, ec));
}

Kcad::ErrorStatus encodeBody(const std::string& target, bool snappy, int mode)
{
    // The global flag chooses snappy before each encode. The mode and the other arguments are
    // passed through as they stand.
    KyInIData::Instance()->fileNewZip = snappy;
    return KyFileZip().encode(plainBodyPath().c_str(), target.c_str(), nullptr, mode, 6, 2, "0(20260111).6.12",
                              nullptr, nullptr, 0, 0, {}, {}, {}, "", {});
}

// range(0): 2 snappy, 1 LZMA fast, 0 LZMA normal.
void BM_EncodeBody(benchmark::State& state)
{
    // Argument 2 also becomes mode 2; arguments 1 and 0 are the LZMA modes.
    const bool snappy = state.range(0) == 2;
    const int mode = int(state.range(0));
    const std::string target = folder().file("body.encoded");
    for (auto _ : state) {
        if (encodeBody(target, snappy, mode) != Kcad::eOk)
            state.SkipWithError("encoding failed");
    }
    // Throughput is counted in plain body bytes. A 2 MB encoded file of the 10 MB body gives
    // compressed_percent 20.
    state.SetBytesProcessed(state.iterations() * fileSize(plainBodyPath()));
    state.counters["compressed_percent"] = 100.0 * double(fileSize(target)) / double(fileSize(plainBodyPath()));
}
BENCHMARK(BM_EncodeBody)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_DecodeBody(benchmark::State& state)
{
    const bool snappy = state.range(0) == 2;
    // Each mode has its own source file, encoded once before the timed loop.
    const std::string source = folder().file(snappy ? "decode.snappy" : state.range(0) == 1 ? "decode.fast"
                                                                                             : "decode.normal");
    if (encodeBody(source, snappy, int(state.range(0))) != Kcad::eOk) {
        state.SkipWithError("encoding failed");
        return;
    }
    const std::string target = folder().file("body.decoded");
    for (auto _ : state) {
        bool notCompressed = false;
        // Each round decodes into the same target; the notCompressed output is not checked.
        if (KyFileZip().decode(source.c_str(), target.c_str(), nullptr, 0, notCompressed) != Kcad::eOk)
            state.SkipWithError("decoding failed");
    }
    state.SetBytesProcessed(state.iterations() * fileSize(plainBodyPath()));
}
BENCHMARK(BM_DecodeBody)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

const std::string& pointsPath()
{
    static const std::string path = folder().file("points");
    return path;
}

void writePoints()
{
    // Each call rewrites the file: 1,000,000 points (i * 0.5, i * 0.25, 1.0) through a filer bound
    // to this stream by the guard.
    KyFileWriteStream stream(false, false);
    stream.open(pointsPath().c_str());
    KyTempCurrentStream current(&stream);
    KyFileFiler filer(nullptr, 1, nullptr, false);
    for (int i = 0; i < kPoints; ++i)
        filer.writePoint3d(KcGePoint3d(i * 0.5, i * 0.25, 1.0));
    stream.close();
}

void BM_FilerWritePoints(benchmark::State& state)
{
    for (auto _ : state)
        writePoints();
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FilerWritePoints)->Unit(benchmark::kMillisecond);

void BM_FilerReadPoints(benchmark::State& state)
{
    // Writes the file once, untimed, so the rounds have data to read.
    writePoints();
    for (auto _ : state) {
        KyFileReadStream stream;
        stream.open(pointsPath().c_str());
        KyTempCurrentStream current(&stream);
        KyFileFiler filer(nullptr, 1, nullptr, false);
        KcGePoint3d point;
        double sum = 0.0;
        // Reads exactly as many points as were written; summing x keeps the reads from being
        // optimized away.
        for (int i = 0; i < kPoints; ++i) {
            filer.readPoint3d(&point);
            sum += point.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FilerReadPoints)->Unit(benchmark::kMillisecond);
} // namespace
