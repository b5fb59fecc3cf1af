// Dimensions filed through the in-memory filers, the kyweb field filer, undo
// and a whole kyweb drawing: which filers carry the block and the style, and
// every kind's fields coming back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "../database/KyUndoDrawingFixture.h"
#include "../fileformat/KyKywebTestSupport.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDeepCloneFiler.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbDimensionImp.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbUndoFiler.h"
#include "KcRxClass.h"
#include "KyEngineFixture.h"
#include "KyEngineFileFormat.h"
#include "KyFileOpt.h"
#include "KyMemoryFileFiler.h"
#include "KyTestSupport.h"

namespace
{
// Gives a dimension of any kind common values unlike a new one's.
void setCommonDimensionFields(KcDbDimension& dimension, const KcDbObjectId& block, const KcDbObjectId& style)
{
    // Files every dimension kind through the copy, undo and deep clone filers and through the
    // kyweb record layout, and checks that each one reads back to the same kyweb bytes; fileRecord
    // output is the yardstick, so any lost field shows up as a byte difference.
    // setCommonDimensionFields and dimensionKindCases build a source, and readDimensionBack makes
    // an object of the same class and reads into it; the DimensionFiling fixture supplies the
    // style and block ids. Further tests cover cut records, field order, the shared file list of
    // ids, a saved and reread kyweb drawing, and undo. There, the block-state helpers check that
    // each dimension keeps a block of its own by name, size and id.
    dimension.setTextPosition(KcGePoint3d(1, 2, 3));
    // Marks the text position as set, which every read copy must keep: isUsingDefaultTextPosition
    // is checked false after each filer.
    dimension.useSetTextPosition();
    dimension.setElevation(0.5);
    dimension.setDimensionText("<> mm");
    dimension.setTextRotation(0.1);
    dimension.setDimensionStyle(style);
    // The attachment point is given as its enumeration value 5.
    dimension.setTextAttachment(KcDbMText::AttachmentPoint(5));
    dimension.setTextLineSpacingStyle(KcDb::kExactly);
    dimension.setTextLineSpacingFactor(1.5);
    dimension.setHorizontalRotation(0.3);
    // Block and style ids are set here, so the test can see which filers carry them.
    dimension.setDimBlockId(block);
    dimension.setDimBlockPosition(KcGePoint3d(4, 5, 6));
    dimension.setDimBlockRotation(0.7);
    dimension.setDimBlockScale(KcGeScale3d(2, 3, 4));
}

// Each kind with its own values set.
struct DimensionKindCase
{
    const char* name;
    std::function<KcDbDimension*()> make;
};

std::vector<DimensionKindCase> dimensionKindCases()
{
    // Six points shared by all kinds; each lambda captures them by value and builds a new
    // dimension on each call, owned by the caller.
    const KcGePoint3d a(1, 0, 0), b(0, 2, 0), c(0, 0, 3), d(4, 4, 0), e(5, 0, 5), f(6, 6, 6);
    return {
        {"rotated", [=] { return new KcDbRotatedDimension(0.75, a, b, c); }},
        {"aligned",
         [=] {
             auto* made = new KcDbAlignedDimension(a, b, c);
             made->setOblique(0.2);
             return made;
         }},
        {"three-point angular",
         [=] {
             auto* made = new KcDb3PointAngularDimension(a, b, c, d);
             made->setExtArcOn(true);
             return made;
         }},
        {"two-line angular",
         [=] {
             auto* made = new KcDb2LineAngularDimension(a, b, c, d, e);
             made->setExtArcOn(true);
             return made;
         }},
        {"diametric",
         [=] {
             auto* made = new KcDbDiametricDimension(a, b, 0.1);
             made->setExtArcStartAngle(0.2);
             made->setExtArcEndAngle(0.3);
             return made;
         }},
        {"radial", [=] { return new KcDbRadialDimension(a, b, 0.1); }},
        {"ordinate",
         [=] {
             auto* made = new KcDbOrdinateDimension(true, b, c);
             made->setOrigin(a);
             return made;
         }},
        {"jogged radial",
         [=] {
             auto* made = new KcDbRadialDimensionLarge(a, b, c, d, 0.4);
             made->setExtArcEndAngle(1.1);
             return made;
         }},
        {"arc length",
         [=] {
             auto* made = new KcDbArcDimension(a, b, c, d);
             made->setArcStartParam(0.25);
             made->setLeader1Point(e);
             made->setLeader2Point(f);
             made->setIsPartial(true);
             made->setHasLeader(true);
             made->setArcSymbolType(-2);
             return made;
         }},
    };
}

// Reads what `filer` holds, from its start, into a new dimension of
// `source`'s class.
std::unique_ptr<KcDbDimension> readDimensionBack(const KcDbDimension& source, KcDbDwgFilerImplement& filer)
{
    // Writing left the position at the end, so reading starts again from the start.
    filer.seek(0, 0);
    // A new object of the source's exact class; if it is not a dimension, cast gives null, nothing
    // is read and the caller's null check fails.
    std::unique_ptr<KcDbDimension> read(KcDbDimension::cast(source.isA()->create()));
    if (read) {
        EXPECT_EQ(read->dwgInFields(&filer), Kcad::eOk);
    }
    return read;
}
} // namespace

