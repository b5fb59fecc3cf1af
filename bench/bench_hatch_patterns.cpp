// The hatch pattern generator over the real pattern files (each on a square
// 200 wide, metric, or 8 wide, imperial, with an island a fifth as wide at
// its centre), over a hostile hatch whose 50001 scan lines each meet two
// slivers shorter than its dash cycle and 0.99 apart, and over hostile
// hatches of 10,000 families of lines 1 apart on a square of side 1e6.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/KyHatchTestSupport.h"

namespace
{
void BM_RealPattern(benchmark::State& state, const std::string& path, double width)
{
    const KyHatchPatternFile pattern = readHatchPatternFile(path);
    KcDbHatch hatch;
    hatch.setPattern(KcDbHatch::kPreDefined, pattern.name.c_str());
    for (const KyHatchPatternFileLine& line : pattern.lines)
        addPatternFileLine(hatch, line);
    KcArray<Ky::stuLineSeg> out;
    for (auto _ : state) {
        if (!generateOverSquareWithIsland(hatch, width, out))
            state.SkipWithError("no family was made");
        benchmark::DoNotOptimize(out.length());
    }
    state.counters["segments"] = double(out.length());
}

void BM_HostileSlivers(benchmark::State& state)
{
    KcDbHatch hatch;
    hatch.setPattern(KcDbHatch::kPreDefined, "HOSTILE");
    // The slivers 0..5e-7 and 0.99..0.99 + 5e-7: an outer rectangle with an
    // island between them.
    auto rectangle = [](double x1, double x2) {
        KcArray<KcGePoint2d> corners;
        corners.append(KcGePoint2d(x1, 0));
        corners.append(KcGePoint2d(x2, 0));
        corners.append(KcGePoint2d(x2, 10));
        corners.append(KcGePoint2d(x1, 10));
        return corners;
    };
    hatch.appendLoop(KcDbHatch::kLoopExternal, rectangle(0.0, 0.99 + 5e-7), KcArray<double>());
    hatch.appendLoop(KcDbHatch::kLoopOutermost, rectangle(5e-7, 0.99), KcArray<double>());
    hatch.addPatternDefinition(0, 0, 0, 0, 1e-6, hatchValues({1e-7, -9e-7}));
    const KcDbHatchImp* imp = hatch.getKcDbHatchImp();
    GraphUnitOpt builder(nullptr);
    KcArray<Ky::stuLineSeg> out;
    for (auto _ : state) {
        KcDbHatchImp::stuCollectedLoops collected;
        imp->collectLoops(&builder, nullptr, false, true, collected);
        benchmark::DoNotOptimize(CHpCreate::Generate(collected.loops, collected.edgeLists, collected.textBoxLists,
                                                     collected.minX, collected.minY, collected.maxX, collected.maxY,
                                                     imp->m_patternLines, out, nullptr, false, 0.0));
    }
    state.counters["segments"] = double(out.length());
}
BENCHMARK(BM_HostileSlivers)->Unit(benchmark::kMillisecond);

// 10,000 families of lines 1 apart over the square of side 1e6 (with its
// island): solid (argument 1), whose first two families fill the output, or
// dashed with their one dash outside the square (0), which draw nothing.
void BM_HostileFamilies(benchmark::State& state)
{
    const bool drawn = state.range(0) == 1;
    KcDbHatch hatch;
    hatch.setPattern(KcDbHatch::kPreDefined, "HOSTILE");
    for (int i = 0; i < 10000; ++i)
        hatch.addPatternDefinition(0, drawn ? 0 : -5e6, 0, 0, 1, drawn ? KcArray<double>() : hatchValues({1, -1e7}));
    KcArray<Ky::stuLineSeg> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(generateOverSquareWithIsland(hatch, 1e6, out));
    if (out.length() != (drawn ? CHpFillLineVector::kMaxSegments + 1 : 0))
        state.SkipWithError("the output is not as the hatch draws");
    state.counters["segments"] = double(out.length());
}
BENCHMARK(BM_HostileFamilies)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One benchmark per pattern file, named after it.
const bool g_patternBenchmarks = [] {
    std::error_code ec;
    for (const char* kind : {"metric", "imperial"}) {
        const double width = std::string(kind) == "metric" ? 200.0 : 8.0;
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(KY_TEST_DATA_DIR) + "/patterns/" + kind, ec))
            paths.push_back(entry.path().string());
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) {
            const std::string name = std::string("BM_RealPattern/") + kind + "/" +
                                     std::filesystem::path(path).stem().string();
            benchmark::RegisterBenchmark(name.c_str(), BM_RealPattern, path, width)->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();
} // namespace
