/*
 * Gathers file helpers: reading whole files into malloc'd buffers, hashing files with MD5, testing
 * and creating paths, listing and merging files, choosing temporary names, and splitting paths
 * into name and extension. Size checks go through regularFileSize, so missing, non-regular, empty
 * and over-large files are all treated as unusable. Streams opened here are closed by the Stream
 * guard on every exit.
 */
#include "KyFileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "KernelData.h"
#include "foundation/KyMd5.h"
#include "platform/KyPlatformClock.h"
#include "platform/KyPlatformFiles.h"

namespace
{
// Closes the stream when the scope ends.
struct StreamCloser
{
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// Size of a regular file that a 32-bit count can hold; 0 otherwise.
uint32_t regularFileSize(const char* path)
{
    if (!path)
        return 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ec)
        return 0;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // Files larger than a 32-bit count can hold are refused, since callers size their buffers and
    // counts with uint32_t.
    if (ec || size > std::numeric_limits<uint32_t>::max())
        return 0;
    return uint32_t(size);
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    // Compares the tail byte by byte, folding only ASCII letters, e.g. "PLAN.DWG" ends with
    // ".dwg".
    const size_t start = text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (asciiLower(text[start + i]) != asciiLower(suffix[i]))
            return false;
    return true;
}

// Copies `size` bytes of `part` to `out` in pieces of at most 64 KiB.
bool appendPart(std::FILE* out, std::FILE* part, uint32_t size)
{
    static constexpr size_t kChunk = 65536;
    std::vector<char> chunk(kChunk);
    uint32_t left = size;
    while (left > 0) {
        const size_t want = std::min<size_t>(kChunk, left);
        if (std::fread(chunk.data(), 1, want, part) != want)
            return false;
        if (std::fwrite(chunk.data(), 1, want, out) != want)
            return false;
        left -= uint32_t(want);
    }
    return true;
}
} // namespace