// A drawing with a dimension style "S2" and a block of two lines.
class DimensionFiling : public NewDrawingTest
{
protected:
    void SetUp() override
    {
        NewDrawingTest::SetUp();
        // The style and block are real records of the drawing, so an id a filer carries points at
        // an existing object; the block gets two lines so its size can be checked after a kyweb
        // round trip.
        style = addSymbolRecord<KcDbDimStyleTable>(database.get(), "S2", new KcDbDimStyleTableRecord());
        block = addSymbolRecord<KcDbBlockTable>(database.get(), "*D1", new KcDbBlockTableRecord());
        appendTo(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)));
        appendTo(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 10, 0)));
    }

    KcDbObjectId style;
    KcDbObjectId block;
};

TEST_F(DimensionFiling, EveryKindComesBackThroughEachFiler)
{
    for (const DimensionKindCase& kind : dimensionKindCases()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<KcDbDimension> source(kind.make());
        setCommonDimensionFields(*source, block, style);
        // The source's kyweb bytes are the reference that every read-back copy must reproduce.
        const std::string fileBytes = fileRecord(*source, KyFileContext::kCurrentLevel);
        ASSERT_FALSE(fileBytes.empty());

        struct
        {
            const char* name;
            std::unique_ptr<KcDbDwgFilerImplement> filer;
            // The copy filer drops the block id, while undo and deep clone keep it; all three keep
            // the style.
            bool keepsBlock;
        } filers[] = {{"copy", std::make_unique<KcDbDwgCopyFiler>(), false},
                      {"undo", std::make_unique<KcDbUndoFiler>(), true},
                      {"deep clone", std::make_unique<KcDbDeepCloneFiler>(), true}};
        for (auto& filing : filers) {
            SCOPED_TRACE(filing.name);
            ASSERT_EQ(source->dwgOutFields(filing.filer.get()), Kcad::eOk);
            const std::unique_ptr<KcDbDimension> read = readDimensionBack(*source, *filing.filer);
            ASSERT_NE(read, nullptr);
            // readResbuf gives null once every written node has been read, so a field written but
            // never read would show here.
            EXPECT_EQ(filing.filer->readResbuf(), nullptr) << "every node was read";
            EXPECT_EQ(fileRecord(*read, KyFileContext::kCurrentLevel), fileBytes);
            EXPECT_EQ(read->dimensionStyle(), style);
            EXPECT_EQ(read->dimBlockId(), filing.keepsBlock ? block : KcDbObjectId::kNull);
            EXPECT_FALSE(read->isUsingDefaultTextPosition());
            EXPECT_EQ(read->textLineSpacingFactor(), 1.5);
        }

        // The kyweb layout carries neither style nor block.
        std::unique_ptr<KcDbDimension> fromFile(KcDbDimension::cast(source->isA()->create()));
        int next = 0;
        // next comes back as -1 when the whole byte string was consumed.
        ASSERT_EQ(readRecord(*fromFile, fileBytes, KyFileContext::kCurrentLevel, &next), Kcad::eOk);
        EXPECT_EQ(next, -1) << "every byte was read";
        EXPECT_EQ(fileRecord(*fromFile, KyFileContext::kCurrentLevel), fileBytes);
        // Read from the kyweb layout alone, the style and the block stay null.
        EXPECT_TRUE(fromFile->dimensionStyle().isNull());
        EXPECT_TRUE(fromFile->dimBlockId().isNull());
        EXPECT_STREQ(fromFile->dimensionText(), "<> mm");
    }
}

