/*
 * Tests for KcDbDatabase::insert, which copies a source drawing's model space into one block of
 * the destination. CopyTest supplies the owned `source` and `destination` databases and the
 * helpers that build and read their content. Each test fills the two drawings, calls insert
 * (mostly through the fixture's wrapper, which reports the new block through the member `block`),
 * then checks the block's entities, the block and record names on both sides, and that copies
 * refer only to destination objects. The cases cover refused input that must leave both drawings
 * untouched, reusing or refilling a block that already exists, renamed and anonymous blocks,
 * attributes, symbol records, image definitions, GL instance rebuilding and undo recording.
 */
#include <algorithm>
#include <map>

#include "KcDbDatabaseInsertResult.h"
#include "KcDbObjectIterator.h"
#include "KcDbSymbolTableIterator.h"
#include "KyCopyFixture.h"
#include "KyDocArx.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyGlTestSupport.h"
#include "KyRequireDisplay.h"
#include "KyViewArx.h"

namespace
{
// Fixture that adds an insert wrapper, a sort helper and a check that copied entities hold no
// cross-database references on top of CopyTest.
class Insert : public CopyTest
{
protected:
    // Inserts the source into the destination; the status, with the block in `block`.
    Kcad::ErrorStatus insert(const char* name, bool redefine, KcDbDatabaseInsertResult* result = nullptr)
    {
        // The fixture's `block` is passed as the out id, so tests read the inserted block from the
        // member after the call. Tests that recreate both databases must clear it themselves.
        return destination->insert(block, name, source.get(), redefine, result);
    }
    // Takes the vector by value and returns the sorted copy. Tests use it where they do not assert
    // the order in which entities are copied.
    std::vector<double> sorted(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values;
    }
    // Every filed reference of every entity of the block lies in the destination (or is null).
    void expectOnlyDestinationReferences(const KcDbObjectId& blockId)
    {
        // A null database is accepted because a filed reference may be an empty id.
        for (const KcDbObjectId& id : entitiesOf(blockId))
            for (KcDbDatabase* db : referencedDatabases(id))
                EXPECT_TRUE(db == nullptr || db == destination.get());
    }

