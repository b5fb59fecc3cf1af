#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "CCmdRunDirector.h"
#include "KcEdCommandStack.h"
#include "KyBenchEngine.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyThreadLocal.h"
#include "editor/KyArxInit.h"

namespace
{
constexpr int kCommands = 10000;
constexpr int kCalls = 10000;

std::atomic<int> g_ran{0};

void emptyCommand()
{
    ++g_ran;
}

// A started engine with its runner and a windowless document, the calling
// thread its OpenGL thread; the runner is stopped at the end.
struct RunnerBench
{
    RunnerBench()
    {
        KyThreadLocal::setOpenGlThread(true);
        doc = std::make_unique<KyDocArx>();
        runner = CCmdRunDirector::getInstance(true);
    }
    ~RunnerBench()
    {
        Ky::ExitAppFuction();
        doc.reset();
    }

    // Ticks until `done`; the OpenGL thread's share of the work.
    template <class Done>
    void tickUntil(Done done)
    {
        while (!done()) {
            runner->callUiThreadTimerFuntion();
            std::this_thread::yield();
        }
    }

    StartedEngine engine;
    std::unique_ptr<KyDocArx> doc;
    CCmdRunDirector* runner = nullptr;
};

// Empty commands sent one after the other, each waited for: run on the
// command thread (flag 0x40000000), or handed over to the OpenGL thread's
// tick (flag 0) while the command thread waits.
void BM_EmptyCommands(benchmark::State& state)
{
    RunnerBench bench;
    const int32_t flags = state.range(0) != 0 ? 0x40000000 : 0;
    // No undo mark or history entry: the runner's own cost is what is timed.
    Ky::kcedRegCmds()->addCommand("BENCH", "EMPTY", flags | 0x1000000 | 0x4000000, &emptyCommand);
    for (auto _ : state) {
        g_ran = 0;
        for (int i = 0; i < kCommands; ++i) {
            bench.runner->runCmd(bench.doc.get(), "EMPTY", false, nullptr);
            bench.tickUntil([i] { return g_ran.load() == i + 1; });
            bench.tickUntil([&] { return !bench.runner->isRuningCommand(); });
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCommands);
}
BENCHMARK(BM_EmptyCommands)->Arg(1)->Arg(0)->ArgName("on_command_thread")->Unit(benchmark::kMillisecond)->UseRealTime();

// Synchronous main-thread calls from the command thread, each served by the
// next tick: the latency of one round trip.
void BM_SynchronousCallsFromTheCommandThread(benchmark::State& state)
{
    RunnerBench bench;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread command([&] {
            KyThreadLocal::setCommandThread(true);
            int served = 0;
            for (int i = 0; i < kCalls; ++i)
                bench.runner->callMain([&served] { ++served; }, false);
            benchmark::DoNotOptimize(served);
            done = true;
        });
        bench.tickUntil([&] { return done.load(); });
        command.join();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
    state.counters["seconds_per_call"] = benchmark::Counter(double(kCalls) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SynchronousCallsFromTheCommandThread)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
