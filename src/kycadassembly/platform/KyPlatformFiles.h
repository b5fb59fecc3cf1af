#pragma once

#include <cstdio>
#include <string>
#include <vector>

// File-system services that stand in for the Windows module, attribute,
// directory and temporary-folder calls of the engine.
namespace KyPlatform
{
// Folder of the running executable, ending in '/'; empty when it cannot be read.
std::string ExecutableFolder();

enum class PathKind { Missing, File, Directory };

// What lies at `path`, following symbolic links; Missing when the query fails
// for any reason.
PathKind QueryPath(const std::string& path);

// True when anything at all is at `path`, a dangling symbolic link included.
bool PathEntryExists(const std::string& path);

// The system temporary folder: $TMPDIR when it names an existing folder, else
// the standard library's temporary folder. Ends in '/'; empty when neither exists.
std::string SystemTempFolder();

// fopen with close-on-exec added to `mode`, so no child process inherits the
// stream. Null for a null path or mode, or when the file cannot be opened.
std::FILE* OpenFile(const char* path, const char* mode);

struct DirectoryEntry
{
    std::string name;
    bool isDirectory = false;
};

// The entries of `folder` without "." and "..", sorted byte-wise by name. An
// entry whose type the directory does not record is looked up (following links).
// False when the folder cannot be opened.
bool ListDirectory(const std::string& folder, std::vector<DirectoryEntry>& entries);

// `path` itself when something is there; otherwise the entry of its folder
// whose name equals the path's last part ignoring ASCII case (the first in byte
// order when several do), joined to the folder as written; otherwise `path`
// unchanged. The folder is listed afresh on every call.
std::string ResolvePathIgnoringCase(const std::string& path);

// The engine's per-user private folder for its temporary files, ending in '/':
// $XDG_RUNTIME_DIR when set, else "kycad-<uid>" inside `tempFolder` (which ends in
// a separator), made with mode 0700 when missing. Empty when the folder is a
// symbolic link or not a directory, belongs to another user or is open to group
// or others: such a folder is refused, never repaired.
std::string PrivateTempFolder(const std::string& tempFolder);

// Creates the file exclusively (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600,
// close-on-exec) and returns it open for reading and writing in binary mode.
// Null when anything, a symbolic link included, is already at `path`.
std::FILE* CreateExclusiveFile(const std::string& path);
} // namespace KyPlatform

namespace KyPlatform
{
// The font file the kernel self-test loads; empty (the test does nothing) until set.
const std::string& SystemTestFontPath();
void SetSystemTestFontPath(const std::string& path);
} // namespace KyPlatform

namespace KyPlatform
{
// True when `folder` is a real directory (not a symbolic link) owned by this user.
bool IsOwnDirectory(const std::string& folder);

// Appends `count` bytes to the file, creating it with mode 0600. The file is
// opened with O_APPEND|O_NOFOLLOW|O_CLOEXEC, so a symbolic link planted at
// `path` is never followed. False when anything fails.
bool AppendToFile(const std::string& path, const char* data, size_t count);
} // namespace KyPlatform
