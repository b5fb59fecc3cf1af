/*
 * Tests KyTempModifyColorImp, which recolours a drawing or a list of entities for a while and
 * later puts back the colours it recorded. Do recolours layers, entities of the current space,
 * entities with their own colour inside blocks, block references with their attributes, MText
 * colour codes, dimensions and proxy pieces. DoEntity does the same for chosen ids, and DoRestore
 * or the destructor puts back the recorded colours. The tests also pin down how records behave
 * across repeated calls, refused calls, a partly failed Do, an entity changed twice and a drawing
 * read in between. The fixture builds lines, blocks and references with attributes in a windowless
 * control's database.
 */
#include <gtest/gtest.h>

#include <string>

#include "KcDbAttribute.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbDimensionImp.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbProxyEntity.h"
#include "KcDbProxyEntityImp.h"
#include "KyFakeFilePlugins.h"
#include "KyHostShellFixture.h"
#include "KyTempModifyColorImp.h"

namespace
{
// Builds a colour from an index of the AutoCAD Color Index, where 256 means ByLayer, 0 means
// ByBlock, 1 is red, 5 is blue and 7 is white.
KcCmColor indexColor(uint16_t index)
{
    KcCmColor color;
    color.setColorIndex(index);
    return color;
}

const KcCmColor kByLayer = indexColor(256);
const KcCmColor kByBlock = indexColor(0);
const KcCmColor kRed = indexColor(1);
const KcCmColor kBlue = indexColor(5);

// A drawing of a windowless control, with helpers that build its contents.
class TempColors : public HostShellTest
{
protected:
    void SetUp() override
    {
        HostShellTest::SetUp();
        database = windowless()->getDatabase();
        layerZero = database->zeroLayerId();
    }

    // The colour is set before the entity is appended, and the entity is closed afterwards, so
    // callers get back only its id. If the block fails to open, an EXPECT fails and m_pObject is
    // used anyway.
    KcDbObjectId add(const KcDbObjectId& blockId, KcDbEntity* entity, const KcCmColor& color = kByLayer)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForWrite);
        EXPECT_EQ(block.m_openStatus, Kcad::eOk);
        entity->setColor(color);
        KcDbObjectId id;
        EXPECT_EQ(block.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
        return id;
    }
    KcDbObjectId addLine(const KcDbObjectId& blockId, const KcCmColor& color = kByLayer)
    {
        return add(blockId, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)), color);
    }
    KcDbObjectId newBlock(const char* name)
    {
        KcDbBlockTable* blocks = nullptr;
        EXPECT_EQ(database->getBlockTable(blocks, KcDb::kForWrite), Kcad::eOk);
        auto* block = new KcDbBlockTableRecord();
        block->setName(name);
        KcDbObjectId id;
        EXPECT_EQ(blocks->add(id, block), Kcad::eOk);
        block->close();
        blocks->close();
        return id;
    }
    // Places a reference to blockId at the origin in ownerId and gives it one ByLayer attribute.
    // The attribute's id is returned through attributeId, and the reference's id is the result.
    KcDbObjectId addReference(const KcDbObjectId& ownerId, const KcDbObjectId& blockId, KcDbObjectId& attributeId)
    {
        const KcDbObjectId id = add(ownerId, new KcDbBlockReference(KcGePoint3d(0, 0, 0), blockId));
        KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForWrite);
        auto* attribute = new KcDbAttribute(KcGePoint3d(0, 0, 0), "text", "TAG", KcDbObjectId::kNull);
        attribute->setColor(kByLayer);
        EXPECT_EQ(reference.m_pObject->appendAttribute(attribute), Kcad::eOk);
        attributeId = attribute->objectId();
        attribute->close();
        return id;
    }

    // A failed open records a test failure and returns a default colour, so the comparison that
    // follows fails instead of reading through a null pointer.
    static KcCmColor colorOf(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        EXPECT_EQ(entity.m_openStatus, Kcad::eOk);
        return entity.m_openStatus == Kcad::eOk ? entity.m_pObject->color() : KcCmColor();
    }
    static KcCmColor layerColorOf(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(id, KcDb::kForRead);
        EXPECT_EQ(layer.m_openStatus, Kcad::eOk);
        return layer.m_openStatus == Kcad::eOk ? layer.m_pObject->color() : KcCmColor();
    }

    KcDbDatabase* database = nullptr;
    KcDbObjectId layerZero;
};

