/*
 * Runs a child program with its combined output read through a pipe, and reports this process's
 * memory use. RunCapturingOutput makes a close-on-exec pipe and uses SpawnActions to route the
 * child's stdout and stderr into it. It reads until end of file, then waits for the child with
 * waitForExitCode. The memory figures come from /proc/self/statm and getrusage.
 */
#include "platform/KyPlatformProcess.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The child receives this process's environment unchanged.
extern char** environ;

namespace KyPlatform
{
namespace
{
// Owns the file actions for the lifetime of one spawn.
class SpawnActions
{
public:
    // Destruction and routeOutputTo both depend on m_ok, so a failed init is never destroyed or
    // used.
    SpawnActions() { m_ok = ::posix_spawn_file_actions_init(&m_actions) == 0; }
    ~SpawnActions()
    {
        if (m_ok)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    // stdout and stderr to `writeEnd`; every descriptor above them closed, so the
    // child holds neither pipe end nor anything the engine or its host opened.
    bool routeOutputTo(int writeEnd)
    {
        return m_ok && ::posix_spawn_file_actions_adddup2(&m_actions, writeEnd, 1) == 0 &&
               ::posix_spawn_file_actions_adddup2(&m_actions, writeEnd, 2) == 0 &&
               ::posix_spawn_file_actions_addclosefrom_np(&m_actions, 3) == 0;
    }
    const posix_spawn_file_actions_t* get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
    bool m_ok = false;
};

int waitForExitCode(pid_t pid)
{
    int status = 0;
    // Waiting is retried after a signal interruption; any other waitpid failure yields -1.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}
} // namespace

bool RunCapturingOutput(const std::vector<std::string>& argv, size_t chunkSize, const OutputChunkSink& sink,
    int& exitCode)
{
    if (argv.empty() || argv[0].empty() || chunkSize == 0)
        return false;
    int pipeEnds[2];
    // Both ends are close-on-exec, so other children spawned meanwhile do not inherit them; dup2
    // in the child clears the flag on descriptors 1 and 2.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    // The value stays -1 when the file actions could not be set, which counts as a failed start.
    int spawnError = -1;
    {
        SpawnActions actions;
        if (actions.routeOutputTo(pipeEnds[1]))
            spawnError = ::posix_spawnp(&pid, args[0], actions.get(), nullptr, args.data(), environ);
    }
    ::close(pipeEnds[1]);
    if (spawnError != 0) {
        ::close(pipeEnds[0]);
        return false;
    }

    std::vector<char> chunk(chunkSize);
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (sink)
            sink(chunk.data(), size_t(n));
    }
    ::close(pipeEnds[0]);
    // exitCode becomes -1 when waiting fails or the status is neither an exit nor a signal.
    exitCode = waitForExitCode(pid);
    return true;
}

size_t ResidentBytes()
{
    // The second number of statm is the resident set in pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long long total = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(statm, "%llu %llu", &total, &resident);
    std::fclose(statm);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (read != 2 || pageSize <= 0)
        return 0;
    // For example, 2500 resident pages of 4096 bytes give 10240000 bytes.
    return size_t(resident) * size_t(pageSize);
}

size_t PeakResidentBytes()
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0)
        return 0;
    // Linux counts it in kibibytes.
    return size_t(usage.ru_maxrss) * 1024;
}
} // namespace KyPlatform
