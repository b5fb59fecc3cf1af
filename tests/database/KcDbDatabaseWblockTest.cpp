/*
 * Tests KcDbDatabase::wblock in two forms. One writes a selection of entities at a base point, and
 * the other writes a block record's entities into model space. The fixture builds nested
 * references from model space to "Outer" to "Inner". Each test writes either into a new database,
 * which it takes into a unique_ptr at once, or into the fixture's destination. Results are judged
 * by line x positions, by the records that copied references point at, by layer ids, and by
 * checking that every filed reference of the result stays in the result.
 */
#include <algorithm>

#include "KcDbSpatialFilter.h"
#include "KcDbXrecord.h"
#include "KyCopyFixture.h"
#include "KyJsonParamValue.h"
#include "KyResbufList.h"

namespace
{
// A source whose model space holds a line at x = 1 on "Walls" and a
// reference to "Outer"; "Outer" holds a line at x = 5 and a reference to
// "Inner", whose line at x = 6 lies on "Deep".
class Wblock : public CopyTest
{
protected:
    // "Inner" is made before "Outer" so Outer can reference it. The selection holds only model
    // space's line and reference, never the blocks, so Outer, Inner and the layers can arrive only
    // by being followed from the selected entities.
    void SetUp() override
    {
        CopyTest::SetUp();
        inner = addBlock(*source, "Inner");
        addLine(inner, 6.0, addLayer(*source, "Deep"));
        outer = addBlock(*source, "Outer");
        addLine(outer, 5.0);
        addReference(outer, inner);
        line = addLine(source->modelSpace(), 1.0, addLayer(*source, "Walls"));
        // The last argument is the reference's x position; other tests tell references apart by
        // it.
        reference = addReference(source->modelSpace(), outer, 20.0);
        selection.append(line);
        selection.append(reference);
    }

    // The block a reference of `blockId` points at; null when it holds none.
    KcDbObjectId referencedFrom(const KcDbObjectId& blockId)
    {
        // Only the first reference in the block answers, and any later ones are ignored.
        for (const KcDbObjectId& id : entitiesOf(blockId))
            if (const KcDbBlockReference* found = peek<KcDbBlockReference>(id))
                return found->blockTableRecord();
        return KcDbObjectId::kNull;
    }
    // Every filed reference of every entity of every block of `db` lies in `db`.
    void expectSelfContained(KcDbDatabase& db)
    {
        // A null referenced database stands for an unset reference and is accepted; only a pointer
        // to some other database fails. The block name is streamed so a failure shows where it
        // happened.
        for (const std::string& name : blockNames(db))
            for (const KcDbObjectId& id : entitiesOf(blockNamed(db, name.c_str())))
                for (KcDbDatabase* referenced : referencedDatabases(id))
                    EXPECT_TRUE(referenced == nullptr || referenced == &db) << name;
    }