TEST_F(TempColors, ByLayerLineOfTheCurrentSpaceIsRecolouredAndGetsByLayerBack)
{
    const KcCmColor layerBefore = layerColorOf(layerZero);
    const KcDbObjectId line = addLine(database->currentSpaceId());
    KyTempModifyColorImp change;
    // Even a ByLayer line of the current space takes the new colour, and layer 0 takes it too.
    EXPECT_TRUE(change.Do(database, false, &kRed));
    EXPECT_EQ(colorOf(line), kRed);
    EXPECT_EQ(layerColorOf(layerZero), kRed);

    change.DoRestore();
    EXPECT_EQ(colorOf(line), kByLayer);
    // Restore puts back both the line's ByLayer setting and layer 0's own colour.
    EXPECT_EQ(layerColorOf(layerZero), layerBefore);
}

TEST_F(TempColors, InsideBlocksOnlyOwnColoursChangeAndReferencesPassItToTheirAttributes)
{
    const KcDbObjectId inner = newBlock("Inner");
    const KcDbObjectId byLayer = addLine(inner);
    const KcDbObjectId byBlock = addLine(inner, kByBlock);
    const KcDbObjectId green = addLine(inner, indexColor(3));
    const KcDbObjectId outer = newBlock("Outer");
    KcDbObjectId innerAttribute;
    const KcDbObjectId innerReference = addReference(outer, inner, innerAttribute);
    KcDbObjectId spaceAttribute;
    const KcDbObjectId spaceReference = addReference(database->currentSpaceId(), outer, spaceAttribute);

    KyTempModifyColorImp change;
    // Inside block definitions, ByLayer and ByBlock entities are left alone and only the green
    // line turns red. The reference inside Outer is ByLayer, so it keeps that setting, yet its
    // attribute still turns red. The reference in the current space and its attribute both turn
    // red.
    ASSERT_TRUE(change.Do(database, false, &kRed));
    EXPECT_EQ(colorOf(byLayer), kByLayer);
    EXPECT_EQ(colorOf(byBlock), kByBlock);
    EXPECT_EQ(colorOf(green), kRed);
    EXPECT_EQ(colorOf(innerReference), kByLayer);
    EXPECT_EQ(colorOf(innerAttribute), kRed);
    EXPECT_EQ(colorOf(spaceReference), kRed);
    EXPECT_EQ(colorOf(spaceAttribute), kRed);

    change.DoRestore();
    EXPECT_EQ(colorOf(green), indexColor(3));
    EXPECT_EQ(colorOf(innerAttribute), kByLayer);
    EXPECT_EQ(colorOf(spaceReference), kByLayer);
    EXPECT_EQ(colorOf(spaceAttribute), kByLayer);
}

TEST_F(TempColors, MTextColourCodesGoForTheChangeAndComeBack)
{
    auto* mtext = new KcDbMText();
    mtext->setContents("\\C1;red {\\C5;blue}");
    const KcDbObjectId id = add(database->currentSpaceId(), mtext);
    KyTempModifyColorImp change;
    // While the change is in force, the \C colour codes are taken out of the MText contents, and
    // restoring gives back the exact original string.
    change.Do(database, false, &kBlue);
    {
        KcDbObjectPointer<KcDbMText> changed(id, KcDb::kForRead);
        EXPECT_STREQ(changed.m_pObject->contents(), "red {blue}");
    }
    change.DoRestore();
    KcDbObjectPointer<KcDbMText> restored(id, KcDb::kForRead);
    EXPECT_STREQ(restored.m_pObject->contents(), "\\C1;red {\\C5;blue}");
}

// Whether the dimension would rebuild its block.
bool rebuildsBlock(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForRead);
    // Reads the dimension's flag that says its block must be rebuilt.
    return dimension.m_pObject->getKcDbDimensionImp()->needsRegeneration();
}

