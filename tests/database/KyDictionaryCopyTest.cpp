/*
 * Tests copying dictionary contents between two databases and copying an object's extension
 * dictionary. The CopyTest fixture supplies source and destination databases; DictionaryCopy adds
 * helpers that add a top-level dictionary, store an object or a one-string xrecord under a key,
 * and read back keys, entries and xrecord text, each opening its object through a
 * KcDbObjectPointer scoped to the helper. Tests build both sides, run Ky::copyDictionaryContents,
 * Ky::copyExtensionDictionary or KcDbObjectImp::copyDictionary, and then check which entries were
 * merged, copied anew, kept, left out, or left behind by a failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KcDbDictionary.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbSpatialFilter.h"
#include "KcDbXrecord.h"
#include "KyCopyFixture.h"
#include "KyResbufList.h"
#include "database/KyDictionaryCopy.h"
#include "editor/KyExtensionDictionaryCopy.h"

namespace
{
class DictionaryCopy : public CopyTest
{
protected:
    // A new dictionary of the drawing, outside any other.
    KcDbObjectId addDictionary(KcDbDatabase& db)
    {
        // Added directly to the database with no owning dictionary, then closed so the other
        // helpers can open it.
        auto* dictionary = new KcDbDictionary();
        KcDbObjectId id;
        EXPECT_EQ(db.addKcDbObject(id, dictionary), Kcad::eOk);
        dictionary->close();
        return id;
    }
    // Stores the object under `key` in the dictionary `id`; the object's id.
    KcDbObjectId store(const KcDbObjectId& id, const char* key, KcDbObject* object)
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(id, KcDb::kForWrite);
        EXPECT_EQ(dictionary.m_openStatus, Kcad::eOk);
        KcDbObjectId stored;
        EXPECT_EQ(dictionary.m_pObject->setAt(key, object, stored), Kcad::eOk);
        // The object is closed once setAt has taken it, so later opens of it succeed; the
        // dictionary closes when the pointer leaves scope.
        object->close();
        return stored;
    }
    KcDbObjectId storeXrecord(const KcDbObjectId& id, const char* key, const char* text)
    {
        auto* xrecord = new KcDbXrecord();
        // The chain is a single 1000 group holding the text, which textOf reads back from the
        // first node; the built list is released right after setFromRbChain.
        resbuf* list = Ky::kcutBuildList(1000, text, 0);
        xrecord->setFromRbChain(*list);
        Ky::kcutRelRb(list);
        return store(id, key, xrecord);
    }
    // The object under `key`, null when none.
    KcDbObjectId at(const KcDbObjectId& id, const char* key)
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(id, KcDb::kForRead);
        KcDbObjectId found;
        // A dictionary that fails to open and a missing key both give the null id, so calls can be
        // chained as at(at(...)).
        if (dictionary.m_openStatus != Kcad::eOk || dictionary.m_pObject->getAt(key, found) != Kcad::eOk)
            found.setNull();
        return found;
    }
    std::vector<std::string> keys(const KcDbObjectId& id)
    {
        // Names in iteration order with duplicates kept, which is how a second entry under one key
        // shows.
        std::vector<std::string> names;
        KcDbObjectPointer<KcDbDictionary> dictionary(id, KcDb::kForRead);
        KcDbDictionaryIterator* entries = dictionary.m_pObject->newIterator();
        for (; !entries->done(); entries->next())
            names.push_back(entries->name());
        // The iterator is the caller's to delete.
        delete entries;
        return names;
    }
    std::string textOf(const KcDbObjectId& xrecordId)
    {
        KcDbObjectPointer<KcDbXrecord> xrecord(xrecordId, KcDb::kForRead);
        if (xrecord.m_openStatus != Kcad::eOk)
            return "<none>";
        resbuf* list = nullptr;
        xrecord.m_pObject->rbChain(&list);
        const std::string text = list && list->value.string ? list->value.string : "";
        Ky::kcutRelRb(list);
        return text;
    }
};

TEST_F(DictionaryCopy, MergesSubDictionariesAndCopiesKnownEntries)
{
    const KcDbObjectId from = addDictionary(*source);
    const KcDbObjectId sourceSub = store(from, "A", new KcDbDictionary());
    storeXrecord(sourceSub, "x", "one");
    const KcDbObjectId sourceXrecord = storeXrecord(from, "B", "two");
    auto* filter = new KcDbSpatialFilter();
    filter->setFilterInverted(true);
    store(from, "C", filter);
    // D is a KyTestObject, which the copy leaves out: only A, B and C reach the destination.
    store(from, "D", new KyTestObject());

    const KcDbObjectId to = addDictionary(*destination);
    const KcDbObjectId destinationSub = store(to, "A", new KcDbDictionary());
    storeXrecord(destinationSub, "y", "kept");

    ASSERT_TRUE(Ky::copyDictionaryContents(from, to));
    EXPECT_EQ(keys(to), (std::vector<std::string>{"A", "B", "C"}));
    // A sub-dictionary already under the same key is merged into, not replaced: its id stays and
    // it gains x beside its own y.
    EXPECT_EQ(at(to, "A"), destinationSub);
    EXPECT_EQ(keys(destinationSub), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(textOf(at(destinationSub, "x")), "one");
    EXPECT_EQ(textOf(at(destinationSub, "y")), "kept");
    const KcDbObjectId copiedXrecord = at(to, "B");
    // Other entries arrive as new objects of the destination, not under the source's ids.
    EXPECT_NE(copiedXrecord, sourceXrecord);
    EXPECT_EQ(textOf(copiedXrecord), "two");
    KcDbObjectPointer<KcDbSpatialFilter> copiedFilter(at(to, "C"), KcDb::kForRead);
    ASSERT_EQ(copiedFilter.m_openStatus, Kcad::eOk);
    EXPECT_TRUE(copiedFilter.m_pObject->isFilterInverted());
    EXPECT_EQ(copiedFilter.m_pObject->database(), destination.get());
    // The source is untouched.
    EXPECT_EQ(keys(from), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(DictionaryCopy, MissingSubDictionaryIsMadeRecursively)
{
    const KcDbObjectId from = addDictionary(*source);
    const KcDbObjectId level1 = store(from, "L1", new KcDbDictionary());
    const KcDbObjectId level2 = store(level1, "L2", new KcDbDictionary());
    storeXrecord(level2, "leaf", "deep");
    const KcDbObjectId to = addDictionary(*destination);
    ASSERT_TRUE(Ky::copyDictionaryContents(from, to));
    // The missing L1 and L2 are created in the destination, so the leaf is reached through two new
    // levels.
    const KcDbObjectId copied2 = at(at(to, "L1"), "L2");
    EXPECT_EQ(textOf(at(copied2, "leaf")), "deep");
}

TEST_F(DictionaryCopy, BusyDestinationSubDictionaryEndsTheCopyKeepingEarlierEntries)
{
    const KcDbObjectId from = addDictionary(*source);
    storeXrecord(from, "A", "first");
    store(from, "M", new KcDbDictionary());
    storeXrecord(from, "Z", "last");
    const KcDbObjectId to = addDictionary(*destination);
    const KcDbObjectId busy = store(to, "M", new KcDbDictionary());

    // Holding M open for write makes the merge into it fail; A comes before M and is already
    // copied, while Z after it is never reached.
    KcDbObjectPointer<KcDbDictionary> held(busy, KcDb::kForWrite);
    ASSERT_EQ(held.m_openStatus, Kcad::eOk);
    EXPECT_FALSE(Ky::copyDictionaryContents(from, to));
    EXPECT_EQ(textOf(at(to, "A")), "first");
    EXPECT_TRUE(at(to, "Z").isNull());
}

TEST_F(DictionaryCopy, DictionariesThatDoNotOpenGiveFalse)
{
    const KcDbObjectId dictionary = addDictionary(*source);
    const KcDbObjectId notDictionary = addClosed(*source);
    // A null id, or an object that is not a dictionary on either side, gives false.
    EXPECT_FALSE(Ky::copyDictionaryContents(KcDbObjectId::kNull, dictionary));
    EXPECT_FALSE(Ky::copyDictionaryContents(dictionary, notDictionary));
    EXPECT_FALSE(Ky::copyDictionaryContents(notDictionary, dictionary));
}

// An object takes the entries of another's extension dictionary in place of its own.
TEST_F(DictionaryCopy, ObjectTakesTheSourcesExtensionDictionary)
{
    const KcDbObjectId from = addClosed(*source);
    const KcDbObjectId to = addClosed(*destination);
    KcDbObjectPointer<KyTestObject> target(to, KcDb::kForWrite);
    ASSERT_EQ(target.m_pObject->createExtensionDictionary(), Kcad::eOk);
    const KcDbObjectId own = target.m_pObject->extensionDictionary();
    const KcDbObjectId old = storeXrecord(own, "Old", "old");
    KcDbObjectImp* targetImp = target.m_pObject->getImpObject();
    KcDbObjectImp* sourceImp = KyIdList::GetObjectPointer(from)->getImpObject();

    // A source without extension dictionary empties the target's.
    EXPECT_TRUE(targetImp->copyDictionary(sourceImp));
    EXPECT_TRUE(keys(own).empty());
    // The Old entry leaves the dictionary, but its xrecord is neither null nor erased.
    EXPECT_FALSE(KyIdList::IsNullOrErased(old));

    {
        // Opened in its own block so the source is closed again before its dictionary is used
        // below.
        KcDbObjectPointer<KyTestObject> object(from, KcDb::kForWrite);
        ASSERT_EQ(object.m_pObject->createExtensionDictionary(), Kcad::eOk);
    }
    const KcDbObjectId sourceDictionary = KyIdList::GetObjectPointer(from)->extensionDictionary();
    storeXrecord(own, "Old", "old");
    // An empty one empties it too.
    EXPECT_TRUE(targetImp->copyDictionary(sourceImp));
    EXPECT_TRUE(keys(own).empty());

    storeXrecord(sourceDictionary, "New", "new");
    storeXrecord(own, "Old", "old");
    EXPECT_TRUE(targetImp->copyDictionary(sourceImp));
    // The target keeps its own dictionary id; only the entries change, Old giving way to New.
    EXPECT_EQ(target.m_pObject->extensionDictionary(), own);
    EXPECT_EQ(keys(own), std::vector<std::string>{"New"});
    EXPECT_EQ(textOf(at(own, "New")), "new");
}

TEST_F(DictionaryCopy, AKeyTheDestinationHasGetsASecondEntryLookupsPassOver)
{
    const KcDbObjectId from = addDictionary(*source);
    storeXrecord(from, "B", "new");
    const KcDbObjectId to = addDictionary(*destination);
    const KcDbObjectId xrecord = storeXrecord(to, "B", "old");

    // The copied B is added beside the existing one rather than replacing it; at() still finds the
    // original, which keeps "old".
    ASSERT_TRUE(Ky::copyDictionaryContents(from, to));
    EXPECT_EQ(keys(to), (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(at(to, "B"), xrecord);
    EXPECT_EQ(textOf(xrecord), "old");
}

TEST_F(DictionaryCopy, ExtensionDictionaryKeysTheTargetHasStaySingle)
{
    KcDbObjectPointer<KyTestObject> from(addClosed(*source), KcDb::kForWrite);
    KcDbObjectPointer<KyTestObject> to(addClosed(*destination), KcDb::kForWrite);
    ASSERT_EQ(from.m_pObject->createExtensionDictionary(), Kcad::eOk);
    ASSERT_EQ(to.m_pObject->createExtensionDictionary(), Kcad::eOk);
    const KcDbObjectId fromDictionary = from.m_pObject->extensionDictionary();
    const KcDbObjectId toDictionary = to.m_pObject->extensionDictionary();
    storeXrecord(fromDictionary, "B", "new");
    auto* filter = new KcDbSpatialFilter();
    filter->setFilterInverted(true);
    store(fromDictionary, "C", filter);
    storeXrecord(store(fromDictionary, "D", new KcDbDictionary()), "x", "one");
    const KcDbObjectId xrecord = storeXrecord(toDictionary, "B", "old");
    const KcDbObjectId kept = store(toDictionary, "C", new KcDbSpatialFilter());
    const KcDbObjectId sub = store(toDictionary, "D", new KcDbDictionary());
    storeXrecord(sub, "y", "kept");

    // Unlike copyDictionaryContents, this copy keeps one entry per key: the existing xrecord B
    // takes the source's text, the existing filter C stays as it was and not inverted, and
    // sub-dictionary D is merged.
    ASSERT_TRUE(Ky::copyExtensionDictionary(from.m_pObject, to.m_pObject));
    EXPECT_EQ(keys(toDictionary), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(at(toDictionary, "B"), xrecord) << "the xrecord there takes the list";
    EXPECT_EQ(textOf(xrecord), "new");
    EXPECT_EQ(at(toDictionary, "C"), kept);
    KcDbObjectPointer<KcDbSpatialFilter> clip(kept, KcDb::kForRead);
    EXPECT_FALSE(clip.m_pObject->isFilterInverted());
    EXPECT_EQ(at(toDictionary, "D"), sub);
    EXPECT_EQ(keys(sub), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(textOf(at(sub, "x")), "one");
}

TEST_F(DictionaryCopy, ExtensionDictionaryCopiesBetweenObjectsOfDatabases)
{
    const KcDbObjectId from = addClosed(*source);
    const KcDbObjectId to = addClosed(*destination);
    KcDbObjectPointer<KyTestObject> sourceObject(from, KcDb::kForWrite);
    KcDbObjectPointer<KyTestObject> target(to, KcDb::kForWrite);
    // Never added to any database, so it stands for a target outside one.
    KyTestObject outside;
    // No extension dictionary yet, and the cases that never copy.
    EXPECT_FALSE(Ky::copyExtensionDictionary(sourceObject.m_pObject, target.m_pObject));
    ASSERT_EQ(sourceObject.m_pObject->createExtensionDictionary(), Kcad::eOk);
    storeXrecord(sourceObject.m_pObject->extensionDictionary(), "X", "copied");
    // Null on either side, the same object twice, or a target in no database all give false and
    // create nothing, as the null dictionary id checked after shows.
    EXPECT_FALSE(Ky::copyExtensionDictionary(nullptr, target.m_pObject));
    EXPECT_FALSE(Ky::copyExtensionDictionary(sourceObject.m_pObject, nullptr));
    EXPECT_FALSE(Ky::copyExtensionDictionary(sourceObject.m_pObject, sourceObject.m_pObject));
    EXPECT_FALSE(Ky::copyExtensionDictionary(sourceObject.m_pObject, &outside));
    EXPECT_TRUE(target.m_pObject->extensionDictionary().isNull());

    // With a source dictionary present, the target gets a new dictionary of its own holding a copy
    // of X.
    ASSERT_TRUE(Ky::copyExtensionDictionary(sourceObject.m_pObject, target.m_pObject));
    const KcDbObjectId own = target.m_pObject->extensionDictionary();
    ASSERT_FALSE(own.isNull());
    EXPECT_NE(own, sourceObject.m_pObject->extensionDictionary());
    EXPECT_EQ(textOf(at(own, "X")), "copied");
}
} // namespace
