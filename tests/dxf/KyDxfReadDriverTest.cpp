#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>

#include "KcDbLayerTable.h"
#include "KcDbText.h"
#include "KyDxfTestSupport.h"
#include "KyReadOpt.h"

namespace
{
const KyDxfPairs kReadDriverLine = {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"},
                                    {11, "3"}, {21, "4"}, {31, "0"}};

// Every layer name of the drawing's table.
int readDriverLayerCount(KcDbDatabase* database)
{
    KcDbSymbolTablePointer<KcDbLayerTable> table(database, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk)
        return -1;
    KcDbLayerTableIterator* iterator = nullptr;
    if (table.m_pObject->newIterator(iterator) != Kcad::eOk || !iterator)
        return -1;
    int count = 0;
    for (; !iterator->done(); iterator->step())
        ++count;
    delete iterator;
    return count;
}
} // namespace

TEST_F(DxfReadTest, PathFailuresAreRefusedWithTheirTexts)
{
    const std::string missing = scratch.file("no/such/plan.dxf");
    const struct
    {
        const char* path;
        std::string text;
    } cases[] = {
        {missing.c_str(), "文件" + missing + "不存在"},
        {"", "文件路径为空"},
        {nullptr, "文件路径为空"},
    };
    for (const auto& c : cases) {
        KyReadOpt reader;
        EXPECT_FALSE(reader.readDxf(database.get(), c.path));
        EXPECT_EQ(std::string(reader.errorText().c_str()), c.text);
        EXPECT_EQ(CKyDxf::instance().read(database.get(), c.path), 3);
    }
    EXPECT_TRUE(entitiesOf().empty());
}

TEST_F(DxfReadTest, FilesThatAreNotSafeTextDxfGiveThreeAndAddNothing)
{
    const std::string line = dxfText(kReadDriverLine);
    const std::string head = dxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + line;
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + head},
        {"binary sentinel", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)},
        {"binary sentinel then text", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + head},
        {"first group XRECORD", dxfText({{0, "XRECORD"}}) + head + dxfText({{0, "ENDSEC"}, {0, "EOF"}})},
        {"comment then no section", dxfText({{999, "made by hand"}, {2, "ENTITIES"}}) + line},
        {"cut inside an entity", head + "0\nLINE\n8\n0\n10\n1.0\n20\n"},
        {"cut after a code", head + "0\nLINE\n8\n"},
        {"non-numeric code", head + "x\nLINE\n0\nENDSEC\n0\nEOF\n"},
        {"code out of range", head + "99999999999\nLINE\n0\nENDSEC\n0\nEOF\n"},
        {"no end", head},
        {"lwpolyline of a billion vertices",
         head + dxfText({{0, "LWPOLYLINE"}, {8, "0"}, {90, "1000000000"}, {70, "0"}, {10, "0"}, {20, "0"},
                         {0, "ENDSEC"}, {0, "EOF"}})},
        {"spline 73 of 2147483647",
         head + dxfText({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {72, "0"}, {73, "2147483647"},
                         {74, "0"}, {0, "ENDSEC"}, {0, "EOF"}})},
        {"leader 76 beyond the file",
         head + dxfText({{0, "LEADER"}, {8, "0"}, {76, "99"}, {10, "0"}, {20, "0"}, {0, "ENDSEC"}, {0, "EOF"}})},
    };
    const int layersBefore = readDriverLayerCount(database.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readText(c.bytes), 3);
        EXPECT_TRUE(entitiesOf().empty());
        EXPECT_EQ(readDriverLayerCount(database.get()), layersBefore);
    }
    // The same pieces, well formed, read.
    EXPECT_EQ(readText(head + dxfText({{0, "ENDSEC"}})), 0);
    EXPECT_EQ(entitiesOf().size(), 1u);
}

TEST_F(DxfReadTest, AFolderOrAFifoIsRefusedWithoutWaiting)
{
    EXPECT_EQ(KyDxfOpt().readDxfFile(database.get(), scratch.path().c_str()), 3);
    const std::string fifo = scratch.file("pipe.dxf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(KyDxfOpt().readDxfFile(database.get(), fifo.c_str()), 3);
    EXPECT_TRUE(entitiesOf().empty());
}

TEST_F(DxfReadTest, AFileEndingAfterEndsecWithoutEofReads)
{
    const KyDxfPairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}, kReadDriverLine[0], kReadDriverLine[1],
                              kReadDriverLine[2], kReadDriverLine[3], kReadDriverLine[4], kReadDriverLine[5],
                              kReadDriverLine[6], kReadDriverLine[7], {0, "ENDSEC"}};
    EXPECT_EQ(readText(dxfText({{999, "a comment first"}}) + dxfText(pairs)), 0);
    EXPECT_EQ(entitiesOf().size(), 1u);
}

TEST_F(DxfReadTest, WhatFollowsEofIsNotRead)
{
    EXPECT_EQ(readText(dxfEntitiesFile(kReadDriverLine) + dxfText(kReadDriverLine) + "garbage\n"), 0);
    EXPECT_EQ(entitiesOf().size(), 1u);
}

TEST_F(DxfReadTest, ALongLineIsCutAndTheFollowingPairsStayInStep)
{
    const std::string longText(1500, 'x');
    std::string expected(longText.substr(0, 1023));
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CRLF" : "LF");
        database = std::make_unique<KcDbDatabase>();
        KyDxfPairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"},
                            {30, "0"}, {40, "2.5"}, {1, longText}};
        pairs.insert(pairs.end(), kReadDriverLine.begin(), kReadDriverLine.end());
        pairs.push_back({0, "ENDSEC"});
        pairs.push_back({0, "EOF"});
        ASSERT_EQ(readText(dxfText(pairs, lineEnd)), 0);
        const std::vector<KcDbObjectId> ids = entitiesOf();
        const std::vector<std::string> classes = classesOf();
        ASSERT_EQ(ids.size(), 2u);
        const auto textAt = std::find(classes.begin(), classes.end(), "KcDbText");
        ASSERT_NE(textAt, classes.end());
        EXPECT_EQ(std::count(classes.begin(), classes.end(), "KcDbLine"), 1);
        KcDbObjectPointer<KcDbText> text(ids[size_t(textAt - classes.begin())], KcDb::kForRead);
        ASSERT_EQ(text.m_openStatus, Kcad::eOk);
        EXPECT_EQ(std::string(text.m_pObject->textStringConst()), expected);
    }
}
