#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

// The watchdog of the fuzz programs: once started, it stops the process,
// naming the mutation, when one step (a read, a generation) runs longer
// than 10 s; a hang shows as that line instead of the test's time-out.
namespace KyFuzzWatchdog
{
inline std::atomic<int64_t> g_startMs{-1};
inline std::atomic<uint32_t> g_mutation{0};
inline char g_what[256];

inline int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Starts the watching thread, for the life of the process.
inline void start()
{
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const int64_t begun = g_startMs.load();
            if (begun >= 0 && nowMs() - begun > 10000) {
                std::fprintf(stderr, "mutation %u (%s) ran for more than 10 s\n", g_mutation.load(), g_what);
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
