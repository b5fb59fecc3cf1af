// Real drawings of ../shared/data/dxf read whole: the counts of what the
// reader takes, measured with ezdxf, and the tables and blocks they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KcDbBlockReference.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbPolyline.h"
#include "KcDbSymbolTableIterator.h"
#include "KrxDbgUtils.h"
#include "KyDxfDrawingQueries.h"
#include "KyDxfTestSupport.h"
#include "KyReadOpt.h"

namespace
{
// The names of a symbol table's records, in table order (by name).
template <class Table>
std::vector<std::string> drawingsTableNames(KcDbDatabase* database)
{
    // Names are appended in the iterator's order, one entry per record that opens, so the result
    // can be compared as an ordered vector.
    std::vector<std::string> names;
    KcDbSymbolTablePointer<Table> table(database, KcDb::kForRead);
    KcDbSymbolTableIterator* iterator = nullptr;
    // A table that fails to open, a failed newIterator call or a null iterator each give an empty
    // list rather than failing the test, so a later size or content check is what reports it.
    if (table.m_openStatus != Kcad::eOk || table.m_pObject->KcDbSymbolTable::newIterator(iterator) != Kcad::eOk || !iterator)
        return names;
    for (; !iterator->done(); iterator->step()) {
        KcDbSymbolTableRecord* record = nullptr;
        // A record that does not open is skipped, so the list can be shorter than the table.
        if (iterator->getRecord(record, KcDb::kForRead) != Kcad::eOk)
            continue;
        const char* name = nullptr;
        record->getName(name);
        // A null name is kept as an empty string, so each opened record still adds exactly one
        // entry.
        names.push_back(name ? name : "");
        // Each record is closed before the iterator steps on; the iterator itself, handed out as a
        // raw pointer, is deleted by hand once the loop ends.
        record->close();
    }
    delete iterator;
    return names;
}

// The names of `after` that `before` lacks.
std::vector<std::string> drawingsNamesAdded(const std::vector<std::string>& before,
                                            const std::vector<std::string>& after)
{
    // Keeps the order of `after` and searches `before` linearly for each name, so a name repeated
    // in `after` is kept each time; for example before {A} and after {A, B, C} give {B, C}.
    std::vector<std::string> added;
    for (const std::string& name : after)
        if (std::find(before.begin(), before.end(), name) == before.end())
            added.push_back(name);
    return added;
}

// The dash lengths of the linetype record called `name`, in record order; the list is empty when
// no record of that name opens. The tests compare them with exact double equality.
std::vector<double> drawingsDashes(KcDbDatabase* database, const char* name)
{
    std::vector<double> dashes;
    KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord> record(name, database, KcDb::kForRead);
    if (record.m_openStatus == Kcad::eOk)
        for (int i = 0; i < record.m_pObject->numDashes(); ++i)
            dashes.push_back(record.m_pObject->dashLengthAt(i));
    return dashes;
}

// The name of the linetype record behind `id`, or an empty string when it does not open or has no
// name; layers are checked through this because they hold a linetype id, not a name.
std::string drawingsLinetypeName(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbLinetypeTableRecord> record(id, KcDb::kForRead);
    const char* name = nullptr;
    if (record.m_openStatus == Kcad::eOk)
        record.m_pObject->getName(name);
    return name ? name : "";
}
} // namespace

// Reads whole drawing files from the shared data folder into the fixture's database, one fresh
// reader per read.
class DxfRealDrawings : public DxfReadTest
{
protected:
    void SetUp() override
    {
        DxfReadTest::SetUp();
        // The base setup runs first; with no shared folder every test of this fixture is skipped
        // rather than failed, so a checkout without the data still passes.
        if (sharedDataFolder().empty())
            GTEST_SKIP() << "../shared/data is absent: the real DXF drawings are not read";
    }

    std::string drawing(const char* relative) const { return sharedDataFolder() + "/dxf/" + relative; }

    // Returns readDxf's result for the file at drawing(relative), read into the fixture's
    // database.
    bool read(const char* relative)
    {
        KyReadOpt reader;
        return reader.readDxf(database.get(), drawing(relative).c_str());
    }
};

