// Opening large DXF drawings as the example host does, step by step: the read
// (KyDraw::ReadFile without the read's own regeneration), the zoom to the
// extents with its regeneration (the one build of the display), and the
// first frame, each in process CPU time, beside dxflib's bare parse of the
// same file. Run it with LP_NUM_THREADS=0 under xvfb-run, so that Mesa draws
// on this thread and its work is counted; run one drawing size per process
// for its peak resident memory. The frame is read back: a part of the
// drawing's extents with nothing drawn is an error of the benchmark, not a
// fast frame.
//
// The files are the seeded drawings of KyBenchDxfFiles.h: the mixed drawing
// at 20,000, 200,000 and 1,000,000 entities and 1,000,000 lines. With
// KY_BENCH_DXF_FOLDER set they are written there once and kept (for kyhost);
// otherwise into a scratch folder.
#include <benchmark/benchmark.h>

#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <glad/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CKyDxf.h"
#include "COcxDoc.h"
#include "KernelData.h"
#include "KyBenchDxfFiles.h"
#include "KyBenchFolder.h"
#include "KyBenchWindow.h"
#include "KyCADApp.h"
#include "KyCADView.h"
#include "KyDatabaseBound.h"
#include "KyDraw.h"
#include "KyDrawEventManager.h"
#include "KyLayoutViewport.h"
#include "KyOcxObject.h"
#include "KyViewData.h"
#include "platform/KyPlatformProcess.h"

namespace
{
constexpr int kWidth = 1000;
constexpr int kHeight = 800;
// The share of the view that the extents fill, as the example host zooms.
constexpr double kExtentsShare = 0.96;

enum class Drawing
{
    Mixed,
    Lines,
};

// The file of `count` entities of the drawing, written on first use; empty
// when it cannot be written.
const std::string& drawingFile(Drawing drawing, int count)
{
    static std::map<std::pair<Drawing, int>, std::string> files;
    static BenchFolder scratch;
    std::string& path = files[{drawing, count}];
    if (!path.empty())
        return path;
    const char* kept = std::getenv("KY_BENCH_DXF_FOLDER");
    const std::string folder = kept && *kept ? std::string(kept) + "/" : scratch.path;
    const std::string name =
        folder + (drawing == Drawing::Mixed ? "mixed_" : "lines_") + std::to_string(count) + ".dxf";
    std::error_code error;
    const bool written = kept && *kept && std::filesystem::is_regular_file(name, error)
                             ? true
                             : drawing == Drawing::Mixed ? KyBenchDxfFiles::writeMixedDxf(name, count)
                                                         : KyBenchDxfFiles::writeLinesDxf(name, count);
    if (written)
        path = name;
    return path;
}

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The engine as the example host starts it, with the DXF plug-in whose
// objects this program carries registered as its loader would (an empty
// engine folder keeps the built module from loading beside it), and a
// parent window for the views; made once per process.
struct Host
{
    static Host& get()
    {
        static Host host;
        return host;
    }
    BenchFolder engineFolder;
    bool placed = (Ky::SetDllPath(engineFolder.path.c_str()), true);
    KyCADApp app;
    bool plugIn = Init();
    KyBenchWindow window{kWidth, kHeight, "bench_large_drawings"};
};

// The back buffer of the next frame of a document, after the scene and
// before the swap.
class FrameReader
{
public:
    explicit FrameReader(KyDocBase* doc)
    {
        auto read = [this](KyDrawEventData*) {
            m_rgb.assign(size_t(kWidth) * kHeight * 3, 0);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, m_rgb.data());
            ++m_frames;
            return 0;
        };
        m_listener.reset(KyDrawEvent::create(KyDrawEvent::kAfterPaint, read, true, doc));
        m_listener->addListener();
    }
    int frames() const { return m_frames; }
    // Whether pixel (x, y), y from the bottom, is not black.
    bool drawn(int x, int y) const
    {
        const size_t at = (size_t(y) * kWidth + size_t(x)) * 3;
        return m_rgb[at] != 0 || m_rgb[at + 1] != 0 || m_rgb[at + 2] != 0;
    }

private:
    std::unique_ptr<KyDrawEvent> m_listener;
    std::vector<uint8_t> m_rgb;
    int m_frames = 0;
};

// What the frame shows of the extents' rectangle: the shares of its pixel
// columns and rows that hold a drawn pixel, and whether every whole tile of
// it holds one. A tile is kTile pixels wide and high, or as high (wide) as
// the rectangle when that is less; a cell of the mixed drawings is smaller
// than a tile, so an empty tile is a cell left undrawn. Tiles cut by the
// rectangle's far edges are not judged: the outermost pixels may be reached
// by one entity only.
struct Coverage
{
    double columns = 0.0;
    double rows = 0.0;
    bool everyTile = false;
};

constexpr int kTile = 8;