TEST_F(DimensionFiling, ACutRecordIsReportedNotTakenWhole)
{
    const KcDbRadialDimension source(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6), 0.5, "R<>");
    const std::string whole = fileRecord(source, KyFileContext::kCurrentLevel);
    // Guards the subtraction below: with fewer than 120 bytes, the size_t start would wrap around.
    ASSERT_GT(whole.size(), 120u);
    // The common fields' end and every kind field are among the cuts.
    for (size_t cut = whole.size() - 120; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        KcDbRadialDimension target;
        // Every prefix shorter than the whole record must fail with eMemoryFilerExhausted instead
        // of reading a partial dimension.
        EXPECT_EQ(readRecord(target, whole.substr(0, cut), KyFileContext::kCurrentLevel),
                  Kcad::eMemoryFilerExhausted);
    }
}

TEST_F(DimensionFiling, TheRotatedKindFilesItsRotationBeforeItsPoints)
{
    const KcGePoint3d a(1, 0, 0), b(0, 2, 0), c(0, 0, 3);
    KcDbRotatedDimension rotated(0.75, a, b, c);
    KcDbAlignedDimension aligned(a, b, c);
    const std::string rotatedBytes = fileRecord(rotated, KyFileContext::kCurrentLevel);
    const std::string alignedBytes = fileRecord(aligned, KyFileContext::kCurrentLevel);
    // Three points and the oblique angle close both; the rotation comes before them.
    const size_t tail = 3 * 3 * sizeof(double) + sizeof(double);
    // Alike in every other field, the rotated record is exactly one double longer.
    ASSERT_EQ(rotatedBytes.size(), alignedBytes.size() + sizeof(double));
    EXPECT_EQ(rotatedBytes.substr(rotatedBytes.size() - tail), alignedBytes.substr(alignedBytes.size() - tail));
    double rotation = 0.0;
    // The double just before the tail is the rotation; memcpy reads it without assuming any
    // alignment.
    std::memcpy(&rotation, rotatedBytes.data() + rotatedBytes.size() - tail - sizeof(double), sizeof rotation);
    EXPECT_EQ(rotation, 0.75);
}