    KcDbObjectId inner;
    KcDbObjectId outer;
    KcDbObjectId line;
    KcDbObjectId reference;
    KcArray<KcDbObjectId> selection;
};

TEST_F(Wblock, SelectionIntoANewDrawingBringsItsBlocksAndTheirRecords)
{
    // A second block asked for by the selection itself.
    const KcDbObjectId lamp = addBlock(*source, "Lamp");
    addLine(lamp, 7.0);
    selection.append(addReference(source->modelSpace(), lamp, 30.0));
    KcDbDatabase* made = nullptr;
    // A null target asks wblock to create the database and hand it back through `made`.
    ASSERT_EQ(source->wblock(made, selection, KcGePoint3d(2, 3, 0), nullptr), Kcad::eOk);
    std::unique_ptr<KcDbDatabase> owned(made);
    ASSERT_NE(made, nullptr);
    // The base point passed to wblock becomes the new drawing's insertion base.
    EXPECT_EQ(made->insbase(), KcGePoint3d(2, 3, 0));

    EXPECT_EQ(lineXs(made->modelSpace()), std::vector<double>{1.0});
    std::vector<KcDbObjectId> referenced;
    for (const KcDbObjectId& id : entitiesOf(made->modelSpace()))
        if (const KcDbBlockReference* found = peek<KcDbBlockReference>(id))
            referenced.push_back(found->blockTableRecord());
    const KcDbObjectId copiedOuter = blockNamed(*made, "Outer");
    const KcDbObjectId copiedLamp = blockNamed(*made, "Lamp");
    std::vector<KcDbObjectId> expected = {copiedOuter, copiedLamp};
    // Both lists are sorted because the order of references in model space is not part of what is
    // checked.
    std::sort(referenced.begin(), referenced.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(referenced, expected);
    EXPECT_EQ(lineXs(copiedLamp), std::vector<double>{7.0});
    EXPECT_EQ(lineXs(copiedOuter), std::vector<double>{5.0});
    // Inner is reached through Outer's copied reference, not by name, so this shows the nested
    // reference was remapped to the copy.
    const KcDbObjectId copiedInner = referencedFrom(copiedOuter);
    EXPECT_EQ(copiedInner, blockNamed(*made, "Inner"));
    ASSERT_EQ(entitiesOf(copiedInner).size(), 1u);
    // The layer of a line deep inside the blocks came along: the blocks were
    // copied before the tables.
    const KcDbObjectId deep = recordNamed<KcDbLayerTable>(*made, "Deep");
    // Only Inner's line uses "Deep", so the layer could only arrive after the nested blocks had
    // been walked.
    EXPECT_FALSE(deep.isNull());
    EXPECT_EQ(peek<KcDbLine>(entitiesOf(copiedInner)[0])->layerId(), deep);
    EXPECT_EQ(peek<KcDbLine>(entitiesOf(made->modelSpace())[0])->layerId(),
              recordNamed<KcDbLayerTable>(*made, "Walls"));
    expectSelfContained(*made);
    // The source is as it was.
    EXPECT_EQ(entitiesOf(source->modelSpace()).size(), 3u);
}

TEST_F(Wblock, BlockTheDestinationHasIsNotCopied)
{
    // The destination's own "Outer" has a line at x = 9, unlike the source's x = 5, so the checks
    // can tell which block was used.
    const KcDbObjectId present = addBlock(*destination, "Outer");
    addLine(present, 9.0);
    KcDbDatabase* target = destination.get();
    ASSERT_EQ(source->wblock(target, selection, KcGePoint3d(0, 0, 0), nullptr), Kcad::eOk);
    EXPECT_EQ(target, destination.get());
    // Model space gains one reference, and it points at the existing block, whose content stays as
    // it was. Inner never arrives because only the source's Outer, which is not copied, refers to
    // it.
    EXPECT_EQ(referencedFrom(destination->modelSpace()), present);
    EXPECT_EQ(lineXs(present), std::vector<double>{9.0});
    EXPECT_TRUE(blockNamed(*destination, "Inner").isNull());
    expectSelfContained(*destination);
}

// Anonymous names carry no identity: a referenced anonymous block whose name
// the destination uses for a block of its own arrives under a fresh "*U" name
// with its entities, while a named one gives way to the destination's.
TEST_F(Wblock, AnonymousBlockOfATakenNameArrivesUnderAFreshName)
{
    const KcDbObjectId present = addBlock(*destination, "*U1");
    addLine(present, 9.0);
    const KcDbObjectId anonymous = addBlock(*source, "*U1");
    addLine(anonymous, 8.0);
    selection.append(addReference(source->modelSpace(), anonymous, 40.0));
    KcDbDatabase* target = destination.get();
    ASSERT_EQ(source->wblock(target, selection, KcGePoint3d(0, 0, 0), nullptr), Kcad::eOk);

    KcDbObjectId arrived;
    for (const KcDbObjectId& id : entitiesOf(destination->modelSpace()))
        if (const KcDbBlockReference* found = peek<KcDbBlockReference>(id))
            if (found->position().x == 40.0)
                arrived = found->blockTableRecord();
    ASSERT_FALSE(arrived.isNull());
    EXPECT_NE(arrived, present);
    EXPECT_EQ(lineXs(arrived), std::vector<double>{8.0});
    EXPECT_EQ(lineXs(present), std::vector<double>{9.0});
    KyStringA name;
    peek<KcDbBlockTableRecord>(arrived)->getName(name);
    // Only the "*U" prefix is checked; the number after it is not fixed.
    EXPECT_EQ(name.substr(0, 2), "*U");
    EXPECT_NE(name, "*U1");
    // The named "Outer" still arrives because the destination has no block of that name.
    EXPECT_FALSE(blockNamed(*destination, "Outer").isNull());
    expectSelfContained(*destination);
}

// A written reference keeps its attributes, as copies in the new drawing.
TEST_F(Wblock, ReferencesKeepTheirAttributes)
{
    const KcDbObjectId tags = addLayer(*source, "Tags", 4);
    addAttribute(reference, "A-1", tags);
    addAttribute(reference, "A-2");
    // The same copy runs twice, once without parameters and once asking for object dictionaries.
    // Attributes must come along either way.
    for (const char* text : {static_cast<const char*>(nullptr), R"({"clone_object_dictionary": true})"}) {
        SCOPED_TRACE(text ? text : "no parameters");
        // The null entry leaves `parameters` empty, so wblock receives a null parameter pointer.
        std::unique_ptr<KyJsonParamValue> parameters(text ? new KyJsonParamValue(text) : nullptr);
        KcDbDatabase* made = nullptr;
        ASSERT_EQ(source->wblock(made, selection, KcGePoint3d(0, 0, 0), parameters.get()), Kcad::eOk);
        std::unique_ptr<KcDbDatabase> owned(made);
        KcDbObjectId copied;
        for (const KcDbObjectId& id : entitiesOf(made->modelSpace()))
            if (peek<KcDbBlockReference>(id))
                copied = id;
        ASSERT_FALSE(copied.isNull());
        EXPECT_EQ(attributeTexts(copied), (std::vector<std::string>{"A-1", "A-2"}));
        expectSelfContained(*made);
        // "Tags" is used only by the first attribute, so its arrival shows attribute layers are
        // followed.
        EXPECT_FALSE(recordNamed<KcDbLayerTable>(*made, "Tags").isNull());
    }
    // The source reference still holds both attributes after two writes.
    EXPECT_EQ(attributeTexts(reference), (std::vector<std::string>{"A-1", "A-2"}));
}

TEST_F(Wblock, BlockFormWritesTheBlocksEntities)
{
    // A reference of the block to itself ends up pointing nowhere.
    addReference(outer, outer, 30.0);
    KcDbDatabase* target = destination.get();
    // Block form takes no base point. Outer's entities (line at 5, reference to Inner,
    // self-reference) go straight into the destination's model space.
    ASSERT_EQ(source->wblock(target, outer, nullptr), Kcad::eOk);
    EXPECT_EQ(lineXs(destination->modelSpace()), std::vector<double>{5.0});
    std::vector<KcDbObjectId> pointedAt;
    for (const KcDbObjectId& id : entitiesOf(destination->modelSpace()))
        if (const KcDbBlockReference* found = peek<KcDbBlockReference>(id))
            pointedAt.push_back(found->blockTableRecord());
    ASSERT_EQ(pointedAt.size(), 2u);
    const KcDbObjectId copiedInner = blockNamed(*destination, "Inner");
    EXPECT_FALSE(copiedInner.isNull());
    // Exactly one reference points at the copied Inner and one is null, matching the two
    // references Outer holds.
    EXPECT_EQ(std::count(pointedAt.begin(), pointedAt.end(), copiedInner), 1);
    EXPECT_EQ(std::count(pointedAt.begin(), pointedAt.end(), KcDbObjectId::kNull), 1);
    EXPECT_TRUE(blockNamed(*destination, "Outer").isNull());
    expectSelfContained(*destination);
}

// Every refused call returns eInvalidInput and leaves the destination or source unchanged.
TEST_F(Wblock, RefusedInputs)
{
    const KcDbObjectId empty = addBlock(*source, "Empty");
    KcDbDatabase other;
    const KcDbObjectId foreign = addBlock(other, "Foreign");
    addLine(foreign, 1.0);
    struct Case
    {
        const char* name;
        KcDbObjectId block;
    };
    const Case cases[] = {
        {"block without entities", empty},
        {"not a block record", line},
        {"null id", KcDbObjectId::kNull},
        {"block of another drawing", foreign},
    };
    // The destination's block names are taken once, so each refused case can be compared against
    // the same list.
    const std::vector<std::string> names = blockNames(*destination);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KcDbDatabase* target = destination.get();
        EXPECT_EQ(source->wblock(target, c.block, nullptr), Kcad::eInvalidInput);
        EXPECT_TRUE(entitiesOf(destination->modelSpace()).empty());
        EXPECT_EQ(blockNames(*destination), names);
    }
    KcDbDatabase* itself = source.get();
    const KcGePoint3d base = source->insbase();
    // Writing into the source itself is refused in both forms, and the base point 7,7,7 must not
    // reach insbase.
    EXPECT_EQ(source->wblock(itself, selection, KcGePoint3d(7, 7, 7), nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(source->wblock(itself, outer, nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(source->insbase(), base);
    // Two entities: the fixture's line and reference.
    EXPECT_EQ(entitiesOf(source->modelSpace()).size(), 2u);
}

// Extension dictionaries come along only when the parameters ask for them;
// otherwise only the clip of a block reference does.
TEST_F(Wblock, ObjectDictionariesFollowTheParameter)
{
    // The line gets an extension dictionary holding an xrecord under "Data", and the reference
    // gets a spatial filter. Each object is opened in its own scope so it is closed before wblock
    // reads it.
    KcDbObjectId dataDictionary;
    {
        KcDbObjectPointer<KcDbLine> source(line, KcDb::kForWrite);
        ASSERT_EQ(source.m_pObject->createExtensionDictionary(), Kcad::eOk);
        dataDictionary = source.m_pObject->extensionDictionary();
    }
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dataDictionary, KcDb::kForWrite);
        auto* xrecord = new KcDbXrecord();
        // The chain holds one group-1000 string, "kept", and the trailing 0 ends the argument
        // list.
        resbuf* list = Ky::kcutBuildList(1000, "kept", 0);
        xrecord->setFromRbChain(*list);
        Ky::kcutRelRb(list);
        KcDbObjectId id;
        ASSERT_EQ(dictionary.m_pObject->setAt("Data", xrecord, id), Kcad::eOk);
        // Closing follows setAt, which has placed the xrecord in the database.
        xrecord->close();
    }
    {
        KcDbObjectPointer<KcDbBlockReference> clipped(reference, KcDb::kForWrite);
        ASSERT_FALSE(clipped.m_pObject->createSpatialFilter().isNull());
    }

    struct Case
    {
        const char* name;
        const char* text;
        bool withDictionaries;
    };
    const Case cases[] = {
        {"no parameters", nullptr, false},
        {"false", R"({"clone_object_dictionary": false})", false},
        {"not a boolean", R"({"clone_object_dictionary": 1})", false},
        {"true", R"({"clone_object_dictionary": true})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KyJsonParamValue> parameters(c.text ? new KyJsonParamValue(c.text) : nullptr);
        KcDbDatabase* made = nullptr;
        ASSERT_EQ(source->wblock(made, selection, KcGePoint3d(0, 0, 0), parameters.get()), Kcad::eOk);
        std::unique_ptr<KcDbDatabase> owned(made);

        KcDbObjectId copiedLine;
        KcDbObjectId copiedReference;
        for (const KcDbObjectId& id : entitiesOf(made->modelSpace()))
            (peek<KcDbLine>(id) ? copiedLine : copiedReference) = id;
        const KcDbObjectId lineDictionary = peek<KcDbLine>(copiedLine)->extensionDictionary();
        EXPECT_EQ(lineDictionary.isNull(), !c.withDictionaries);
        if (c.withDictionaries) {
            KcDbObjectPointer<KcDbDictionary> dictionary(lineDictionary, KcDb::kForRead);
            ASSERT_EQ(dictionary.m_openStatus, Kcad::eOk);
            KcDbObjectId data;
            ASSERT_EQ(dictionary.m_pObject->getAt("Data", data), Kcad::eOk);
            EXPECT_NE(data, KcDbObjectId::kNull);
            // The xrecord found in the copy belongs to the new database, not to the source.
            EXPECT_EQ(peek<KcDbObject>(data)->database(), made);
            resbuf* copied = nullptr;
            peek<KcDbXrecord>(data)->rbChain(&copied);
            ASSERT_NE(copied, nullptr);
            EXPECT_STREQ(copied->value.string, "kept");
            Ky::kcutRelRb(copied);
        }
        // The clip comes either way, as the reference's own copy.
        const KcDbObjectId filter = peek<KcDbBlockReference>(copiedReference)->getSpatialFilter();
        // The filter is valid and lives in the new database whether or not dictionaries were asked
        // for.
        EXPECT_TRUE(filter.isValid());
        EXPECT_EQ(peek<KcDbObject>(filter)->database(), made);
    }
}

TEST_F(Wblock, LeavesNoPendingCopy)
{
    addPointing(outer, addClosed(*source, 1));
    selection.append(addPointing(source->modelSpace(), addClosed(*source, 2)));
    // The number of live KyTestObject instances before wblock must equal the number after it. One
    // pointing entity sits inside Outer and one in model space, so both routes into the copy are
    // covered.
    const int alive = KyTestObject::s_alive;
    KcDbDatabase* made = nullptr;
    ASSERT_EQ(source->wblock(made, selection, KcGePoint3d(0, 0, 0), nullptr), Kcad::eOk);
    std::unique_ptr<KcDbDatabase> owned(made);
    EXPECT_EQ(KyTestObject::s_alive, alive);
    expectSelfContained(*made);
}
} // namespace