TEST_F(TempColors, DimensionsKeepTheirBlockWhenRecolouredAndRestored)
{
    const KcDbObjectId id = add(database->currentSpaceId(), new KcDbDimension());
    {
        KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
        dimension.m_pObject->SetUpDimBlock(true);
    }
    ASSERT_TRUE(rebuildsBlock(id));
    KyTempModifyColorImp change;
    change.Do(database, false, &kRed);
    EXPECT_EQ(colorOf(id), kRed);
    // Recolouring clears the rebuild flag that SetUpDimBlock set, and restoring clears it again
    // after it was set a second time, so neither step leaves the dimension to rebuild its block.
    EXPECT_FALSE(rebuildsBlock(id));

    {
        KcDbObjectPointer<KcDbDimension> dimension(id, KcDb::kForWrite);
        dimension.m_pObject->SetUpDimBlock(true);
    }
    change.DoRestore();
    EXPECT_EQ(colorOf(id), kByLayer);
    EXPECT_FALSE(rebuildsBlock(id));
}

TEST_F(TempColors, WithoutAColourEverythingTakesIndexSeven)
{
    const KcDbObjectId line = addLine(database->currentSpaceId(), kBlue);
    KyTempModifyColorImp change;
    // A null colour still counts as a successful Do, and both the explicit blue line and layer 0
    // take index 7.
    ASSERT_TRUE(change.Do(database, false, nullptr));
    EXPECT_EQ(colorOf(line), indexColor(7));
    EXPECT_EQ(layerColorOf(layerZero), indexColor(7));
}

TEST_F(TempColors, SecondDoRestoresTheColoursItFound)
{
    const KcDbObjectId line = addLine(database->currentSpaceId());
    KyTempModifyColorImp change;
    change.Do(database, false, &kRed);
    // The second Do records the red left by the first Do, so restoring returns red rather than
    // ByLayer.
    change.Do(database, false, &kBlue);
    EXPECT_EQ(colorOf(line), kBlue);
    change.DoRestore();
    EXPECT_EQ(colorOf(line), kRed);
    EXPECT_EQ(layerColorOf(layerZero), kRed);
}

TEST_F(TempColors, DestructionRestoresOnlyWhenAsked)
{
    const KcDbObjectId line = addLine(database->currentSpaceId());
    {
        KyTempModifyColorImp change;
        // Passing true makes the destructor restore the colours. The second block passes false, so
        // the red stays after the object goes away.
        change.Do(database, true, &kRed);
        EXPECT_EQ(colorOf(line), kRed);
    }
    EXPECT_EQ(colorOf(line), kByLayer);
    {
        KyTempModifyColorImp change;
        change.Do(database, false, &kRed);
    }
    EXPECT_EQ(colorOf(line), kRed);
}

TEST_F(TempColors, ADrawingReadInBetweenIsNotRestoredInto)
{
    addLine(database->currentSpaceId());
    KyTempModifyColorImp change;
    ASSERT_TRUE(change.Do(database, false, &kRed));
    KyFakeDwg dwg;
    // Another drawing is read into the same database while the change is still in force.
    ASSERT_EQ(database->readDwgFile("other.dwg", 0, false, nullptr, 0, nullptr), Kcad::eOk);

    // A change added after the read belongs to the change begun before it.
    const KcDbObjectId line = addLine(database->currentSpaceId());
    KcArray<KcDbObjectId> ids;
    ids.append(line);
    // This record joins the change begun before the read, and restoring it leaves the line red.
    change.DoEntity(ids, false, &kRed);
    change.DoRestore();
    EXPECT_EQ(colorOf(line), kRed);

    // The records are gone: a new change starts afresh.
    change.DoEntity(ids, false, &kBlue);
    change.DoRestore();
    EXPECT_EQ(colorOf(line), kRed);
}

