/*
 * Writes a text crash report when the process receives one of five fatal signals, or on request.
 * InstallCrashHandler copies the folder and the info pairs into static storage, picks the first
 * report path, warms up backtrace, sets an alternate stack and installs onCrashSignal, saving each
 * previous action. The handler then only writes the prepared data through writeReport, restores
 * the saved action and raises the signal again. WriteCrashReportNow and UninstallCrashHandler take
 * the same mutex as installation.
 */
#include "platform/KyCrashHandler.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <uuid/uuid.h>

namespace KyPlatform
{
namespace
{
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kPathMax = 4096;
// The info block is cut to kInfoMax - 1 bytes, so a 1500-byte block keeps its first 1023 bytes.
constexpr size_t kInfoMax = 1024;
constexpr size_t kAltStackSize = 64 * 1024;

std::mutex g_installMutex;
// This is read without the mutex by IsCrashHandlerInstalled and set only after every action is in
// place.
volatile sig_atomic_t g_installed = 0;
// g_previous[i] holds the action that kSignals[i] had before installation; onCrashSignal and
// UninstallCrashHandler both rely on this pairing.
struct sigaction g_previous[kSignalCount];
stack_t g_previousStack;
bool g_ownStack = false;
void* g_altStack = nullptr;
std::string g_folder;

// Prepared outside any signal: the next report's path and the information block.
char g_nextPath[kPathMax];
char g_info[kInfoMax];
size_t g_infoLength = 0;

void prepareNextPath()
{
    uuid_t id;
    uuid_generate(id);
    char text[37];
    uuid_unparse_lower(id, text);
    // The folder is joined without a separator, so it must end in '/'. A path of kPathMax bytes or
    // more leaves g_nextPath empty, and writeReport then declines to write.
    const std::string path = g_folder + "KyBug" + text + ".dmp";
    if (path.size() < kPathMax)
        std::memcpy(g_nextPath, path.c_str(), path.size() + 1);
    else
        g_nextPath[0] = '\0';
}

void writeAll(int fd, const char* text, size_t length)
{
    // This loops over short writes and gives up silently on an error or a zero-byte write, since a
    // handler has no way to report failure.
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeUnsigned(int fd, uintptr_t value, int base)
{
    char digits[32];
    int n = 0;
    // Digits are produced least significant first and then copied out in reverse. For example, 255
    // in base 16 gives "ff", which is written as "0xff". The 34-byte buffer holds 32 digits plus
    // the "0x" prefix.
    do {
        const int d = int(value % uintptr_t(base));
        digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= uintptr_t(base);
    } while (value != 0 && n < int(sizeof digits));
    char out[34];
    int k = 0;
    if (base == 16) {
        out[k++] = '0';
        out[k++] = 'x';
    }
    while (n > 0)
        out[k++] = digits[--n];
    writeAll(fd, out, size_t(k));
}

// Async-signal-safe: only open, write, close and backtrace on prepared data.
bool writeReport(int signalNumber, const void* address)
{
    if (!g_nextPath[0])
        return false;
    // O_EXCL refuses an existing file, so each path serves for one report only;
    // WriteCrashReportNow picks a fresh one afterwards.
    const int fd = ::open(g_nextPath, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    writeText(fd, "kycadlib crash report\nsignal=");
    writeUnsigned(fd, uintptr_t(signalNumber), 10);
    writeText(fd, "\naddress=");
    writeUnsigned(fd, reinterpret_cast<uintptr_t>(address), 16);
    writeText(fd, "\n");
    writeAll(fd, g_info, g_infoLength);
    writeText(fd, "stack:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    // backtrace_symbols_fd writes straight to the descriptor and needs no heap memory, unlike
    // backtrace_symbols.
    backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
    return true;
}

int signalIndex(int signalNumber)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signalNumber)
            return i;
    return -1;
}

void onCrashSignal(int signalNumber, siginfo_t* info, void*)
{
    writeReport(signalNumber, info ? info->si_addr : nullptr);
    // Hand the signal on to whatever was in force before us.
    const int index = signalIndex(signalNumber);
    // The signal stays blocked while this handler runs, so the raised signal is delivered after
    // the handler returns, under the restored previous action.
    if (index >= 0)
        sigaction(signalNumber, &g_previous[index], nullptr);
    raise(signalNumber);
}
} // namespace

bool InstallCrashHandler(const std::string& folder, const CrashInfo& info)
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (g_installed)
        return false;
    g_folder = folder;
    std::string block;
    for (const auto& pair : info)
        block += pair.first + "=" + pair.second + "\n";
    // The block is copied now so that a signal handler never has to touch a std::string.
    g_infoLength = block.size() < kInfoMax ? block.size() : kInfoMax - 1;
    std::memcpy(g_info, block.data(), g_infoLength);
    prepareNextPath();

    // backtrace loads its unwinder on first use; do that now, not in the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    // SA_ONSTACK runs the handler here, so a SIGSEGV caused by stack exhaustion can still be
    // reported. Only the calling thread gets this stack; if it cannot be set, handlers run on the
    // normal stack.
    g_altStack = std::malloc(kAltStackSize);
    g_ownStack = false;
    if (g_altStack) {
        stack_t stack{};
        stack.ss_sp = g_altStack;
        stack.ss_size = kAltStackSize;
        if (sigaltstack(&stack, &g_previousStack) == 0) {
            g_ownStack = true;
        } else {
            std::free(g_altStack);
            g_altStack = nullptr;
        }
    }

    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            // If installation fails partway, signals 0 to i-1 get their saved actions back, so no
            // handler of ours remains installed.
            for (int k = 0; k < i; ++k)
                sigaction(kSignals[k], &g_previous[k], nullptr);
            return false;
        }
    }
    g_installed = 1;
    return true;
}

void UninstallCrashHandler()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (!g_installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    if (g_ownStack) {
        // Only the alternate stack of this thread is ours to restore.
        sigaltstack(&g_previousStack, nullptr);
        std::free(g_altStack);
        g_altStack = nullptr;
        g_ownStack = false;
    }
    g_installed = 0;
}

bool IsCrashHandlerInstalled()
{
    return g_installed != 0;
}

bool WriteCrashReportNow()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (!g_installed)
        return false;
    // Signal 0 and a null address mark a report that was written on request rather than by a
    // signal.
    const bool written = writeReport(0, nullptr);
    prepareNextPath();
    return written;
}
} // namespace KyPlatform