namespace KyT
{
bool readFileData(const char* path, uint32_t& size, char*& data)
{
    size = 0;
    data = nullptr;
    const uint32_t expected = regularFileSize(path);
    // Zero also means an empty file, so an empty file is reported as unreadable.
    if (expected == 0)
        return false;
    Stream in(KyPlatform::OpenFile(path, "rb"));
    if (!in)
        return false;
    // The caller owns the buffer and must release it with free.
    char* buffer = static_cast<char*>(std::malloc(expected));
    if (!buffer)
        return false;
    if (std::fread(buffer, 1, expected, in.get()) != expected) {
        std::free(buffer);
        return false;
    }
    size = expected;
    data = buffer;
    return true;
}

std::string ReadTextFile(const std::string& path)
{
    uint32_t size = 0;
    char* data = nullptr;
    if (!readFileData(path.c_str(), size, data))
        return std::string();
    // The text ends at the first NUL byte, or at the file's size when it has none.
    std::string text(data, strnlen(data, size));
    std::free(data);
    return text;
}

std::string getFileMd5(const char* path)
{
    const uint32_t expected = regularFileSize(path);
    if (expected == 0)
        return std::string();
    Stream in(KyPlatform::OpenFile(path, "rb"));
    if (!in)
        return std::string();
    KyMd5State state;
    md5Init(state);
    std::vector<uint8_t> chunk(65536);
    uint32_t total = 0;
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0) {
        md5Append(state, chunk.data(), int64_t(n));
        // Counting the bytes lets the function reject a file that changed size while it was being
        // hashed.
        total += uint32_t(n);
    }
    if (std::ferror(in.get()) || total != expected)
        return std::string();
    uint8_t digest[16];
    md5Finish(state, digest);
    // The 16-byte digest becomes 32 lowercase hex characters, high nibble first.
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

bool isFileExist(const KyStringA& path)
{
    return KyPlatform::QueryPath(path) == KyPlatform::PathKind::File;
}

bool CheckFolderExist(const KyStringA& path)
{
    return KyPlatform::QueryPath(path) == KyPlatform::PathKind::Directory;
}

bool createDir(const char* path)
{
    const std::string folder = path ? path : "";
    if (folder.empty())
        return false;
    std::error_code ec;
    // Errors are ignored and success is judged by whether a folder exists afterwards, so an
    // existing folder gives true. Only one level is created, so a missing parent fails.
    std::filesystem::create_directory(folder, ec);
    return CheckFolderExist(folder);
}

bool DeleteFileA(const char* path)
{
    if (!path || !*path)
        return false;
    std::error_code ec;
    // symlink_status looks at a link itself, so a link is removed rather than its target;
    // directories are refused.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return false;
    return std::filesystem::remove(path, ec) && !ec;
}

bool getFilesFromDir(const KyStringA& folder, std::vector<KyStringA>& names, const KyStringA& ext)
{
    std::vector<KyPlatform::DirectoryEntry> entries;
    if (KyPlatform::ListDirectory(folder, entries)) {
        for (const KyPlatform::DirectoryEntry& entry : entries) {
            // The extension is matched as a case-insensitive suffix of the name, with no dot
            // required, and an empty one takes every file.
            if (!entry.isDirectory && (ext.empty() || endsWithNoCase(entry.name, ext)))
                names.emplace_back(entry.name);
        }
    }
    // Names are appended to what the vector already held, and the result is true whenever the
    // vector ends non-empty.
    return !names.empty();
}

bool mergeBinaryFiles(const std::vector<KyStringA>& parts, const char* output, const char* folder)
{
    if (parts.empty() || !output)
        return false;
    std::FILE* out = KyPlatform::OpenFile(output, "wb");
    if (!out)
        return false;
    bool ok = true;
    for (const KyStringA& part : parts) {
        // Each part is taken relative to folder when one is given, joined with '/'.
        const std::string path = folder ? std::string(folder) + "/" + part : std::string(part);
        const uint32_t size = regularFileSize(path.c_str());
        Stream in(KyPlatform::OpenFile(path.c_str(), "rb"));
        // An empty part is still a part: only a missing or unreadable one fails.
        if (!in || (size == 0 && KyPlatform::QueryPath(path) != KyPlatform::PathKind::File) ||
            !appendPart(out, in.get(), size) || std::ferror(out)) {
            ok = false;
            break;
        }
    }
    if (std::fclose(out) != 0)
        ok = false;
    // On any failure the partly written output is deleted.
    if (!ok)
        DeleteFileA(output);
    return ok;
}

KyStringA GetTempPathA()
{
    KyStringA folder = KyPlatform::SystemTempFolder();
    if (folder.empty())
        folder = Ky::GetDllPath();
    // A separator is added unless the path already ends with one, so callers can append a file
    // name directly.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '/';
    return folder;
}

KyStringA GetTmpFileName(const char* ext)
{
    const KyStringA folder = KyPlatform::PrivateTempFolder(GetTempPathA());
    if (folder.empty())
        return KyStringA();
    const KyPlatform::LocalTime now = KyPlatform::CurrentLocalTime();
    KyStringA base;
    // Date and time fields are joined without separators or padding, e.g. hour 9, minute 5 and
    // second 7 give "957".
    base.Format("%s%d%d%d%d%d%d", folder.c_str(), now.year, now.month, now.day, now.hour, now.minute, now.second);
    KyStringA candidate;
    for (int32_t n = 1; n < std::numeric_limits<int32_t>::max(); ++n) {
        // Numbered candidates are tried from 1 upward, as base-1.ext, base-2.ext and so on, until
        // one is free.
        if (ext)
            candidate.Format("%s-%d.%s", base.c_str(), n, ext);
        else
            candidate.Format("%s-%d", base.c_str(), n);
        // A directory does not take the name; any other entry, a dangling link included, does.
        if (!KyPlatform::PathEntryExists(candidate) || CheckFolderExist(candidate))
            return candidate;
    }
    return KyStringA();
}

KyStringA AnalyzeFileName(const KyStringA& path, bool keepExtension)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        slash = path.rfind('\\');
    KyStringA name = slash == std::string::npos ? path : KyStringA(path.substr(slash + 1));
    if (!keepExtension) {
        // Only the last dot is removed, so "a.tar.gz" gives "a.tar".
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

KyStringA GetFileExtName(const KyStringA& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? KyStringA() : KyStringA(path.substr(dot + 1));
}

Ky::FileType GetFileType(const KyStringA& path, const char* extraExtension)
{
    KyStringA ext = GetFileExtName(path);
    // The extension is lowercased so "PLAN.DWG" matches; extraExtension is compared against this
    // lowercased text.
    ext.MakeLower();
    static const struct
    {
        const char* ext;
        Ky::FileType type;
    } kKnown[] = {
        {"dwg", Ky::kFileTypeDwg}, {"dxf", Ky::kFileTypeDxf}, {"dwf", Ky::kFileTypeDwf},
        {"kyweb", Ky::kFileTypeKyWeb}, {"bmp", Ky::kFileTypeBmp}, {"jpg", Ky::kFileTypeJpg},
        {"png", Ky::kFileTypePng}, {"pdf", Ky::kFileTypePdf}, {"svg", Ky::kFileTypeSvg},
    };
    for (const auto& known : kKnown)
        if (ext == known.ext)
            return known.type;
    if (extraExtension && ext == extraExtension)
        return Ky::kFileTypeKyWeb;
    return Ky::kFileTypeNone;
}

bool isAbsolutePath(const std::string& path)
{
    // A drive letter counts only with at least one character after the colon, so "C:" alone is not
    // absolute while "C:x" and "/x" are.
    if (path.size() > 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
        path[1] == ':')
        return true;
    return !path.empty() && path[0] == '/';
}

bool isUrlPath(KyStringA path)
{
    // The path is taken by value so this copy can be lowercased, which makes the scheme check
    // case-insensitive.
    path.MakeLower();
    return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
}

bool isLocalAreaNetworkPath(const KyStringA& path)
{
    return path.rfind("\\\\", 0) == 0;
}

KyStringA AdjustFilePath(const KyStringA& path)
{
    return path;
}
} // namespace KyT
