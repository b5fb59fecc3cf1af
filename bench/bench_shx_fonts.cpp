// What SHX text costs: interpreting every shape of a real unicode font
// (kst32b.shx, 6,721 shapes) in a freshly opened font, and measuring a
// 10,000-character line in it once its shapes are cached. The font is read in
// place from ../shared/data; without it the benchmarks report an error.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KernelData.h"
#include "KyShxFile.h"
#include "KyShxFilesManage.h"

namespace
{
std::string fontFolder()
{
    const std::string folder = std::string(KY_TEST_DATA_DIR) + "/fonts/shx/";
    std::error_code ec;
    return std::filesystem::exists(folder + "kst32b.shx", ec) ? folder : std::string();
}

void BM_ShxGenerateEveryShapeOfAFreshFont(benchmark::State& state)
{
    const std::string folder = fontFolder();
    if (folder.empty()) {
        state.SkipWithError("../shared/data/fonts/shx/kst32b.shx is absent");
        return;
    }
    const std::string path = folder + "kst32b.shx";
    size_t shapes = 0;
    for (auto _ : state) {
        KyShxFile font(0);
        if (!font.Open(path.c_str())) {
            state.SkipWithError("kst32b.shx does not open");
            return;
        }
        for (const uint16_t code : font.GetIndexedCodes()) {
            double advance = 0, height = 0, realWidth = 0;
            bool found = false;
            benchmark::DoNotOptimize(font.Get(code, advance, height, realWidth, found));
            ++shapes;
        }
    }
    state.SetItemsProcessed(int64_t(shapes));
}
BENCHMARK(BM_ShxGenerateEveryShapeOfAFreshFont)->Unit(benchmark::kMillisecond);

void BM_ShxMeasureTenThousandCharacters(benchmark::State& state)
{
    const std::string folder = fontFolder();
    if (folder.empty()) {
        state.SkipWithError("../shared/data/fonts/shx/kst32b.shx is absent");
        return;
    }
    Ky::SetDllPath((std::filesystem::path(folder).parent_path().parent_path().string() + "/").c_str());
    Ky::setFontFilePath("shx");
    KyShxFilesManage fonts;
    fonts.Init();
    const int64_t kst = fonts.LoadShxFile("kst32b", false, false, nullptr, nullptr);
    // Letters, digits, punctuation and spaces, as in a line of drawing text.
    std::string text;
    for (int i = 0; text.size() < 10000; ++i)
        text += char(' ' + i % 95);
    for (auto _ : state)
        benchmark::DoNotOptimize(fonts.ComputeShxTextWidth(text.c_str(), kst, 0, 2.5, 1.0, true));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ShxMeasureTenThousandCharacters)->Unit(benchmark::kMicrosecond);
} // namespace
