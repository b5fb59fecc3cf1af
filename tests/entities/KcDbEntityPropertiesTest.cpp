/*
 * Tests how an entity finds layers, linetypes and text styles through its database, how it takes a
 * database's current properties, how a properties-window flag is kept in its extended data, and
 * how clearing an entity works with undo. EntityInDrawing adds three named records to a new
 * drawing. Its append puts each entity into the current space and closes it, so tests reopen the
 * entity by the returned id. EntityUndo drives the same kind of drawing through commands and an
 * undo stack.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "../database/KyUndoDrawingFixture.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyEntityTestSupport.h"
#include "KyResbufList.h"

namespace
{
// A default drawing with a layer "Walls", a linetype "Dashed" and a text
// style "Notes" besides its own records.
class EntityInDrawing : public NewDrawingTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because it creates the database that the three records
        // are added to.
        NewDrawingTest::SetUp();
        walls = addSymbolRecord<KcDbLayerTable>(database.get(), "Walls", new KcDbLayerTableRecord());
        dashed = addSymbolRecord<KcDbLinetypeTable>(database.get(), "Dashed", new KcDbLinetypeTableRecord());
        notes = addSymbolRecord<KcDbTextStyleTable>(database.get(), "Notes", new KcDbTextStyleTableRecord());
    }

    // Appends the entity to the current space and closes it.
    KcDbObjectId append(KcDbEntity* entity)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        // The entity is closed here, so callers must reopen it by the returned id before they use
        // it.
        entity->close();
        return id;
    }
    template <class Table>
    int32_t recordCount()
    {
        // Used before and after failed name lookups, to show that a lookup never adds a record to
        // the table.
        KcDbSymbolTablePointer<Table> table(database.get(), KcDb::kForRead);
        return table.m_pObject->getSize();
    }

    KcDbObjectId walls;
    KcDbObjectId dashed;
    KcDbObjectId notes;
};

TEST_F(EntityInDrawing, LayersAndLinetypesAreFoundByTheirExactNamesOnly)
{
    const int32_t layers = recordCount<KcDbLayerTable>();
    const int32_t linetypes = recordCount<KcDbLinetypeTable>();
    KcDbObjectPointer<KcDbEntity> entity(append(new KcDbEntity()), KcDb::kForWrite);
    KcDbEntity& e = *entity.m_pObject;
    // The lookup must match the name exactly: "walls" differs from "Walls" only in case and is
    // still refused, just like an unknown name or a null name.
    const struct
    {
        const char* name;
        Kcad::ErrorStatus status;
    } cases[] = {{"Walls", Kcad::eOk}, {"walls", Kcad::eInvalidInput}, {"NoSuchLayer", Kcad::eInvalidInput},
                 {nullptr, Kcad::eInvalidInput}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        // Both ids are reset before each case, so a refused call can be seen to leave the earlier
        // value in place.
        e.setLayer(database->zeroLayerId());
        e.setLinetype(KcDbObjectId::kNull);
        EXPECT_EQ(e.setLayer(c.name), c.status);
        EXPECT_EQ(e.layerId(), c.status == Kcad::eOk ? walls : database->zeroLayerId());
        // Only the succeeding case swaps in the linetype's own name. The other cases try the same
        // bad name as a linetype, so the expected status holds for both setters.
        const char* linetype = c.name && std::strcmp(c.name, "Walls") == 0 ? "Dashed" : c.name;
        EXPECT_EQ(e.setLinetype(linetype), c.status);
        EXPECT_EQ(e.linetypeId(), c.status == Kcad::eOk ? dashed : KcDbObjectId::kNull);
    }
    EXPECT_EQ(recordCount<KcDbLayerTable>(), layers) << "no layer is made for a name";
    EXPECT_EQ(recordCount<KcDbLinetypeTable>(), linetypes);

    // An entity outside any database has no table to search, so both named setters refuse and the
    // layer id stays null.
    KcDbEntity loose;
    EXPECT_EQ(loose.setLayer("Walls"), Kcad::eInvalidInput);
    EXPECT_EQ(loose.setLinetype("Dashed"), Kcad::eInvalidInput);
    EXPECT_TRUE(loose.layerId().isNull());
}

TEST_F(EntityInDrawing, NamesComeFromRecordsThatOpenForRead)
{
    KcDbEntity entity;
    EXPECT_EQ(entity.layer(), nullptr);
    EXPECT_EQ(entity.linetype(), nullptr);
    EXPECT_EQ(entity.getKcDbEntityImp()->linetypeEx(), "");

    entity.setLayer(walls);
    entity.setLinetype(dashed);
    entity.setTextStyle(notes);
    EXPECT_STREQ(entity.layer(), "Walls");
    EXPECT_STREQ(entity.linetype(), "Dashed");
    EXPECT_EQ(KyIdList::GetOpenState(walls), KyOpenState::kClosed) << "the record is closed again";
    {
        // While the records are open for write, layer() and linetype() return null, because they
        // get their names by opening the record.
        KcDbObjectPointer<KcDbLayerTableRecord> layer(walls, KcDb::kForWrite);
        KcDbObjectPointer<KcDbLinetypeTableRecord> linetype(dashed, KcDb::kForWrite);
        EXPECT_EQ(entity.layer(), nullptr);
        EXPECT_EQ(entity.linetype(), nullptr);
        // Read in place, the names are there while the records are open.
        EXPECT_EQ(entity.getKcDbEntityImp()->linetypeEx(), "Dashed");
        EXPECT_EQ(entity.getKcDbEntityImp()->textStyleEx(), "Notes");
    }
    // Ids of the wrong record kind give no name: here a text style is given as the layer and a
    // layer as the linetype.
    entity.setLayer(notes);
    entity.setLinetype(walls);
    EXPECT_EQ(entity.layer(), nullptr) << "a text style is no layer";
    EXPECT_EQ(entity.linetype(), nullptr);
}

TEST_F(EntityInDrawing, CurrentPropertiesComeFromTheEntitysOwnDatabase)
{
    // Appended first: an appended entity takes some current properties itself.
    const KcDbObjectId id = append(new KcDbEntity());
    KcCmColor green;
    green.setColorIndex(3);
    ASSERT_EQ(database->setClayer(walls), Kcad::eOk);
    ASSERT_EQ(database->setCeltype(dashed), Kcad::eOk);
    ASSERT_EQ(database->setTextstyle(notes), Kcad::eOk);
    ASSERT_EQ(database->setCecolor(green), Kcad::eOk);
    ASSERT_EQ(database->setCelweight(KcDb::kLnWt050), Kcad::eOk);
    // With taken true, all five properties must equal the current ones set above. With false, none
    // of them may.
    const auto expectCurrent = [&](const KcDbEntity& e, bool taken) {
        EXPECT_EQ(e.layerId() == walls, taken);
        EXPECT_EQ(e.linetypeId() == dashed, taken);
        EXPECT_EQ(e.textStyle() == notes, taken);
        EXPECT_EQ(e.colorIndex() == 3, taken);
        EXPECT_EQ(e.lineWeight() == KcDb::kLnWt050, taken);
    };
    KcDbDatabase another;

    KcDbObjectPointer<KcDbEntity> resident(id, KcDb::kForWrite);
    // A different database gives other current values. A null argument on a resident entity falls
    // back to the database the entity lives in.
    resident.m_pObject->applyDatabaseCurrentyProperties(&another);
    expectCurrent(*resident.m_pObject, false);
    resident.m_pObject->applyDatabaseCurrentyProperties(nullptr);
    expectCurrent(*resident.m_pObject, true);

    KcDbEntity loose;
    // A loose entity has no database of its own, so a null argument changes nothing and only an
    // explicit database gives it the values.
    loose.applyDatabaseCurrentyProperties(nullptr);
    expectCurrent(loose, false);
    loose.applyDatabaseCurrentyProperties(database.get());
    expectCurrent(loose, true);
}

TEST_F(EntityInDrawing, TheCustomPropertiesWindowFlagLivesInExtendedData)
{
    KcDbObjectPointer<KcDbEntity> entity(append(new KcDbEntity()), KcDb::kForWrite);
    KcDbEntity& e = *entity.m_pObject;
    EXPECT_FALSE(e.isPropertiesWindowCustom());
    e.setPropertiesWindowCustom(true);
    EXPECT_TRUE(e.isPropertiesWindowCustom());
    // The flag is stored as its own application's xdata: the name as a 1001 item, then one 1071
    // item holding 1, and nothing after that.
    const resbuf* data = e.getConstXData("KyWebProWinCustom");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->type, 1001);
    EXPECT_STREQ(data->value.string, "KyWebProWinCustom");
    ASSERT_NE(data->next, nullptr);
    EXPECT_EQ(data->next->type, 1071);
    EXPECT_EQ(data->next->value.longValue, 1);
    EXPECT_EQ(data->next->next, nullptr);
    e.setPropertiesWindowCustom(false);
    EXPECT_FALSE(e.isPropertiesWindowCustom());
    // Clearing the flag removes that application's whole xdata, not just the 1071 value.
    EXPECT_FALSE(e.isHaveExData("KyWebProWinCustom"));

    // Data the flag did not write stay when it is cleared.
    const struct
    {
        const char* what;
        resbuf* data;
    } foreign[] = {
        {"1071 of 0", Ky::kcutBuildList(1001, "KyWebProWinCustom", 1071, 0, 0)},
        {"1000 first", Ky::kcutBuildList(1001, "KyWebProWinCustom", 1000, "text", 1071, 1, 0)},
    };
    // Each list has the same application name but a different layout. Neither layout reads as set,
    // and clearing the flag does not remove either one.
    for (const auto& c : foreign) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(e.setXData(c.data), Kcad::eOk);
        EXPECT_FALSE(e.isPropertiesWindowCustom());
        e.setPropertiesWindowCustom(false);
        EXPECT_TRUE(e.isHaveExData("KyWebProWinCustom"));
        // The list built for each case is released by the test after it has been handed to
        // setXData.
        Ky::kcutRelRb(c.data);
    }
}

using EntityUndo = UndoDrawingTest;

// clear takes an entity out for good; undo puts back one that was closed
// since it was added, and has nothing to put back for one that was not.
TEST_F(EntityUndo, UndoBringsAClearedEntityBackOnlyWhenItWasClosedSinceItWasAdded)
{
    command("LINE");
    // The 1 passed here is the colour index that is checked again after undo.
    const KcDbObjectId closed = appendLine(1);
    command("ERASE");
    KcDbObject* opened = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, closed, KcDb::kForWrite), Kcad::eOk);
    // clear on an entity that was closed after it was added removes its id at once. The undo below
    // restores the entity together with its colour.
    ASSERT_EQ(KcDbEntity::cast(opened)->clear(), Kcad::eOk);
    EXPECT_FALSE(closed.isValid());
    undoCommand();
    ASSERT_TRUE(closed.isValid());
    {
        KcDbObjectPointer<KcDbEntity> back(closed, KcDb::kForRead);
        ASSERT_EQ(back.m_openStatus, Kcad::eOk);
        EXPECT_EQ(back.m_pObject->colorIndex(), 1);
    }

    command("LINE");
    // This line stays open from its append through to the clear, so undo has no record of it to
    // restore.
    KcDbLine* line = newLine();
    KcDbObjectId neverClosed;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(modelSpaceId, KcDb::kForWrite);
        ASSERT_EQ(block.m_pObject->appendAcDbEntity(neverClosed, line), Kcad::eOk);
    }
    // The undo units are counted before the clear, to show that clearing a never-closed entity
    // records nothing.
    const size_t units = undo->UndoUnits().size();
    ASSERT_EQ(line->clear(), Kcad::eOk);
    EXPECT_FALSE(neverClosed.isValid());
    EXPECT_EQ(undo->UndoUnits().size(), units) << "no erase is recorded";
}
} // namespace