TEST_F(DxfRealDrawings, FlangeGivesItsEntitiesLayersLinetypesAndBlocks)
{
    // Taken before the read, so that only the linetypes the file adds are compared later, whatever
    // the new database already holds.
    const std::vector<std::string> linetypesBefore = drawingsTableNames<KcDbLinetypeTable>(database.get());
    ASSERT_TRUE(read("qcad-examples/flange.dxf"));

    const std::vector<KcDbObjectId> model = dxfTestEntityIds(database.get(), "*Model_Space");
    // The five class counts below add up to this total: 153 + 18 + 18 + 24 + 2 = 215, so no model
    // space entity is of another class.
    EXPECT_EQ(model.size(), 215u);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbLine"), 153);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbArc"), 18);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbCircle"), 18);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbEllipse"), 24);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbPoint"), 2);
    EXPECT_EQ(KrxDbgUtils::getSymbolTableRecordName(database->clayer(), false), "defpoints");

    // This counts every layer record after the read, including any the database held before it,
    // not only the file's layers.
    EXPECT_EQ(drawingsTableNames<KcDbLayerTable>(database.get()).size(), 13u);
    {
        // The block ends the three record pointers' lifetimes before the linetype table is walked
        // again.
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> center("center", database.get(), KcDb::kForRead);
        ASSERT_EQ(center.m_openStatus, Kcad::eOk);
        EXPECT_EQ(center.m_pObject->color().colorIndex(), 1);
        EXPECT_EQ(int(center.m_pObject->lineWeight()), 9);
        EXPECT_EQ(drawingsLinetypeName(center.m_pObject->linetypeObjectId()), "DASHDOT");
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> hidden("hidden", database.get(), KcDb::kForRead);
        ASSERT_EQ(hidden.m_openStatus, Kcad::eOk);
        EXPECT_EQ(drawingsLinetypeName(hidden.m_pObject->linetypeObjectId()), "DASHED");
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> aux("aux_iso", database.get(), KcDb::kForRead);
        ASSERT_EQ(aux.m_openStatus, Kcad::eOk);
        EXPECT_TRUE(aux.m_pObject->isFrozen());
    }
    const std::vector<std::string> added =
        drawingsNamesAdded(linetypesBefore, drawingsTableNames<KcDbLinetypeTable>(database.get()));
    // An exact ordered match: the file adds these two linetypes and no others, in the table's
    // order.
    EXPECT_EQ(added, (std::vector<std::string>{"DASHDOT", "DASHED"}));
    EXPECT_EQ(drawingsDashes(database.get(), "DASHDOT"), (std::vector<double>{12.7, -6.35, 1e-10, -6.35}));

    // Border's entities are each opened as a block reference; the lines fail to open as one and
    // are skipped, so `inserted` gathers only the blocks that Border inserts.
    const KcDbObjectId revision = dxfTestBlockId(database.get(), "Revision");
    const KcDbObjectId title = dxfTestBlockId(database.get(), "Title");
    const std::vector<KcDbObjectId> border = dxfTestEntityIds(database.get(), "Border");
    EXPECT_EQ(dxfTestCountOfClass(border, "KcDbLine"), 62);
    std::vector<KcDbObjectId> inserted;
    for (const KcDbObjectId& id : border) {
        KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForRead);
        if (reference.m_openStatus == Kcad::eOk)
            inserted.push_back(reference.m_pObject->blockTableRecord());
    }
    ASSERT_EQ(inserted.size(), 2u);
    // Either order of the two inserts is accepted, since only which blocks they name is checked.
    EXPECT_TRUE((inserted[0] == revision && inserted[1] == title) || (inserted[0] == title && inserted[1] == revision));
    const std::vector<KcDbObjectId> revisionIds = dxfTestEntityIds(revision);
    // Revision holds only lines, while Title's 58 entities split as 54 lines and 4 polylines.
    EXPECT_EQ(revisionIds.size(), 22u);
    EXPECT_EQ(dxfTestCountOfClass(revisionIds, "KcDbLine"), 22);
    const std::vector<KcDbObjectId> titleIds = dxfTestEntityIds(title);
    EXPECT_EQ(titleIds.size(), 58u);
    EXPECT_EQ(dxfTestCountOfClass(titleIds, "KcDbLine"), 54);
    EXPECT_EQ(dxfTestCountOfClass(titleIds, "KcDbPolyline"), 4);
    // The first paper space layout must hold a single entity, a reference whose block is Border.
    const std::vector<KcDbObjectId> paper1 = dxfTestEntityIds(database.get(), "*Paper_Space1");
    ASSERT_EQ(paper1.size(), 1u);
    KcDbObjectPointer<KcDbBlockReference> borderInsert(paper1[0], KcDb::kForRead);
    ASSERT_EQ(borderInsert.m_openStatus, Kcad::eOk);
    EXPECT_EQ(borderInsert.m_pObject->blockTableRecord(), dxfTestBlockId(database.get(), "Border"));
}

TEST_F(DxfRealDrawings, FlangeInsertedAsABlockThroughTheRegisteredPlugIn)
{
    const std::string path = drawing("qcad-examples/flange.dxf");
    // Adds the whole drawing as a block record of the fixture's database; the block takes the
    // file's name without its extension, and it holds the same 215 entities as the file's model
    // space.
    const KcDbObjectId block = KrxDbgUtils::addBlockRecord(path, nullptr, database.get());
    ASSERT_FALSE(block.isNull());
    EXPECT_EQ(KrxDbgUtils::getSymbolTableRecordName(block, false), "flange");
    EXPECT_EQ(dxfTestEntityIds(block).size(), 215u);
    // A second call with the same path returns the first block's id rather than adding another.
    EXPECT_EQ(KrxDbgUtils::addBlockRecord(path, nullptr, database.get()), block);
}

