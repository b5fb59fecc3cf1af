// What the default big font hztxt.shx costs. The SHX font manager's start
// (Init, which loads the default font and the default big font) from an
// engine folder holding the build's txt.shx, without hztxt.shx (arg 0, the
// engine before it had one) and with it (arg 1), in CPU time; run the two
// alternately to compare them. And a drawing of 10,000 Chinese characters
// (500 texts of 20 in the default style, in GBK) shown in a view: its first
// regeneration, which makes each character's glyph from the font file, as a
// counter, and then every frame, in CPU time with Mesa drawing on this thread
// (LP_NUM_THREADS=0 unless the environment sets it). Runs under xvfb-run;
// without a display the frame benchmark reports an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "COcxDoc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcDbText.h"
#include "KernelData.h"
#include "KyBenchFolder.h"
#include "KyBenchWindow.h"
#include "KyCADApp.h"
#include "KyCADView.h"
#include "KyDraw.h"
#include "KyDrawEventManager.h"
#include "KyOcxObject.h"
#include "KyShxFilesManage.h"

namespace
{
constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr int kTexts = 500;
constexpr int kCharactersPerText = 20;
// The first hanzi of GB2312, and how many of its first level follow it in
// each row of 94 codes.
constexpr int kFirstHanziLead = 0xB0;
constexpr int kCellsPerRow = 94;
constexpr int kFirstTrail = 0xA1;
constexpr int kFirstLevelRows = 0xD7 - kFirstHanziLead;

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// An engine folder with the build's code-page data and default font, and
// the default big font when `withBigFont`.
std::string engineFolder(const BenchFolder& folder, bool withBigFont)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder.file("fonts"), ec);
    fs::copy_file(KY_ICONV_DATA, folder.file("kyiconv.data"), fs::copy_options::skip_existing, ec);
    fs::copy_file(KY_DEFAULT_SHX_FONT, folder.file("fonts/txt.shx"), fs::copy_options::skip_existing, ec);
    if (withBigFont)
        fs::copy_file(KY_DEFAULT_BIG_SHX_FONT, folder.file("fonts/hztxt.shx"), fs::copy_options::skip_existing, ec);
    return folder.path;
}

void BM_ShxDefaultFontsInit(benchmark::State& state)
{
    const bool withBigFont = state.range(0) != 0;
    static BenchFolder without, with;
    Ky::SetDllPath(engineFolder(withBigFont ? with : without, withBigFont).c_str());
    KyShxFilesManage fonts;
    for (auto _ : state)
        fonts.Init();
    if (withBigFont != fonts.getDefBigTxtShxObj()->isHaveQwm(0xB0A1)) {
        state.SkipWithError("the default big font is not what the folder holds");
        return;
    }
    std::error_code ec;
    state.counters["big_font_bytes"] =
        withBigFont ? double(std::filesystem::file_size(KY_DEFAULT_BIG_SHX_FONT, ec)) : 0.0;
}
BENCHMARK(BM_ShxDefaultFontsInit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The engine as the example host starts it, on an engine folder with the
// build's default fonts and code-page data, and a parent window for the
// view; made once per process.
struct Host
{
    static Host& get()
    {
        static Host host;
        return host;
    }
    // Before the window makes the first GL context.
    bool singleThreadedMesa = (setenv("LP_NUM_THREADS", "0", 0), true);
    BenchFolder folder;
    bool placed = (Ky::SetDllPath(engineFolder(folder, true).c_str()), true);
    KyCADApp app;
    KyBenchWindow window{kWidth, kHeight, "bench_chinese_text"};
};

// Counts the frames a document draws.
class FrameCounter
{
public:
    explicit FrameCounter(KyDocBase* doc)
    {
        auto count = [this](KyDrawEventData*) {
            ++m_frames;
            return 0;
        };
        m_listener.reset(KyDrawEvent::create(KyDrawEvent::kAfterPaint, count, true, doc));
        m_listener->addListener();
    }
    int frames() const { return m_frames; }

private:
    std::unique_ptr<KyDrawEvent> m_listener;
    int m_frames = 0;
};

// The texts: 20 different first-level hanzi each, in GBK, row after row.
void addChineseTexts(KcDbDatabase* database)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    int next = 0;
    for (int i = 0; i < kTexts; ++i) {
        std::string text;
        for (int c = 0; c < kCharactersPerText; ++c, ++next) {
            const int cell = next % (kFirstLevelRows * kCellsPerRow);
            text += char(kFirstHanziLead + cell / kCellsPerRow);
            text += char(kFirstTrail + cell % kCellsPerRow);
        }
        auto* entity = new KcDbText(KcGePoint3d(0, -1.5 * i, 0), text.c_str(), database->textstyle(), 1.0, 0.0);
        space.m_pObject->appendAcDbEntity(entity);
        entity->close();
    }
}

void BM_FrameOfTenThousandChineseCharacters(benchmark::State& state)
{
    Host& host = Host::get();
    if (!host.window.ready()) {
        state.SkipWithError(host.window.error().c_str());
        return;
    }
    if (!KernelData::get().shxFilesManager->getDefBigTxtShxObj()->isHaveQwm(0xB0A1)) {
        state.SkipWithError("the engine has no default big font");
        return;
    }
    KyCADView view;
    if (!view.Create(kWidth, kHeight, host.window.parentWindow(), true, 0, 0, 0, nullptr)) {
        state.SkipWithError("no view");
        return;
    }
    auto* control = static_cast<KyOcxObject*>(view.GetOcxHandle());
    addChineseTexts(control->getDatabase());
    const double start = cpuSeconds();
    KyDrawApp::ZoomE(control);
    control->Regen(nullptr);
    const double regen = cpuSeconds() - start;
    FrameCounter counter(control->GetDoc());
    for (auto _ : state)
        KyDraw::UpdateDisplay(control, true);
    if (counter.frames() != int(state.iterations())) {
        state.SkipWithError("the view did not draw a frame each time");
        return;
    }
    state.SetItemsProcessed(state.iterations() * kTexts * kCharactersPerText);
    state.counters["first_regen_cpu_s"] = regen;
}
BENCHMARK(BM_FrameOfTenThousandChineseCharacters)->Unit(benchmark::kMillisecond);
} // namespace
