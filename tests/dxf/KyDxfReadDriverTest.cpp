/*
 * Exercises the read driver through KyReadOpt, CKyDxf::instance() and readText. Every refusal
 * shown returns 3 (or false from readDxf) with a reason text that names the file line where one
 * exists, gives one debugger line made of IKyDxf::kReadFailure, the path, ": " and that text, and
 * leaves the drawing without new entities or layers. A refusal found only near the end of a large
 * file also rolls back blocks, layer changes, header codes and the modified flag. Other tests
 * check over-long lines, CR and CRLF ends and counts that span the reader's pieces, and which
 * endings a file may have.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>

#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbPolyline.h"
#include "KcDbText.h"
#include "KyDxfData.h"
#include "KyDxfTestSupport.h"
#include "KyReadOpt.h"

namespace
{
// A LINE on layer "0" from (1, 2, 0) to (3, 4, 0). Tests copy it and change pairs by index: [1] is
// the layer, [2] the start x.
const KyDxfPairs kReadDriverLine = {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"},
                                    {11, "3"}, {21, "4"}, {31, "0"}};

// Every layer name of the drawing's table.
int readDriverLayerCount(KcDbDatabase* database)
{
    // A table or iterator that fails gives -1, so a failure cannot pass for a count of zero.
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
    // A path inside the scratch folder that does not exist; the empty and null paths give one text
    // between them.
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
        // Both entry points are checked for each path: readDxf returns false with the text in
        // errorText, and CKyDxf's read returns 3 with one debug line, where a null path appears as
        // an empty string.
        EXPECT_FALSE(reader.readDxf(database.get(), c.path));
        EXPECT_EQ(std::string(reader.errorText().c_str()), c.text);
        CapturedDebugOutput debug;
        EXPECT_EQ(CKyDxf::instance().read(database.get(), c.path), 3);
        EXPECT_EQ(debug.lines(), std::vector<std::string>{IKyDxf::kReadFailure + std::string(c.path ? c.path : "") +
                                                          ": " + c.text});
    }
    EXPECT_TRUE(entitiesOf().empty());
}

// Every refusal of a file says why, with the line where the fault is when
// there is one, in its failure text and in the one message of the debugger
// output that a host reads.
TEST_F(DxfReadTest, FilesThatAreNotSafeTextDxfGiveThreeWithTheirReasonAndAddNothing)
{
    const std::string line = dxfText(kReadDriverLine);
    // 20 lines: the section's start and the LINE.
    const std::string head = dxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + line;
    const struct
    {
        const char* what;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + head, "line 1: \"\\x89PNG\" is not a group code"},
        {"binary sentinel", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "binary DXF is not read"},
        {"binary sentinel then text", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + head,
         "binary DXF is not read"},
        {"first group XRECORD", dxfText({{0, "XRECORD"}}) + head + dxfText({{0, "ENDSEC"}, {0, "EOF"}}),
         "line 1: the file begins with 0 \"XRECORD\", not 0 \"SECTION\""},
        {"comment then no section", dxfText({{999, "made by hand"}, {2, "ENTITIES"}}) + line,
         "line 3: the file begins with 2 \"ENTITIES\", not 0 \"SECTION\""},
        {"comments only", dxfText({{999, "made by hand"}}), "file ends before its first section"},
        {"cut inside an entity", head + "0\nLINE\n8\n0\n10\n1.0\n20\n",
         "line 27: file ends after group code 20, before its value"},
        {"cut after a code", head + "0\nLINE\n8\n", "line 23: file ends after group code 8, before its value"},
        {"non-numeric code", head + "x\nLINE\n0\nENDSEC\n0\nEOF\n", "line 21: \"x\" is not a group code"},
        {"code out of range", head + "99999999999\nLINE\n0\nENDSEC\n0\nEOF\n",
         "line 21: \"99999999999\" is not a group code"},
        {"long code line with a quote", head + " 1\"" + std::string(60, '7') + "\r\nLINE\n",
         "line 21: \"1\\\"" + std::string(38, '7') + "...\" is not a group code"},
        {"no end", head, "file ends inside the ENTITIES section"},
        {"no end in an unnamed section", dxfText({{0, "SECTION"}}), "file ends inside a section"},
        {"no end after the last section", head + dxfText({{0, "ENDSEC"}, {999, "the end"}}),
         "file ends without 0 \"EOF\""},
        {"lwpolyline of a billion vertices",
         head + dxfText({{0, "LWPOLYLINE"}, {8, "0"}, {90, "1000000000"}, {70, "0"}, {10, "0"}, {20, "0"},
                         {0, "ENDSEC"}, {0, "EOF"}}),
         "line 25: LWPOLYLINE group 90 counts 1000000000, more than the 4 groups that follow"},
        {"spline 73 of 2147483647",
         head + dxfText({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {72, "0"}, {73, "2147483647"},
                         {74, "0"}, {0, "ENDSEC"}, {0, "EOF"}}),
         "line 31: SPLINE group 73 counts 2147483647, more than the 2 groups that follow"},
        {"leader 76 beyond the file",
         head + dxfText({{0, "LEADER"}, {8, "0"}, {76, "99"}, {10, "0"}, {20, "0"}, {0, "ENDSEC"}, {0, "EOF"}}),
         "line 25: LEADER group 76 counts 99, more than the 3 groups that follow"},
    };
    // Taken once before the cases, so each case is shown to add no layer.
    const int layersBefore = readDriverLayerCount(database.get());
    const std::string path = scratch.file("drawing.dxf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedDebugOutput debug;
        // readText writes the bytes to `path` and reads them; the second reader then reads the
        // same file, so both paths must give the same text.
        EXPECT_EQ(readText(c.bytes), 3);
        EXPECT_EQ(debug.lines(), std::vector<std::string>{IKyDxf::kReadFailure + path + ": " + c.text});
        KyReadOpt reader;
        EXPECT_FALSE(reader.readDxf(database.get(), path.c_str()));
        EXPECT_EQ(std::string(reader.errorText().c_str()), c.text);
        EXPECT_TRUE(entitiesOf().empty());
        EXPECT_EQ(readDriverLayerCount(database.get()), layersBefore);
    }
    // The same pieces, well formed, read without a word; so does a value
    // that is not a number where dxflib reads 0.
    CapturedDebugOutput debug;
    // Without 0 EOF after the last ENDSEC the file still reads and adds its line. A start x of
    // "abc" is also accepted, and neither read writes a debug line.
    EXPECT_EQ(readText(head + dxfText({{0, "ENDSEC"}})), 0);
    EXPECT_EQ(entitiesOf().size(), 1u);
    KyDxfPairs notANumber = kReadDriverLine;
    notANumber[2].second = "abc";
    EXPECT_EQ(readText(dxfEntitiesFile(notANumber)), 0);
    EXPECT_EQ(entitiesOf().size(), 2u);
    EXPECT_TRUE(debug.lines().empty());
}

// A file refused only once dxflib has parsed much of it (the fault lies at
// its end) leaves the drawing as a file refused at its first line: no layer,
// block, entity or header-variable code of it stays, and a layer it changed
// is as it was. The same file, whole, reads afterwards.
TEST_F(DxfReadTest, AFileRefusedLateLeavesTheDrawingAsItWas)
{
    const KyDxfPairs kept = {{0, "TABLE"}, {2, "LAYER"}, {70, "1"}, {0, "LAYER"}, {2, "KEPT"},
                             {70, "0"},    {62, "3"},    {0, "ENDTAB"}};
    // The first read makes layer KEPT with colour 3 and one line; the modified flag is cleared so
    // a refused read can be seen to leave it clear.
    ASSERT_EQ(readText(dxfFile(nullptr, &kept, nullptr, &kReadDriverLine)), 0);
    const std::vector<KcDbObjectId> entitiesBefore = entitiesOf();
    ASSERT_EQ(entitiesBefore.size(), 1u);
    const int layersBefore = readDriverLayerCount(database.get());
    database->setModifyed(false);

    const KyDxfPairs header = {{9, "$FRESHVAR"}, {70, "5"}};
    // Read whole, this file would change KEPT's flags and colour, add layer FRESH, block
    // FRESHBLOCK, three entities and the FRESHVAR code; each case below checks that none of it
    // stays.
    const KyDxfPairs tables = {{0, "TABLE"}, {2, "LAYER"}, {70, "2"},  {0, "LAYER"}, {2, "KEPT"},  {70, "5"},
                               {62, "-1"},   {0, "LAYER"}, {2, "FRESH"}, {70, "0"},  {62, "2"}, {0, "ENDTAB"}};
    const KyDxfPairs blocks = {{0, "BLOCK"}, {8, "0"},  {2, "FRESHBLOCK"}, {70, "0"}, {10, "0"}, {20, "0"},
                               {30, "0"},    {0, "LINE"}, {8, "FRESH"},    {10, "0"}, {20, "0"}, {30, "0"},
                               {11, "1"},    {21, "1"},   {31, "0"},       {0, "ENDBLK"}};
    KyDxfPairs entities = kReadDriverLine;
    entities[1].second = "FRESH";
    entities.insert(entities.end(), kReadDriverLine.begin(), kReadDriverLine.end());
    const KyDxfPairs insert = {{0, "INSERT"}, {8, "FRESH"}, {2, "FRESHBLOCK"}, {10, "5"}, {20, "5"}, {30, "0"}};
    entities.insert(entities.end(), insert.begin(), insert.end());
    const std::string whole = dxfFile(&header, &tables, &blocks, &entities);
    // The whole file without its last two pairs (0 ENDSEC, 0 EOF).
    const std::string open = whole.substr(0, whole.size() - std::string("0\nENDSEC\n0\nEOF\n").size());
    const size_t openLines = size_t(std::count(open.begin(), open.end(), '\n'));
    const std::string lwpolyline = dxfText({{0, "LWPOLYLINE"}, {8, "0"}, {90, "1000"}, {70, "0"}, {10, "0"}, {20, "0"}});
    // 30,000 vertices (about 600 kB, more than the read takes at a time) where
    // the count asks 70,000 groups.
    KyDxfPairs longPolyline = {{0, "LWPOLYLINE"}, {8, "0"}, {90, "70000"}, {70, "0"}};
    // The groups after the count come to 70, then 30000 × 2 vertex groups, then 0 ENDSEC: 60002,
    // short of the 70000 it asks.
    for (int v = 0; v < 30000; ++v) {
        longPolyline.push_back({10, std::to_string(v)});
        longPolyline.push_back({20, "0"});
    }
    const struct
    {
        const char* what;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"no end", open, "file ends inside the ENTITIES section"},
        {"a code that is no number at the end", open + "x\nLINE\n0\nENDSEC\n0\nEOF\n",
         "line " + std::to_string(openLines + 1) + ": \"x\" is not a group code"},
        {"cut after a code", open + "8\n", "line " + std::to_string(openLines + 1) +
                                               ": file ends after group code 8, before its value"},
        {"a count beyond the end", open + lwpolyline + "0\nENDSEC\n0\nEOF\n",
         "line " + std::to_string(openLines + 5) +
             ": LWPOLYLINE group 90 counts 1000, more than the 4 groups that follow"},
        {"a count beyond the end, far ahead", open + dxfText(longPolyline) + "0\nENDSEC\n0\nEOF\n",
         "line " + std::to_string(openLines + 5) +
             ": LWPOLYLINE group 90 counts 70000, more than the 60002 groups that follow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KyReadOpt reader;
        scratch.write("late.dxf", c.bytes);
        EXPECT_FALSE(reader.readDxf(database.get(), scratch.file("late.dxf").c_str()));
        EXPECT_EQ(std::string(reader.errorText().c_str()), c.text);
        EXPECT_EQ(entitiesOf(), entitiesBefore);
        EXPECT_EQ(readDriverLayerCount(database.get()), layersBefore);
        EXPECT_TRUE(dxfTestBlockId(database.get(), "FRESHBLOCK").isNull());
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> layer("KEPT", database.get(), KcDb::kForRead);
        ASSERT_EQ(layer.m_openStatus, Kcad::eOk);
        EXPECT_EQ(layer.m_pObject->color().colorIndex(), 3);
        EXPECT_FALSE(layer.m_pObject->isOff());
        EXPECT_FALSE(layer.m_pObject->isFrozen());
        EXPECT_FALSE(layer.m_pObject->isLocked());
        int code = -1;
        EXPECT_FALSE(KyDxfData::instance().getGroupCode("FRESHVAR", code));
        // The refused read leaves the drawing unmodified.
        EXPECT_FALSE(database->isModifyed());
    }

    // The whole file then reads: 4 entities are the line from before, the two new lines and the
    // INSERT, and one layer, FRESH, is added.
    ASSERT_EQ(readText(whole), 0);
    EXPECT_EQ(entitiesOf().size(), 4u);
    EXPECT_EQ(entitiesOf("FRESHBLOCK").size(), 1u);
    EXPECT_EQ(readDriverLayerCount(database.get()), layersBefore + 1);
}

// The file is read in large pieces: lines longer than a piece, CRLF ends, a
// count whose pairs reach into the next piece, and pieces that end inside a
// line keep every pair in step.
TEST_F(DxfReadTest, LinesAndCountsAcrossTheReadsPiecesStayInStep)
{
    // A value longer than a piece, and a value whose 300000 carriage returns come before its text,
    // which must read as "kept" alone.
    const std::string beyondAPiece(300000, 'y');
    const std::string returnsThenText = std::string(300000, '\r') + "kept";
    const int vertices = 30000;
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CRLF" : "LF");
        // A fresh database for each line end, so the class list and indices below count only this
        // read.
        database = std::make_unique<KcDbDatabase>();
        KyDxfPairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}};
        const KyDxfPairs text = {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "2.5"}};
        for (const std::string* value : {&beyondAPiece, &returnsThenText}) {
            pairs.insert(pairs.end(), text.begin(), text.end());
            pairs.push_back({1, *value});
        }
        // A polyline of 30,000 vertices (about 600 kB) between lines.
        for (int round = 0; round < 2; ++round) {
            pairs.insert(pairs.end(), kReadDriverLine.begin(), kReadDriverLine.end());
            pairs.insert(pairs.end(), {{0, "LWPOLYLINE"}, {8, "0"}, {90, std::to_string(vertices)}, {70, "0"}});
            for (int v = 0; v < vertices; ++v) {
                pairs.push_back({10, std::to_string(v)});
                pairs.push_back({20, std::to_string(round)});
            }
        }
        // A "\r" inside a line, pieces after the last one.
        pairs.insert(pairs.end(), text.begin(), text.end());
        pairs.push_back({1, "ke\rpt"});
        pairs.push_back({0, "ENDSEC"});
        pairs.push_back({0, "EOF"});
        ASSERT_EQ(readText(dxfText(pairs, lineEnd)), 0);
        const std::vector<std::string> classes = classesOf();
        // Entity order follows the file: two texts, then LINE and LWPOLYLINE twice, then the last
        // text; the polylines are thus at indices 3 and 5.
        ASSERT_EQ(classes, (std::vector<std::string>{"KcDbText", "KcDbText", "KcDbLine", "KcDbPolyline", "KcDbLine",
                                                     "KcDbPolyline", "KcDbText"}));
        const std::vector<KcDbObjectId> ids = entitiesOf();
        KcDbObjectPointer<KcDbText> cut(ids[0], KcDb::kForRead);
        KcDbObjectPointer<KcDbText> afterReturns(ids[1], KcDb::kForRead);
        ASSERT_EQ(cut.m_openStatus, Kcad::eOk);
        ASSERT_EQ(afterReturns.m_openStatus, Kcad::eOk);
        // The over-long value keeps only its first 1023 characters, and the pairs after it stay in
        // step.
        EXPECT_EQ(std::string(cut.m_pObject->textStringConst()), beyondAPiece.substr(0, 1023));
        EXPECT_EQ(std::string(afterReturns.m_pObject->textStringConst()), "kept");
        KcDbObjectPointer<KcDbText> innerReturn(ids[6], KcDb::kForRead);
        ASSERT_EQ(innerReturn.m_openStatus, Kcad::eOk);
        // The carriage return inside "ke\rpt" is dropped, leaving "kept".
        EXPECT_EQ(std::string(innerReturn.m_pObject->textStringConst()), "kept");
        for (size_t at : {size_t(3), size_t(5)}) {
            KcDbObjectPointer<KcDbPolyline> polyline(ids[at], KcDb::kForRead);
            ASSERT_EQ(polyline.m_openStatus, Kcad::eOk);
            EXPECT_EQ(polyline.m_pObject->numVerts(), unsigned(vertices));
        }
    }
}

TEST_F(DxfReadTest, AFolderOrAFifoIsRefusedWithoutWaiting)
{
    const std::string fifo = scratch.file("pipe.dxf");
    // A FIFO with no writer; the test expects it to be refused rather than opened for reading.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct
    {
        std::string path;
        std::string text;
    } cases[] = {
        {scratch.path(), "文件" + scratch.path() + "不存在"},
        {fifo, "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CapturedDebugOutput debug;
        EXPECT_EQ(KyDxfOpt().readDxfFile(database.get(), c.path.c_str()), 3);
        EXPECT_EQ(debug.lines(), std::vector<std::string>{IKyDxf::kReadFailure + c.path + ": " + c.text});
    }
    EXPECT_TRUE(entitiesOf().empty());
}

TEST_F(DxfReadTest, AFileEndingAfterEndsecWithoutEofReads)
{
    const KyDxfPairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}, kReadDriverLine[0], kReadDriverLine[1],
                              kReadDriverLine[2], kReadDriverLine[3], kReadDriverLine[4], kReadDriverLine[5],
                              kReadDriverLine[6], kReadDriverLine[7], {0, "ENDSEC"}};
    // A 999 comment before the first section is accepted, and ENDSEC with no EOF after it still
    // reads.
    EXPECT_EQ(readText(dxfText({{999, "a comment first"}}) + dxfText(pairs)), 0);
    EXPECT_EQ(entitiesOf().size(), 1u);
}

TEST_F(DxfReadTest, WhatFollowsEofIsNotRead)
{
    // After 0 EOF a second LINE and a line of garbage are ignored, so only the first LINE is
    // added.
    EXPECT_EQ(readText(dxfEntitiesFile(kReadDriverLine) + dxfText(kReadDriverLine) + "garbage\n"), 0);
    EXPECT_EQ(entitiesOf().size(), 1u);
}

TEST_F(DxfReadTest, ALongLineIsCutAndTheFollowingPairsStayInStep)
{
    const std::string longText(1500, 'x');
    // The 1500-character value keeps its first 1023 characters, the same cut for LF and CRLF ends.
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
        // The text is found by class rather than by position, and exactly one LINE must follow it,
        // showing that the pairs after the cut line stayed in step.
        const auto textAt = std::find(classes.begin(), classes.end(), "KcDbText");
        ASSERT_NE(textAt, classes.end());
        EXPECT_EQ(std::count(classes.begin(), classes.end(), "KcDbLine"), 1);
        KcDbObjectPointer<KcDbText> text(ids[size_t(textAt - classes.begin())], KcDb::kForRead);
        ASSERT_EQ(text.m_openStatus, Kcad::eOk);
        EXPECT_EQ(std::string(text.m_pObject->textStringConst()), expected);
    }
}
