#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "CKyMessage.h"
#include "CMessageCycleDirector.h"
#include "KyBenchEngine.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KyLayoutViewport.h"
#include "KyMessageManager.h"
#include "KyThreadLocal.h"
#include "KyViewData.h"

namespace
{
constexpr int kMoves = 100000;

// A tool that looks at each move's drawing location and leaves the event to
// the next one.
class PassingTool : public IIntelliCmd
{
public:
    int64_t mouseMove(KyTouchSet* touches, KyEvent*) override
    {
        KcGePoint3d point;
        touches->getPoint(point);
        benchmark::DoNotOptimize(point);
        return 0;
    }
};

// A windowless engine document on an 800 x 600 display, the calling thread
// its OpenGL thread.
struct WindowlessDocument
{
    WindowlessDocument() : display(KyDisplay::InitDisplay(nullptr))
    {
        KyThreadLocal::setOpenGlThread(true);
        bool regen = false;
        KyViewData* view = KyLayoutViewport::ViewDataOf(display);
        view->setViewSize(800, 600, regen);
        view->ZoomW(KcGePoint3d(-400, -300, 0), KcGePoint3d(400, 300, 0), regen);
        doc = std::make_unique<KyDocArx>();
        doc->DispalyTable()->SetCurDisplayData(display);
    }
    ~WindowlessDocument()
    {
        doc->DispalyTable()->SetCurDisplayData(nullptr);
        doc.reset();
        KyDisplay::Release(display);
    }

    StartedEngine engine;
    void* display;
    std::unique_ptr<KyDocArx> doc;
};

int64_t nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Mouse moves through a document's manager to the waiting strategy's two
// tools, neither of which takes them.
void BM_MovesThroughTheManager(benchmark::State& state)
{
    WindowlessDocument document;
    PassingTool first;
    PassingTool second;
    KyMessageManager& manager = *document.doc->MsgManager();
    manager.RegistIntelliCmd(&first);
    manager.RegistIntelliCmd(&second);
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i)
            benchmark::DoNotOptimize(manager.mouseMove(i % 800, i % 600));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMoves);
    manager.unRegistIntelliCmd(&second);
    manager.unRegistIntelliCmd(&first);
}
BENCHMARK(BM_MovesThroughTheManager)->Unit(benchmark::kMillisecond);

// Mouse moves handed by the manager through the message cycle to a thread
// waiting in getMessage; the latency runs from the dispatch to the moment the
// waiting thread holds the message.
void BM_MovesThroughTheMessageCycle(benchmark::State& state)
{
    WindowlessDocument document;
    KyMessageManager& manager = *document.doc->MsgManager();
    CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
    double latencySum = 0.0;
    int64_t received = 0;
    for (auto _ : state) {
        cycle->beginMessageCycle();
        std::atomic<int64_t> sentAt[2] = {};
        std::atomic<int> got{0};
        std::thread waiting([&] {
            while (got < kMoves) {
                cycle->waitMessage();
                std::unique_ptr<CKyMessage> message(cycle->getMessage());
                if (!message)
                    continue;
                latencySum += double(nanosecondsNow() - sentAt[got % 2].load()) / 1000.0;
                ++got;
            }
        });
        for (int i = 0; i < kMoves; ++i) {
            // One move in flight at a time, so that each latency is its own.
            while (got < i)
                std::this_thread::yield();
            sentAt[i % 2] = nanosecondsNow();
            manager.mouseMove(i % 800, i % 600);
        }
        waiting.join();
        cycle->endMessageCycle();
        received += kMoves;
    }
    state.SetItemsProcessed(received);
    state.counters["mean_latency_us"] = latencySum / double(received);
    CMessageCycleDirector::destroyInstance();
}
BENCHMARK(BM_MovesThroughTheMessageCycle)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
