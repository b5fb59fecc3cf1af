#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Child processes, in place of CreateProcess with an anonymous pipe. There is
// no shell: argv reaches the program as it is given.
namespace KyPlatform
{
using OutputChunkSink = std::function<void(const char* bytes, size_t count)>;

// Starts argv[0] (searched in PATH like execvp) with `argv`. Its standard output
// and standard error go to one pipe, its standard input is this process's, and
// it inherits no other descriptor. Hands every piece read from the pipe (at most
// `chunkSize` bytes) to `sink` until the pipe closes, then waits for the child
// without a time limit. `exitCode` is the exit status, or 128 plus the signal
// number when the child died of a signal.
// Returns false, leaving `exitCode` and calling no sink, when argv is empty, the
// pipe cannot be made or the program cannot be started.
bool RunCapturingOutput(const std::vector<std::string>& argv, size_t chunkSize, const OutputChunkSink& sink,
    int& exitCode);

// The bytes of this process's memory that are resident now; 0 when that cannot
// be read.
size_t ResidentBytes();

// The most bytes of this process's memory that were resident at once since
// it started; 0 when that cannot be read.
size_t PeakResidentBytes();
} // namespace KyPlatform