    // Stays null whenever insert refuses its input, and the refusal tests check exactly that.
    KcDbObjectId block;
};

TEST_F(Insert, RefusesItselfAndANullSourceChangingNothing)
{
    // Both calls below must be rejected before anything is touched, so a snapshot of the block
    // names is compared afterwards.
    addBlock(*destination, "B");
    const std::vector<std::string> names = blockNames(*destination);
    for (const bool redefine : {false, true}) {
        // A database inserting into itself is refused with eInvalidInput, whether or not redefine
        // is set.
        EXPECT_EQ(destination->insert(block, "B", destination.get(), redefine, nullptr), Kcad::eInvalidInput);
        EXPECT_EQ(destination->insert(block, "C", nullptr, redefine, nullptr), Kcad::eInvalidInput);
    }
    EXPECT_TRUE(block.isNull());
    EXPECT_EQ(blockNames(*destination), names);
}

TEST_F(Insert, CopiesTheModelSpaceIntoANewBlockAtTheSourceBase)
{
    // Two lines start at x = 1 and x = 2, and the insertion base (3, 4, 0) becomes the new block's
    // origin.
    addLine(source->modelSpace(), 1.0);
    addLine(source->modelSpace(), 2.0);
    source->setInsbase(KcGePoint3d(3, 4, 0));
    ASSERT_EQ(insert("Part", false), Kcad::eOk);
    EXPECT_EQ(block, blockNamed(*destination, "Part"));
    EXPECT_EQ(sorted(lineXs(block)), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(peek<KcDbBlockTableRecord>(block)->origin(), KcGePoint3d(3, 4, 0));
    // The source keeps its own.
    EXPECT_EQ(lineXs(source->modelSpace()).size(), 2u);
    // Insert only builds the block definition and places no reference to it, so the destination's
    // model space stays empty.
    EXPECT_TRUE(lineXs(destination->modelSpace()).empty());
    expectOnlyDestinationReferences(block);
}

// Without a name the block gets a fresh identifier and redefine is off, so a
// named block the destination has is not refilled.
TEST_F(Insert, WithoutANameMakesAFreshBlockAndDoesNotRedefine)
{
    // Door exists on both sides with different content (7 here, 8 in the source). It shows that a
    // nameless insert never touches a same-named block, even with redefine on.
    const KcDbObjectId door = addBlock(*destination, "Door");
    addLine(door, 7.0);
    const KcDbObjectId sourceDoor = addBlock(*source, "Door");
    addLine(sourceDoor, 8.0);
    addLine(source->modelSpace(), 1.0);
    // The cast makes the braced list deduce const char*, so null and empty names are both tried.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(name ? "empty" : "null");
        ASSERT_EQ(insert(name, true), Kcad::eOk);
        KyStringA blockName;
        {
            KcDbObjectPointer<KcDbBlockTableRecord> made(block, KcDb::kForRead);
            ASSERT_EQ(made.m_openStatus, Kcad::eOk);
            made.m_pObject->getName(blockName);
        }
        EXPECT_FALSE(blockName.empty());
        // The generated name must not start with '*', so the block is not anonymous.
        EXPECT_NE(blockName.c_str()[0], '*');
        EXPECT_EQ(lineXs(block), (std::vector<double>{1.0}));
        EXPECT_EQ(lineXs(door), (std::vector<double>{7.0}));
    }
}

TEST_F(Insert, PresentNameWithoutRedefineGivesThatBlockAndCopiesNothing)
{
    // B is erased before the insert. Asking for "B" without redefine must bring the erased record
    // back with its line at 5 and copy nothing into it.
    const KcDbObjectId present = addBlock(*destination, "B");
    addLine(present, 5.0);
    {
        KcDbObjectPointer<KcDbBlockTableRecord> record(present, KcDb::kForWrite);
        record.m_pObject->erase(true);
    }
    addLine(source->modelSpace(), 1.0);
    addBlock(*source, "Other");
    // The snapshot is taken while B is erased, so it lacks "B". The expected list adds it back,
    // and the unreferenced source block "Other" must not appear.
    const std::vector<std::string> names = blockNames(*destination);

    ASSERT_EQ(insert("B", false), Kcad::eOk);
    EXPECT_EQ(block, present);
    EXPECT_FALSE(KyIdList::IsNullOrErased(present));
    EXPECT_EQ(lineXs(present), (std::vector<double>{5.0}));
    // "B" is live again; nothing else came.
    std::vector<std::string> expected = names;
    expected.push_back("B");
    // Both lists are sorted because the order of the block names is not asserted.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> now = blockNames(*destination);
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, expected);
}

