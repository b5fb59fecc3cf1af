/*
 * Tests of the file helpers in KyT and KyPlatform. They cover name splitting, type detection by
 * extension, path classification, whole-file reads, folder listing, creation and deletion, merging
 * part files, and temporary file naming. TemporaryNames fixes the local clock and points TMPDIR at
 * a scratch folder while clearing XDG_RUNTIME_DIR, so GetTmpFileName builds predictable names in a
 * private subfolder. The platform tests show that exclusive creation never reuses an entry or
 * follows a link. They also show that names are matched ignoring ASCII case only when the exact
 * name is missing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KyFileUtils.h"
#include "KyFile.h"
#include "KyTestSupport.h"
#include "platform/KyPlatformClock.h"
#include "platform/KyPlatformFiles.h"

namespace fs = std::filesystem;

// The temporary folder moved into a scratch folder, the clock at 2024-03-07 15:04:05.
class TemporaryNames : public ::testing::Test
{
protected:
    // Members are built in declaration order: m_scratch first, so m_tmp can point TMPDIR at it,
    // then m_runtime with a null value for XDG_RUNTIME_DIR, so names are not sent to a session
    // folder.
    TemporaryNames() : m_tmp("TMPDIR", m_scratch.path().c_str()), m_runtime("XDG_RUNTIME_DIR", nullptr)
    {
        KyPlatform::FixLocalTime({2024, 3, 7, 15, 4, 5});
    }
    // Releasing the fixed clock here keeps it from affecting tests that run later.
    ~TemporaryNames() override { KyPlatform::ReleaseLocalTime(); }

    ScratchFolder m_scratch;
    ScopedEnv m_tmp;
    ScopedEnv m_runtime;
};

TEST(KyFileNames, TakeNamesApartAndClassifyThemAsDrawingsDo)
{
    // Everything after the last dot is cut unless the flag keeps it, so b.c.dwg gives b.c and the
    // inner dot stays.
    EXPECT_EQ(KyT::AnalyzeFileName("C:\\a\\b.c.dwg", false), "b.c");
    EXPECT_EQ(KyT::AnalyzeFileName("C:\\a\\b.c.dwg", true), "b.c.dwg");
    // When a forward slash is present it is the separator used, so the backslash after it stays in
    // the name: sub\x.
    EXPECT_EQ(KyT::AnalyzeFileName("dir/sub\\x.dwg", false), "sub\\x");
    EXPECT_EQ(KyT::AnalyzeFileName("plain", false), "plain");
    // The extension is whatever follows the last dot anywhere in the path, even a dot in a folder
    // name, and a path with no dot gives an empty string.
    EXPECT_EQ(KyT::GetFileExtName("C:\\dir.v2\\file"), "v2\\file");
    EXPECT_EQ(KyT::GetFileExtName("C:\\dir\\file"), "");

    struct TypeCase
    {
        const char* path;
        const char* extra;
        Ky::FileType expected;
    } types[] = {
        {"A.DWG", nullptr, Ky::kFileTypeDwg},    {"a.dxf", nullptr, Ky::kFileTypeDxf},
        {"a.dwf", nullptr, Ky::kFileTypeDwf},    {"a.KyWeb", nullptr, Ky::kFileTypeKyWeb},
        {"a.Bmp", nullptr, Ky::kFileTypeBmp},    {"a.jpg", nullptr, Ky::kFileTypeJpg},
        {"a.png", nullptr, Ky::kFileTypePng},    {"a.pdf", nullptr, Ky::kFileTypePdf},
        {"a.svg", nullptr, Ky::kFileTypeSvg},    {"a.dwb", "dwb", Ky::kFileTypeKyWeb},
        {"a.DWB", "dwb", Ky::kFileTypeKyWeb},    {"a.dwb", "DWB", Ky::kFileTypeNone},
        {"a.dwb", nullptr, Ky::kFileTypeNone},   {"nodot", nullptr, Ky::kFileTypeNone},
        {"a.dwgx", nullptr, Ky::kFileTypeNone},
    };
    // Built-in extensions match ignoring case and as whole extensions, so dwgx is not dwg. The
    // extra extension matches the path ignoring case, but only when it is given in lower case, and
    // it maps to kFileTypeKyWeb.
    for (const TypeCase& c : types)
        EXPECT_EQ(KyT::GetFileType(c.path, c.extra), c.expected) << c.path << " / " << (c.extra ? c.extra : "null");

    struct PathCase
    {
        const char* path;
        bool absolute;
        bool url;
        bool lan;
    } paths[] = {
        {"C:", false, false, false},
        {"C:\\x", true, false, false},
        {"z:/x", true, false, false},
        {"1:\\x", false, false, false},
        {"//server/x", true, false, false},
        {"/x", true, false, false},
        {"\\\\server\\x", false, false, true},
        {"rel/x", false, false, false},
        {"HTTPS://a", false, true, false},
        {"http://a", false, true, false},
        {"ftp://a", false, false, false},
    };
    // A drive prefix is absolute only for a letter followed by a separator, and a leading slash or
    // double slash is absolute. A leading double backslash is a network path instead, and only
    // http and https, in any case, count as URLs.
    for (const PathCase& c : paths) {
        EXPECT_EQ(KyT::isAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(KyT::isUrlPath(c.path), c.url) << c.path;
        EXPECT_EQ(KyT::isLocalAreaNetworkPath(c.path), c.lan) << c.path;
    }
    // AdjustFilePath leaves mixed separators exactly as they are.
    EXPECT_EQ(KyT::AdjustFilePath("a\\b/c"), "a\\b/c");
}

TEST(KyFileData, WholeFileReadsRefuseFoldersEmptyAndMissingFiles)
{
    ScratchFolder scratch;
    scratch.write("empty", "");
    scratch.write("text", std::string("line\0rest", 9));
    fs::create_directory(scratch.file("dir"));

    for (const char* name : {"dir", "empty", "missing"}) {
        // size and data start with values that are not zero, to show that a failed read resets
        // size to 0 and data to null.
        uint32_t size = 7;
        char* data = reinterpret_cast<char*>(&size);
        EXPECT_FALSE(KyT::readFileData(scratch.file(name).c_str(), size, data)) << name;
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(data, nullptr);
    }
    uint32_t size = 0;
    char* data = nullptr;
    EXPECT_FALSE(KyT::readFileData(nullptr, size, data));
    // On success the caller owns the buffer and frees it with std::free; size counts the embedded
    // zero byte.
    ASSERT_TRUE(KyT::readFileData(scratch.file("text").c_str(), size, data));
    EXPECT_EQ(std::string(data, size), std::string("line\0rest", 9));
    std::free(data);

    // ReadTextFile stops at the first zero byte, so line, zero, rest reads as line.
    EXPECT_EQ(KyT::ReadTextFile(scratch.file("text")), "line");
    EXPECT_EQ(KyT::ReadTextFile(scratch.file("missing")), "");
    EXPECT_EQ(KyT::ReadTextFile(scratch.file("empty")), "");
}

TEST(KyFolders, ListMatchingFilesCaseBlindAndSkipFolders)
{
    ScratchFolder scratch;
    scratch.write("a.dwg", "x");
    scratch.write("c.DWG", "x");
    scratch.write("d.dxf", "x");
    scratch.write("dwg", "x");
    fs::create_directory(scratch.file("b.dwg"));
    fs::create_symlink(scratch.file("b.dwg"), scratch.file("link.dwg"));

    std::vector<KyStringA> names{"kept"};
    // Names are appended after what names already held. Only regular files whose name ends in the
    // filter, ignoring case, are added, in sorted order. The folder b.dwg, the link to it and the
    // file named just dwg are all left out.
    EXPECT_TRUE(KyT::getFilesFromDir(scratch.path(), names, ".DWG"));
    EXPECT_EQ(names, (std::vector<KyStringA>{"kept", "a.dwg", "c.DWG"}));

    std::vector<KyStringA> all;
    EXPECT_TRUE(KyT::getFilesFromDir(scratch.path(), all, ""));
    EXPECT_EQ(all, (std::vector<KyStringA>{"a.dwg", "c.DWG", "d.dxf", "dwg"}));

    std::vector<KyStringA> none;
    // The result is true only when the vector ends up non-empty, so no match or a missing folder
    // gives false here.
    EXPECT_FALSE(KyT::getFilesFromDir(scratch.path(), none, ".pdf"));
    EXPECT_FALSE(KyT::getFilesFromDir(scratch.file("missing"), none, ""));
    std::vector<KyStringA> held{"old"};
    EXPECT_TRUE(KyT::getFilesFromDir(scratch.file("missing"), held, "")) << "what out held counts";
}

TEST(KyFolders, CreateOneLevelTestExistenceAndDeleteFilesOnly)
{
    ScratchFolder scratch;
    EXPECT_TRUE(KyT::createDir(scratch.file("new").c_str()));
    EXPECT_TRUE(KyT::CheckFolderExist(scratch.file("new")));
    EXPECT_TRUE(KyT::createDir(scratch.file("new").c_str())) << "an existing folder is fine";
    // Only one level is made, so a path whose parent is missing fails.
    EXPECT_FALSE(KyT::createDir(scratch.file("no/parent").c_str()));
    EXPECT_FALSE(KyT::createDir(nullptr));
    scratch.write("file", "x");
    EXPECT_FALSE(KyT::createDir(scratch.file("file").c_str())) << "a file is not a folder";

    EXPECT_TRUE(KyT::isFileExist(scratch.file("file")));
    EXPECT_FALSE(KyT::isFileExist(scratch.file("new")));
    EXPECT_FALSE(KyT::CheckFolderExist(scratch.file("file")));
    // DeleteFileA removes files only: on a folder it fails and the folder stays.
    EXPECT_FALSE(KyT::DeleteFileA(scratch.file("new").c_str()));
    EXPECT_TRUE(KyT::CheckFolderExist(scratch.file("new")));
    EXPECT_TRUE(KyT::DeleteFileA(scratch.file("file").c_str()));
    EXPECT_FALSE(KyT::isFileExist(scratch.file("file")));
    EXPECT_FALSE(KyT::DeleteFileA(scratch.file("file").c_str()));
}

TEST(KyFolders, MergeCopiesLargePartsExactlyAndDeletesFailedOutput)
{
    ScratchFolder scratch;
    // The pattern starts with a zero byte and is 200000 bytes long, so the merge must copy binary
    // data well past any small buffer exactly.
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char((i * 31 + i / 7) & 0xFF);
    scratch.write("p1", big);
    scratch.write("p2", "");
    scratch.write("p3", "tail");
    const std::string out = scratch.file("out.bin");

    // Relative part names are resolved against the folder given last, and the empty part adds
    // nothing.
    EXPECT_TRUE(KyT::mergeBinaryFiles({"p1", "p2", "p3"}, out.c_str(), scratch.path().c_str()));
    EXPECT_EQ(fileContents(out), big + "tail");

    const std::string outAbsolute = scratch.file("out2.bin");
    // With a null folder the part names are used as given, here absolute ones, and the same part
    // may appear twice.
    EXPECT_TRUE(KyT::mergeBinaryFiles({scratch.file("p3"), scratch.file("p3")}, outAbsolute.c_str(), nullptr));
    EXPECT_EQ(fileContents(outAbsolute), "tailtail");

    // A missing part, or a folder given as a part, fails the merge, and the output written so far
    // is removed.
    EXPECT_FALSE(KyT::mergeBinaryFiles({"p1", "missing"}, out.c_str(), scratch.path().c_str()));
    EXPECT_FALSE(fs::exists(out));
    fs::create_directory(scratch.file("dir"));
    EXPECT_FALSE(KyT::mergeBinaryFiles({"p3", "dir"}, out.c_str(), scratch.path().c_str()));
    EXPECT_FALSE(fs::exists(out));
    // An empty part list and an output inside a missing folder both fail.
    EXPECT_FALSE(KyT::mergeBinaryFiles({}, out.c_str(), nullptr));
    EXPECT_FALSE(KyT::mergeBinaryFiles({"p3"}, scratch.file("no/such/out").c_str(), scratch.path().c_str()));
}

TEST(KyFolders, TempPathFollowsTmpdirAndEndsInASeparator)
{
    ScratchFolder scratch;
    {
        // scratch.path() ends in a slash; it is stripped here, and GetTempPathA adds it back.
        const std::string withoutSlash = scratch.path().substr(0, scratch.path().size() - 1);
        ScopedEnv tmp("TMPDIR", withoutSlash.c_str());
        EXPECT_EQ(KyT::GetTempPathA(), scratch.path());
    }
    {
        // A TMPDIR that names a missing folder is not used; another folder is returned instead,
        // still ending in a slash.
        ScopedEnv tmp("TMPDIR", scratch.file("missing").c_str());
        const KyStringA folder = KyT::GetTempPathA();
        EXPECT_NE(folder, scratch.file("missing/"));
        EXPECT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '/');
    }
}

TEST_F(TemporaryNames, NameFilesInThePrivateFolderFromTheClock)
{
    // The first name lies in a kycad- subfolder of TMPDIR with mode 0700. It is built from the
    // fixed clock fields followed by -1, and it is not created on disk.
    const KyStringA name = KyT::GetTmpFileName("dwg");
    ASSERT_FALSE(name.empty());
    const fs::path folder = fs::path(std::string(name)).parent_path();
    EXPECT_EQ(folder.parent_path().string() + "/", m_scratch.path());
    EXPECT_EQ(folder.filename().string().rfind("kycad-", 0), 0u);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(name, folder.string() + "/2024371545-1.dwg");
    EXPECT_FALSE(fs::exists(std::string(name))) << "the name is not taken by naming it";

    // Once a file holds the -1 name the counter moves to -2, while the time part stays the same
    // under the fixed clock.
    std::ofstream(std::string(name)) << "x";
    EXPECT_EQ(KyT::GetTmpFileName("dwg"), folder.string() + "/2024371545-2.dwg");
    fs::create_directory(folder.string() + "/2024371545-1");
    EXPECT_EQ(KyT::GetTmpFileName(nullptr), folder.string() + "/2024371545-1") << "a folder does not take a name";
    // The link's target does not exist, yet the name counts as taken, because the entry itself is
    // checked and not what it points to.
    fs::create_symlink("nowhere", folder.string() + "/2024371545-1.txt");
    EXPECT_EQ(KyT::GetTmpFileName("txt"), folder.string() + "/2024371545-2.txt") << "a dangling link does";
}

TEST_F(TemporaryNames, RefuseAPlantedLinkOrAnOpenFolder)
{
    // Learns the private subfolder name used under TMPDIR, so the same name can be set up in a
    // second folder.
    const std::string folderName = fs::path(std::string(KyT::GetTmpFileName("dwg"))).parent_path().filename();
    ASSERT_FALSE(folderName.empty());

    ScratchFolder other;
    ScopedEnv tmp("TMPDIR", other.path().c_str());
    fs::create_directory(other.file("target"));
    fs::permissions(other.file("target"), fs::perms::owner_all, fs::perm_options::replace);
    fs::create_symlink(other.file("target"), other.file(folderName));
    // When that name is a symlink to a folder, GetTmpFileName returns empty and writes nothing
    // into the target.
    EXPECT_EQ(KyT::GetTmpFileName("dwg"), "");
    EXPECT_TRUE(fs::is_empty(other.file("target")));

    fs::remove(other.file(folderName));
    // A real folder with that name but with group read and execute bits is checked by its existing
    // mode and refused.
    fs::create_directory(other.file(folderName));
    fs::permissions(other.file(folderName), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
        fs::perm_options::replace);
    EXPECT_EQ(KyT::GetTmpFileName("dwg"), "") << "a folder others can read is refused, not repaired";
    EXPECT_EQ(fs::status(other.file(folderName)).permissions() & fs::perms::all,
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(TemporaryNames, UseTheRuntimeFolderWhenTheSessionHasOne)
{
    ScratchFolder runtime;
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().c_str());
    // With XDG_RUNTIME_DIR set, the name goes directly into that folder with no kycad- subfolder,
    // and the counter starts again at 1.
    EXPECT_EQ(KyT::GetTmpFileName("dwg"), runtime.path() + "2024371545-1.dwg");
}

TEST(KyPlatformFiles, ExclusiveCreationRefusesAnythingAlreadyThere)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("new.tmp");
    // The new file gets owner read and write only. A second call on the same path fails and leaves
    // the data as written.
    std::FILE* file = KyPlatform::CreateExclusiveFile(path);
    ASSERT_NE(file, nullptr);
    EXPECT_GE(std::fputs("data", file), 0);
    std::fclose(file);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(KyPlatform::CreateExclusiveFile(path), nullptr);
    EXPECT_EQ(fileContents(path), "data");

    // The link points at a target that does not exist, so following it would create the target;
    // the check after shows it was not created.
    fs::create_symlink(scratch.file("target"), scratch.file("link.tmp"));
    EXPECT_EQ(KyPlatform::CreateExclusiveFile(scratch.file("link.tmp")), nullptr);
    EXPECT_FALSE(fs::exists(scratch.file("target"))) << "nothing is written through a link";
}

TEST(KyPlatformFiles, NamesResolveIgnoringAsciiCaseWhenTheExactOneIsMissing)
{
    ScratchFolder scratch;
    scratch.write("TXT.SHX", "a");
    scratch.write("Romans.shx", "b");
    scratch.write("romans.SHX", "c");
    scratch.write("exact.shx", "d");
    scratch.write("EXACT.SHX", "e");
    const std::string folder = scratch.path();
    // When the exact path is missing, its folder is searched for a name that is equal ignoring
    // ASCII case. Among several matches the smallest in byte order wins, and R sorts before r. An
    // exact match is returned even when other cases exist, and a missing folder, a failed match or
    // an empty path come back unchanged.
    const struct
    {
        std::string path;
        std::string resolved;
    } cases[] = {
        {folder + "txt.shx", folder + "TXT.SHX"},
        {folder + "ROMANS.SHX", folder + "Romans.shx"},   // the first in byte order
        {folder + "exact.shx", folder + "exact.shx"},
        {folder + "missing.shx", folder + "missing.shx"},
        {folder + "txt.sh", folder + "txt.sh"},
        {folder + "nofolder/txt.shx", folder + "nofolder/txt.shx"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyPlatform::ResolvePathIgnoringCase(c.path), c.resolved) << c.path;
    scratch.write("later.shx", "f");
    EXPECT_EQ(KyPlatform::ResolvePathIgnoringCase(folder + "LATER.SHX"), folder + "later.shx") << "nothing is cached";
}
