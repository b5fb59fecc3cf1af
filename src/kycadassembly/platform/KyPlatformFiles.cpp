#include "platform/KyPlatformFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace KyPlatform
{
std::string ExecutableFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::string();
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

PathKind QueryPath(const std::string& path)
{
    if (path.empty())
        return PathKind::Missing;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return PathKind::Missing;
    return std::filesystem::is_directory(status) ? PathKind::Directory : PathKind::File;
}

std::string SystemTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp && *tmp) ? tmp : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace KyPlatform

namespace KyPlatform
{
namespace
{
std::string& testFontPath()
{
    static std::string path;
    return path;
}
} // namespace

const std::string& SystemTestFontPath()
{
    return testFontPath();
}

void SetSystemTestFontPath(const std::string& path)
{
    testFontPath() = path;
}
} // namespace KyPlatform