TEST_F(Insert, RedefineRefillsThePresentBlock)
{
    const KcDbObjectId present = addBlock(*destination, "B");
    // With redefine the old line is erased and replaced by the source lines at 1 and 2. The
    // block's origin is updated to the source base (3, 4, 5).
    const KcDbObjectId old = addLine(present, 5.0);
    addLine(source->modelSpace(), 1.0);
    addLine(source->modelSpace(), 2.0);
    source->setInsbase(KcGePoint3d(3, 4, 5));
    ASSERT_EQ(insert("B", true), Kcad::eOk);
    EXPECT_EQ(block, present);
    EXPECT_TRUE(KyIdList::IsNullOrErased(old));
    EXPECT_EQ(sorted(lineXs(present)), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(peek<KcDbBlockTableRecord>(present)->origin(), KcGePoint3d(3, 4, 5));
}

TEST_F(Insert, BlocksArriveByTheirNames)
{
    // Anonymous: the destination has "*U3", so the source's arrives as "*U4".
    addBlock(*destination, "*U3");
    const KcDbObjectId anonymous = addBlock(*source, "*U3");
    addLine(anonymous, 3.0);
    // Named: the destination's "Door" is used as it is.
    const KcDbObjectId door = addBlock(*destination, "Door");
    addLine(door, 7.0);
    const KcDbObjectId sourceDoor = addBlock(*source, "Door");
    addLine(sourceDoor, 8.0);
    // New: "Window" is copied.
    const KcDbObjectId window = addBlock(*source, "Window");
    addLine(window, 9.0);
    // Each model-space reference points at one of the three blocks, so each kind of name
    // resolution is reached through a copied reference.
    const KcDbObjectId toAnonymous = addReference(source->modelSpace(), anonymous);
    const KcDbObjectId toDoor = addReference(source->modelSpace(), sourceDoor);
    const KcDbObjectId toWindow = addReference(source->modelSpace(), window);

    ASSERT_EQ(insert("Plan", false), Kcad::eOk);
    const KcDbObjectId u4 = blockNamed(*destination, "*U4");
    const KcDbObjectId copiedWindow = blockNamed(*destination, "Window");
    EXPECT_EQ(lineXs(u4), (std::vector<double>{3.0}));
    EXPECT_EQ(lineXs(door), (std::vector<double>{7.0}));
    EXPECT_EQ(lineXs(copiedWindow), (std::vector<double>{9.0}));

    // Maps each referenced block record to the reference entity that points at it. Three keys
    // prove the three copied references point at three distinct destination blocks.
    std::map<KcDbObjectId, KcDbObjectId> referenced;
    for (const KcDbObjectId& id : entitiesOf(block))
        if (const KcDbBlockReference* reference = peek<KcDbBlockReference>(id))
            referenced[reference->blockTableRecord()] = id;
    EXPECT_EQ(referenced.size(), 3u);
    EXPECT_EQ(referenced.count(u4), 1u);
    EXPECT_EQ(referenced.count(door), 1u);
    EXPECT_EQ(referenced.count(copiedWindow), 1u);
    // The source's own references stay live after the copy.
    for (const KcDbObjectId& id : {toAnonymous, toDoor, toWindow})
        EXPECT_FALSE(KyIdList::IsNullOrErased(id));
    expectOnlyDestinationReferences(block);
}

// A copied reference carries copies of its attributes, which refer to the
// destination's records.
TEST_F(Insert, ReferencesBringTheirAttributes)
{
    // The "Tags" layer (colour 4) exists only in the source, so the copied attribute's layer must
    // be the record copied into the destination under that name.
    const KcDbObjectId tags = addLayer(*source, "Tags", 4);
    const KcDbObjectId door = addBlock(*source, "Door");
    const KcDbObjectId reference = addReference(source->modelSpace(), door);
    const KcDbObjectId attribute = addAttribute(reference, "D-12", tags);
    ASSERT_EQ(insert("Plan", false), Kcad::eOk);

    const std::vector<KcDbObjectId> placed = entitiesOf(block);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(attributeTexts(placed[0]), std::vector<std::string>{"D-12"});
    KcDbObjectPointer<KcDbBlockReference> copy(placed[0], KcDb::kForRead);
    const std::unique_ptr<KcDbObjectIterator> attributes(copy.m_pObject->attributeIterator());
    ASSERT_TRUE(attributes && !attributes->done());
    const KcDbAttribute* copiedAttribute = peek<KcDbAttribute>(attributes->objectId());
    ASSERT_NE(copiedAttribute, nullptr);
    // A different id from the source attribute proves the attribute was copied rather than moved.
    EXPECT_NE(attributes->objectId(), attribute);
    EXPECT_EQ(copiedAttribute->database(), destination.get());
    EXPECT_EQ(copiedAttribute->ownerId(), placed[0]);
    EXPECT_EQ(copiedAttribute->layerId(), recordNamed<KcDbLayerTable>(*destination, "Tags"));
    for (KcDbDatabase* db : referencedDatabases(attributes->objectId()))
        EXPECT_TRUE(db == nullptr || db == destination.get());
    // The source keeps its own.
    EXPECT_EQ(attributeTexts(reference), std::vector<std::string>{"D-12"});
}

// An object that points at an attribute does not take the attribute away
// from its reference, whichever of the two is copied first; it points at the
// attribute's copy.
TEST_F(Insert, AttributeReachedThroughAReferenceStaysWithItsBlockReference)
{
    for (const bool pointerCopiedFirst : {false, true}) {
        SCOPED_TRACE(pointerCopiedFirst ? "pointer copied first" : "reference copied first");
        // Each pass starts from a fresh source, so the two creation orders do not mix.
        source.reset(new KcDbDatabase());
        const KcDbObjectId door = addBlock(*source, "Door");
        KcDbObjectId reference;
        KcDbObjectId attribute;
        const auto addReferenceWithAttribute = [&] {
            reference = addReference(source->modelSpace(), door);
            attribute = addAttribute(reference, "D-12");
        };
        // Entities are copied newest first.
        if (pointerCopiedFirst)
            addReferenceWithAttribute();
        // The pointing entity is created with a null target and aimed at the attribute only after
        // the attribute exists. Creation order then decides which entity is copied first.
        const KcDbObjectId pointing = addPointing(source->modelSpace(), KcDbObjectId::kNull);
        if (!pointerCopiedFirst)
            addReferenceWithAttribute();
        {
            KcDbObjectPointer<KyPointingEntity> entity(pointing, KcDb::kForWrite);
            entity.m_pObject->setTarget(attribute);
        }
        ASSERT_EQ(insert(pointerCopiedFirst ? "First" : "Second", false), Kcad::eOk);

        KcDbObjectId copiedReference;
        KcDbObjectId target;
        for (const KcDbObjectId& id : entitiesOf(block)) {
            if (peek<KcDbBlockReference>(id))
                copiedReference = id;
            else if (const KyPointingEntity* copiedPointing = peek<KyPointingEntity>(id))
                target = copiedPointing->target();
        }
        ASSERT_FALSE(copiedReference.isNull());
        EXPECT_EQ(attributeTexts(copiedReference), std::vector<std::string>{"D-12"});
        ASSERT_FALSE(target.isNull());
        // The target's owner must be the copied reference. This proves the pointer was remapped to
        // the attribute copy that belongs to that reference, not to a separate copy of its own.
        EXPECT_EQ(peek<KcDbAttribute>(target)->ownerId(), copiedReference);
    }
}

TEST_F(Insert, SourceBlockOfTheInsertNameMovesAside)
{
    const KcDbObjectId chair = addBlock(*source, "Chair");
    addLine(chair, 6.0);
    addReference(source->modelSpace(), chair);
    ASSERT_EQ(insert("Chair", false), Kcad::eOk);
    KyStringA renamed;
    // `chair` is the source's id, so this reads the name the source record now carries: it was
    // moved aside under a "*UKY" prefix to free "Chair" for the inserted block.
    peek<KcDbBlockTableRecord>(chair)->getName(renamed);
    EXPECT_EQ(renamed.substr(0, 4), "*UKY");
    EXPECT_EQ(block, blockNamed(*destination, "Chair"));
    const std::vector<KcDbObjectId> placed = entitiesOf(block);
    ASSERT_EQ(placed.size(), 1u);
    const KcDbObjectId copiedChair = peek<KcDbBlockReference>(placed[0])->blockTableRecord();
    // The single placed reference points at the copied Chair content, which is a block distinct
    // from the inserted "Chair" itself.
    EXPECT_NE(copiedChair, block);
    EXPECT_EQ(lineXs(copiedChair), (std::vector<double>{6.0}));
}

// The insert moves only the first source block of its name aside, an erased
// one included: a live block of the same name then fills the inserted block,
// and a reference to it, direct or through another block, would make that
// block contain itself. Such an insert is refused, both drawings unchanged.
TEST_F(Insert, ABlockThatWouldContainItselfIsRefusedChangingNothing)
{
    const struct
    {
        bool redefine;
        bool throughAnotherBlock;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.redefine ? "redefine" : "new block") +
                     (c.throughAnotherBlock ? ", through another block" : ", direct"));
        source.reset(new KcDbDatabase());
        destination.reset(new KcDbDatabase());
        // The databases are recreated on each pass, so the stale id from the previous pass is
        // cleared.
        block.setNull();
        KcDbObjectId present;
        if (c.redefine) {
            present = addBlock(*destination, "Chair");
            addLine(present, 5.0);
        }
        // The erased "Chair" is created first, so it is the record the insert would move aside.
        // The live one created next is what references reach.
        const KcDbObjectId erased = addBlock(*source, "Chair");
        {
            KcDbObjectPointer<KcDbBlockTableRecord> record(erased, KcDb::kForWrite);
            ASSERT_EQ(record.m_pObject->erase(true), Kcad::eOk);
        }
        const KcDbObjectId chair = addBlock(*source, "Chair");
        addLine(chair, 6.0);
        if (c.throughAnotherBlock) {
            const KcDbObjectId table = addBlock(*source, "Table");
            addReference(table, chair);
            addReference(source->modelSpace(), table);
        } else {
            addReference(source->modelSpace(), chair);
        }
        // Name snapshots of both drawings are compared after the refused insert to show nothing
        // was renamed or added.
        const std::vector<std::string> sourceNames = blockNames(*source);
        const std::vector<std::string> destinationNames = blockNames(*destination);

        EXPECT_EQ(insert("Chair", c.redefine), Kcad::eInvalidInput);
        EXPECT_TRUE(block.isNull());
        EXPECT_EQ(blockNames(*source), sourceNames);
        EXPECT_EQ(blockNames(*destination), destinationNames);
        KyStringA erasedName;
        peek<KcDbBlockTableRecord>(erased)->getName(erasedName);
        // The erased record still carries "Chair", so the source keeps its names after the
        // refusal.
        EXPECT_EQ(erasedName, "Chair");
        if (c.redefine) {
            EXPECT_EQ(lineXs(present), std::vector<double>{5.0});
        }
    }
}

