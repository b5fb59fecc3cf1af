#pragma once

#include <functional>

// Stand-in for the debugger output of Windows: lines go to stderr unless a sink
// has been installed (tests install one to capture them).
namespace KyPlatform
{
using DebugOutputSink = std::function<void(const char* text)>;

void OutputDebugText(const char* text);

// Installs `sink` and returns the previous one; an empty sink restores stderr.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);
} // namespace KyPlatform
