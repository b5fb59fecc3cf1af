/*
 * Tests KcDbDictionary and its iterator. They cover anonymous keys for empty or starred names,
 * lookup that ignores case and lets the first added entry answer, key order, handling of erased
 * entries, refused input, renaming, filing, and extension dictionaries. They also cover the
 * database's getters for its fixed dictionaries. The fixture adds one dictionary to the drawing
 * and closes it, and each helper reopens it for a single call. A test holding the dictionary open
 * must therefore close it, by ending its scope, before calling a helper again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "KcDbDictionaryImp.h"
#include "KcDbDwgFilerImplement.h"
#include "KyDbTestObjects.h"
#include "KyDrawingFixture.h"

namespace
{
// A drawing with one dictionary in it, closed.
class Dictionary : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        // KyTestObject is set up here before any test creates one.
        KyTestObject::rxInit(nullptr, -2, nullptr, false, 1);
        auto* dictionary = new KcDbDictionary();
        ASSERT_EQ(database->addKcDbObject(dictionaryId, dictionary), Kcad::eOk);
        dictionary->close();
    }

    // A new object stored under the key; its id, or null.
    KcDbObjectId store(const char* key)
    {
        // Opening for write fails while a caller still holds the dictionary open, and the EXPECT
        // then reports it.
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForWrite);
        EXPECT_EQ(dictionary.m_openStatus, Kcad::eOk);
        auto* object = new KyTestObject();
        KcDbObjectId id;
        EXPECT_EQ(dictionary.m_pObject->setAt(key, object, id), Kcad::eOk);
        object->close();
        return id;
    }

    static void eraseObject(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbObject> object(id, KcDb::kForWrite);
        ASSERT_EQ(object.m_openStatus, Kcad::eOk);
        // Erasing the object does not remove its entry; later tests show the entry is still found
        // by id.
        object.m_pObject->erase();
    }

    // The keys in iteration order.
    std::vector<KyStringA> keys()
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForRead);
        std::vector<KyStringA> found;
        // The iterator skips erased entries, so erased keys never appear in this list.
        std::unique_ptr<KcDbDictionaryIterator> it(dictionary.m_pObject->newIterator());
        for (; !it->done(); it->next())
            found.push_back(it->name());
        return found;
    }

    KcDbObjectId lookup(const char* key)
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForRead);
        KcDbObjectId id;
        // Any failed getAt, an erased or absent key alike, turns into a null id.
        return dictionary.m_pObject->getAt(key, id) == Kcad::eOk ? id : KcDbObjectId::kNull;
    }

    KcDbObjectId dictionaryId;
};

TEST_F(Dictionary, EmptyKeysGetTheNextAnonymousNumberAfterTheLargestUppercasePrefixedOne)
{
    store("");
    EXPECT_EQ(keys(), std::vector<KyStringA>({"*UKY1"}));

    // "*UKY7" is erased and "*UKY12" is the largest uppercase-prefixed number. "*uky99" does not
    // count, so the null key gets 12 + 1 = 13 and never 100.
    eraseObject(store("*UKY7"));
    store("*UKY12");
    store("*uky99");
    // A null key is treated like an empty one.
    store(nullptr);
    EXPECT_TRUE(lookup("*UKY13") != KcDbObjectId::kNull);
    EXPECT_TRUE(lookup("*UKY100").isNull());
}

TEST_F(Dictionary, AnonymousNumbersThatSaturateStillGiveAKeyNoEntryHas)
{
    // This number is too large to count past. The next anonymous key must still differ from every
    // existing key.
    store("*UKY99999999999999999999");
    store("*UKY1");
    store("");
    const std::vector<KyStringA> all = keys();
    ASSERT_EQ(all.size(), 3u);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(KyStringA(all[i]).MakeUpper(), KyStringA(all[j]).MakeUpper());
}

TEST_F(Dictionary, KeysMatchWithoutCaseAndTheFirstAddedEntryAnswers)
{
    const KcDbObjectId first = store("Layer");
    // "LAYER" does not replace "Layer"; both entries are kept, giving a size of 2.
    const KcDbObjectId second = store("LAYER");
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForRead);
        EXPECT_EQ(dictionary.m_pObject->getSize(), 2);
    }
    for (const char* key : {"layer", "Layer", "LAYER"})
        EXPECT_EQ(lookup(key), first) << key;
    // Keys that are equal ignoring case iterate in the order they were added.
    EXPECT_EQ(keys(), std::vector<KyStringA>({"Layer", "LAYER"}));

    // An erased first entry gives way to the next live one whatever its case.
    eraseObject(first);
    for (const char* key : {"layer", "Layer", "LAYER"})
        EXPECT_EQ(lookup(key), second) << key;
    eraseObject(second);
    // With both earlier entries erased, a third key of mixed case answers every lookup of that
    // name.
    const KcDbObjectId third = store("lAyEr");
    EXPECT_EQ(lookup("Layer"), third);
    eraseObject(third);
    KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForRead);
    KcDbObjectId id;
    // With every entry of that name erased, the lookup reports the key as missing.
    EXPECT_EQ(dictionary.m_pObject->getAt("Layer", id), Kcad::eKeyNotFound);
}

TEST_F(Dictionary, KeyOrderFoldsOnlyAsciiLettersAndShorterPrefixesComeFirst)
{
    const KyDictionaryKeyLess less;
    // "ab" sorts before "ABC" because case is folded and the shorter prefix comes first. Keys
    // equal ignoring case order neither way.
    EXPECT_TRUE(less("ab", "ABC"));
    EXPECT_FALSE(less("ABC", "ab"));
    EXPECT_FALSE(less("aBc", "AbC"));
    EXPECT_FALSE(less("AbC", "aBc"));
    // Bytes from 0x80 up are compared as they are, never folded.
    EXPECT_TRUE(less("\xC3\x84", "\xC3\xA4"));
    EXPECT_TRUE(less("z", "\xC3\x84"));
}

TEST_F(Dictionary, ErasedEntriesAreSeenByIdButNotByKey)
{
    const KcDbObjectId kept = store("Kept");
    const KcDbObjectId gone = store("Gone");
    eraseObject(gone);

    KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForWrite);
    KcDbDictionary* d = dictionary.m_pObject;
    // The erased entry still counts for has(id), but has(key), getSize and getAt by key all leave
    // it out.
    EXPECT_TRUE(d->has(gone));
    EXPECT_FALSE(d->has("Gone"));
    EXPECT_EQ(d->getSize(), 1);
    KcDbObject* object = nullptr;
    EXPECT_EQ(d->getAt("Gone", object, KcDb::kForRead), Kcad::eKeyNotFound);
    // A failed getAt also sets the output pointer to null.
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(d->getAt("kept", object, KcDb::kForRead), Kcad::eOk);
    EXPECT_EQ(object->objectId(), kept);
    object->close();

    std::unique_ptr<KcDbDictionaryIterator> it(d->newIterator());
    // The iterator can be placed on an erased entry by its id but not on a null id.
    EXPECT_TRUE(it->setPosition(gone));
    EXPECT_EQ(it->objectId(), gone);
    EXPECT_FALSE(it->setPosition(KcDbObjectId::kNull));

    EXPECT_EQ(d->remove(gone), Kcad::eOk);
    EXPECT_FALSE(d->has(gone));
    // The entry has already been removed, so a second removal is refused.
    EXPECT_EQ(d->remove(gone), Kcad::eInvalidInput);
}

TEST_F(Dictionary, BadInputLeavesTheDictionaryUnchanged)
{
    const KcDbObjectId a = store("A");
    KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForWrite);
    KcDbDictionary* d = dictionary.m_pObject;

    // Removing or renaming an absent key fails and adds nothing, so "X" is not created.
    EXPECT_EQ(d->remove("absent"), Kcad::eInvalidInput);
    EXPECT_EQ(d->setName("absent", "X"), Kcad::eInvalidInput);
    EXPECT_FALSE(d->has("X"));

    auto* resident = new KyTestObject();
    KcDbObjectId residentId;
    ASSERT_EQ(database->addKcDbObject(residentId, resident), Kcad::eOk);
    KcDbObjectId id;
    // An object already in the database is refused. It is closed afterwards because setAt did not
    // take it.
    EXPECT_EQ(d->setAt("B", resident, id), Kcad::eAlreadyInDb);
    resident->close();
    EXPECT_EQ(d->setAt("C", nullptr, id), Kcad::eInvalidInput);
    EXPECT_EQ(d->getSize(), 1);

    // A dictionary outside any database refuses entries with eNotInDatabase.
    KcDbDictionary outside;
    KyTestObject object;
    EXPECT_EQ(outside.setAt("K", &object, id), Kcad::eNotInDatabase);
    EXPECT_EQ(outside.getSize(), 0);

    KcDbObjectId removed;
    // Removal by key ignores case, so "a" removes "A" and hands back its id.
    EXPECT_EQ(d->remove("a", removed), Kcad::eOk);
    EXPECT_EQ(removed, a);
    // The object stays, still owned by the dictionary.
    KcDbObjectPointer<KcDbObject> stays(a, KcDb::kForRead);
    ASSERT_EQ(stays.m_openStatus, Kcad::eOk);
    EXPECT_EQ(stays.m_pObject->ownerId(), dictionaryId);
}

TEST_F(Dictionary, SetNameToEmptyOrStarredKeysMovesTheEntryToANewAnonymousKey)
{
    const KcDbObjectId first = store("First");
    const KcDbObjectId second = store("Second");
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForWrite);
        // Renaming to "" or to a key starting with '*' gives the entry the next anonymous key:
        // "*UKY1", then "*UKY2".
        EXPECT_EQ(dictionary.m_pObject->setName("first", ""), Kcad::eOk);
        EXPECT_EQ(dictionary.m_pObject->setName("Second", "*X"), Kcad::eOk);
    }
    EXPECT_EQ(lookup("*UKY1"), first);
    EXPECT_EQ(lookup("*UKY2"), second);
    EXPECT_TRUE(lookup("First").isNull());
    EXPECT_TRUE(lookup("*X").isNull());

    // An entry already under the new key stays beside the moved one.
    const KcDbObjectId third = store("Third");
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForWrite);
        // newAnonymousKey only reports the next key, "*UKY3", and inserts nothing, as the key list
        // right after shows.
        EXPECT_EQ(dictionary.m_pObject->getDictionaryImp()->newAnonymousKey(), "*UKY3");
    }
    const std::vector<KyStringA> before = keys();
    EXPECT_EQ(before, std::vector<KyStringA>({"*UKY1", "*UKY2", "Third"}));
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForWrite);
        // Renaming to the starred "*UKY1" does not land on "*UKY1". The entry moves to a fresh
        // anonymous key instead, "*UKY3", as the checks show.
        EXPECT_EQ(dictionary.m_pObject->setName("Third", "*UKY1"), Kcad::eOk);
        // "Second" no longer exists under that key after the first rename, so this rename is
        // refused.
        EXPECT_EQ(dictionary.m_pObject->setName("Second", "Moved"), Kcad::eInvalidInput);
    }
    EXPECT_EQ(keys(), std::vector<KyStringA>({"*UKY1", "*UKY2", "*UKY3"}));
    EXPECT_EQ(lookup("*UKY3"), third);
}

TEST_F(Dictionary, AllEntriesErasedIteratesNothing)
{
    eraseObject(store("One"));
    eraseObject(store("Two"));
    KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForRead);
    std::unique_ptr<KcDbDictionaryIterator> it(dictionary.m_pObject->newIterator());
    EXPECT_TRUE(it->done());
    // On an iterator with nothing to visit, name is null, objectId is null, and getObject reports
    // eIteratorDone.
    EXPECT_EQ(it->name(), nullptr);
    EXPECT_TRUE(it->objectId().isNull());
    KcDbObject* object = nullptr;
    EXPECT_EQ(it->getObject(object, KcDb::kForRead), Kcad::eIteratorDone);
    // next still returns true and leaves the iterator done.
    EXPECT_TRUE(it->next());
    EXPECT_TRUE(it->done());
    EXPECT_EQ(dictionary.m_pObject->getSize(), 0);
}

TEST_F(Dictionary, IteratorSkipsErasedEntriesAndOpensTheLiveOnes)
{
    const KcDbObjectId a = store("a");
    eraseObject(store("b"));
    const KcDbObjectId c = store("C");
    KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForRead);
    std::unique_ptr<KcDbDictionaryIterator> it(dictionary.m_pObject->newIterator());
    std::vector<KcDbObjectId> ids;
    for (; !it->done(); it->next()) {
        KcDbObject* object = nullptr;
        ASSERT_EQ(it->getObject(object, KcDb::kForRead), Kcad::eOk);
        ids.push_back(object->objectId());
        object->close();
    }
    // Only the live entries are opened, in key order: "a" before "C" because case is folded.
    EXPECT_EQ(ids, std::vector<KcDbObjectId>({a, c}));

    // An object open for write cannot be opened by the iterator.
    KcDbObjectPointer<KcDbObject> writer(a, KcDb::kForWrite);
    // setPosition places the iterator back on `a` even after iteration ended. The object is then
    // refused because `writer` holds it open for write.
    it->setPosition(a);
    KcDbObject* object = nullptr;
    EXPECT_EQ(it->getObject(object, KcDb::kForRead), Kcad::eWasOpenForWrite);
}

TEST_F(Dictionary, OnlyUndoImagesCarryTheEntries)
{
    store("Entry");
    store("b");
    store("B");
    eraseObject(store("A"));
    KcDbObjectPointer<KcDbDictionary> source(dictionaryId, KcDb::kForRead);
    // The source holds five entries, erased "A" included, and "b" and "B" are equal keys.
    const KcDbDictionaryImp::EntryMap& entries = source.m_pObject->getDictionaryImp()->entries();
    struct Case
    {
        KcDb::FilerType type;
        bool carriesEntries;
    };
    for (const Case& c : {Case{KcDb::kFileFiler, false}, Case{KcDb::kCopyFiler, false},
                          Case{KcDb::kUndoFiler, true}, Case{KcDb::kDeepCloneFiler, false}}) {
        SCOPED_TRACE(c.type);
        // The same dictionary is written with each filer type and read back into a fresh
        // dictionary.
        KcDbDwgFilerImplement filer(c.type, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(source.m_pObject->dwgOut(&filer), Kcad::eOk);
        // The filer is rewound to its start before dwgIn reads what dwgOut wrote.
        filer.seek(0, 0);
        KcDbDictionary target;
        // What the target held before is replaced, not merged.
        target.getDictionaryImp()->insert("Old", dictionaryId);
        EXPECT_EQ(target.dwgIn(&filer), Kcad::eOk);
        const KcDbDictionaryImp::EntryMap& read = target.getDictionaryImp()->entries();
        if (c.carriesEntries) {
            // Keys, ids and the order of equal keys, the erased entry included.
            ASSERT_EQ(read.size(), entries.size());
            // Pairs are compared in order, so the order of "b" and "B" and the erased entry must
            // survive the undo image.
            EXPECT_TRUE(std::equal(read.begin(), read.end(), entries.begin(), [](const auto& a, const auto& b) {
                return a.first == b.first && a.second == b.second;
            }));
        } else {
            // Filers other than undo leave the target with a single entry.
            EXPECT_EQ(read.size(), 1u);
        }
    }
}

TEST_F(Dictionary, RuntimeClassCreatesAnEmptyDictionary)
{
    // Creating through the runtime class gives an empty dictionary. The iterator's base class
    // creates nothing, and its parent is the name checked below.
    std::unique_ptr<KcRxObject> made(KcDbDictionary::desc()->create());
    ASSERT_NE(KcDbDictionary::cast(made.get()), nullptr);
    EXPECT_EQ(KcDbDictionary::cast(made.get())->getSize(), 0);
    EXPECT_STREQ(KcDbDictionaryIteratorImp::desc()->GetParent()->name(), "KcDbDictionaryIterator");
    EXPECT_EQ(KcDbDictionaryIterator::desc()->create(), nullptr);
}

TEST_F(Dictionary, ExtensionDictionaryIsMadeOnceAndClearedWithoutTouchingItsObjects)
{
    KyTestObject outside;
    // An object outside a database cannot get an extension dictionary, and its id stays null.
    EXPECT_EQ(outside.createExtensionDictionary(), Kcad::eNotInDatabase);
    EXPECT_TRUE(outside.extensionDictionary().isNull());

    auto* object = new KyTestObject();
    KcDbObjectId objectId;
    ASSERT_EQ(database->addKcDbObject(objectId, object), Kcad::eOk);
    ASSERT_EQ(object->createExtensionDictionary(), Kcad::eOk);
    const KcDbObjectId extension = object->extensionDictionary();
    ASSERT_FALSE(extension.isNull());
    // A second call succeeds and keeps the same dictionary; it does not make a new one.
    EXPECT_EQ(object->createExtensionDictionary(), Kcad::eOk);
    EXPECT_EQ(object->extensionDictionary(), extension);
    EXPECT_TRUE(object->getImpObject()->flags() & KcDbObjectImp::kHasExtensionDictionary);
    object->close();

    KcDbObjectId entry;
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(extension, KcDb::kForWrite);
        ASSERT_EQ(dictionary.m_openStatus, Kcad::eOk);
        // The extension dictionary is owned by the object and lives in the same database.
        EXPECT_EQ(dictionary.m_pObject->ownerId(), objectId);
        EXPECT_EQ(dictionary.m_pObject->database(), database.get());
        auto* xrecordLike = new KyTestObject();
        ASSERT_EQ(dictionary.m_pObject->setAt("DATA", xrecordLike, entry), Kcad::eOk);
        xrecordLike->close();
    }

    KcDbObjectPointer<KcDbObject> owner(objectId, KcDb::kForWrite);
    // Clearing empties the dictionary, but the entry's object still opens afterwards.
    EXPECT_TRUE(owner.m_pObject->getImpObject()->clearDictionary());
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(extension, KcDb::kForRead);
        EXPECT_EQ(dictionary.m_pObject->getSize(), 0);
    }
    KcDbObjectPointer<KcDbObject> stays(entry, KcDb::kForRead);
    EXPECT_EQ(stays.m_openStatus, Kcad::eOk);

    // Open for write elsewhere: the dictionary cannot be cleared.
    KcDbObjectPointer<KcDbDictionary> busy(extension, KcDb::kForWrite);
    // The extension dictionary is open for write elsewhere, so clearing fails. An object without
    // an extension dictionary reports success.
    EXPECT_FALSE(owner.m_pObject->getImpObject()->clearDictionary());
    EXPECT_TRUE(outside.getImpObject()->clearDictionary());
}

TEST_F(Dictionary, DatabaseOpensItsFixedDictionariesByClass)
{
    typedef Kcad::ErrorStatus (KcDbDatabase::*Getter)(KcDbDictionary*&, KcDb::OpenMode);
    typedef void (KcDbDatabaseImp::*Setter)(const KcDbObjectId&);
    // Each getter is paired with the setter of its id, so every case can point the getter at a
    // null id, at the fixture's dictionary, and at a plain object.
    const std::pair<Getter, Setter> cases[] = {
        {&KcDbDatabase::getNamedObjectsDictionary, &KcDbDatabaseImp::setNamedObjectsDictionaryId},
        {&KcDbDatabase::getGroupDictionary, &KcDbDatabaseImp::setGroupDictionaryId},
        {&KcDbDatabase::getLayoutDictionary, &KcDbDatabaseImp::setLayoutDictionaryId},
        {&KcDbDatabase::getMLStyleDictionary, &KcDbDatabaseImp::setMLStyleDictionaryId},
    };
    const KcDbObjectId notADictionary = store("Plain");
    for (const auto& c : cases) {
        (database->getImpDatabase()->*c.second)(KcDbObjectId::kNull);
        // The non-null value shows the getter writes null on failure rather than leaving the
        // pointer as it was.
        KcDbDictionary* dictionary = reinterpret_cast<KcDbDictionary*>(1);
        EXPECT_EQ((database.get()->*c.first)(dictionary, KcDb::kForRead), Kcad::eNullObjectId);
        EXPECT_EQ(dictionary, nullptr);

        (database->getImpDatabase()->*c.second)(dictionaryId);
        ASSERT_EQ((database.get()->*c.first)(dictionary, KcDb::kForWrite), Kcad::eOk);
        EXPECT_EQ(dictionary->objectId(), dictionaryId);
        KcDbDictionary* opened = dictionary;
        // While the dictionary is open for write, opening it again for read fails and nulls the
        // output.
        EXPECT_EQ((database.get()->*c.first)(dictionary, KcDb::kForRead), Kcad::eWasOpenForWrite);
        EXPECT_EQ(dictionary, nullptr);
        opened->close();

        (database->getImpDatabase()->*c.second)(notADictionary);
        // An id of an object that is not a dictionary gives eWrongObjectType.
        EXPECT_EQ((database.get()->*c.first)(dictionary, KcDb::kForRead), Kcad::eWrongObjectType);
        EXPECT_EQ(dictionary, nullptr);
    }
}
} // namespace