TEST_F(DxfRealDrawings, SampleAc1015GivesItsEntitiesLayersAndBlocks)
{
    // Block and linetype names are taken before the read so that only what the file adds is
    // counted.
    const std::vector<std::string> blocksBefore = drawingsTableNames<KcDbBlockTable>(database.get());
    const std::vector<std::string> linetypesBefore = drawingsTableNames<KcDbLinetypeTable>(database.get());
    ASSERT_TRUE(read("acadsharp/sample_AC1015_ascii.dxf"));

    const std::vector<KcDbObjectId> model = dxfTestEntityIds(database.get(), "*Model_Space");
    // 26 + 1 + 8 + 1 + 6 + 23 + 29 + 6 = 100, so the eight class counts below account for every
    // model space entity.
    EXPECT_EQ(model.size(), 100u);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbLine"), 26);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbArc"), 1);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbCircle"), 8);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbEllipse"), 1);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbPoint"), 6);
    // 21 lightweight polylines, a 3D polyline and a polyface mesh.
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbPolyline"), 23);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbText"), 29);
    EXPECT_EQ(dxfTestCountOfClass(model, "KcDbBlockReference"), 6);
    EXPECT_EQ(drawingsTableNames<KcDbLayerTable>(database.get()).size(), 21u);
    // The current colour index comes from the file's header variable.
    EXPECT_EQ(database->cecolor().colorIndex(), 193);

    const std::vector<std::string> blocks =
        drawingsNamesAdded(blocksBefore, drawingsTableNames<KcDbBlockTable>(database.get()));
    // 25 blocks are new after the read, and their entities, summed block by block, come to 123.
    EXPECT_EQ(blocks.size(), 25u);

    size_t inBlocks = 0;
    for (const std::string& name : blocks)
        inBlocks += dxfTestEntityIds(database.get(), name.c_str()).size();
    EXPECT_EQ(inBlocks, 123u);
    const std::vector<KcDbObjectId> closedBlank = dxfTestEntityIds(database.get(), "_ClosedBlank");
    ASSERT_EQ(closedBlank.size(), 3u);
    // Each of the three entities of this block keeps its linetype as "ByBlock" rather than taking
    // a resolved name.
    for (const KcDbObjectId& id : closedBlank) {
        KcDbObjectPointer<KcDbEntity> line(id, KcDb::kForRead);
        ASSERT_EQ(line.m_openStatus, Kcad::eOk);
        EXPECT_STREQ(line.m_pObject->linetype(), "ByBlock");
    }
    const std::vector<std::string> added =
        drawingsNamesAdded(linetypesBefore, drawingsTableNames<KcDbLinetypeTable>(database.get()));
    EXPECT_EQ(added, (std::vector<std::string>{"ACAD_ISO02W100"}));
    EXPECT_EQ(drawingsDashes(database.get(), "ACAD_ISO02W100"), (std::vector<double>{12.0, -3.0}));
}

TEST_F(DxfRealDrawings, OldPolylinesBecomeLightweightPolylinesWithTheirBulges)
{
    ASSERT_TRUE(read("ezdxf-integration/POLI-ALL210_12.DXF"));
    const std::vector<KcDbObjectId> model = dxfTestEntityIds(database.get(), "*Model_Space");
    int polylines = 0;
    int closed = 0;
    unsigned vertices = 0;
    int bulges = 0;
    // Ids that do not open as a KcDbPolyline are skipped, so only converted polylines are counted.
    for (const KcDbObjectId& id : model) {
        KcDbObjectPointer<KcDbPolyline> polyline(id, KcDb::kForRead);
        if (polyline.m_openStatus != Kcad::eOk)
            continue;
        ++polylines;
        closed += polyline.m_pObject->isClosed() ? 1 : 0;
        vertices += polyline.m_pObject->numVerts();
        for (uint32_t i = 0; i < polyline.m_pObject->numVerts(); ++i) {
            double bulge = 0.0;
            // The call's status is not checked; a bulge that is not read stays 0.0 and is counted
            // as none.
            polyline.m_pObject->getBulgeAt(i, bulge);
            bulges += bulge != 0.0 ? 1 : 0;
        }
    }
    // Of the 30 polylines, 14 are closed, and 37 of their 101 vertices carry a non-zero bulge.
    EXPECT_EQ(polylines, 30);
    EXPECT_EQ(closed, 14);
    EXPECT_EQ(vertices, 101u);
    EXPECT_EQ(bulges, 37);
}