Coverage coverageOf(const FrameReader& frame, KyOcxObject* control)
{
    KyViewData* view = KyLayoutViewport::ViewDataOf(control->GetDoc()->DisplayHandle());
    KcDbDatabase* database = control->getDatabase();
    double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
    if (!view || !Ky::GetKcDbDatabaseBound(database, minX, minY, minZ, maxX, maxY, maxZ, database->currentSpaceId()))
        return {};
    // Pixels with y downwards; the frame's rows count from the bottom.
    const KcGePoint3d low = view->DToV(KcGePoint3d(minX, minY, 0));
    const KcGePoint3d high = view->DToV(KcGePoint3d(maxX, maxY, 0));
    const int left = std::max(0, int(std::ceil(std::min(low.x, high.x))));
    const int right = std::min(kWidth - 1, int(std::floor(std::max(low.x, high.x))));
    const int top = std::max(0, int(std::ceil(std::min(low.y, high.y))));
    const int bottom = std::min(kHeight - 1, int(std::floor(std::max(low.y, high.y))));
    if (right < left || bottom < top)
        return {};
    const int columns = right - left + 1, rows = bottom - top + 1;
    const int tileWidth = std::min(kTile, columns), tileHeight = std::min(kTile, rows);
    const int tilesAcross = columns / tileWidth, tilesDown = rows / tileHeight;
    std::vector<bool> column(size_t(columns), false), row(size_t(rows), false);
    std::vector<bool> tile(size_t(tilesAcross) * size_t(tilesDown), false);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (!frame.drawn(left + x, kHeight - 1 - (top + y)))
                continue;
            column[size_t(x)] = row[size_t(y)] = true;
            if (x / tileWidth < tilesAcross && y / tileHeight < tilesDown)
                tile[size_t(y / tileHeight) * size_t(tilesAcross) + size_t(x / tileWidth)] = true;
        }
    }
    Coverage coverage;
    coverage.columns = double(std::count(column.begin(), column.end(), true)) / columns;
    coverage.rows = double(std::count(row.begin(), row.end(), true)) / rows;
    coverage.everyTile = std::find(tile.begin(), tile.end(), false) == tile.end();
    return coverage;
}

void openDrawing(benchmark::State& state, Drawing drawing)
{
    const int count = int(state.range(0));
    Host& host = Host::get();
    if (!host.window.ready() || !host.plugIn) {
        state.SkipWithError(host.plugIn ? host.window.error().c_str() : "the DXF plug-in did not start");
        return;
    }
    const std::string& path = drawingFile(drawing, count);
    if (path.empty()) {
        state.SkipWithError("the drawing could not be written");
        return;
    }
    double read = 0.0, regen = 0.0, frame = 0.0;
    Coverage coverage;
    for (auto _ : state) {
        KyCADView view;
        if (!view.Create(kWidth, kHeight, host.window.parentWindow(), true, 0, 0, 0, nullptr)) {
            state.SkipWithError("no view");
            break;
        }
        auto* control = static_cast<KyOcxObject*>(view.GetOcxHandle());
        const double start = cpuSeconds();
        // As the example host reads: the display is built once, for the
        // view placed on the extents.
        if (!KyDraw::ReadFile(path.c_str(), control, KyDraw::kReadWholeDrawing, false, nullptr, false, true)) {
            state.SkipWithError("the read failed");
            break;
        }
        const double afterRead = cpuSeconds();
        KyDrawApp::ZoomE(control);
        KyDrawApp::ZoomScale(kExtentsShare, control);
        control->Regen(nullptr);
        const double afterRegen = cpuSeconds();
        FrameReader reader(control->GetDoc());
        KyDraw::UpdateDisplay(control, true);
        const double afterFrame = cpuSeconds();
        read += afterRead - start;
        regen += afterRegen - afterRead;
        frame += afterFrame - afterRegen;
        if (reader.frames() != 1) {
            state.SkipWithError("the view drew no frame");
            break;
        }
        coverage = coverageOf(reader, control);
        if (!coverage.everyTile) {
            state.SkipWithError("a part of the extents has nothing drawn");
            break;
        }
    }
    const double rounds = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["read_cpu_s"] = read / rounds;
    state.counters["regen_cpu_s"] = regen / rounds;
    state.counters["frame_cpu_s"] = frame / rounds;
    state.counters["columns_drawn"] = coverage.columns;
    state.counters["rows_drawn"] = coverage.rows;
    state.counters["peak_resident_mb"] = double(KyPlatform::PeakResidentBytes()) / (1024.0 * 1024.0);
}

void BM_OpenMixedDrawing(benchmark::State& state)
{
    openDrawing(state, Drawing::Mixed);
}
BENCHMARK(BM_OpenMixedDrawing)->Arg(20000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_OpenMillionLines(benchmark::State& state)
{
    openDrawing(state, Drawing::Lines);
}
BENCHMARK(BM_OpenMillionLines)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);

// dxflib's bare parse of the mixed file into a creation interface that does
// nothing: the floor of any read of it.
void BM_BareParseMixedDrawing(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string& path = drawingFile(Drawing::Mixed, count);
    if (path.empty()) {
        state.SkipWithError("the drawing could not be written");
        return;
    }
    double cpu = 0.0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        DL_CreationAdapter nothing;
        DL_Dxf dxf;
        benchmark::DoNotOptimize(dxf.in(path, &nothing));
        cpu += cpuSeconds() - start;
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["parse_cpu_s"] = cpu / double(state.iterations());
}
BENCHMARK(BM_BareParseMixedDrawing)->Arg(20000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kSecond);
} // namespace