TEST_F(TempColors, EntityChangesAloneAreRestored)
{
    const KcDbObjectId line = addLine(database->currentSpaceId());
    KcDbObjectId attribute;
    const KcDbObjectId reference = addReference(database->currentSpaceId(), newBlock("B"), attribute);
    const KcDbObjectId untouched = addLine(database->currentSpaceId());
    KcArray<KcDbObjectId> ids;
    ids.append(line);
    ids.append(reference);
    // The null id in the list is allowed: the other two entries are still recoloured, and the
    // reference also passes the colour on to its attribute.
    ids.append(KcDbObjectId::kNull);

    KyTempModifyColorImp change;
    change.DoEntity(ids, false, &kRed);
    EXPECT_EQ(colorOf(line), kRed);
    EXPECT_EQ(colorOf(attribute), kRed);
    EXPECT_EQ(colorOf(untouched), kByLayer);
    change.DoRestore();
    EXPECT_EQ(colorOf(line), kByLayer);
    EXPECT_EQ(colorOf(reference), kByLayer);
    EXPECT_EQ(colorOf(attribute), kByLayer);
}

TEST_F(TempColors, AnEntityChangedTwiceGetsItsFirstColourBack)
{
    const KcDbObjectId line = addLine(database->currentSpaceId());
    KcArray<KcDbObjectId> ids;
    ids.append(line);
    KyTempModifyColorImp change;
    change.Do(database, false, &kRed);
    // The line was first recorded by Do as ByLayer, and DoEntity does not replace that record, so
    // restoring gives ByLayer rather than red.
    change.DoEntity(ids, false, &kBlue);
    change.DoRestore();
    EXPECT_EQ(colorOf(line), kByLayer);
}

TEST_F(TempColors, RefusedCallsLoseNoRecords)
{
    const KcDbObjectId line = addLine(database->currentSpaceId());
    KyTempModifyColorImp change;
    EXPECT_FALSE(change.Do(nullptr, false, &kRed));
    ASSERT_TRUE(change.Do(database, false, &kRed));
    // Do with a null database returns false both before and after a good call, and the refused
    // call keeps the records of the good one.
    EXPECT_FALSE(change.Do(nullptr, false, &kBlue));
    change.DoRestore();
    EXPECT_EQ(colorOf(line), kByLayer);
}

TEST_F(TempColors, LayersStayRestorableWhenTheBlockTableDoesNotOpen)
{
    const KcCmColor layerBefore = layerColorOf(layerZero);
    const KcDbObjectId line = addLine(database->currentSpaceId());
    KyTempModifyColorImp change;
    {
        KcDbBlockTable* blocks = nullptr;
        ASSERT_EQ(database->getBlockTable(blocks, KcDb::kForWrite), Kcad::eOk);
        // The block table is held open for write here, so Do fails. Layer 0 has already turned red
        // by then while the line has not, and the layer's record is kept so DoRestore can undo it.
        EXPECT_FALSE(change.Do(database, false, &kRed));
        blocks->close();
    }
    EXPECT_EQ(layerColorOf(layerZero), kRed);
    EXPECT_EQ(colorOf(line), kByLayer);
    change.DoRestore();
    EXPECT_EQ(layerColorOf(layerZero), layerBefore);
}

TEST_F(TempColors, ProxiesInsideBlocksAreRecolouredWithTheirPieces)
{
    const KcDbObjectId block = newBlock("Custom");
    const KcDbObjectId proxyId = add(block, new KcDbProxyEntity());
    auto* piece = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    piece->setColor(indexColor(3));
    KcDbObjectId pieceId;
    ASSERT_EQ(database->addKcDbObject(pieceId, piece), Kcad::eOk);
    piece->setOwnerId(proxyId, database);
    piece->close();
    {
        KcDbObjectPointer<KcDbProxyEntity> proxy(proxyId, KcDb::kForWrite);
        // The line is made a piece of the proxy through its custom entity data. Do recolours the
        // proxy and the piece together, and restoring gives the piece its own green back.
        proxy.m_pObject->getProxyEntityImp()->SetKyCustomEntityData({}, {pieceId}, {});
    }

    KyTempModifyColorImp change;
    ASSERT_TRUE(change.Do(database, false, &kRed));
    EXPECT_EQ(colorOf(proxyId), kRed);
    EXPECT_EQ(colorOf(pieceId), kRed);
    change.DoRestore();
    EXPECT_EQ(colorOf(proxyId), kByLayer);
    EXPECT_EQ(colorOf(pieceId), indexColor(3));
}
} // namespace
