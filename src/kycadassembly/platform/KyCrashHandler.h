#pragma once

#include <string>
#include <utility>
#include <vector>

// Crash reports from POSIX signal handlers. A report is a text file
// "KyBug<uuid>.dmp" (mode 0600) holding the signal, the fault address, the
// call stack and the caller's information pairs; no environment and no memory
// contents. Everything the handler needs is prepared beforehand, so the handler
// itself only makes async-signal-safe calls.
namespace KyPlatform
{
using CrashInfo = std::vector<std::pair<std::string, std::string>>;

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an
// alternate signal stack; reports go into `folder` (ending in '/'). False when
// already installed or when the handlers cannot be set.
bool InstallCrashHandler(const std::string& folder, const CrashInfo& info);
// Restores the handlers that were in force before InstallCrashHandler.
void UninstallCrashHandler();
bool IsCrashHandlerInstalled();
// Writes a report from the calling thread, outside any signal; false when no
// handler is installed or the file cannot be written.
bool WriteCrashReportNow();
} // namespace KyPlatform
