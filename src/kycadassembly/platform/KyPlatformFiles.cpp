/*
 * Implements file-system queries and file creation on POSIX calls and std::filesystem. Folder
 * results end in '/', because callers append names directly. ResolvePathIgnoringCase builds on
 * PathEntryExists and ListDirectory. PrivateTempFolder uses the temporary folder and then checks
 * ownership and mode with lstat, while CreateExclusiveFile and AppendToFile open files with
 * O_NOFOLLOW.
 */
#include "platform/KyPlatformFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KyPlatform
{
std::string ExecutableFolder()
{
    std::error_code ec;
    // /proc/self/exe is the kernel's link to the running executable.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::string();
    std::string folder = exe.parent_path().string();
    // "/usr/bin/app" gives "/usr/bin/", while "/app" gives "/", which already ends in '/'.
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

bool PathEntryExists(const std::string& path)
{
    struct stat st;
    // lstat does not follow a final symbolic link, so a dangling link still counts as present,
    // unlike QueryPath.
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

std::string SystemTempFolder()
{
    std::string folder;
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp && QueryPath(tmp) == PathKind::Directory) {
        folder = tmp;
    } else {
        std::error_code ec;
        const std::filesystem::path system = std::filesystem::temp_directory_path(ec);
        if (!ec && QueryPath(system.string()) == PathKind::Directory)
            folder = system.string();
    }
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::FILE* OpenFile(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    // The "e" mode letter asks glibc for O_CLOEXEC, so "rb" becomes "rbe".
    const std::string withCloseOnExec = std::string(mode) + "e";
    return std::fopen(path, withCloseOnExec.c_str());
}

bool ListDirectory(const std::string& folder, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        // Some file systems leave d_type as DT_UNKNOWN. stat follows links, so a link to a folder
        // counts as a folder and a broken link does not.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            const std::string full = folder + "/" + name;
            isDirectory = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({name, isDirectory});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
        [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return true;
}

namespace
{
bool equalIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        // Only A to Z are folded; bytes of 128 and above must match exactly.
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(ca) != lower(cb))
            return false;
    }
    return true;
}
} // namespace

std::string ResolvePathIgnoringCase(const std::string& path)
{
    if (path.empty() || PathEntryExists(path))
        return path;
    const size_t slash = path.find_last_of('/');
    // "/Foo" lists "/", "dir/Foo" lists "dir" and a bare "Foo" lists ".". In the bare case the
    // match is returned without a "./" prefix.
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<DirectoryEntry> entries;
    // A path ending in '/' has an empty last part and comes back unchanged.
    if (name.empty() || !ListDirectory(folder, entries))
        return path;
    for (const DirectoryEntry& entry : entries)
        if (equalIgnoringAsciiCase(entry.name, name))
            return slash == std::string::npos ? entry.name : path.substr(0, slash + 1) + entry.name;
    return path;
}

namespace
{
// A real directory (not a link), owned by this user and closed to everyone else.
bool isPrivateFolder(const std::string& folder)
{
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0)
        return false;
    // Any of the 077 bits, for group or others, makes the folder not private.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}
} // namespace

std::string PrivateTempFolder(const std::string& tempFolder)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        folder = runtime;
    } else {
        if (tempFolder.empty())
            return std::string();
        // For example, "/tmp/" with uid 1000 gives "/tmp/kycad-1000".
        folder = tempFolder + "kycad-" + std::to_string(::geteuid());
        // An existing entry is judged below; mkdir never follows a link planted here.
        ::mkdir(folder.c_str(), 0700);
    }
    // Trailing slashes are trimmed because lstat on "link/" would follow the link instead of
    // reporting the link itself.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!isPrivateFolder(folder))
        return std::string();
    return folder + "/";
}

std::FILE* CreateExclusiveFile(const std::string& path)
{
    if (path.empty())
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file)
        ::close(fd);
    return file;
}
} // namespace KyPlatform

namespace KyPlatform
{
namespace
{
std::string& testFontPath()
{
    // Neither accessor takes a lock.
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

namespace KyPlatform
{
bool IsOwnDirectory(const std::string& folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return false;
    // Unlike isPrivateFolder, this does not check the permission bits.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool AppendToFile(const std::string& path, const char* data, size_t count)
{
    if (path.empty() || (!data && count > 0))
        return false;
    // There is no O_EXCL here, so an existing regular file is appended to; a link at the last
    // component makes open fail.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        count -= size_t(n);
    }
    // A failing close makes the call fail even when every write succeeded.
    return ::close(fd) == 0 && ok;
}
} // namespace KyPlatform