TEST_F(Insert, RenameRefusedWhileASourceTableIteratorLivesCopiesNothing)
{
    addBlock(*source, "Chair");
    addLine(source->modelSpace(), 1.0);
    const std::vector<std::string> names = blockNames(*destination);
    {
        // An open iterator over the source block table makes the insert refuse to rename the
        // source's "Chair" out of the way, and nothing is copied.
        KcDbSymbolTablePointer<KcDbBlockTable> table(source.get(), KcDb::kForRead);
        KcDbBlockTableIterator* iterator = nullptr;
        ASSERT_EQ(table.m_pObject->newIterator(iterator), Kcad::eOk);
        EXPECT_EQ(insert("Chair", false), Kcad::eInvalidInput);
        // The iterator is deleted only after the insert, so it is alive during the call.
        delete iterator;
    }
    EXPECT_EQ(blockNames(*destination), names);
    // The source's "Chair" is still found under its own name.
    EXPECT_FALSE(blockNamed(*source, "Chair").isNull());
}

// The source's model space or paper space never gives its name away: an
// insert under such a name fails and leaves both drawings as they were.
TEST_F(Insert, LayoutBlockNamesOfTheSourceAreRefused)
{
    // Both layout names are tried, and with redefine on, which would otherwise allow refilling a
    // present block.
    const KcDbObjectId paper = addPaperSpace(*source, "*Paper_Space");
    addLine(source->modelSpace(), 1.0);
    addLine(destination->modelSpace(), 9.0);
    const std::vector<std::string> sourceNames = blockNames(*source);
    const std::vector<std::string> destinationNames = blockNames(*destination);
    for (const char* name : {"*Model_Space", "*Paper_Space"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(insert(name, true), Kcad::eInvalidInput);
        EXPECT_EQ(blockNamed(*source, "*Model_Space"), source->modelSpace());
        EXPECT_EQ(blockNamed(*source, "*Paper_Space"), paper);
        EXPECT_EQ(blockNames(*source), sourceNames);
        EXPECT_EQ(blockNames(*destination), destinationNames);
        EXPECT_EQ(lineXs(destination->modelSpace()), std::vector<double>{9.0});
    }
}

TEST_F(Insert, RecordsArriveByNameAndPaperSpaceStaysBehind)
{
    const KcDbObjectId walls = addLayer(*source, "Walls", 1);
    // "Walls" exists on both sides with colours 1 and 3. The destination's record must win, while
    // "Pipes" (colour 5) and the records it needs arrive as copies.
    const KcDbObjectId destinationWalls = addLayer(*destination, "Walls", 3);
    const KcDbObjectId hidden = addLinetype(*source, "Hidden");
    const KcDbObjectId pipes = addLayer(*source, "Pipes", 5);
    {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(pipes, KcDb::kForWrite);
        // The Pipes layer refers to the Hidden linetype, so copying the layer must also bring in
        // Hidden and remap the layer's linetype to the copy.
        layer.m_pObject->setLinetypeObjectId(hidden);
    }
    const KcDbObjectId dashed = addLinetype(*source, "Dashed");
    const KcDbObjectId fancy = addTextStyle(*source, "Fancy");
    addLine(source->modelSpace(), 1.0, walls);
    const KcDbObjectId onPipes = addLine(source->modelSpace(), 2.0, pipes);
    {
        KcDbObjectPointer<KcDbLine> line(onPipes, KcDb::kForWrite);
        line.m_pObject->setLinetype(dashed);
    }
    appendTo(source->modelSpace(), new KcDbText(KcGePoint3d(0, 0, 0), "A", fancy, 1.0, 0.0));
    const KcDbObjectId paper = addPaperSpace(*source, "*Paper_Space");
    addLine(paper, 4.0);
    // A model-space reference to paper space: after the insert the copied reference has a null
    // block record, and no line at x = 4 appears in any destination block.
    addReference(source->modelSpace(), paper);

    ASSERT_EQ(insert("Plan", false), Kcad::eOk);
    const KcDbObjectId copiedPipes = recordNamed<KcDbLayerTable>(*destination, "Pipes");
    const KcDbObjectId copiedHidden = recordNamed<KcDbLinetypeTable>(*destination, "Hidden");
    const KcDbObjectId copiedDashed = recordNamed<KcDbLinetypeTable>(*destination, "Dashed");
    const KcDbObjectId copiedFancy = recordNamed<KcDbTextStyleTable>(*destination, "Fancy");
    for (const KcDbObjectId& id : {copiedPipes, copiedHidden, copiedDashed, copiedFancy}) {
        EXPECT_FALSE(id.isNull());
        EXPECT_EQ(peek<KcDbObject>(id)->database(), destination.get());
    }
    EXPECT_EQ(peek<KcDbLayerTableRecord>(destinationWalls)->color().colorIndex(), 3);
    EXPECT_EQ(peek<KcDbLayerTableRecord>(copiedPipes)->color().colorIndex(), 5);
    EXPECT_EQ(peek<KcDbLayerTableRecord>(copiedPipes)->linetypeObjectId(), copiedHidden);

    int lines = 0, texts = 0, references = 0;
    for (const KcDbObjectId& id : entitiesOf(block)) {
        if (const KcDbLine* line = peek<KcDbLine>(id)) {
            ++lines;
            // Lines are told apart by start x: the line at 1 is on Walls and the line at 2 is on
            // Pipes with the Dashed linetype.
            if (line->startPoint().x == 1.0) {
                EXPECT_EQ(line->layerId(), destinationWalls);
            } else {
                EXPECT_EQ(line->layerId(), copiedPipes);
                EXPECT_EQ(line->linetypeId(), copiedDashed);
            }
        } else if (const KcDbText* text = peek<KcDbText>(id)) {
            ++texts;
            EXPECT_EQ(text->textStyle(), copiedFancy);
        } else if (const KcDbBlockReference* reference = peek<KcDbBlockReference>(id)) {
            ++references;
            EXPECT_TRUE(reference->blockTableRecord().isNull());
        }
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(references, 1);
    EXPECT_TRUE(blockNamed(*destination, "*Paper_Space").isNull());
    for (const std::string& name : blockNames(*destination))
        for (double x : lineXs(blockNamed(*destination, name.c_str())))
            EXPECT_NE(x, 4.0) << name;
    expectOnlyDestinationReferences(block);
}

TEST_F(Insert, ImageDefinitionsLandInTheImageDictionary)
{
    const KcDbObjectId logo = addImageDefinition(*source, "Logo");
    const KcDbObjectId photo = addImageDefinition(*source, "Photo");
    // "Photo" already exists in the destination and "Logo" does not. Only Logo is copied, so the
    // dictionary holds 2 entries and result.ids lists only the new Logo.
    const KcDbObjectId destinationPhoto = addImageDefinition(*destination, "Photo");
    addPointing(source->modelSpace(), logo);
    addPointing(source->modelSpace(), photo);
    KcDbDatabaseInsertResult result;
    ASSERT_EQ(insert("Plan", false, &result), Kcad::eOk);

    KcDbObjectId copiedLogo;
    {
        KcDbObjectPointer<KcDbDictionary> images(KrxDbgUtils::getImageDict(destination.get(), false),
                                                 KcDb::kForRead);
        ASSERT_EQ(images.m_openStatus, Kcad::eOk);
        ASSERT_EQ(images.m_pObject->getAt("Logo", copiedLogo), Kcad::eOk);
        KcDbObjectId stillPhoto;
        images.m_pObject->getAt("Photo", stillPhoto);
        EXPECT_EQ(stillPhoto, destinationPhoto);
        EXPECT_EQ(images.m_pObject->getSize(), 2);
    }
    EXPECT_EQ(result.ids, std::vector<KcDbObjectId>{copiedLogo});
    std::vector<KcDbObjectId> targets;
    for (const KcDbObjectId& id : entitiesOf(block))
        targets.push_back(peek<KyPointingEntity>(id)->target());
    std::sort(targets.begin(), targets.end());
    std::vector<KcDbObjectId> expected = {copiedLogo, destinationPhoto};
    std::sort(expected.begin(), expected.end());
    // Pointers to the source definitions are remapped: one to the copied Logo, one to the
    // destination's existing Photo.
    EXPECT_EQ(targets, expected);
}

TEST_F(Insert, SharedInstanceBlocksRebuildTheViewsGlInstances)
{
    // Skips the test when no display is available for the GL view.
    KY_REQUIRE_DISPLAY();
    KyDocArx document;
    KcDbDatabase& target = document.DataBase();
    KyGlViewWindow window(document.GetViewArx());
    ASSERT_TRUE(window.ready());
    KyDisplayBlockReocrdSpaces* instances = document.GetViewArx()->getOpenGLInstanceDraw();
    ASSERT_NE(instances, nullptr);
    const KcDbObjectId present = addBlock(target, "B");
    // Marks B as drawn through a shared GL instance, so refilling it affects the view's instance
    // data.
    peek<KcDbBlockTableRecord>(present)->setIsInstanceworldDraw(true);
    addLine(source->modelSpace(), 1.0);

    KcDbDatabaseInsertResult result;
    // Without isRegenView the result reports the instance change, but the view's instances stay
    // unbuilt.
    ASSERT_EQ(target.insert(block, "B", source.get(), true, &result), Kcad::eOk);
    EXPECT_TRUE(result.isInstanceChanged);
    EXPECT_FALSE(instances->isBuilt());

    result = KcDbDatabaseInsertResult();
    // With isRegenView set, the same insert rebuilds the instances itself.
    result.isRegenView = true;
    ASSERT_EQ(target.insert(block, "B", source.get(), true, &result), Kcad::eOk);
    EXPECT_TRUE(result.isInstanceChanged);
    EXPECT_TRUE(instances->isBuilt());
    instances->clear();

    // With no result object the insert rebuilds the instances for the current space.
    ASSERT_EQ(target.insert(block, "B", source.get(), true, nullptr), Kcad::eOk);
    EXPECT_TRUE(instances->isBuilt());
    EXPECT_EQ(instances->ownerSpaceId(), target.currentSpaceId());
    instances->clear();

    // A block drawn the ordinary way asks for nothing.
    ASSERT_EQ(target.insert(block, "Plain", source.get(), true, &result), Kcad::eOk);
    // The result is reset so that isInstanceChanged reflects only the Plain2 insert.
    result = KcDbDatabaseInsertResult();
    ASSERT_EQ(target.insert(block, "Plain2", source.get(), true, &result), Kcad::eOk);
    EXPECT_FALSE(result.isInstanceChanged);
    EXPECT_FALSE(instances->isBuilt());
}

TEST_F(Insert, RecordsNothingForUndoAndLeavesNoPendingCopy)
{
    const KcDbObjectId present = addBlock(*destination, "B");
    {
        KcDbObjectPointer<KcDbBlockTableRecord> record(present, KcDb::kForWrite);
        record.m_pObject->erase(true);
    }
    // An entity of the source pointing at a plain object: the object is
    // copied along but has no place in the destination.
    addPointing(source->modelSpace(), addClosed(*source, 1));
    addLine(source->modelSpace(), 1.0, addLayer(*source, "Walls"));
    destination->undoController()->EnableRecordUndo(true);
    // Undo recording is on and a command is flagged, so any undo unit the insert wrote would show
    // up in the count.
    destination->undoController()->InCmdFlag("INSERT", 0);
    const size_t units = undoUnits();
    const int alive = KyTestObject::s_alive;

    ASSERT_EQ(insert("B", false), Kcad::eOk);
    // The first insert revives the erased B; the second creates "C" with redefine on. Both must
    // leave the undo units and the count of live test objects unchanged.
    ASSERT_EQ(insert("C", true), Kcad::eOk);
    EXPECT_EQ(undoUnits(), units);
    EXPECT_EQ(KyTestObject::s_alive, alive);
    for (const KcDbObjectId& id : entitiesOf(block)) {
        if (const KyPointingEntity* pointing = peek<KyPointingEntity>(id)) {
            EXPECT_TRUE(pointing->target().isNull());
        }
    }
    expectOnlyDestinationReferences(block);
}
} // namespace