TEST_F(DimensionFiling, TheFileListCarriesBlockAndStyle)
{
    KcDbRotatedDimension first;
    first.setDimBlockId(block);
    first.setDimensionStyle(style);
    // GetInnerFileListId returns a pointer to a list of two ids, block then style, filled from
    // this dimension.
    const auto* ids = static_cast<const std::list<KcDbObjectId>*>(first.GetInnerFileListId());
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(std::vector<KcDbObjectId>(ids->begin(), ids->end()), (std::vector<KcDbObjectId>{block, style}));
    KcDbRadialDimension second;
    // Another dimension gets the same list pointer, and the call refills it with that dimension's
    // null ids, so first's entries are overwritten.
    EXPECT_EQ(second.GetInnerFileListId(), ids) << "one list for the process";
    EXPECT_EQ(std::vector<KcDbObjectId>(ids->begin(), ids->end()),
              (std::vector<KcDbObjectId>{KcDbObjectId::kNull, KcDbObjectId::kNull}));

    KcDbAlignedDimension target;
    std::list<KcDbObjectId> one{block};
    std::list<KcDbObjectId> three{block, style, block};
    // Lists of one or three ids and a null pointer are all ignored; only a two-element list sets
    // the block and then the style.
    target.SetInnerFileListId(&one);
    target.SetInnerFileListId(&three);
    target.SetInnerFileListId(nullptr);
    EXPECT_TRUE(target.dimBlockId().isNull());
    EXPECT_TRUE(target.dimensionStyle().isNull());
    std::list<KcDbObjectId> two{block, style};
    target.SetInnerFileListId(&two);
    EXPECT_EQ(target.dimBlockId(), block);
    EXPECT_EQ(target.dimensionStyle(), style);
}

TEST_F(DimensionFiling, AKywebDrawingKeepsTheDimensionsStyleAndBlock)
{
    auto* dimension = new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                               KcGePoint3d(5, 5, 0), "<>", style);
    dimension->setDimBlockId(block);
    // A non-default arrow size, to see that a style override comes back through the file.
    dimension->setDimasz(2.5);
    appendTo(database->modelSpace(), dimension);

    ScratchFolder folder;
    const std::string path = folder.file("dimension.kyweb");
    // Saved to a scratch folder and read into a separate database, so the ids read must belong to
    // target and not to the source drawing.
    ASSERT_EQ(KyFileOpt::saveAs(database.get(), path.c_str(), nullptr, 1, false, 7, nullptr), Kcad::eOk);
    KcDbDatabase target;
    ASSERT_EQ(readKywebWithEngineFormat(target, path.c_str()), Kcad::eOk);

    std::vector<KcDbObjectId> read;
    // Only entities that open as rotated dimensions are collected; the model space holds just one.
    for (const KcDbObjectId& id : entitiesOfBlock(target.modelSpace()))
        if (KcDbObjectPointer<KcDbRotatedDimension>(id, KcDb::kForRead).m_openStatus == Kcad::eOk)
            read.push_back(id);
    ASSERT_EQ(read.size(), 1u);
    KcDbObjectPointer<KcDbRotatedDimension> copy(read[0], KcDb::kForRead);
    EXPECT_FALSE(copy.m_pObject->getKcDbDimensionImp()->needsRegeneration());
    EXPECT_STREQ(copy.m_pObject->dimensionText(), "<>");
    EXPECT_EQ(copy.m_pObject->dimasz(), 2.5);
    EXPECT_EQ(copy.m_pObject->dimLinePoint(), KcGePoint3d(5, 5, 0));

    KcDbObjectPointer<KcDbDimStyleTableRecord> readStyle(copy.m_pObject->dimensionStyle(), KcDb::kForRead);
    ASSERT_EQ(readStyle.m_openStatus, Kcad::eOk);
    const char* styleName = nullptr;
    readStyle.m_pObject->getName(styleName);
    EXPECT_STREQ(styleName, "S2");
    // The style and the block arrive as records of the target database, found again by name and
    // contents.
    EXPECT_EQ(readStyle.m_pObject->database(), &target);
    const KcDbObjectId readBlock = copy.m_pObject->dimBlockId();
    ASSERT_FALSE(readBlock.isNull());
    EXPECT_EQ(entitiesOfBlock(readBlock).size(), 2u);
    KcDbObjectPointer<KcDbBlockTableRecord> blockRecord(readBlock, KcDb::kForRead);
    EXPECT_EQ(blockRecord.m_pObject->database(), &target);
}

class DimensionUndo : public UndoDrawingTest
{
};

