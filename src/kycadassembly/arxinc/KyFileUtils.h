#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KyExport.h"
#include "KyStringA.h"

namespace Ky
{
// The kind of file a name denotes, found from its extension.
enum FileType : int32_t {
    kFileTypeNone = 0,
    kFileTypeDwg = 1,
    kFileTypeDxf = 2,
    kFileTypeDwf = 3,
    kFileTypeBmp = 4,
    kFileTypeJpg = 5,
    kFileTypePng = 6,
    kFileTypePdf = 7,
    kFileTypeKyWeb = 8, // the engine's own drawing format
    kFileTypeSvg = 9,
};
} // namespace Ky

// Whole-file reads, folders, temporary names and file-name analysis. Paths are
// 8-bit texts (UTF-8). Failures show only in the result: false, 0 or "".
namespace KyT
{
// Reads the whole regular file at `path` into a new malloc buffer that the
// caller frees. Both outputs are reset first. False, with `size` 0 and `data`
// null, when the path is not a regular file, is empty, is 4 GiB or larger, or
// cannot be read completely.
KYCAD_API bool readFileData(const char* path, uint32_t& size, char*& data);

// The file's text up to its first zero byte; "" on any failure or for an empty file.
KYCAD_API std::string ReadTextFile(const std::string& path);

// MD5 of the whole file as 32 lower-case hex digits; "" when the path is not a
// regular file, is empty or cannot be read completely.
KYCAD_API std::string getFileMd5(const char* path);

// True when something that is not a directory is at `path`.
KYCAD_API bool isFileExist(const KyStringA& path);
// True when a directory is at `path`.
KYCAD_API bool CheckFolderExist(const KyStringA& path);

// Makes the one folder `path` (not its parents; null counts as empty). Returns
// whether the folder exists afterwards.
KYCAD_API bool createDir(const char* path);

// Removes the file at `path`; folders are left alone. True on success.
KYCAD_API bool DeleteFileA(const char* path);

// Appends to `names` the names (without the folder) of the entries of `folder`
// that are not directories and end in `ext`, compared without regard to case;
// an empty `ext` takes every such entry. Returns true when `names` is not empty
// afterwards, entries it held before included.
KYCAD_API bool getFilesFromDir(const KyStringA& folder, std::vector<KyStringA>& names, const KyStringA& ext);

// Writes the parts one after the other into `output` (created or emptied); a
// part is named relative to `folder` + "/" when `folder` is not null. False when
// `parts` is empty or any part or write fails; a failed output file is deleted.
KYCAD_API bool mergeBinaryFiles(const std::vector<KyStringA>& parts, const char* output, const char* folder);

// The temporary folder, ending in a separator: $TMPDIR when it names an existing
// folder, else the system temporary folder, else the engine folder (Ky::GetDllPath).
KYCAD_API KyStringA GetTempPathA();

// A free name for a temporary file in the engine's per-user private folder:
// folder + local year, month, day, hour, minute and second (no padding) + "-n"
// + "." + `ext` (no extension part when `ext` is null), with the first n from 1
// at which no file exists. The file is not created: create it with the platform
// layer's exclusive creation. "" when the private folder is refused (not a real
// folder of this user closed to others).
KYCAD_API KyStringA GetTmpFileName(const char* ext);

// The name part after the last '/', or when there is none after the last '\\',
// or the whole text; without `keepExtension` everything from its last '.' on
// is removed.
KYCAD_API KyStringA AnalyzeFileName(const KyStringA& path, bool keepExtension);

// The text after the last '.' of the whole path; "" when there is none.
KYCAD_API KyStringA GetFileExtName(const KyStringA& path);

// The file kind from the lower-cased extension: dwg, dxf, dwf, kyweb, bmp, jpg,
// png, pdf, svg; else kFileTypeKyWeb when it equals `extraExtension` exactly (a
// text with capitals never matches), else kFileTypeNone.
KYCAD_API Ky::FileType GetFileType(const KyStringA& path, const char* extraExtension);

// True for a drive path longer than two characters ("C:\\x"), and for a text
// starting with '/' (which includes "//server/x").
KYCAD_API bool isAbsolutePath(const std::string& path);

// True when the text starts with "http://" or "https://", in any case.
KYCAD_API bool isUrlPath(KyStringA path);

// True when the text starts with two backslashes.
KYCAD_API bool isLocalAreaNetworkPath(const KyStringA& path);

// The path unchanged: no mapping is needed on this platform.
KYCAD_API KyStringA AdjustFilePath(const KyStringA& path);
} // namespace KyT
