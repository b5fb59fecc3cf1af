#pragma once

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

// The watchdog of the fuzz programs: once started, it stops the process,
// naming the mutation, when one step (a read, a generation) takes more than
// 10 s of processor time; a hang shows as that line instead of the test's
// time-out. Processor time, so that a machine busy with other tests does
// not stop a step that is merely waiting its turn.
namespace KyFuzzWatchdog
{
inline std::atomic<int64_t> g_startMs{-1};
inline std::atomic<uint32_t> g_mutation{0};
inline char g_what[256];

// The processor time of the process so far (the watchdog's own is next to
// nothing).
inline int64_t nowMs()
{
    return int64_t(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

// Starts the watching thread, for the life of the process.
inline void start()
{
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const int64_t begun = g_startMs.load();
            if (begun >= 0 && nowMs() - begun > 10000) {
                std::fprintf(stderr, "mutation %u (%s) took more than 10 s of processor time\n", g_mutation.load(),
                             g_what);
                std::fflush(stderr);
                ::_exit(1);
            }
        }
    }).detach();
}

// The step of mutation `mutation`, which `what` describes, begins.
inline void begin(uint32_t mutation, const std::string& what)
{
    std::snprintf(g_what, sizeof(g_what), "%s", what.c_str());
    g_mutation = mutation;
    g_startMs = nowMs();
}

// The step ends.
inline void end()
{
    g_startMs = -1;
}
} // namespace KyFuzzWatchdog
