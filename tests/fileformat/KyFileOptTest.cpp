/*
 * Tests KyFileOpt's entry points for kyweb files: its version string, reading a hash from the
 * head, preloading lists from a compressed file's outer head, and reading a whole file into a
 * database. Helpers build plain bodies from a hand-made head with chosen version, sub-version,
 * level and maximum handle bytes, so each bad head can be tried on its own. The read tests check
 * that a refused file leaves the database's maximum handle and layer count unchanged, returns
 * KyFileContext to its resting state and keeps the input file in place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "../database/KyFilesFixture.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KyFileOpt.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileRead.h"
#include "fileformat/KyFileReadStream.h"
#include "fileformat/KyFileZip.h"

namespace
{
// The trailer of a body without records.
std::string emptyTrailer()
{
    // 48 zero bytes whose first 10 are overwritten with the end marker; the rest stay zero.
    std::string trailer(48, '\0');
    trailer.replace(0, 10, "KyWeb10End");
    return trailer;
}

// A plain body: the hand-made head with the given version, sub-version,
// level and maximum handle, an empty preview and the trailer, nothing between.
std::string plainBody(int8_t version, int8_t subVersion, int8_t level, uint64_t maxHandle)
{
    // Bytes 64, 65 and 66 take version, sub-version and level, and bytes 80 to 87 the maximum
    // handle; the three zero bytes after the head are the empty preview.
    std::string head = HandMadeHead().bytes();
    head[64] = char(version);
    head[65] = char(subVersion);
    head[66] = char(level);
    head.replace(80, 8, bytesOf(maxHandle));
    return head + std::string(3, '\0') + emptyTrailer();
}

int32_t layerCount(KcDbDatabase& database)
{
    KcDbSymbolTablePointer<KcDbLayerTable> table(&database, KcDb::kForRead);
    // Gives -1 when the layer table can't be opened, so a failed open differs from any real count.
    return table.m_pObject ? table.m_pObject->getSize() : -1;
}

} // namespace

class KyFileOptTest : public EngineTest
{
protected:
    KywebFiles files;
};

TEST(KyFileOpt, VersionStringIsTheFormatVersionWithVersionAndLevel)
{
    EXPECT_EQ(std::string(KyFileOpt::GetVersionString()), "0(20260111).6.12");
}

TEST(KyFileOpt, RabinHashIsTheSignedWordAtOffset76OfTheFirst96Bytes)
{
    KywebFiles files;
    // -123456 is written as 4 bytes at offset 76 of a 96-byte head; a file one byte short and a
    // missing file must both give the same error status and reset hash from 77 to 0.
    std::string head(96, 'x');
    head.replace(76, 4, bytesOf<int32_t>(-123456));
    files.put("full", head);
    files.put("short", head.substr(0, 95));
    struct Case
    {
        const char* name;
        Kcad::ErrorStatus status;
        int32_t hash;
    } cases[] = {{"full", Kcad::eOk, -123456}, {"short", Kcad::ErrorStatus(365), 0}, {"missing", Kcad::ErrorStatus(365), 0}};
    for (const Case& c : cases) {
        int32_t hash = 77;
        EXPECT_EQ(KyFileOpt::readRabinHash(files.path(c.name).c_str(), hash), c.status) << c.name;
        EXPECT_EQ(hash, c.hash) << c.name;
    }
}

TEST(KyFileOpt, PreloadingReadsTheListsOfACompressedFilesOuterHead)
{
    KywebFiles files;
    files.put("plain", plainBody(6, 2, 12, 0x40));
    // The plain body is packed with font, image, xref, parameter and base64 lists in its outer
    // head, which the calls below read back.
    ASSERT_EQ(KyFileZip().encode(files.path("plain").c_str(), files.path("packed").c_str(), nullptr, 1, 6, 2,
                                 KyFileOpt::GetVersionString(), nullptr, nullptr, 0, 9, {"simplex.shx"},
                                 {"a.png", "b.png"}, {"plan.dwg"}, "param", {"c.png,data"}),
              Kcad::eOk);
    // fonts starts with "kept" and param with "before": the lists are appended to, so "kept" stays
    // first, while param is replaced outright.
    std::vector<KyStringA> fonts{"kept"}, images, xrefs, base64;
    KyStringA param = "before";
    ASSERT_EQ(KyFileOpt::readPreloading(files.path("packed").c_str(), fonts, images, xrefs, param, base64), Kcad::eOk);
    EXPECT_EQ(fonts, (std::vector<KyStringA>{"kept", "simplex.shx"}));
    EXPECT_EQ(images, (std::vector<KyStringA>{"a.png", "b.png"}));
    EXPECT_EQ(xrefs, std::vector<KyStringA>{"plan.dwg"});
    EXPECT_EQ(std::string(param), "param");
    EXPECT_EQ(base64, std::vector<KyStringA>{"c.png,data"});

    std::vector<KyStringA> onlyFonts, onlyImages;
    EXPECT_EQ(KyFileOpt::readTheFontsUse(files.path("packed").c_str(), onlyFonts), Kcad::eOk);
    EXPECT_EQ(KyFileOpt::readTheImagesUse(files.path("packed").c_str(), onlyImages), Kcad::eOk);
    EXPECT_EQ(onlyFonts, std::vector<KyStringA>{"simplex.shx"});
    EXPECT_EQ(onlyImages, (std::vector<KyStringA>{"a.png", "b.png"}));
    EXPECT_EQ(KyFileOpt::readTheFontsUse(files.path("missing").c_str(), onlyFonts), Kcad::eKyWebCannotOpenFile);
}

TEST_F(KyFileOptTest, MissingFileIsADecodeErrorThatNamesThePath)
{
    CapturedLog log;
    // The temporary scope shows that a failed readFile leaves no temporary entries behind.
    PrivateTempScope temporary;
    KcDbDatabase database;
    const std::string path = files.path("missing.kyweb");
    EXPECT_EQ(KyFileOpt::readFile(path.c_str(), &database), Kcad::eKyWebCannotOpenFile);
    EXPECT_TRUE(temporary.entries().empty());
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    // The line before last names the decode error in readFile, and the last line holds the path
    // that failed.
    EXPECT_NE(lines[lines.size() - 2].second.find("KyFileOpt::readFile decode error"), std::string::npos);
    EXPECT_NE(lines.back().second.find(path), std::string::npos);
}

TEST_F(KyFileOptTest, BadInnerHeadsAreRefusedBeforeAnyTableIsTouched)
{
    struct Case
    {
        const char* name;
        int8_t version;
        int8_t subVersion;
        int8_t level;
        uint64_t maxHandle;
        Kcad::ErrorStatus status;
        // The level KyFileContext reports while a reader of this file lives; in the last case a
        // head level of 2 is reported as 1, and its maximum handle of 0 gives the same status as
        // the case before it.
        int contextLevel;
    } cases[] = {
        {"version 7", 7, 2, 12, 0x40, Kcad::ErrorStatus(3264), 12},
        {"version 0", 0, 2, 12, 0x40, Kcad::ErrorStatus(3264), 12},
        {"sub-version 3", 6, 3, 12, 0x40, Kcad::ErrorStatus(3265), 12},
        {"maximum handle 0", 6, 2, 12, 0, Kcad::ErrorStatus(3266), 12},
        {"level 2 reads as 1", 6, 2, 2, 0, Kcad::ErrorStatus(3266), 1},
    };
    // Each case reads into a fresh database whose maximum handle and layer count are taken first,
    // so a refused head is shown to change neither.
    for (const Case& c : cases) {
        KcDbDatabase database;
        uint64_t handleBefore = 0;
        database.getImpDatabase()->GetCurrentMaxHandle(handleBefore);
        const int32_t layersBefore = layerCount(database);
        files.put("bad", plainBody(c.version, c.subVersion, c.level, c.maxHandle));
        EXPECT_EQ(KyFileOpt::readFile(files.path("bad").c_str(), &database), c.status) << c.name;
        // The finished read leaves nothing current.
        EXPECT_EQ(KyFileContext::current().level, KyFileContext::kCurrentLevel) << c.name;
        EXPECT_EQ(KyFileContext::current().stream, nullptr) << c.name;
        EXPECT_EQ(KyFileContext::current().database, nullptr) << c.name;
        uint64_t handleAfter = 0;
        database.getImpDatabase()->GetCurrentMaxHandle(handleAfter);
        EXPECT_EQ(handleAfter, handleBefore) << c.name;
        EXPECT_EQ(layerCount(database), layersBefore) << c.name;
        // A plain file is read where it is, and nothing is deleted.
        EXPECT_TRUE(std::filesystem::exists(files.path("bad"))) << c.name;
        // While its reader lives, the level its head gave is the current one.
        KyFileReadStream stream;
        ASSERT_TRUE(stream.open(files.path("bad").c_str()));
        // KyFileRead is driven directly and kept alive after Do, so KyFileContext can be seen
        // while it still holds the level the head gave.
        KyFileRead reader(&stream, &database, nullptr);
        EXPECT_EQ(reader.Do(), c.status) << c.name;
        EXPECT_EQ(KyFileContext::current().level, c.contextLevel) << c.name;
    }
}
