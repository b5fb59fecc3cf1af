// The display facade over a display handle whose store holds a million line
// units: the units of the visible rectangle for a paint, and rectangle
// selections, alone and beside a thread that runs fast-exit walks under the
// handle's shared lock.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "KyBenchGenerator.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyLineGraphProperty.h"
#include "KyVBOFormats.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
constexpr int kUnits = 1000000;
constexpr int kRectangles = 256;

struct Rect
{
    double x1, y1, x2, y2;
};

// A handle of a 1000 x 1000 view whose visible rectangle holds the million
// units, most of them a few pixels long, every hundredth a few hundred.
struct FilledHandle
{
    // The handle's record gives the store and the view. visible keeps the rectangle asked with
    // false and is used for the selection rectangles. The rectangle asked with true places the
    // units, and a thousandth of its width is one pixel.
    FilledHandle() : handle(KyDisplay::InitDisplay(nullptr))
    {
        auto* record = static_cast<KyDisplay::stuDisplayHandle*>(handle);
        SpaceData& store = *record->pSpaceData;
        const KyViewData& view = *record->pViewData;
        view.GetVisibleDocOrthRect(visible.x1, visible.y1, visible.x2, visible.y2, false);
        double lx1 = 0, ly1 = 0, lx2 = 0, ly2 = 0;
        view.GetVisibleDocOrthRect(lx1, ly1, lx2, ly2, true);
        const double pixel = (lx2 - lx1) / 1000.0;
        KyBenchGenerator generator;
        const Ky::stuDisplayParam param;
        for (int i = 0; i < kUnits; ++i) {
            const double x = lx1 + (lx2 - lx1) * double(generator.next()) / 32768.0;
            const double y = ly1 + (ly2 - ly1) * double(generator.next()) / 32768.0;
            // Every hundredth unit (i = 0, 100, 200, ...) is 300 pixels wide; the others are 1 to
            // 8 pixels from next() % 8 + 1.
            const double size = pixel * ((i % 100 == 0) ? 300.0 : double(generator.next() % 8 + 1));
            SpaceData::stuGraphUnit* unit = nullptr;
            // A unit whose build fails is skipped, so the store may hold fewer than kUnits; ids
            // run from 1.
            if (!store.BulidGraphUnitNew(&param, 0, unit, x, y, x + size, y + size / 2, int64_t(i + 1), true,
                                         nullptr, false, false, 1))
                continue;
            SpaceData::BulidLine(unit, &shown);
            store.AddGraphUnit(unit);
        }
        // Selection rectangles a fiftieth of the view wide, in drawing units.
        const double side = (visible.x2 - visible.x1) / 50.0;
        for (int i = 0; i < kRectangles; ++i) {
            // The span shrinks by side so that each rectangle ends inside the visible rectangle.
            const double x = visible.x1 + (visible.x2 - visible.x1 - side) * double(generator.next()) / 32768.0;
            const double y = visible.y1 + (visible.y2 - visible.y1 - side) * double(generator.next()) / 32768.0;
            rectangles.push_back({x, y, x + side, y + side});
        }
    }
    ~FilledHandle() { KyDisplay::Release(handle); }

    KyVBO::KyVBODisableAssert noContext;
    Ky::stuLineGraphProperty shown;
    void* handle;
    Rect visible{};
    std::vector<Rect> rectangles;
};

FilledHandle& filled()
{
    // Built on the first call and shared by both benchmarks and the walker thread. Each benchmark
    // calls filled() before it makes its walker, so the thread never races the construction.
    static FilledHandle instance;
    return instance;
}

// Runs fast-exit walks over the selection rectangles until it is destroyed.
class FastExitWalker
{
public:
    // Members are initialised before the body runs, so m_stop and m_walks exist before the thread
    // starts.
    explicit FastExitWalker(bool run)
    {
        if (run)
            m_thread = std::thread([this] { walk(); });
    }
    ~FastExitWalker()
    {
        // The thread checks the flag between walks, so destruction waits for at most the walk in
        // progress.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    uint64_t walks() const { return m_walks; }

private:
    void walk()
    {
        FilledHandle& f = filled();
        size_t i = 0;
        uint64_t hits = 0;
        while (!m_stop) {
            // The rectangles are taken in turn, wrapping after the last.
            const Rect& r = f.rectangles[i++ % f.rectangles.size()];
            KyDisplay::GetFastSelectDataForFastExitWhenMessage(
                r.x1, r.y1, r.x2, r.y2, f.handle, SpaceData::kGetCross, nullptr,
                [&](SpaceData::stuGraphUnit*) { ++hits; }, false, 0);
            // Atomic, since walks() reads it from the benchmark's thread.
            ++m_walks;
        }
        benchmark::DoNotOptimize(hits);
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_walks{0};
};

void BM_DisplayDataOfTheVisibleRectangle(benchmark::State& state)
{
    FilledHandle& f = filled();
    // An argument of 1 runs the walker beside the timed calls, and 0 runs them alone.
    FastExitWalker walker(state.range(0) != 0);
    std::vector<SpaceData::stuGraphUnit*> units;
    size_t listed = 0;
    for (auto _ : state) {
        SpaceData::stuGraphUnit* virtualHead = nullptr;
        SpaceData::stuGraphUnit* staticHead = nullptr;
        KyDisplay::GetDisplayDataAndVirtual(units, virtualHead, staticHead, f.handle);
        // Units are counted by following pNext from the first entry; an empty result counts none.
        for (SpaceData::stuGraphUnit* unit = units.empty() ? nullptr : units[0]; unit; unit = unit->pNext)
            ++listed;
    }
    // The average of units listed per paint over all iterations.
    state.counters["units/paint"] = benchmark::Counter(double(listed) / double(state.iterations()));
    state.counters["walks"] = double(walker.walks());
    state.counters["units"] = kUnits;
}
BENCHMARK(BM_DisplayDataOfTheVisibleRectangle)->ArgName("contended")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FastSelectData(benchmark::State& state)
{
    FilledHandle& f = filled();
    FastExitWalker walker(state.range(0) != 0);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Rect& r = f.rectangles[i++ % f.rectangles.size()];
        // Each result is freed at the end of its iteration; a null result counts no hits.
        std::unique_ptr<SpaceDataForGet> result(
            KyDisplay::GetFastSelectData(r.x1, r.y1, r.x2, r.y2, f.handle, SpaceData::kGetCross, false, 0));
        for (SpaceData::stuGraphUnit* unit = result ? result->Data() : nullptr; unit; unit = unit->pNext)
            ++hits;
    }
    state.counters["hits/query"] = benchmark::Counter(double(hits) / double(state.iterations()));
    state.counters["walks"] = double(walker.walks());
    state.counters["units"] = kUnits;
}
BENCHMARK(BM_FastSelectData)->ArgName("contended")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
