/*
 * Sends debug lines to a sink that can be replaced, or to stderr when no sink is set.
 * OutputDebugText copies the sink under the mutex and calls the copy after releasing it, so a sink
 * may itself install another sink. Text sent to stderr gets a newline added when it lacks one.
 */
#include "platform/KyDebugOutput.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace KyPlatform
{
namespace
{
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

DebugOutputSink& currentSink()
{
    static DebugOutputSink sink;
    return sink;
}
} // namespace

void OutputDebugText(const char* text)
{
    if (!text)
        return;
    DebugOutputSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(text);
        return;
    }
    std::fputs(text, stderr);
    const size_t n = std::char_traits<char>::length(text);
    // An empty text writes a lone newline.
    if (n == 0 || text[n - 1] != '\n')
        std::fputc('\n', stderr);
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}
} // namespace KyPlatform