TEST_F(DimensionUndo, UndoingAChangeKeepsTheBlock)
{
    const KcDbObjectId block = addSymbolRecord<KcDbBlockTable>(database.get(), "*D1", new KcDbBlockTableRecord());
    auto* dimension = new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                               KcGePoint3d(5, 5, 0));
    dimension->setDimBlockId(block);
    const KcDbObjectId id = appendTo(modelSpaceId, dimension);

    // Starts a command, so undoCommand and redoCommand have one step to take back and replay.
    command("EDIT");
    changeAs<KcDbDimension>(id, [](KcDbDimension& changed) { changed.setTextRotation(1.0); });
    undoCommand();
    {
        KcDbObjectPointer<KcDbDimension> undone(id, KcDb::kForRead);
        // Undo restores the rotation without dropping the block id, and redo brings back the
        // change with the block still kept.
        EXPECT_EQ(undone.m_pObject->textRotation(), 0.0);
        EXPECT_EQ(undone.m_pObject->dimBlockId(), block);
    }
    redoCommand();
    KcDbObjectPointer<KcDbDimension> redone(id, KcDb::kForRead);
    EXPECT_EQ(redone.m_pObject->textRotation(), 1.0);
    EXPECT_EQ(redone.m_pObject->dimBlockId(), block);
}

namespace
{
// What shows that a dimension has a block of its own: the block's id, its
// name and how many entities it holds.
struct DimensionBlockState
{
    KcDbObjectId id;
    std::string name;
    size_t entities = 0;
};

DimensionBlockState blockStateOf(const KcDbObjectId& dimensionId)
{
    KcDbObjectPointer<KcDbDimension> dimension(dimensionId, KcDb::kForRead);
    // A dimension that does not open gives an empty state.
    if (dimension.m_openStatus != Kcad::eOk)
        return {};
    const KcDbObjectId block = dimension.m_pObject->dimBlockId();
    KcDbObjectPointer<KcDbBlockTableRecord> record(block, KcDb::kForRead);
    const char* name = nullptr;
    // A block that does not open or has no name gives its id with an empty name and zero entities.
    if (record.m_openStatus != Kcad::eOk || record.m_pObject->getName(name) != Kcad::eOk || !name)
        return {block, "", 0};
    return {block, name, entitiesOfBlock(block).size()};
}

// The block states of the dimensions of a drawing's model space, in drawing order.
std::vector<DimensionBlockState> dimensionBlocksOf(KcDbDatabase& database)
{
    std::vector<DimensionBlockState> states;
    // Only entities that open as dimensions are counted, in the order entitiesOfBlock gives them.
    for (const KcDbObjectId& id : entitiesOfBlock(database.modelSpace()))
        if (KcDbObjectPointer<KcDbDimension>(id, KcDb::kForRead).m_openStatus == Kcad::eOk)
            states.push_back(blockStateOf(id));
    return states;
}

// The same blocks by name and size, each dimension with a block of its own.
void expectOwnBlocks(const std::vector<DimensionBlockState>& states, const std::vector<DimensionBlockState>& expected)
{
    // Names and sizes are compared with the expected list, but ids only among the states
    // themselves, since ids from another database differ.
    ASSERT_EQ(states.size(), expected.size());
    for (size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(states[i].name, expected[i].name) << i;
        EXPECT_EQ(states[i].entities, expected[i].entities) << i;
        // Every earlier state is compared, so two dimensions sharing one block fail.
        for (size_t k = 0; k < i; ++k)
            EXPECT_NE(states[i].id, states[k].id) << i << " shares the block of " << k;
    }
}

// `bytes` with the first byte of every stored `name` (its 16-bit length, then
// its bytes) turned to 0: the name reads as empty, as the names of blocks
// saved without one did, while every length stays.
std::string withNameReadingEmpty(std::string bytes, const std::string& name)
{
    // The length is laid out in the host's byte order, so the pattern matches only where the file
    // stores lengths that way.
    const int16_t length = int16_t(name.size());
    const std::string stored = std::string(reinterpret_cast<const char*>(&length), sizeof length) + name;
    // Searching again from the next byte finds every copy of the stored name.
    for (size_t at = bytes.find(stored); at != std::string::npos; at = bytes.find(stored, at + 1))
        bytes[at + sizeof length] = '\0';
    return bytes;
}

} // namespace

