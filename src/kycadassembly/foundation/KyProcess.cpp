#include "KyProcess.h"

#include <cstring>
#include <vector>

#include "foundation/KyCommandLine.h"
#include "platform/KyPlatformProcess.h"

namespace KyT
{
bool Execute(const std::string& program, const std::string& arguments, std::string& output, int& exitCode)
{
    exitCode = -1;
    std::vector<std::string> argv{program};
    for (std::string& arg : KyCommandLine::splitArguments(arguments))
        argv.push_back(std::move(arg));
    std::string captured;
    // The pipe is read 4095 bytes at a time, and a piece ends at its first zero byte.
    const auto appendPiece = [&captured](const char* bytes, size_t count) {
        captured.append(bytes, strnlen(bytes, count));
    };
    int code = -1;
    if (!KyPlatform::RunCapturingOutput(argv, 4095, appendPiece, code))
        return false;
    output = std::move(captured);
    exitCode = code;
    return true;
}
} // namespace KyT
