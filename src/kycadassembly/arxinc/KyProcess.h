#pragma once

#include <string>

#include "KyExport.h"

namespace KyT
{
// Runs `program` (searched in PATH) with `arguments` split by the Windows
// command-line quoting rules, without any shell: ';', '|', '$(...)' and the
// like reach the program literally. Its standard output and standard error are
// captured into `output` (each piece read up to its first zero byte), its
// standard input is this process's, and it inherits no other descriptor. Waits
// without a time limit. `exitCode` is the exit status, or 128 plus the signal
// number when the child died of a signal.
// Returns false, with `exitCode` -1 and `output` untouched, when the program
// cannot be started. Callers pass program paths the engine chose itself.
KYCAD_API bool Execute(const std::string& program, const std::string& arguments, std::string& output,
    int& exitCode);
} // namespace KyT
