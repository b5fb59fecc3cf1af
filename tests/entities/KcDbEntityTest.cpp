/*
 * Tests the base KcDbEntity with no derived geometry. The tests cover its defaults, how its
 * setters narrow the values they store, how a non-+Z normal survives copies, and which calls
 * refuse or throw on a read open. They also cover the highlight and graphics-suspension flags kept
 * per id, round trips through copy and file filers, and the rules for clear and deepClone. The
 * EntityTest fixture supplies the blocks, the appends and the filer copy used throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDwgFilerImplement.h"
#include "KcGeMatrix3d.h"
#include "KyEntityTestSupport.h"
#include "KyIdList.h"
#include "KyUndo.h"

namespace
{
using Entity = EntityTest;

// Walks the filer's resbuf chain by its next links and counts the nodes, giving 0 for an empty
// filer. This lets a test compare how many fields each filer type writes.
int nodeCount(const KcDbDwgFilerImplement& filer)
{
    int count = 0;
    for (const resbuf* rb = filer.GetData(); rb; rb = rb->next)
        ++count;
    return count;
}

TEST_F(Entity, NewEntitiesCarryTheDefaultProperties)
{
    KcDbEntity entity;
    const KcCmColor color = entity.color();
    EXPECT_EQ(color.colorMethod(), KcCmColor::kNone);
    EXPECT_EQ(color.getN(), 0xFF);
    // The colour's bytes are packed as red in the low byte, then green, then blue, which is the
    // layout compared against kcedGetRGB(7).
    EXPECT_EQ(uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16,
              Ky::kcedGetRGB(7));
    EXPECT_EQ(entity.colorIndex(), 7);
    EXPECT_EQ(entity.linetypeScale(), 1.0);
    EXPECT_EQ(entity.lineWeight(), KcDb::kLnWtByLwDefault);
    EXPECT_EQ(entity.normal(), KcGeVector3d(0, 0, 1));
    EXPECT_EQ(entity.DrawOrder(), 0);
    EXPECT_TRUE(entity.layerId().isNull());
    EXPECT_TRUE(entity.linetypeId().isNull());
    EXPECT_TRUE(entity.textStyle().isNull());
    EXPECT_EQ(entity.visibility(), KcDb::kVisible);
    EXPECT_TRUE(entity.is2d());
    // A null entity gives draw order 0 instead of failing.
    EXPECT_EQ(Ky::GetEnityDrawOrder(nullptr), 0);
    EXPECT_STREQ(entity.isA()->name(), "KcDbEntity");
}

TEST_F(Entity, SettersKeepWhatTheStorageHolds)
{
    KcDbObjectPointer<KcDbEntity> opened(appendWithOrder(modelSpaceId, 0), KcDb::kForWrite);
    KcDbEntity& entity = *opened.m_pObject;
    struct VisibilityCase
    {
        int32_t given;
        KcDb::Visibility read;
    } visibilities[] = {{1, KcDb::kInvisible}, {0, KcDb::kVisible}, {2, KcDb::kVisible}, {-1, KcDb::kVisible}};
    for (const VisibilityCase& c : visibilities) {
        entity.setVisibility(KcDb::Visibility(c.given));
        EXPECT_EQ(entity.visibility(), c.read) << c.given;
    }
    struct WeightCase
    {
        int32_t given;
        int32_t read;
    } weights[] = {{30, 30}, {-1, -1}, {0x12345, 0x2345}, {0x1FFFF, -1}, {0x1FFFD, -3}};
    for (const WeightCase& c : weights) {
        entity.setLineWeight(KcDb::LineWeight(c.given));
        EXPECT_EQ(entity.lineWeight(), c.read) << c.given;
    }
    entity.setLinetypeScale(0.1);
    // The scale is stored as a float, so 0.1 reads back as double(0.1f). The normal below is
    // narrowed the same way: y comes back as 0.1f, not 0.1, while z stays exactly 1.
    EXPECT_EQ(entity.linetypeScale(), double(0.1f));
    entity.setNormal(KcGeVector3d(0, 0.1, 1));
    const KcGeVector3d narrowed = entity.normal();
    EXPECT_EQ(narrowed.y, double(0.1f));
    EXPECT_NE(narrowed.y, 0.1);
    EXPECT_EQ(narrowed.z, 1.0);
    // Index 256 is read back as a ByLayer colour.
    entity.setColorIndex(256);
    EXPECT_TRUE(entity.color().isByLayer());

    struct NormalCase
    {
        KcGeVector3d normal;
        bool flat;
    } normals[] = {{{0, 0, -1}, true}, {{1e-9, 0, 1}, false}, {{0, 0, 0}, false}, {{0, 1e-11, 2}, true}};
    for (const NormalCase& c : normals) {
        entity.setNormal(c.normal);
        EXPECT_EQ(entity.is2d(), c.flat) << c.normal.x << " " << c.normal.z;
    }
}

// The normal is kept apart from the entity unless it is +Z: copies and
// assignments carry it both ways, +Z set again drops it, and a signed zero is
// a normal of its own.
TEST_F(Entity, NormalsOtherThanPlusZSurviveCopiesAssignmentsAndResets)
{
    const KcGeVector3d tilted(0, 0.5, 0.75);
    const KcGeVector3d negativeZeroY(0, -0.0, 1);
    // The source is deleted before any check, so the copy must hold its own normal and not rely on
    // the source's storage.
    auto* tiltedImp = new KcDbEntityImp(nullptr);
    tiltedImp->setNormal(tilted);
    KcDbEntityImp copied(*tiltedImp);
    KcDbEntityImp plain(nullptr);
    KcDbEntityImp assigned(nullptr);
    // The -0.0 in y survives storage, as the signbit check below shows, so it is not folded into
    // +Z.
    assigned.setNormal(negativeZeroY);
    delete tiltedImp;
    // A new object, possibly at the freed address, starts at +Z.
    KcDbEntityImp fresh(nullptr);
    EXPECT_EQ(fresh.normal(), KcGeVector3d(0, 0, 1));
    EXPECT_EQ(copied.normal(), tilted);
    EXPECT_FALSE(copied.is2d());

    EXPECT_TRUE(std::signbit(assigned.normal().y));
    assigned = copied;
    EXPECT_EQ(assigned.normal(), tilted);
    // Assigning a plain +Z object resets copied to +Z. assigned, which took its normal from copied
    // earlier, keeps the tilted value.
    copied = plain;
    EXPECT_EQ(copied.normal(), KcGeVector3d(0, 0, 1));
    EXPECT_TRUE(copied.is2d());
    EXPECT_EQ(assigned.normal(), tilted);
    assigned.setNormal(KcGeVector3d(0, 0, 1));
    EXPECT_EQ(assigned.normal(), KcGeVector3d(0, 0, 1));
    assigned.setNormal(negativeZeroY);
    EXPECT_TRUE(std::signbit(assigned.normal().y));
    // The signed zero is kept apart from +Z, but it still counts as flat.
    EXPECT_TRUE(assigned.is2d());
}

TEST_F(Entity, TheBaseHasNoGeometry)
{
    const KcDbObjectId id = appendWithOrder(modelSpaceId, 0);
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
    KcDbEntity* e = entity.m_pObject;
    KcArray<KcGePoint3d> points;
    KcArray<int> modes;
    KcArray<int> geomIds;
    KcDbExtents extents;
    KcArray<void*> pieces;
    // The grip calls succeed with nothing to do. The calls below that need geometry refuse with
    // eInvalidInput, and they leave the output arrays empty.
    EXPECT_EQ(e->getGripPoints(points, modes, geomIds), Kcad::eOk);
    EXPECT_EQ(e->moveGripPointsAt(modes, KcGeVector3d(1, 0, 0)), Kcad::eOk);
    EXPECT_EQ(e->getGeomExtents(extents, true), Kcad::eNoExtents);
    EXPECT_EQ(e->transformBy(KcGeMatrix3d()), Kcad::eInvalidInput);
    EXPECT_EQ(e->Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(e->explode(pieces), Kcad::eInvalidInput);
    EXPECT_EQ(e->getOsnapPoints(KcDb::kOsModeEnd, 0, KcGePoint3d(), KcGePoint3d(), KcGeMatrix3d(), points, geomIds),
              Kcad::eInvalidInput);
    EXPECT_EQ(e->intersectWith(e, KcDb::kOnBothOperands, points), Kcad::eInvalidInput);
    EXPECT_EQ(points.length(), 0);
    EXPECT_EQ(pieces.length(), 0);
    EXPECT_TRUE(e->GetInnerId().isNull());
    EXPECT_EQ(e->GetInnerListId(), nullptr);
    EXPECT_EQ(e->getPreViewEntity(), nullptr);
}

TEST_F(Entity, ChangesNeedAWriteOpen)
{
    const KcDbObjectId id = appendWithOrder(modelSpaceId, 0);
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    const uint16_t colorIndex = entity.m_pObject->colorIndex();
    // Each change attempted on a read open throws std::logic_error. The reads at the end show that
    // the draw order, colour and visibility are unchanged from the append.
    EXPECT_THROW(entity.m_pObject->transformBy(KcGeMatrix3d()), std::logic_error);
    EXPECT_THROW(entity.m_pObject->SetDrawOrder(3), std::logic_error);
    EXPECT_THROW(entity.m_pObject->highlight(KcDbFullSubentPath::kNullSubent, false), std::logic_error);
    EXPECT_THROW(entity.m_pObject->setColorIndex(1), std::logic_error);
    EXPECT_THROW(entity.m_pObject->setVisibility(KcDb::kInvisible), std::logic_error);
    EXPECT_THROW(entity.m_pObject->setLayer("0"), std::logic_error);
    EXPECT_THROW(entity.m_pObject->setNormal(KcGeVector3d(1, 0, 0)), std::logic_error);
    EXPECT_THROW(entity.m_pObject->applyDatabaseCurrentyProperties(), std::logic_error);
    EXPECT_THROW(Ky::SetEnityDrawOrder(entity.m_pObject, 3), std::logic_error);
    EXPECT_EQ(entity.m_pObject->DrawOrder(), 1);
    EXPECT_EQ(entity.m_pObject->colorIndex(), colorIndex);
    EXPECT_EQ(entity.m_pObject->visibility(), KcDb::kVisible);
}

TEST_F(Entity, HighlightMarksTheIdWithoutUndoOrModifiedMark)
{
    const KcDbObjectId id = appendWithOrder(modelSpaceId, 0);
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
    // kChanged is cleared first, so the test can show that highlighting does not set it.
    KyIdList::SetFlags(id, KyIdFlag::kChanged, false);
    EXPECT_EQ(entity.m_pObject->highlight(KcDbFullSubentPath::kNullSubent, false), Kcad::eOk);
    EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kHighlightChanged));
    EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kHighlighted));
    EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kChanged));
    // kHighlightChanged is cleared here, so the test can show that unhighlight sets it again.
    KyIdList::SetFlags(id, KyIdFlag::kHighlightChanged, false);
    EXPECT_EQ(entity.m_pObject->unhighlight(KcDbFullSubentPath::kNullSubent, false), Kcad::eOk);
    EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kHighlightChanged));
    EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kHighlighted));
}

TEST_F(Entity, GraphicUpdatesStaySuspendedUntilAWriteEndsThem)
{
    const KcDbObjectId id = appendWithOrder(modelSpaceId, 0);
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    // Suspending works on a read open, but ending the suspension throws until the object is
    // upgraded to write. The flag stays set across that throw.
    entity.m_pObject->startTempDisableUpdateGraphics();
    EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kGraphicsUpdateSuspended));
    EXPECT_THROW(entity.m_pObject->endTempDisableUpdateGraphics(), std::logic_error);
    ASSERT_EQ(entity.m_pObject->upgradeOpen(), Kcad::eOk);
    entity.m_pObject->endTempDisableUpdateGraphics();
    EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kGraphicsUpdateSuspended));
}

TEST_F(Entity, CopyFilerCarriesTheCommonProperties)
{
    const KcDbObjectId layer = addBlock("StandsInForALayer");
    auto* source = new KcDbEntity();
    KcCmColor red;
    red.setRGB(255, 0, 0);
    red.setN(128);
    source->setColor(red);
    // The id setters do not check the record's kind: here a block stands in as the layer and the
    // text style, and model space stands in as the linetype. The copy keeps these ids as given.
    source->setLayer(layer);
    source->setLinetype(modelSpaceId);
    source->setTextStyle(layer);
    source->setLinetypeScale(2.5);
    source->setVisibility(KcDb::kInvisible);
    source->setLineWeight(KcDb::kLnWt050);
    source->setNormal(KcGeVector3d(0, 0, -1));
    source->SetDrawOrder(42);
    const KcDbObjectId id = append(modelSpaceId, source);

    KcDbObjectPointer<KcDbEntity> resident(id, KcDb::kForRead);
    KcDbEntity copy;
    ASSERT_EQ(copyThroughFiler(*resident.m_pObject, copy), Kcad::eOk);
    EXPECT_EQ(copy.color(), red);
    // The colour's N value of 128 is carried along with its RGB.
    EXPECT_EQ(copy.color().getN(), 128);
    EXPECT_EQ(copy.layerId(), layer);
    EXPECT_EQ(copy.linetypeId(), modelSpaceId);
    EXPECT_EQ(copy.textStyle(), layer);
    EXPECT_EQ(copy.linetypeScale(), 2.5);
    EXPECT_EQ(copy.visibility(), KcDb::kInvisible);
    EXPECT_EQ(copy.lineWeight(), KcDb::kLnWt050);
    EXPECT_EQ(copy.normal(), KcGeVector3d(0, 0, -1));
    EXPECT_EQ(copy.DrawOrder(), 42);
}

TEST_F(Entity, FileFilersCarryNoReferencesAndOlderVersionsStopAfterTheDrawOrder)
{
    KcDbEntity source;
    source.SetDrawOrder(9);
    struct Case
    {
        KcDb::FilerType type;
        int version;
        int nodes;
    } cases[] = {
        {KcDb::kFileFiler, 10, 6},
        {KcDb::kFileFiler, 12, 8},
        {KcDb::kCopyFiler, 12, 10},
        {KcDb::FilerType(10), 12, 6},
    };
    for (const Case& c : cases) {
        KcDbDwgFilerImplement filer(c.type, KcDb::KcDbKyEntityFileVersion(c.version));
        source.getKcDbEntityImp()->dwgOutFields(&filer);
        EXPECT_EQ(nodeCount(filer), c.nodes) << c.type << " " << c.version;
        // The marker written after the fields must be the next byte read after dwgInFields. This
        // shows the reader consumes exactly what was written.
        filer.writeUInt8(77);
        filer.seek(0, 0);
        KcDbEntity copy;
        copy.getKcDbEntityImp()->dwgInFields(&filer);
        EXPECT_EQ(copy.DrawOrder(), c.type == KcDb::FilerType(10) ? 0 : 9);
        // The reader takes exactly what the writer wrote.
        uint8_t next = 0;
        filer.readUInt8(&next);
        EXPECT_EQ(next, 77) << c.type << " " << c.version;
    }
}

TEST_F(Entity, FileFilersDropExtensionBlocks)
{
    KcDbEntity source;
    source.SetDrawOrder(3);
    KcDbDwgFilerImplement filer(KcDb::kFileFiler, KcDb::kKyEntityFileVersion12);
    source.getKcDbEntityImp()->dwgOutFields(&filer);
    // Replace the empty list by blocks of 3 and 5 bytes, then a marker.
    filer.seek(-1, 2);
    for (int value : {3, 1, 2, 3, 5, 1, 2, 3, 4, 5, 0, 77})
        filer.writeUInt8(uint8_t(value));
    filer.seek(0, 0);
    KcDbEntity copy;
    copy.getKcDbEntityImp()->dwgInFields(&filer);
    EXPECT_EQ(copy.DrawOrder(), 3);
    uint8_t next = 0;
    filer.readUInt8(&next);
    EXPECT_EQ(next, 77);
}

TEST_F(Entity, ClearRemovesTheEntityUnlessAnIteratorLives)
{
    const KcDbObjectId kept = appendWithOrder(modelSpaceId, 0);
    const KcDbObjectId id = appendWithOrder(modelSpaceId, 0);
    KcDbBlockTableRecordImp* block = blockImp(modelSpaceId);
    KcDbBlockTableRecordIterator* iterator = nullptr;
    // While this iterator over model space lives, clear refuses with eNotApplicable. It still
    // leaves the entity erased, and its id stays valid.
    block->newIterator(iterator, true, true);
    {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        EXPECT_EQ(entity.m_pObject->clear(), Kcad::eNotApplicable);
        EXPECT_TRUE(entity.m_pObject->isErased());
    }
    EXPECT_TRUE(id.isValid());
    delete iterator;

    KcDbObject* object = nullptr;
    // The final true allows the erased entity to be opened again for write.
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite, true), Kcad::eOk);
    EXPECT_EQ(KcDbEntity::cast(object)->clear(), Kcad::eOk);
    EXPECT_FALSE(id.isValid());
    // Only the cleared entity leaves the block. The other entity appended earlier stays in it.
    EXPECT_EQ(block->Count(), 1);
    EXPECT_TRUE(kept.isValid());

    KcDbEntity loose;
    EXPECT_EQ(loose.clear(), Kcad::eNotInDatabase);
    auto* stray = new KcDbEntity();
    // This entity is added to the database but is owned by no block. Its clear refuses with
    // eInvalidInput, erases it and leaves its id valid.
    ASSERT_EQ(database->addKcDbObject(stray), Kcad::eOk);
    EXPECT_EQ(stray->clear(), Kcad::eInvalidInput);
    EXPECT_TRUE(stray->isErased());
    EXPECT_TRUE(stray->objectId().isValid()) << "a refused clear leaves the entity in the drawing";
    stray->close();
}

TEST_F(Entity, DeepCloneCopiesIntoTheDestinationBlockWithWhatItRefersTo)
{
    const KcDbObjectId layer = addBlock("StandsInForALayer");
    auto* source = new KyBoxEntity(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    source->setLayer(layer);
    const KcDbObjectId id = append(modelSpaceId, source);
    const KcDbObjectId target = addBlock("Target");

    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    KySameDatabaseClone wblock(database.get(), KcDb::kDcWblock);
    KcDbCloneIdMapping& mapping = wblock.mapping;
    KcDbObject* clone = nullptr;
    // A wblock mapping with no destination block is refused.
    EXPECT_EQ(entity.m_pObject->deepClone(clone, mapping), Kcad::eInvalidInput);

    KcDbObjectPointer<KcDbBlockTableRecord> destination(target, KcDb::kForWrite);
    mapping.setDestinationBlock(destination.m_pObject, target);
    ASSERT_EQ(entity.m_pObject->deepClone(clone, mapping), Kcad::eOk);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->isA()->name(), "KyBoxEntity");
    EXPECT_EQ(KcDbEntity::cast(clone)->layerId(), layer);
    // The mapping pairs the source id with the clone's id. The layer it refers to is mapped to
    // itself.
    EXPECT_EQ(mapping.pairs().at(id).cloneId(), clone->objectId());
    // The layer it refers to is shared within the database.
    ASSERT_EQ(mapping.pairs().count(layer), 1u);
    EXPECT_EQ(mapping.pairs().at(layer).cloneId(), layer);
    clone->close();

    // Cloning the same entity again into the same mapping is refused, and clone is set back to
    // null.
    EXPECT_EQ(entity.m_pObject->deepClone(clone, mapping), Kcad::eAlreadyInCloneMapping);
    EXPECT_EQ(clone, nullptr);
}

// An insert or a merge copies the entities of its source block only.
TEST_F(Entity, InsertAndMergeCloneOnlyEntitiesOfTheSourceBlock)
{
    const KcDbObjectId other = addBlock("Other");
    const KcDbObjectId target = addBlock("Target");
    // Four runs: insert and merge, each once with the source block set to model space, where the
    // entity lives, and once set to another block. Only the matching source gives a clone, a
    // mapping pair and ownership by the target.
    for (const KcDb::DeepCloneType type : {KcDb::kDcInsert, KcDb::kDcMerge}) {
        for (const bool fromSource : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (fromSource ? " source block" : " another block"));
            const KcDbObjectId id = appendWithOrder(modelSpaceId, 0);
            KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
            KySameDatabaseClone operation(database.get(), type);
            KcDbObjectPointer<KcDbBlockTableRecord> destination(target, KcDb::kForWrite);
            operation.mapping.setDestinationBlock(destination.m_pObject, target);
            operation.mapping.setSourceBlockId(fromSource ? modelSpaceId : other);
            KcDbObject* clone = nullptr;
            EXPECT_EQ(entity.m_pObject->deepClone(clone, operation.mapping),
                      fromSource ? Kcad::eOk : Kcad::eInvalidInput);
            EXPECT_EQ(clone != nullptr, fromSource);
            EXPECT_EQ(operation.mapping.pairs().count(id), fromSource ? 1u : 0u);
            if (clone) {
                EXPECT_EQ(clone->ownerId(), target);
                clone->close();
            }
        }
    }
}

// The implementation's clear leaves the entity to the next close with its
// store; it refuses while undo records.
TEST_F(Entity, TheImplementationsClearMarksTheEntityForRemoval)
{
    const KcDbObjectId other = addBlock("Other");
    const struct
    {
        const char* what;
        bool inDatabase;
        bool recordingUndo;
        bool ownerIsBlock;
        bool iteratorLives;
        Kcad::ErrorStatus status;
    } cases[] = {
        {"removable", true, false, true, false, Kcad::eOk},
        {"outside a database", false, false, true, false, Kcad::eNotInDatabase},
        {"undo records", true, true, true, false, Kcad::eInvalidInput},
        {"owner is no block", true, false, false, false, Kcad::eNotApplicable},
        {"iterator lives", true, false, true, true, Kcad::eNotApplicable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Outside a database, the implementation's clear refuses but still leaves the entity
        // erased.
        if (!c.inDatabase) {
            KcDbEntity loose;
            EXPECT_EQ(loose.getKcDbEntityImp()->clear(), c.status);
            EXPECT_TRUE(loose.isErased());
            continue;
        }
        KcDbObjectId id;
        if (c.ownerIsBlock) {
            id = appendWithOrder(other, 0);
        } else {
            auto* entity = new KcDbEntity();
            ASSERT_EQ(database->addKcDbObject(id, entity), Kcad::eOk);
            entity->close();
        }
        KcDbBlockTableRecordIterator* iterator = nullptr;
        // The iterator is opened on the same block the entity was appended to.
        if (c.iteratorLives)
            blockImp(other)->newIterator(iterator, true, true);
        // Recording is switched on only for the undo case, and switched off again after each case
        // so the next case starts without it.
        database->undoController()->EnableRecordUndo(c.recordingUndo);
        KcDbHandle handle;
        {
            KcDbObjectPointer<KcDbEntity> opened(id, KcDb::kForWrite);
            // The handle is taken while the entity is open, because after removal it is looked up
            // again by handle.
            opened.m_pObject->getAcDbHandle(handle);
            EXPECT_EQ(opened.m_pObject->getKcDbEntityImp()->clear(), c.status);
            EXPECT_TRUE(opened.m_pObject->isErased());
            // kRemoveAtClose is set only when clear returns eOk.
            EXPECT_EQ(KyIdList::TestFlags(id, KyIdFlag::kRemoveAtClose), c.status == Kcad::eOk);
        }
        database->undoController()->EnableRecordUndo(false);
        delete iterator;
        KcDbObjectId byHandle;
        // After the close, the handle lookup fails exactly when clear succeeded. So the removal
        // itself happens when the entity is closed.
        EXPECT_EQ(database->getAcDbObjectId(byHandle, false, handle) == Kcad::eOk, c.status != Kcad::eOk)
            << "the handle leaves the table";
    }
}
} // namespace
