/*
 * Google Test cases for block attributes, attribute definitions and the attribute lists that block
 * references carry. Each test builds its drawing through the BlockReferenceTest fixture helpers
 * (addBlock, append, addReference, addAttribute, change, positionOf). The tests then check filing,
 * drawing, extents, appending, creation from definitions, copying, cloning, grips, transforms,
 * mirroring and undo. The helpers below read a reference's attribute list back as ids and read an
 * attribute's text. A CloneRun scopes the clone mapping of the tests that deep-clone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbCloneIdMapping.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbLine.h"
#include "KcDbObjectIterator.h"
#include "KcDbTextImp.h"
#include "KyBlockReferenceTestSupport.h"
#include "KyMemoryFileFiler.h"
#include "KyRecordingWorldDraw.h"
#include "KyUndo.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"

namespace
{
using Attributes = BlockReferenceTest;

// A clone run within the drawing that, as the copying operations do, deletes
// at its end the copies left pending (those of the layers and styles the
// attributes refer to).
struct CloneRun : KySameDatabaseClone
{
    // Every clone made through this object uses the kDcInsert context within the one fixture
    // database.
    explicit CloneRun(KcDbDatabase* database) : KySameDatabaseClone(database, KcDb::kDcInsert) {}
    // The destructor walks each pair in the mapping and deletes its pending clone. Entries whose
    // pending clone is null are also passed to delete, so every entry can be handled the same way.
    ~CloneRun()
    {
        // The mapping is read here, before the base destructor runs.
        for (auto& entry : mapping.pairs())
            delete entry.second.pendingClone();
    }
};

// The ids an attribute iterator hands out, in order.
std::vector<KcDbObjectId> listed(const KcDbBlockReference& reference)
{
    // An empty vector stands both for a reference with no attribute iterator and for one whose
    // list is empty.
    std::vector<KcDbObjectId> ids;
    // The iterator is held in a unique_ptr, so the test owns it and frees it on every return path.
    const std::unique_ptr<KcDbObjectIterator> iterator(reference.attributeIterator());
    if (!iterator)
        return ids;
    // Both step arguments are false, so the walk visits every entry in list order; the order
    // checks below depend on this.
    for (iterator->start(); !iterator->done(); iterator->step(false, false))
        ids.push_back(iterator->objectId());
    return ids;
}

// Opens the reference for read only for this call; the pointer closes it when the function
// returns.
std::vector<KcDbObjectId> listedOf(const KcDbObjectId& referenceId)
{
    KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
    // A failed open is recorded as a test failure, but the function still returns an empty list so
    // that the caller's own checks can go on.
    EXPECT_EQ(reference.m_openStatus, Kcad::eOk);
    return reference.m_openStatus == Kcad::eOk ? listed(*reference.m_pObject) : std::vector<KcDbObjectId>();
}

// Returns a marker string when the open fails, so that a string comparison fails with a readable
// value.
std::string textOf(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbText> text(id, KcDb::kForRead);
    return text.m_openStatus == Kcad::eOk ? text.m_pObject->textStringConst() : "<unreadable>";
}

// Newly built attributes and definitions start invisible, with the other three flags off and an
// empty tag.
TEST_F(Attributes, NewAttributesAndDefinitionsAreInvisible)
{
    KcDbAttribute attribute;
    EXPECT_TRUE(attribute.isInvisible());
    EXPECT_FALSE(attribute.isConstant());
    EXPECT_FALSE(attribute.isVerifiable());
    EXPECT_FALSE(attribute.isPreset());
    EXPECT_STREQ(attribute.tagConst(), "");
    attribute.setInvisible(false);
    EXPECT_FALSE(attribute.isInvisible());

    // The full constructor takes a position, a value, a tag and a style; it leaves the attribute
    // invisible and gives it height 3.0 and rotation 0.0.
    const KcDbAttribute whole(KcGePoint3d(1, 2, 0), "value", "TAG", standard);
    EXPECT_TRUE(whole.isInvisible());
    EXPECT_STREQ(whole.tagConst(), "TAG");
    EXPECT_STREQ(whole.textStringConst(), "value");
    EXPECT_EQ(whole.height(), 3.0);
    EXPECT_EQ(whole.rotation(), 0.0);
    EXPECT_EQ(whole.textStyle(), standard);
    EXPECT_EQ(whole.position(), KcGePoint3d(1, 2, 0));
    // A null tag pointer gives an empty tag, not a null string.
    EXPECT_STREQ(KcDbAttribute(KcGePoint3d(), "v", nullptr, standard).tagConst(), "");

    KcDbAttributeDefinition definition;
    EXPECT_TRUE(definition.isInvisible());
    EXPECT_STREQ(definition.tagConst(), "");
    EXPECT_STREQ(definition.promptConst(), "");
    // This table pairs each flag's setter with its getter through member pointers, so that one
    // loop can check all four flags.
    const struct
    {
        const char* what;
        Kcad::ErrorStatus (KcDbAttributeDefinition::*set)(bool);
        bool (KcDbAttributeDefinition::*get)() const;
    } flags[] = {
        {"invisible", &KcDbAttributeDefinition::setInvisible, &KcDbAttributeDefinition::isInvisible},
        {"constant", &KcDbAttributeDefinition::setConstant, &KcDbAttributeDefinition::isConstant},
        {"verifiable", &KcDbAttributeDefinition::setVerifiable, &KcDbAttributeDefinition::isVerifiable},
        {"preset", &KcDbAttributeDefinition::setPreset, &KcDbAttributeDefinition::isPreset},
    };
    // For each flag: set it alone on a fresh definition, check that only its own getter reports
    // true, then clear it again.
    for (const auto& flag : flags) {
        KcDbAttributeDefinition one;
        // Definitions start invisible, so invisibility is turned off first. Otherwise the cross
        // check would see two flags set.
        one.setInvisible(false);
        (one.*flag.set)(true);
        for (const auto& other : flags)
            EXPECT_EQ((one.*other.get)(), flag.get == other.get) << flag.what << " then " << other.what;
        (one.*flag.set)(false);
        EXPECT_FALSE((one.*flag.get)()) << flag.what;
    }
    definition.setTag("T");
    // Setting a null tag after "T" clears the tag to empty.
    definition.setTag(nullptr);
    EXPECT_STREQ(definition.tagConst(), "");
    // The setter reports eOk, yet the field length read back stays 1.
    EXPECT_EQ(definition.setFieldLength(20), Kcad::eOk);
    EXPECT_EQ(definition.fieldLength(), 1);
}

// Filing a definition and an attribute through copyThroughFiler carries the value, tag, prompt,
// flags and position into a fresh object.
TEST_F(Attributes, FilingCarriesTagFlagsAndPrompt)
{
    KcDbAttributeDefinition definition;
    definition.setTextString("default");
    definition.setTag("TAG");
    definition.setPrompt("Say");
    // The invisible flag is turned off before filing, so a copy that kept the default value would
    // fail the check at the copy.
    definition.setInvisible(false);
    definition.setVerifiable(true);
    KcDbAttributeDefinition definitionCopy;
    ASSERT_EQ(copyThroughFiler(definition, definitionCopy), Kcad::eOk);
    EXPECT_STREQ(definitionCopy.textStringConst(), "default");
    EXPECT_STREQ(definitionCopy.tagConst(), "TAG");
    EXPECT_STREQ(definitionCopy.promptConst(), "Say");
    EXPECT_FALSE(definitionCopy.isInvisible());
    EXPECT_TRUE(definitionCopy.isVerifiable());

    KcDbAttribute attribute(KcGePoint3d(4, 5, 0), "value", "TAG", standard);
    attribute.setInvisible(false);
    KcDbAttribute attributeCopy;
    ASSERT_EQ(copyThroughFiler(attribute, attributeCopy), Kcad::eOk);
    EXPECT_STREQ(attributeCopy.tagConst(), "TAG");
    EXPECT_FALSE(attributeCopy.isInvisible());
    EXPECT_EQ(attributeCopy.position(), KcGePoint3d(4, 5, 0));
    EXPECT_STREQ(attributeCopy.textStringConst(), "value");

}

// Ready-made render data of an attribute or a definition is filed after its
// own fields, and what the file holds after them stays readable.
TEST_F(Attributes, FilingCarriesReadyMadeRenderData)
{
    // A marker word written after the entity's fields. Reading it back unchanged shows that
    // dwgInFields consumed exactly what dwgOutFields wrote.
    constexpr uint32_t kAfter = 0xC0FFEE;
    KcDbAttributeDefinition definition;
    definition.setTag("TAG");
    definition.setPrompt("Say");
    KcDbAttribute attribute(KcGePoint3d(4, 5, 0), "value", "TAG", standard);
    KcDbAttributeDefinition definitionCopy;
    KcDbAttribute attributeCopy;
    // Each case pairs a source with the empty object of the same class that reads its file.
    const std::pair<KcDbText*, KcDbText*> cases[] = {{&definition, &definitionCopy}, {&attribute, &attributeCopy}};
    for (const auto& [source, copy] : cases) {
        // The trace labels any failure with the class name, so failures of the definition and the
        // attribute can be told apart.
        SCOPED_TRACE(source->isA()->name());
        // One render record is built with a single point (1, 2, 3) and color 0x77, then handed to
        // the source as its ready-made render data.
        auto* record = new ODDRAWING::stuODDrawingEntityGLExchangeData();
        record->points = new KcGePoint3d[1]{KcGePoint3d(1, 2, 3)};
        record->pointCount = 1;
        record->color = 0x77;
        source->internalSetOpenGLData(new KyODDrawingRecords{record});
        KyMemoryFileFiler file;
        ASSERT_EQ(source->dwgOutFields(file.filer()), Kcad::eOk);
        file.filer()->writeUInt32(kAfter);
        // The file is rewound so the copy reads from the start: first the entity's fields, then
        // the render records, then the marker.
        file.rewind();
        ASSERT_EQ(copy->dwgInFields(file.filer()), Kcad::eOk);
        // The render data is read through the copy's implementation object; exactly one record
        // with the same point and color must come back.
        const KyODDrawingRecords* read = copy->getKcDbEntityImp()->getInternalOpenGLData();
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->size(), 1u);
        EXPECT_EQ(read->front()->points[0], KcGePoint3d(1, 2, 3));
        EXPECT_EQ(read->front()->color, 0x77u);
        uint32_t after = 0;
        EXPECT_EQ(file.filer()->readUInt32(&after), Kcad::eOk);
        EXPECT_EQ(after, kAfter);
    }
    // The definition's prompt still reads back correctly after the render data that follows it in
    // the file.
    EXPECT_STREQ(definitionCopy.promptConst(), "Say");
}

// A definition draws its tag instead of its default value. An invisible attribute draws nothing,
// and a visible attribute draws its value.
TEST_F(Attributes, DefinitionsDrawTheirTagAndInvisibleAttributesNothing)
{
    KcDbAttributeDefinition definition;
    definition.setTextStyle(standard);
    definition.setTextString("default");
    definition.setTag("TAG");
    // Graphics are marked as not modified before drawing. The check on isChanged then shows that
    // drawing itself set the tag through the text's setter.
    definition.recordGraphicsModified(false);
    ASSERT_TRUE(definition.isInvisible());
    KyRecordingWorldDraw draw;
    EXPECT_TRUE(definition.worldDraw(&draw));
    ASSERT_EQ(draw.names(), std::vector<std::string>{"text"});
    EXPECT_EQ(draw.primitives()[0].text, "TAG");
    // After drawing the tag, the stored default value is still "default".
    EXPECT_STREQ(definition.textStringConst(), "default");
    EXPECT_TRUE(definition.getKcDbTextImp()->isChanged()) << "the string went through the text's setter";

    KcDbAttribute attribute(KcGePoint3d(), "value", "TAG", standard);
    KyRecordingWorldDraw hidden;
    // worldDraw returns false for the invisible attribute, and the recorder gets no primitive.
    EXPECT_FALSE(attribute.worldDraw(&hidden));
    EXPECT_TRUE(hidden.primitives().empty());
    attribute.setInvisible(false);
    KyRecordingWorldDraw shown;
    EXPECT_TRUE(attribute.worldDraw(&shown));
    ASSERT_EQ(shown.names(), std::vector<std::string>{"text"});
    EXPECT_EQ(shown.primitives()[0].text, "value");
}

// A block's geometric extents count a plain text placed far away, but not an attribute definition
// at the same place.
TEST_F(Attributes, BlockExtentsLeaveDefinitionsOut)
{
    const KcDbObjectId block = addBlock("Tagged");
    // A unit line from (0,0,0) to (1,1,0) gives the expected extents once only the line counts.
    append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)));
    auto* definition = new KcDbAttributeDefinition();
    definition->setTextStyle(standard);
    definition->setTextString("far");
    definition->setPosition(KcGePoint3d(1000, 1000, 0));
    append(block, definition);
    auto* text = new KcDbText(KcGePoint3d(1000, 1000, 0), "far", standard, 1.0, 0.0);
    const KcDbObjectId textId = append(block, text);

    KcDbExtents extents;
    ASSERT_EQ(blockImp(block)->getGeomExtents(extents, false), Kcad::eOk);
    EXPECT_GT(extents.maxPoint().x, 999.0) << "a plain text far away counts";
    // After the far text is erased, only the line and the definition remain. The max point then
    // falls back to (1,1,0), so the definition at (1000,1000) is shown to be left out.
    change<KcDbText>(textId, [](KcDbText& t) { t.erase(); });
    ASSERT_EQ(blockImp(block)->getGeomExtents(extents, false), Kcad::eOk);
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(1, 1, 0)) << "the definition does not";
}

// A block with two definitions appended TAG1 then TAG2 at (1, 0) and (2, 0).
struct TaggedBlock
{
    // The block table record that holds both definitions.
    KcDbObjectId block;
    KcDbObjectId tag1;
    KcDbObjectId tag2;
};

// appendAttributeEx builds an attribute from a definition's id. It copies the text placement,
// style and color, rejects ids that are not definitions or come from another drawing, and needs
// the reference to be in a database.
TEST_F(Attributes, AppendingFromADefinitionCopiesItsTextAndPlacement)
{
    auto* definition = new KcDbAttributeDefinition();
    definition->setTag("TAG");
    definition->setTextStyle(standard);
    definition->setPosition(KcGePoint3d(1, 2, 0));
    definition->setAlignmentPoint(KcGePoint3d(3, 4, 0));
    definition->setHeight(2.5);
    definition->setRotation(0.5);
    definition->setWidthFactor(0.75);
    definition->setOblique(0.25);
    definition->setHorizontalMode(KcDb::kTextCenter);
    definition->setVerticalMode(KcDb::kTextTop);
    definition->setColorIndex(3);
    definition->setPrompt("Say");
    // The constant flag is set on the definition so the test can show that the made attribute does
    // not inherit it.
    definition->setConstant(true);
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId definitionId = append(block, definition);
    const KcDbObjectId referenceId = addReference(block);

    change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& reference) {
        EXPECT_EQ(reference.appendAttributeEx(definitionId), Kcad::eOk);
        // Passing the reference's own id, which opens as something other than a definition, gives
        // eCannotOpen, the same as the null id.
        EXPECT_EQ(reference.appendAttributeEx(referenceId), Kcad::eCannotOpen) << "not a definition";
        EXPECT_EQ(reference.appendAttributeEx(KcDbObjectId::kNull), Kcad::eCannotOpen);
    });
    const std::vector<KcDbObjectId> ids = listedOf(referenceId);
    ASSERT_EQ(ids.size(), 1u);
    KcDbObjectPointer<KcDbAttribute> attribute(ids[0], KcDb::kForRead);
    ASSERT_EQ(attribute.m_openStatus, Kcad::eOk);
    const KcDbAttribute& made = *attribute.m_pObject;
    // The definition has no default value, so the attribute's text falls back to the tag.
    EXPECT_STREQ(made.textStringConst(), "TAG") << "an empty default value gives the tag";
    EXPECT_STREQ(made.tagConst(), "TAG");
    EXPECT_TRUE(made.isInvisible());
    EXPECT_FALSE(made.isConstant()) << "only the invisible flag is copied";
    EXPECT_EQ(made.position(), KcGePoint3d(1, 2, 0));
    EXPECT_EQ(made.alignmentPoint(), KcGePoint3d(3, 4, 0));
    EXPECT_EQ(made.height(), 2.5);
    EXPECT_EQ(made.rotation(), 0.5);
    EXPECT_EQ(made.widthFactor(), 0.75);
    EXPECT_EQ(made.oblique(), 0.25);
    EXPECT_EQ(made.horizontalMode(), KcDb::kTextCenter);
    EXPECT_EQ(made.verticalMode(), KcDb::kTextTop);
    EXPECT_EQ(made.colorIndex(), 3);
    EXPECT_EQ(made.textStyle(), standard);
    EXPECT_EQ(made.ownerId(), referenceId);
    // Unlike the definition drawn above, the made attribute's text was not marked changed, so its
    // placement is used as stored.
    EXPECT_FALSE(made.getKcDbTextImp()->isChanged()) << "the placement is taken as it is";

    // A definition of another drawing.
    KcDbDatabase other;
    // The definition is appended to the model space of a second, separate database and closed
    // there. Only its id is used from then on.
    auto* foreign = new KcDbAttributeDefinition();
    KcDbObjectId foreignId;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(other.modelSpace(), KcDb::kForWrite);
        ASSERT_EQ(space.m_pObject->appendAcDbEntity(foreignId, foreign), Kcad::eOk);
        foreign->close();
    }
    change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& reference) {
        // An id from another database gives eInvalidInput.
        EXPECT_EQ(reference.appendAttributeEx(foreignId), Kcad::eInvalidInput);
    });
    KcDbBlockReference outside(KcGePoint3d::kOrigin, block);
    // A reference that is not in a database gives eNoDatabaseForAttributes. The list checked right
    // after still holds only the one attribute added earlier.
    EXPECT_EQ(outside.appendAttributeEx(definitionId), Kcad::eNoDatabaseForAttributes);
    EXPECT_EQ(listedOf(referenceId).size(), 1u);
}

// appendAttribute adds a new attribute to the drawing and makes the reference its owner. An
// attribute already in the drawing is listed without changing its owner.
TEST_F(Attributes, AppendingListsResidentAttributesAndAddsNewOnes)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId referenceId = addReference(block);
    // The resident attribute belongs to a second reference of the same block, so its owner differs
    // from referenceId.
    const KcDbObjectId resident = addAttribute(addReference(block), "kept", KcGePoint3d::kOrigin);
    KcDbObjectId added;
    change<KcDbBlockReference>(referenceId, [&](KcDbBlockReference& reference) {
        EXPECT_EQ(reference.appendAttribute(nullptr), Kcad::eInvalidInput);
        auto* fresh = new KcDbAttribute(KcGePoint3d(), "new", "T", standard);
        ASSERT_EQ(reference.appendAttribute(fresh), Kcad::eOk);
        // The fresh attribute now has an id and belongs to the fixture database; it is closed
        // before the lambda ends.
        added = fresh->objectId();
        EXPECT_EQ(fresh->ownerId(), referenceId);
        EXPECT_EQ(fresh->database(), database.get());
        fresh->close();
        KcDbObjectPointer<KcDbAttribute> existing(resident, KcDb::kForRead);
        ASSERT_EQ(reference.appendAttribute(existing.m_pObject), Kcad::eOk);
        EXPECT_NE(existing.m_pObject->ownerId(), referenceId) << "a resident attribute keeps its owner";
    });
    // The list keeps the order of the calls: the new attribute first, then the resident one.
    EXPECT_EQ(listedOf(referenceId), (std::vector<KcDbObjectId>{added, resident}));

    KcDbBlockReference outside;
    auto* fresh = new KcDbAttribute();
    // A reference outside a database refuses a new attribute with eNotInDatabase and gives it no
    // id. The attribute stays with the test, which deletes it.
    EXPECT_EQ(outside.appendAttribute(fresh), Kcad::eNotInDatabase);
    EXPECT_TRUE(fresh->objectId().isNull());
    delete fresh;
}

// createAttribute makes one attribute from each definition in the block, lists the newest
// definition first, and places each one through the reference's transform.
TEST_F(Attributes, CreateMakesOneAttributePerDefinitionNewestFirst)
{
    // The block's base point is (1,0,0), so a definition at x maps to 10 + 2*(x - 1) under the
    // reference at (10,0,0) with scale 2.
    const KcDbObjectId block = addBlock("B", KcGePoint3d(1, 0, 0));
    for (const char* tag : {"TAG1", "TAG2"}) {
        auto* definition = new KcDbAttributeDefinition();
        definition->setTag(tag);
        definition->setTextString((std::string("value of ") + tag).c_str());
        // TAG1 is placed at x 2 and TAG2 at x 3. With the formula above they land at 12 and 14.
        definition->setPosition(KcGePoint3d(tag[3] == '1' ? 2 : 3, 0, 0));
        // Baseline vertical mode makes the position, not the alignment point, the placement that
        // is checked.
        definition->setVerticalMode(KcDb::kTextBase);
        append(block, definition);
    }
    append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)));
    const KcDbObjectId referenceId = addReference(block, KcGePoint3d(10, 0, 0), 0.0, KcGeScale3d(2, 2, 2));

    change<KcDbBlockReference>(referenceId, [](KcDbBlockReference& reference) {
        EXPECT_EQ(reference.createAttribute(), Kcad::eOk);
        // A second call gives eAlreadyInDb and adds no more attributes; the size check below still
        // expects two.
        EXPECT_EQ(reference.createAttribute(), Kcad::eAlreadyInDb);
    });
    const std::vector<KcDbObjectId> ids = listedOf(referenceId);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(textOf(ids[0]), "value of TAG2");
    EXPECT_EQ(textOf(ids[1]), "value of TAG1");
    EXPECT_TRUE(isNear(positionOf(ids[0]), 14, 0, 0)) << "placed by the block transform";
    EXPECT_TRUE(isNear(positionOf(ids[1]), 12, 0, 0));

    KcDbBlockReference outside(KcGePoint3d::kOrigin, block);
    EXPECT_EQ(outside.createAttribute(), Kcad::eNoDatabaseForAttributes);
    // A reference with a null block record gives eCannotOpen, because there are no definitions to
    // read.
    const KcDbObjectId unplaced = addReference(KcDbObjectId::kNull);
    change<KcDbBlockReference>(unplaced,
                               [](KcDbBlockReference& reference) { EXPECT_EQ(reference.createAttribute(), Kcad::eCannotOpen); });
}

// copyAttribute replaces the target's attributes with fresh copies of the source's and erases the
// ones it had. A source with no attributes, a null target, an outside target and the source itself
// are each rejected with eInvalidInput.
TEST_F(Attributes, CopyingReplacesTheTargetsAttributesAndErasingDropsThem)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId sourceId = addReference(block);
    const KcDbObjectId first = addAttribute(sourceId, "one", KcGePoint3d(1, 0, 0));
    addAttribute(sourceId, "two", KcGePoint3d(2, 0, 0));
    const KcDbObjectId targetId = addReference(block);
    const KcDbObjectId old = addAttribute(targetId, "old", KcGePoint3d(9, 0, 0));
    const KcDbObjectId emptyId = addReference(block);

    {
        KcDbObjectPointer<KcDbBlockReference> source(sourceId, KcDb::kForRead);
        KcDbObjectPointer<KcDbBlockReference> target(targetId, KcDb::kForWrite);
        ASSERT_EQ(source.m_pObject->copyAttribute(target.m_pObject), Kcad::eOk);
        EXPECT_EQ(source.m_pObject->copyAttribute(nullptr), Kcad::eInvalidInput);
        KcDbBlockReference outside;
        EXPECT_EQ(source.m_pObject->copyAttribute(&outside), Kcad::eInvalidInput);
    }
    // The target's previous attribute "old" is erased by the copy.
    EXPECT_TRUE(old.isObjectEraseSataus());
    std::vector<KcDbObjectId> copies = listedOf(targetId);
    ASSERT_EQ(copies.size(), 2u);
    // The copies are new objects with new ids, listed in the source's order, and the source keeps
    // both of its own attributes.
    EXPECT_NE(copies[0], first);
    EXPECT_EQ(textOf(copies[0]), "one");
    EXPECT_EQ(textOf(copies[1]), "two");
    EXPECT_EQ(listedOf(sourceId).size(), 2u);

    {
        KcDbObjectPointer<KcDbBlockReference> empty(emptyId, KcDb::kForRead);
        KcDbObjectPointer<KcDbBlockReference> target(targetId, KcDb::kForWrite);
        // Even though the empty source is rejected, the target's list is dropped, and the copies
        // made above are erased.
        EXPECT_EQ(empty.m_pObject->copyAttribute(target.m_pObject), Kcad::eInvalidInput);
        EXPECT_EQ(target.m_pObject->GetInnerListId(), nullptr);
    }
    EXPECT_TRUE(copies[0].isObjectEraseSataus());
    EXPECT_TRUE(copies[1].isObjectEraseSataus());

    // Copying a reference's attributes onto itself loses none of them.
    change<KcDbBlockReference>(sourceId, [](KcDbBlockReference& source) {
        EXPECT_EQ(source.copyAttribute(&source), Kcad::eInvalidInput);
    });
    EXPECT_EQ(listedOf(sourceId).size(), 2u);
    EXPECT_FALSE(first.isObjectEraseSataus());

    // eraseAllAttribute erases every listed attribute and leaves the iterator with nothing to
    // list.
    change<KcDbBlockReference>(sourceId, [](KcDbBlockReference& source) { source.eraseAllAttribute(); });
    EXPECT_TRUE(first.isObjectEraseSataus());
    EXPECT_TRUE(listedOf(sourceId).empty());
}

// Cloning a reference with its attributes keeps its block and position and lists new attribute
// objects carrying the same text.
TEST_F(Attributes, ClonesCarryCopiesOfTheAttributes)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId sourceId = addReference(block, KcGePoint3d(3, 0, 0));
    const KcDbObjectId attributeId = addAttribute(sourceId, "one", KcGePoint3d(1, 0, 0));
    KcDbObjectPointer<KcDbBlockReference> source(sourceId, KcDb::kForRead);
    // The clone is owned by the test through unique_ptr; it is not added to the database.
    const std::unique_ptr<KcDbBlockReference> copy(KyBlockReferenceAccess::clonedWithAttributes(*source.m_pObject));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->blockTableRecord(), block);
    EXPECT_EQ(copy->position(), KcGePoint3d(3, 0, 0));
    const std::vector<KcDbObjectId> ids = listed(*copy);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(ids[0], attributeId);
    EXPECT_EQ(textOf(ids[0]), "one");
}

// deepClone of a lone attribute hands the copy to the caller outside any database. The mapping
// entry then holds neither a clone id nor a pending clone, and a repeat with the same mapping is
// refused.
TEST_F(Attributes, DeepCloneOfAnAttributeStaysWithTheCaller)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId sourceId = addReference(block);
    const KcDbObjectId attributeId = addAttribute(sourceId, "one", KcGePoint3d(1, 0, 0));
    CloneRun clone(database.get());

    KcDbObjectPointer<KcDbAttribute> attribute(attributeId, KcDb::kForRead);
    KcDbObject* copy = nullptr;
    ASSERT_EQ(attribute.m_pObject->deepClone(copy, clone.mapping), Kcad::eOk);
    // The caller owns the copy; the unique_ptr deletes it at the end of the test.
    const std::unique_ptr<KcDbObject> owned(copy);
    ASSERT_NE(KcDbAttribute::cast(copy), nullptr);
    EXPECT_TRUE(copy->objectId().isNull()) << "outside any database";
    EXPECT_STREQ(KcDbAttribute::cast(copy)->textStringConst(), "one");
    const auto entry = clone.mapping.pairs().find(attributeId);
    ASSERT_NE(entry, clone.mapping.pairs().end());
    EXPECT_TRUE(entry->second.cloneId().isNull());
    EXPECT_EQ(entry->second.pendingClone(), nullptr);

    KcDbObject* again = copy;
    // A second deepClone with the same mapping gives eAlreadyInCloneMapping and sets the
    // out-pointer to null.
    EXPECT_EQ(attribute.m_pObject->deepClone(again, clone.mapping), Kcad::eAlreadyInCloneMapping);
    EXPECT_EQ(again, nullptr);
}

// deepCloneAttribute copies the source's attributes into the target. The copies are owned by the
// target, and the mapping records each one's id.
TEST_F(Attributes, DeepCloneIntoAReferenceAttachesAndRecordsTheCopies)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId sourceId = addReference(block);
    const KcDbObjectId attributeId = addAttribute(sourceId, "one", KcGePoint3d(1, 0, 0));
    const KcDbObjectId targetId = addReference(block);
    CloneRun clone(database.get());
    {
        KcDbObjectPointer<KcDbBlockReference> source(sourceId, KcDb::kForRead);
        KcDbObjectPointer<KcDbBlockReference> target(targetId, KcDb::kForWrite);
        ASSERT_TRUE(source.m_pObject->deepCloneAttribute(target.m_pObject, clone.mapping));
        KcDbBlockReference bare;
        // A reference with no attribute list returns false and copies nothing.
        EXPECT_FALSE(bare.deepCloneAttribute(target.m_pObject, clone.mapping)) << "no attribute list";
    }
    {
        // Onto itself nothing is copied (the copies would join the list being walked).
        CloneRun own(database.get());
        KcDbObjectPointer<KcDbBlockReference> source(sourceId, KcDb::kForWrite);
        // A second mapping is used so that the check on the first mapping below sees only the copy
        // into the target.
        EXPECT_FALSE(source.m_pObject->deepCloneAttribute(source.m_pObject, own.mapping));
    }
    // The source still lists just its one original attribute.
    EXPECT_EQ(listedOf(sourceId), std::vector<KcDbObjectId>{attributeId});
    const std::vector<KcDbObjectId> copies = listedOf(targetId);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], attributeId);
    EXPECT_EQ(textOf(copies[0]), "one");
    {
        // The owner is read directly by id, without opening the attribute through the usual open
        // call.
        KyIdListDirectReadObject reader(copies[0]);
        EXPECT_EQ(reader.object()->ownerId(), targetId);
    }
    const auto entry = clone.mapping.pairs().find(attributeId);
    ASSERT_NE(entry, clone.mapping.pairs().end());
    // The mapping pairs the original id with the new copy's id, and no pending clone is left.
    EXPECT_EQ(entry->second.cloneId(), copies[0]);
    EXPECT_EQ(entry->second.pendingClone(), nullptr);

    // A target outside any database cannot take the copies; none is left behind.
    CloneRun second(database.get());
    KcDbBlockReference outside;
    KcDbObjectPointer<KcDbBlockReference> source(sourceId, KcDb::kForRead);
    // Cloning into a reference outside the database still returns true, but no list is attached to
    // the target. Any pending clone left in the mapping is deleted by the CloneRun destructor.
    EXPECT_TRUE(source.m_pObject->deepCloneAttribute(&outside, second.mapping));
    EXPECT_EQ(outside.GetInnerListId(), nullptr);
}

// The grips are the reference position, then one grip for each visible, non-empty attribute in
// list order. A grip index past the end moves nothing.
TEST_F(Attributes, PositionGripsSkipInvisibleAndEmptyAttributes)
{
    const KcDbObjectId block = addBlock("B");
    const KcDbObjectId referenceId = addReference(block, KcGePoint3d(5, 5, 0));
    const KcDbObjectId first = addAttribute(referenceId, "one", KcGePoint3d(1, 0, 0));
    const KcDbObjectId hidden = addAttribute(referenceId, "two", KcGePoint3d(2, 0, 0), true);
    // This attribute has an empty value and offers no grip, so it is skipped like the hidden one.
    addAttribute(referenceId, "", KcGePoint3d(4, 0, 0));
    const KcDbObjectId third = addAttribute(referenceId, "three", KcGePoint3d(3, 0, 0));

    KcArray<KcGePoint3d> grips;
    KcArray<int> modes;
    KcArray<int> ids;
    {
        KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
        ASSERT_EQ(reference.m_pObject->getGripPoints(grips, modes, ids), Kcad::eOk);
    }
    // Three grips: (5,5,0) for the reference, then "one" at (1,0,0) and "three" at (3,0,0). "two"
    // is invisible and the empty attribute has no grip.
    ASSERT_EQ(grips.length(), 3);
    EXPECT_EQ(grips[0], KcGePoint3d(5, 5, 0));
    EXPECT_EQ(grips[1], KcGePoint3d(1, 0, 0));
    EXPECT_EQ(grips[2], KcGePoint3d(3, 0, 0));
    // No grip mode or id arrays are filled for block references.
    EXPECT_TRUE(modes.isEmpty());
    EXPECT_TRUE(ids.isEmpty());

    KcArray<int> index;
    // Index 2 is the third grip, which belongs to "three"; moving it by (0,1,0) takes only that
    // attribute to (3,1,0).
    index.append(2);
    change<KcDbBlockReference>(referenceId,
                               [&](KcDbBlockReference& r) { r.moveGripPointsAt(index, KcGeVector3d(0, 1, 0)); });
    EXPECT_EQ(positionOf(third), KcGePoint3d(3, 1, 0));
    EXPECT_EQ(positionOf(first), KcGePoint3d(1, 0, 0));
    EXPECT_EQ(positionOf(hidden), KcGePoint3d(2, 0, 0));
    index[0] = 3;
    change<KcDbBlockReference>(referenceId,
                               [&](KcDbBlockReference& r) { r.moveGripPointsAt(index, KcGeVector3d(0, 1, 0)); });
    EXPECT_EQ(positionOf(third), KcGePoint3d(3, 1, 0)) << "no fourth grip";

    index[0] = 0;
    // An alignment point is set on "one" so the test can show that moving the position grip
    // carries alignment points too.
    change<KcDbAttribute>(first, [](KcDbAttribute& a) { a.setAlignmentPoint(KcGePoint3d(7, 7, 0)); });
    change<KcDbBlockReference>(referenceId,
                               [&](KcDbBlockReference& r) { r.moveGripPointsAt(index, KcGeVector3d(1, 2, 0)); });
    KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
    // Grip 0 moves the reference from (5,5) by (1,2) to (6,7). Every attribute, hidden ones
    // included, moves by the same vector; the alignment point (7,7) becomes (8,9).
    EXPECT_EQ(reference.m_pObject->position(), KcGePoint3d(6, 7, 0));
    EXPECT_EQ(positionOf(first), KcGePoint3d(2, 2, 0));
    EXPECT_EQ(positionOf(hidden), KcGePoint3d(3, 2, 0)) << "every attribute moves with the position";
    KcDbObjectPointer<KcDbAttribute> moved(first, KcDb::kForRead);
    EXPECT_EQ(moved.m_pObject->alignmentPoint(), KcGePoint3d(8, 9, 0));
}

// When an attribute in the list offers no grip, getGripPoints gives eNotApplicable. It also clears
// the output array, dropping the point placed there before the call.
TEST_F(Attributes, AnAttributeWithoutGripsLeavesNone)
{
    const KcDbObjectId referenceId = addReference(addBlock("B"), KcGePoint3d(5, 5, 0));
    const KcDbObjectId attributeId = addAttribute(referenceId, "one", KcGePoint3d(1, 0, 0));
    // A baseline text of an unknown horizontal mode offers no grip.
    change<KcDbAttribute>(attributeId, [](KcDbAttribute& a) { a.setHorizontalMode(KcDb::TextHorzMode(7)); });
    KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
    KcArray<KcGePoint3d> grips;
    // A point is placed in the output first, so the emptiness check shows the call cleared the
    // array and did not just leave it unfilled.
    grips.append(KcGePoint3d(9, 9, 9));
    KcArray<int> modes;
    KcArray<int> ids;
    EXPECT_EQ(reference.m_pObject->getGripPoints(grips, modes, ids), Kcad::eNotApplicable);
    EXPECT_TRUE(grips.isEmpty());
}

TEST_F(Attributes, BoxGripsScaleOrMoveTheWholeReference)
{
    // The flag set here changes which grips a reference offers; with it, the middle grip below is
    // the far corner of the reference's box.
    Ky::SetArxDataFlag(1, true);
    const KcDbObjectId block = addBlock("B");
    append(block, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 4, 0)));
    const KcDbObjectId referenceId = addReference(block, KcGePoint3d(10, 10, 0));
    const KcDbObjectId attributeId = addAttribute(referenceId, "one", KcGePoint3d(11, 11, 0));
    {
        KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
        KcArray<KcGePoint3d> grips;
        KcArray<int> modes;
        KcArray<int> ids;
        ASSERT_EQ(reference.m_pObject->getGripPoints(grips, modes, ids), Kcad::eOk);
        ASSERT_EQ(grips.length(), 3);
        EXPECT_EQ(grips[0], KcGePoint3d(10, 10, 0));
        // With scale 1, the line's far end (2,4) plus the insertion point (10,10) gives the box
        // corner at (12,14).
        EXPECT_EQ(grips[1], KcGePoint3d(12, 14, 0));
        EXPECT_EQ(grips[2], KcGePoint3d(11, 12, 0));
    }
    KcArray<int> index;
    // Index 2 here is the attribute's grip; moving it by (1,0,0) moves only the attribute's
    // position, from (11,11) to (12,11).
    index.append(2);
    change<KcDbBlockReference>(referenceId,
                               [&](KcDbBlockReference& r) { r.moveGripPointsAt(index, KcGeVector3d(1, 0, 0)); });
    EXPECT_EQ(positionOf(attributeId), KcGePoint3d(12, 11, 0));
    // Dragging the maximum corner away from the fixed minimum doubles the reference.
    index[0] = 1;
    change<KcDbBlockReference>(referenceId,
                               [&](KcDbBlockReference& r) { r.moveGripPointsAt(index, KcGeVector3d(2, 4, 0)); });
    KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
    EXPECT_TRUE(isNear(reference.m_pObject->position(), 11, 10, 0));
    // The scale is compared with a tolerance, because it comes from dividing box sizes.
    EXPECT_NEAR(reference.m_pObject->scaleFactors().sx, 2, 1e-6);
    EXPECT_TRUE(isNear(positionOf(attributeId), 13, 12, 0)) << "scaled about the minimum corner with the reference";

    // Collapsing a corner onto the other changes nothing.
    reference.m_pObject->upgradeOpen();
    index[0] = 0;
    reference.m_pObject->moveGripPointsAt(index, KcGeVector3d(4, 8, 0));
    // The scale of 2 set by the previous drag stays as it was.
    EXPECT_NEAR(reference.m_pObject->scaleFactors().sx, 2, 1e-6);
}

// Translating a reference carries every attribute, hidden ones included, by the same vector.
// Mirroring about the Y axis moves them across it.
TEST_F(Attributes, AttributesFollowTransformsAndMirrors)
{
    const KcDbObjectId referenceId = addReference(addBlock("B"));
    const KcDbObjectId first = addAttribute(referenceId, "one", KcGePoint3d(5, 0, 0));
    const KcDbObjectId hidden = addAttribute(referenceId, "two", KcGePoint3d(6, 0, 0), true);
    change<KcDbBlockReference>(referenceId, [](KcDbBlockReference& r) {
        // A translation by (1,2,0) moves the attribute at (5,0,0) to (6,2,0) and the hidden one at
        // (6,0,0) to (7,2,0).
        r.transformBy(KcGeMatrix3d::translation(KcGeVector3d(1, 2, 0)));
    });
    EXPECT_EQ(positionOf(first), KcGePoint3d(6, 2, 0));
    EXPECT_EQ(positionOf(hidden), KcGePoint3d(7, 2, 0));
    change<KcDbBlockReference>(referenceId, [](KcDbBlockReference& r) {
        // The mirror line runs through (0,0,0) and (0,10,0), which is the Y axis.
        EXPECT_EQ(r.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 10, 0)), Kcad::eOk);
    });
    // The mirrored text is turned by a half turn kept in single precision.
    EXPECT_NEAR(positionOf(first).y, 2.0, 1e-6);
    EXPECT_LT(positionOf(first).x, 0.0) << "mirrored to the other side of the Y axis";
}

// Undo and redo work per command: undoing the ATTACH command removes just the attribute it added.
// Undoing a clear of the reference brings back both attributes, still owned by it.
TEST_F(Attributes, UndoGivesTheReferenceBackItsAttributes)
{
    KyUndo* undo = database->undoController();
    undo->EnableRecordUndo(true);
    // Each InCmdFlag call starts a new command, so the reference and its first attribute form one
    // undo step and the second attribute another.
    undo->InCmdFlag("INSERT", 0);
    const KcDbObjectId referenceId = addReference(addBlock("B"));
    const KcDbObjectId first = addAttribute(referenceId, "one", KcGePoint3d(5, 0, 0));
    undo->InCmdFlag("ATTACH", 0);
    const KcDbObjectId second = addAttribute(referenceId, "two", KcGePoint3d(6, 0, 0));
    ASSERT_EQ(listedOf(referenceId).size(), 2u);

    undo->InCmdFlag("U", 0);
    // Undoing ATTACH leaves only the first attribute listed, and redoing brings the count back to
    // two.
    undo->UndoCmd();
    EXPECT_EQ(listedOf(referenceId), (std::vector<KcDbObjectId>{first}));
    undo->InCmdFlag("REDO", 0);
    undo->RedoCmd();
    EXPECT_EQ(listedOf(referenceId).size(), 2u);

    undo->InCmdFlag("DELETE", 0);
    {
        KcDbObject* opened = nullptr;
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, referenceId, KcDb::kForWrite), Kcad::eOk);
        // The reference is opened for write and cleared; the undo that follows must restore both
        // of its attributes.
        ASSERT_EQ(KcDbEntity::cast(opened)->clear(), Kcad::eOk);
    }
    undo->InCmdFlag("U", 0);
    undo->UndoCmd();
    const std::vector<KcDbObjectId> back = listedOf(referenceId);
    ASSERT_EQ(back.size(), 2u);
    for (const KcDbObjectId& id : back) {
        KcDbObjectPointer<KcDbAttribute> attribute(id, KcDb::kForRead);
        ASSERT_EQ(attribute.m_openStatus, Kcad::eOk);
        EXPECT_EQ(attribute.m_pObject->ownerId(), referenceId);
    }
    EXPECT_NE(std::find(back.begin(), back.end(), second), back.end());
}

// A recording drawing in which a reference outside the drawing carries its attributes.
TEST_F(Attributes, ReferencesOutsideADatabaseMoveAttributesWithoutRecordingUndo)
{
    // Recording is turned on and a DRAG command is started, then the number of undo units is
    // noted. Every change made below through references outside the drawing must leave that count
    // unchanged.
    KyUndo* undo = database->undoController();
    undo->EnableRecordUndo(true);
    const KcDbObjectId referenceId = addReference(addBlock("B"));
    const KcDbObjectId resident = addAttribute(referenceId, "one", KcGePoint3d(5, 0, 0));
    const KcDbObjectId detached = addAttribute(referenceId, "two", KcGePoint3d(6, 0, 0));
    undo->InCmdFlag("DRAG", 0);
    const size_t units = undo->UndoUnits().size();

    // A dragged copy lists an attribute of the drawing.
    KcDbBlockReference dragged;
    {
        KcDbObjectPointer<KcDbAttribute> attribute(resident, KcDb::kForRead);
        // The dragged reference is not in the database, so appending lists the resident attribute
        // without taking ownership of it.
        ASSERT_EQ(dragged.appendAttribute(attribute.m_pObject), Kcad::eOk);
    }
    // Changes to the dragged reference reach the listed attribute in the drawing: the translation
    // takes it from (5,0,0) to (5,3,0).
    ASSERT_EQ(dragged.transformBy(KcGeMatrix3d::translation(KcGeVector3d(0, 3, 0))), Kcad::eOk);
    EXPECT_EQ(positionOf(resident), KcGePoint3d(5, 3, 0));
    // Mirroring about the X axis turns y = 3 negative.
    ASSERT_EQ(dragged.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)), Kcad::eOk);
    EXPECT_LT(positionOf(resident).y, 0.0);
    KcArray<int> index;
    index.append(0);
    // Grip 0 moves everything by (1,0,0), so the attribute's x goes from 5 to 6.
    dragged.moveGripPointsAt(index, KcGeVector3d(1, 0, 0));
    EXPECT_EQ(positionOf(resident).x, 6.0);
    EXPECT_EQ(undo->UndoUnits().size(), units) << "nothing recorded for the drawing";
    // Recording is still enabled afterwards, so the unchanged count does not come from recording
    // having been turned off.
    EXPECT_TRUE(undo->IsRecordUndo());

    // Handed over as a list, an attribute takes the copy's (missing) database.
    KcDbBlockReference copy;
    std::list<KcDbObjectId> ids{detached};
    // The list is set directly on the reference, bypassing appendAttribute.
    copy.SetInnerListId(&ids);
    {
        KyIdListDirectReadObject reader(detached);
        // The attribute handed over this way reports no database, matching the copy it now belongs
        // to.
        ASSERT_EQ(reader.object()->database(), nullptr);
    }
    ASSERT_EQ(copy.transformBy(KcGeMatrix3d::translation(KcGeVector3d(0, 4, 0))), Kcad::eOk);
    // The translation by (0,4,0) moves it from (6,0,0) to (6,4,0), again with no undo unit added.
    EXPECT_EQ(positionOf(detached), KcGePoint3d(6, 4, 0));
    EXPECT_EQ(undo->UndoUnits().size(), units);
}
} // namespace
