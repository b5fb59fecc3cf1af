/*
 * Tests how a block record's geometric extents treat the layers of its entities, and which layer a
 * newly appended entity ends up on. The fixture builds a layer table, registers it as the
 * database's layer table, then adds a layer named "0" and stores it as the zero layer, so every
 * test starts with one layer. addLayer adds named layers with frozen and off flags, and appendOn
 * places a box entity on a chosen layer in model space. Each test then computes model-space
 * extents and compares the corners with the boxes that should count.
 */
#include <gtest/gtest.h>

#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KyArxScopeGuards.h"
#include "KyDabebaseSystemVariable.h"
#include "KyEntityTestSupport.h"

// Entities in a drawing with a layer table.
class BlockRecordLayers : public EntityTest
{
protected:
    // The layer table has to be created and set on the database before addLayer runs, because
    // addLayer opens that table for write through the database; the zero layer's id then goes into
    // the system variables.
    void SetUp() override
    {
        EntityTest::SetUp();
        KcDbObjectId tableId;
        auto* table = new KcDbLayerTable();
        ASSERT_EQ(database->addKcDbObject(tableId, table), Kcad::eOk);
        table->close();
        database->getImpDatabase()->setLayerTableId(tableId);
        zero = addLayer("0");
        database->getImpDatabase()->SysVar()->SetZeroLayerId(zero);
    }

    // EXPECT is used instead of ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value; if adding fails, the returned id may be null and later checks in the test
    // fail instead.
    KcDbObjectId addLayer(const char* name, bool frozen = false, bool off = false)
    {
        auto* record = new KcDbLayerTableRecord();
        record->setName(name);
        record->setIsFrozen(frozen);
        record->setIsOff(off);
        KcDbSymbolTablePointer<KcDbLayerTable> table(database.get(), KcDb::kForWrite);
        EXPECT_EQ(table.m_openStatus, Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }

    KcDbObjectId appendOn(const KcDbObjectId& layer, const KcGePoint3d& low, const KcGePoint3d& high)
    {
        auto* entity = new KyBoxEntity(low, high);
        entity->setLayer(layer, true);
        return append(modelSpaceId, entity);
    }

    KcDbObjectId zero;
};

// Three boxes: "Shown" at (0,0)-(1,1), frozen at (-50,-50)-(-40,-40), off at (40,40)-(50,50); only
// the first counts, so the extents are exactly (0,0,0)-(1,1,0).
TEST_F(BlockRecordLayers, ExtentsLeaveOutFrozenAndSwitchedOffLayersButNeverLayerZero)
{
    const KcDbObjectId frozen = addLayer("Frozen", true, false);
    const KcDbObjectId off = addLayer("Off", false, true);
    appendOn(addLayer("Shown"), KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    appendOn(frozen, KcGePoint3d(-50, -50, 0), KcGePoint3d(-40, -40, 0));
    appendOn(off, KcGePoint3d(40, 40, 0), KcGePoint3d(50, 50, 0));

    KcDbExtents extents;
    // Passing false skips the cached extents, so every entity is measured again.
    ASSERT_EQ(blockImp(modelSpaceId)->getGeomExtents(extents, false), Kcad::eOk);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(0, 0, 0));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(1, 1, 0));

    // Layer "0" counts even when it is switched off.
    {
        // The scope releases the write-opened layer record before the next append and extents
        // computation.
        KcDbObjectPointer<KcDbLayerTableRecord> layer(zero, KcDb::kForWrite);
        ASSERT_EQ(layer.m_openStatus, Kcad::eOk);
        layer.m_pObject->setIsOff(true);
    }
    appendOn(zero, KcGePoint3d(2, 2, 0), KcGePoint3d(3, 3, 0));
    ASSERT_EQ(blockImp(modelSpaceId)->getGeomExtents(extents, false), Kcad::eOk);
    // The maximum grows from (1,1) to (3,3) only because the box on the switched-off layer "0" is
    // included.
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(3, 3, 0));
}

// Switching a reference's layer off hides the reference, not what its block
// holds on layers that are on: that is still drawn, and counts.
TEST_F(BlockRecordLayers, AReferenceOnASwitchedOffLayerKeepsItsBlockInTheExtents)
{
    const KcDbObjectId block = addSymbolRecord<KcDbBlockTable>(database.get(), "B", new KcDbBlockTableRecord());
    auto* inside = new KyBoxEntity(KcGePoint3d(20, 20, 0), KcGePoint3d(30, 30, 0));
    inside->setLayer(addLayer("Shown"), true);
    append(block, inside);
    // With layer "Off", the block's box on "Shown" still counts, so max x is 30; with layer
    // "Frozen", the whole reference drops out, leaving the unit box, so max x is 1.
    const struct
    {
        const char* layer;
        bool frozen;
        bool off;
        double highX;
    } cases[] = {{"Off", false, true, 30}, {"Frozen", true, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        // Each pass adds a unit box on layer "0", so the extents are never empty, even when the
        // reference is left out.
        appendOn(zero, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
        auto* reference = new KcDbBlockReference(KcGePoint3d::kOrigin, block);
        reference->setLayer(addLayer(c.layer, c.frozen, c.off), true);
        const KcDbObjectId id = append(modelSpaceId, reference);
        KcDbExtents extents;
        ASSERT_EQ(blockImp(modelSpaceId)->getGeomExtents(extents, false), Kcad::eOk);
        EXPECT_EQ(extents.maxPoint().x, c.highX);
        // Erasing the reference before the next pass keeps the earlier reference from counting in
        // the frozen case.
        KcDbObjectPointer<KcDbBlockReference> erased(id, KcDb::kForWrite);
        erased.m_pObject->erase();
    }
}

// The only entity sits on a frozen layer, so nothing counts and the call reports eNotApplicable
// instead of eOk.
TEST_F(BlockRecordLayers, OnlyFrozenOrOffEntitiesGiveNoExtents)
{
    appendOn(addLayer("Frozen", true, false), KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    KcDbExtents extents;
    EXPECT_EQ(blockImp(modelSpaceId)->getGeomExtents(extents, false), Kcad::eNotApplicable);
}

// First with defaults on, then with them off: an entity given no layer still ends up on the
// current layer, while one given layer "0" keeps it.
TEST_F(BlockRecordLayers, WithoutAddDefaultsAnAppendedEntityTakesTheCurrentLayer)
{
    const KcDbObjectId current = addLayer("Current");
    ASSERT_EQ(database->setClayer(current), Kcad::eOk);
    const KcDbObjectId defaulted = append(modelSpaceId, new KyBoxEntity());
    {
        KcDbObjectPointer<KcDbEntity> entity(defaulted, KcDb::kForRead);
        ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
        // With the defaults on, the database's own step gives the layer.
        EXPECT_EQ(entity.m_pObject->layerId(), current);
    }

    // The guard lives until the test ends, so both appends below run with defaults disabled.
    CDisableSetDefValForAddObject noDefaults;
    const KcDbObjectId taken = append(modelSpaceId, new KyBoxEntity());
    auto* own = new KyBoxEntity();
    own->setLayer(zero, true);
    const KcDbObjectId kept = append(modelSpaceId, own);
    KcDbObjectPointer<KcDbEntity> first(taken, KcDb::kForRead);
    ASSERT_EQ(first.m_openStatus, Kcad::eOk);
    EXPECT_EQ(first.m_pObject->layerId(), current);
    KcDbObjectPointer<KcDbEntity> second(kept, KcDb::kForRead);
    ASSERT_EQ(second.m_openStatus, Kcad::eOk);
    EXPECT_EQ(second.m_pObject->layerId(), zero);
}