TEST_F(DimensionUndo, TwoRegeneratedDimensionsKeepTheirOwnBlocksThroughUndoRedoAndKyweb)
{
    // One command wraps both additions and regenerations, so a single undo takes them all back.
    command("DIMENSIONS");
    const KcDbObjectId dimensions[] = {
        appendTo(modelSpaceId, new KcDbRotatedDimension(0.0, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                                        KcGePoint3d(5, 3, 0), "<>")),
        appendTo(modelSpaceId, new KcDbAlignedDimension(KcGePoint3d(0, 20, 0), KcGePoint3d(30, 40, 0),
                                                        KcGePoint3d(10, 35, 0), "<> mm"))};
    // Each regeneration adds the dimension's block to the drawing's table.
    for (const KcDbObjectId& id : dimensions)
        changeAs<KcDbDimension>(id, [](KcDbDimension& dimension) {
            // Inside the drawing, each regeneration puts the dimension's block into the drawing's
            // block table.
            EXPECT_EQ(dimension.recomputeDimBlock(true, false), Kcad::eOk);
        });
    const std::vector<DimensionBlockState> made = dimensionBlocksOf(*database);
    ASSERT_EQ(made.size(), 2u);
    for (const DimensionBlockState& block : made) {
        // A zero from compare means the name begins with "*UKY".
        EXPECT_EQ(block.name.compare(0, 4, "*UKY"), 0) << block.name;
        EXPECT_GT(block.entities, 0u);
    }
    EXPECT_NE(made[0].name, made[1].name);
    // Compared with itself, only the distinct-id check does any work here.
    expectOwnBlocks(made, made);

    undoCommand();
    // Undo removes the dimensions themselves, so no block states remain.
    EXPECT_TRUE(dimensionBlocksOf(*database).empty());
    redoCommand();
    // After redo, each dimension again has a block of its own, with the same names and sizes as
    // before.
    expectOwnBlocks(dimensionBlocksOf(*database), made);

    ScratchFolder folder;
    const struct
    {
        const char* what;
        int mode;
        bool snappy;
    } files[] = {{"plain", 0, false}, {"snappy", 1, true}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        // The compression setting holds while this file is saved and read back.
        NewFileCompression compression(file.snappy);
        const std::string path = folder.file(std::string(file.what) + ".kyweb");
        ASSERT_EQ(KyFileOpt::saveAs(database.get(), path.c_str(), nullptr, file.mode, false, 7, nullptr), Kcad::eOk);
        KcDbDatabase target;
        ASSERT_EQ(readKywebWithEngineFormat(target, path.c_str()), Kcad::eOk);
        expectOwnBlocks(dimensionBlocksOf(target), made);
    }

    // A drawing saved while these blocks had no name: each reads as a block
    // of its own, under a new anonymous name.
    std::string bytes = fileContents(folder.file("plain.kyweb"));
    for (const DimensionBlockState& block : made)
        bytes = withNameReadingEmpty(bytes, block.name);
    folder.write("unnamed.kyweb", bytes);
    KcDbDatabase target;
    ASSERT_EQ(readKywebWithEngineFormat(target, folder.file("unnamed.kyweb").c_str()), Kcad::eOk);
    const std::vector<DimensionBlockState> read = dimensionBlocksOf(target);
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i) {
        // Reading gives each emptied name a new one beginning "*UKY", distinct for the two blocks,
        // and each block keeps its entity count.
        EXPECT_EQ(read[i].name.compare(0, 4, "*UKY"), 0) << read[i].name;
        EXPECT_EQ(read[i].entities, made[i].entities) << i;
    }
    EXPECT_NE(read[0].id, read[1].id);
    EXPECT_NE(read[0].name, read[1].name);
}
