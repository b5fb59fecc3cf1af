/*
 * Tests KyIdList, the object store behind KcDbObjectId, and the open, close, erase and flag rules
 * the database builds on it. Objects are added through KcDbDatabase, through KcDbDatabaseImp or
 * straight to a KyIdList. They are then reached again through ids, handles, open calls and the
 * store's entry list, whose links run newest first. A registry shared by all threads holds the
 * start of every live entry, so a raw id value can be checked; the tests follow it across threads
 * and store destruction.
 */
#include <gtest/gtest.h>

#include <thread>

#include "KcDbDirectRead.h"
#include "KcDbHandleTable.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbUndoFiler.h"
#include "KyDbTestObjects.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "database/KyUncheckedObjectId.h"

namespace
{
// Opens only to learn the status; the pointer is dropped, so a successful open leaves the object
// open until the test closes it by id.
Kcad::ErrorStatus openStatus(const KcDbObjectId& id, int mode, bool openErased = false)
{
    KcDbObject* object = nullptr;
    return Ky::kcdbOpenKcDbObject(object, id, KcDb::OpenMode(mode), openErased);
}

using ObjectStore = DatabaseTest;

TEST_F(ObjectStore, AddingRefusesNullAndResidentObjects)
{
    KcDbDatabase database;
    KcDbObjectId id;
    // A null object is refused and the id stays null.
    EXPECT_EQ(database.addKcDbObject(id, nullptr), Kcad::eInvalidInput);
    EXPECT_TRUE(id.isNull());

    // An object already in one database may not be added to another, and the refused add leaves
    // its id and database untouched.
    const KcDbObjectId resident = addClosed(database, 7);
    KcDbObject* object = KyIdList::GetObjectPointer(resident);
    KcDbDatabase other;
    EXPECT_EQ(other.addKcDbObject(id, object), Kcad::eInvalidInput);
    EXPECT_EQ(object->objectId(), resident);
    EXPECT_EQ(object->database(), &database);
}

TEST_F(ObjectStore, AddedObjectIsWriteOpenOwnedByTheDatabaseWithTheFirstFreeHandle)
{
    KcDbDatabase database;
    auto* object = new KyTestObject();
    KcDbObjectId id;
    ASSERT_EQ(database.addKcDbObject(id, object), Kcad::eOk);
    EXPECT_TRUE(id.isValid());
    EXPECT_EQ(object->objectId(), id);
    EXPECT_TRUE(object->isWriteEnabled());
    EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kNew));
    // The owner of a freshly added object is the database itself.
    EXPECT_EQ(object->ownerId(), database.objectId());
    EXPECT_EQ(object->database(), &database);
    KcDbHandle handle;
    object->getAcDbHandle(handle);
    // One above the handle seed of 300: the new drawing's model layout used
    // up the pending rescan of the fixed handles.
    EXPECT_EQ(handle.value(), 0x12Du);

    // Looking the handle up gives the same id back; the next handle is still unused and leaves
    // found null.
    KcDbObjectId found;
    EXPECT_EQ(database.getAcDbObjectId(found, false, KcDbHandle(0x12D)), Kcad::eOk);
    EXPECT_EQ(found, id);
    EXPECT_EQ(database.getAcDbObjectId(found, false, KcDbHandle(0x12E)), Kcad::eIdNotFound);
    EXPECT_TRUE(found.isNull());
    EXPECT_EQ(object->close(), Kcad::eOk);
    // kNew lasts only until the first close.
    EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kNew));
}

TEST_F(ObjectStore, DatabaseIsAnUnhandledObjectOfItsOwnStore)
{
    KcDbDatabase database;
    EXPECT_TRUE(database.objectId().isValid());
    // getIdIndex is the database's own id as a raw value.
    EXPECT_EQ(database.getIdIndex(), database.objectId().asOldId());
    EXPECT_TRUE(database.isClose());
    // The database's entry is marked kNotOwned and carries no handle.
    EXPECT_TRUE(KyIdList::TestFlags(database.objectId(), KyIdFlag::kNotOwned));
    KcDbHandle handle;
    database.getAcDbHandle(handle);
    EXPECT_TRUE(handle.isNull());
    EXPECT_FALSE(database.isModifyed());
    // The database's own entry is the only one counted.
    EXPECT_EQ(database.getImpDatabase()->getCount(), 1);
}

TEST_F(ObjectStore, RequestedHandleIsKeptWhenFreeAndReplacedWhenTaken)
{
    KcDbDatabase database;
    KcDbDatabaseImp* imp = database.getImpDatabase();
    // 0x40 is free in a new database, so it is granted as asked.
    KcDbHandle wanted(0x40);
    auto* first = new KyTestObject();
    ASSERT_EQ(imp->addKcDbObject(first, &wanted), Kcad::eOk);
    EXPECT_EQ(wanted.value(), 0x40u);
    first->close();

    // 0x40 is now taken, so the handle is rewritten in place to the next free one, 0x12D, and the
    // object stores that same value.
    KcDbHandle again(0x40);
    auto* second = new KyTestObject();
    ASSERT_EQ(imp->addKcDbObject(second, &again), Kcad::eOk);
    EXPECT_EQ(again.value(), 0x12Du) << "the next free handle above the seed";
    KcDbHandle stored;
    second->getAcDbHandle(stored);
    EXPECT_EQ(stored, again);
    second->close();
}

TEST_F(ObjectStore, AddObjectCallbackChoosesTheHandle)
{
    // Static, because the callback lambda has no captures.
    static KcDbObject* chosen = nullptr;
    KcDbDatabase database;
    auto* object = new KyTestObject();
    chosen = object;
    // The callback runs while the object is added and may overwrite the handle it is given; here
    // it does so only for the chosen object.
    database.getImpDatabase()->SetAddOBjectProc([](KcDbObject* added, KcDbHandle* handle) {
        if (added == chosen)
            handle->setValue(0x1C);
    });
    ASSERT_EQ(database.addKcDbObject(object), Kcad::eOk);
    KcDbHandle handle;
    object->getAcDbHandle(handle);
    EXPECT_EQ(handle.value(), 0x1Cu);
    object->close();
}

TEST_F(ObjectStore, OpenStatusesFollowTheOpenState)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);

    // A write open blocks every further open, read or write, with eWasOpenForWrite.
    EXPECT_EQ(openStatus(id, KcDb::kForWrite), Kcad::eOk);
    EXPECT_EQ(openStatus(id, KcDb::kForRead), Kcad::eWasOpenForWrite);
    EXPECT_EQ(openStatus(id, KcDb::kForWrite), Kcad::eWasOpenForWrite);
    KyIdList::GetObjectPointer(id)->close();

    // Once the object is closed, a read open and then a write open both succeed, and the entry
    // ends write-open.
    EXPECT_EQ(openStatus(id, KcDb::kForRead), Kcad::eOk);
    EXPECT_EQ(openStatus(id, KcDb::kForWrite), Kcad::eOk);
    EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kWrite);
    KyIdList::GetObjectPointer(id)->close();

    // Mode 2 is refused without opening anything.
    EXPECT_EQ(openStatus(id, 2), Kcad::eInvalidInput);
    EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kClosed);
    EXPECT_EQ(openStatus(KcDbObjectId::kNull, KcDb::kForRead), Kcad::eNullObjectId);
}

TEST_F(ObjectStore, FirstCloseClosesForAllReaders)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    KcDbObject* first = nullptr;
    KcDbObject* second = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(first, id, KcDb::kForRead), Kcad::eOk);
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(second, id, KcDb::kForRead), Kcad::eOk);
    // Read opens are not counted: the first close closes the object for both readers, and closing
    // the second pointer still answers eOk.
    EXPECT_EQ(first->close(), Kcad::eOk);
    EXPECT_TRUE(second->isClose());
    EXPECT_EQ(second->close(), Kcad::eOk);
}

TEST_F(ObjectStore, UpgradeOpenRefusesNullErasedAndWriteOpenObjects)
{
    KcDbDatabase database;
    EXPECT_EQ(KyIdList::UpgradeOpen(KcDbObjectId::kNull), Kcad::eInvalidInput);

    const KcDbObjectId id = addClosed(database);
    KcDbObject* object = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, id, KcDb::kForRead), Kcad::eOk);
    // A read-open object upgrades once, and a second upgrade finds it already write-open.
    EXPECT_EQ(object->upgradeOpen(), Kcad::eOk);
    EXPECT_TRUE(object->isWriteEnabled());
    EXPECT_EQ(object->upgradeOpen(), Kcad::eWasOpenForWrite);
    object->erase();
    object->close();
    // Erased and closed, the object refuses the upgrade with eWasErased.
    EXPECT_EQ(object->upgradeOpen(), Kcad::eWasErased);
}

TEST_F(ObjectStore, ErasedObjectOpensOnlyWhenAskedFor)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    KcDbObject* object = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite), Kcad::eOk);
    EXPECT_EQ(object->erase(), Kcad::eOk);
    object->close();

    // An erased id stays valid, and only a plain open is refused.
    EXPECT_TRUE(id.isObjectEraseSataus());
    EXPECT_TRUE(id.isValid());
    EXPECT_EQ(openStatus(id, KcDb::kForRead), Kcad::eWasErased);
    // openErased set to true opens it anyway.
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, id, KcDb::kForRead, true), Kcad::eOk);
    EXPECT_TRUE(object->isErased());
    object->close();
}

TEST_F(ObjectStore, RemoveAtCloseTakesTheEntryOutAndDeletesTheObject)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    // The count of live KyTestObject instances shows the deletion.
    const int alive = KyTestObject::s_alive;
    KcDbObject* object = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite), Kcad::eOk);
    object->erase();
    KyIdList::SetFlags(id, KyIdFlag::kRemoveAtClose, true);
    // kRemoveAtClose, together with the store passed to the implementation's close, removes the
    // entry and deletes the object.
    EXPECT_EQ(object->getImpObject()->close(database.getImpDatabase()->GetIdList()), Kcad::eOk);

    EXPECT_EQ(KyTestObject::s_alive, alive - 1);
    // The id turns invalid, still reads as erased, and opens as a null id even with openErased.
    EXPECT_FALSE(id.isValid());
    EXPECT_TRUE(id.isObjectEraseSataus());
    EXPECT_EQ(openStatus(id, KcDb::kForRead, true), Kcad::eNullObjectId);
    EXPECT_EQ(KyIdList::GetObjectPointer(id), nullptr);
    // A removed entry keeps its registration: its value still converts.
    EXPECT_EQ(KcDbObjectId().setFromOldId(id.asOldId()), id);
}

TEST_F(ObjectStore, ErasedObjectClosedWithoutItsStoreStays)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    KcDbObject* object = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite), Kcad::eOk);
    object->erase();
    KyIdList::SetFlags(id, KyIdFlag::kRemoveAtClose, true);
    // The public close is given no store, so the entry and its object stay although kRemoveAtClose
    // is set.
    EXPECT_EQ(object->close(), Kcad::eOk);
    EXPECT_TRUE(id.isValid());
    EXPECT_EQ(KyIdList::GetObjectPointer(id), object);
}

TEST_F(ObjectStore, DestroyedStoreSparesItsUnownedObjectsAndForgetsItsIds)
{
    // A bare store outside any database; the objects are added with no database or handle.
    auto* store = new KyIdList();
    auto* owned = new KyTestObject();
    auto* unowned = new KyTestObject();
    KcDbObjectId ownedId;
    KcDbObjectId unownedId;
    ASSERT_EQ(store->AddObject(owned, nullptr, nullptr, ownedId), Kcad::eOk);
    ASSERT_EQ(store->AddObject(unowned, nullptr, nullptr, unownedId), Kcad::eOk);
    // kNotOwned keeps the store from deleting this object.
    KyIdList::SetFlags(unownedId, KyIdFlag::kNotOwned, true);
    const int64_t value = ownedId.asOldId();
    EXPECT_TRUE(KyIdList::IsRegisteredEntry(value));
    const int alive = KyTestObject::s_alive;

    delete store;
    // Deleting the store deletes only the owned object; the unowned one survives, reading value 0,
    // and is deleted by the test.
    EXPECT_EQ(KyTestObject::s_alive, alive - 1);
    EXPECT_EQ(unowned->value(), 0);
    // The store's ids leave the registry, so converting the old value gives a null id.
    EXPECT_FALSE(KyIdList::IsRegisteredEntry(value));
    EXPECT_TRUE(KcDbObjectId().setFromOldId(value).isNull());
    delete unowned;
}

TEST_F(ObjectStore, RegistryKnowsOnlyTheStartsOfLiveEntriesOfAnyThread)
{
    KyIdList store;
    KcDbObjectId id;
    ASSERT_EQ(store.AddObject(new KyTestObject(), nullptr, nullptr, id), Kcad::eOk);
    const int64_t value = id.asOldId();
    EXPECT_TRUE(KyIdList::IsRegisteredEntry(value));
    // A value inside an entry is no entry.
    EXPECT_FALSE(KyIdList::IsRegisteredEntry(value + 8));
    EXPECT_FALSE(KyIdList::IsRegisteredEntry(value - 1));

    // Entries made on another thread are registered while their store lives
    // there, and forgotten with it.
    int64_t otherValue = 0;
    bool registeredThere = false;
    bool registeredHere = false;
    {
        KyIdList other;
        std::thread maker([&] {
            KcDbObjectId otherId;
            if (other.AddObject(new KyTestObject(), nullptr, nullptr, otherId) == Kcad::eOk)
                otherValue = otherId.asOldId();
            registeredThere = KyIdList::IsRegisteredEntry(otherValue);
        });
        maker.join();
        // Checked on this thread after the join, while the other store still lives.
        registeredHere = KyIdList::IsRegisteredEntry(otherValue);
    }
    EXPECT_TRUE(registeredThere);
    EXPECT_TRUE(registeredHere);
    // The store destroyed at the end of the block took its entry out, and this thread's own entry
    // is unaffected.
    EXPECT_FALSE(KyIdList::IsRegisteredEntry(otherValue));
    EXPECT_TRUE(KyIdList::IsRegisteredEntry(value));
}

TEST_F(ObjectStore, StoreListsItsEntriesNewestFirst)
{
    KyIdList store;
    KcDbObjectId first;
    KcDbObjectId second;
    store.AddObject(new KyTestObject(), nullptr, nullptr, first);
    store.AddObject(new KyTestObject(), nullptr, nullptr, second);
    // The cursor starts before the first entry, with current null.
    KyIdListCursor* cursor = store.NewIterator();
    ASSERT_NE(cursor->store->First(), nullptr);
    // The newest entry comes first and links on to the older one.
    EXPECT_EQ(cursor->store->First(), KyIdList::Entry(second));
    EXPECT_EQ(KyIdList::Next(cursor->store->First()), KyIdList::Entry(first));
    EXPECT_EQ(cursor->current, nullptr);
    // Previous of the first entry is null even though its link leads to the store's head.
    EXPECT_EQ(store.Previous(KyIdList::Entry(second)), nullptr);
    EXPECT_EQ(store.Previous(KyIdList::Entry(first)), KyIdList::Entry(second));
    // The store's own head entry, before its first, is no id.
    const KyIdListEntry* head = KyIdList::EntryAt(KyIdList::Entry(second)->previous);
    ASSERT_NE(head, nullptr);
    // The head's address, read as an id value, is not registered.
    EXPECT_FALSE(KyIdList::IsRegisteredEntry(int64_t(reinterpret_cast<intptr_t>(head))));
    delete cursor;
}

TEST_F(ObjectStore, AnEntryTakenOutLeavesItsNeighboursLinkedAndGoesBackBetweenThem)
{
    KcDbDatabase database;
    const KcDbObjectId oldest = addClosed(database);
    const KcDbObjectId middle = addClosed(database);
    const KcDbObjectId newest = addClosed(database);
    KyIdList* store = database.getImpDatabase()->GetIdList();
    KcDbObjectId next;
    KcDbObjectId previous;
    // Next runs toward older entries and previous toward newer ones, since the list is newest
    // first.
    store->GetNeighbours(middle, next, previous);
    EXPECT_EQ(next, oldest);
    EXPECT_EQ(previous, newest);

    KcDbObject* object = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, middle, KcDb::kForWrite), Kcad::eOk);
    object->erase();
    KyIdList::SetFlags(middle, KyIdFlag::kRemoveAtClose, true);
    // Closing through the store removes middle and links oldest and newest to each other.
    ASSERT_EQ(object->getImpObject()->close(store), Kcad::eOk);
    EXPECT_EQ(KyIdList::Next(KyIdList::Entry(newest)), KyIdList::Entry(oldest));
    EXPECT_EQ(store->Previous(KyIdList::Entry(oldest)), KyIdList::Entry(newest));
    // The removed id can still be restored.
    ASSERT_TRUE(KyIdList::IsRestorable(middle));

    // A new object restored under the same id goes back between oldest and newest.
    ASSERT_EQ(store->RestoreObject(middle, new KyTestObject(), oldest, newest), Kcad::eOk);
    EXPECT_EQ(KyIdList::Next(KyIdList::Entry(newest)), KyIdList::Entry(middle));
    EXPECT_EQ(KyIdList::Next(KyIdList::Entry(middle)), KyIdList::Entry(oldest));
    EXPECT_EQ(store->Previous(KyIdList::Entry(oldest)), KyIdList::Entry(middle));
    EXPECT_TRUE(middle.isValid());
    // Closes the restored object through the store.
    KyIdList::CloseObject(KyIdList::GetObjectPointer(middle), &database, store);
}

TEST_F(ObjectStore, ChangeKindReportsOnlyWriteOpenEntries)
{
    KcDbDatabase database;
    auto* object = new KyTestObject();
    KcDbObjectId id;
    database.addKcDbObject(id, object);
    // A write-open new object reports 2, an erased one 1, and a closed object or the null id 0.
    EXPECT_EQ(KyIdList::ChangeKind(id), 2);
    object->erase();
    EXPECT_EQ(KyIdList::ChangeKind(id), 1);
    // Unerased and then closed, the object is no longer write-open and reports 0.
    object->erase(false);
    object->close();
    EXPECT_EQ(KyIdList::ChangeKind(id), 0);
    EXPECT_EQ(KyIdList::ChangeKind(KcDbObjectId::kNull), 0);
}

TEST_F(ObjectStore, DirectReadShowsReadUntilItEnds)
{
    KcDbDatabase database;
    auto* object = new KyTestObject();
    KcDbObjectId id;
    database.addKcDbObject(id, object);
    {
        // While the reader lives, the write-open object shows as read-open, and the write state
        // returns when the reader ends.
        KyIdListDirectReadObject reader(id);
        EXPECT_EQ(reader.object(), object);
        EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kRead);
    }
    EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kWrite);

    // KcDbDirectRead does the same, ending at Close.
    KcDbDirectRead direct(id);
    EXPECT_EQ(direct.GetObjectA(), object);
    EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kRead);
    direct.Close();
    EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kWrite);
    // A null id gives no object.
    EXPECT_EQ(KcDbDirectRead(KcDbObjectId::kNull).GetObjectA(), nullptr);
    object->close();
}

// The OpenGL thread marks and clears an entry's display update while the
// command thread changes other bits of the same flag word: no change of
// either thread is lost.
TEST_F(ObjectStore, FlagsChangedOnTwoThreadsAtOnceAreAllKept)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database, 7);
    // Many rounds on both threads give a lost update between the two bit changes many chances to
    // show.
    constexpr int kRounds = 200000;
    std::thread display([&] {
        for (int i = 0; i < kRounds; ++i)
            KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, i % 2 == 0);
    });
    for (int i = 0; i < kRounds; ++i)
        KyIdList::SetFlags(id, KyIdFlag::kHighlightChanged, i % 2 == 0);
    display.join();
    // Both loops end on a clear, after a last set.
    EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kDisplayUpdateQueued));
    EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kHighlightChanged));
    // Setting both bits at the same moment from two threads must keep both.
    std::thread mark([&] { KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, true); });
    KyIdList::SetFlags(id, KyIdFlag::kHighlightChanged, true);
    mark.join();
    EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kDisplayUpdateQueued));
    EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kHighlightChanged));
}

TEST_F(ObjectStore, IdsOrderAsSignedValues)
{
    // KyUncheckedObjectId builds ids from raw values; INT64_MIN + 8 is negative, so it orders
    // first as a signed value.
    const KcDbObjectId high = KyUncheckedObjectId(INT64_MIN + 8);
    const KcDbObjectId low = KyUncheckedObjectId(8);
    EXPECT_LT(high, low);
    // A default id counts as erased and is not valid.
    EXPECT_TRUE(KcDbObjectId().isObjectEraseSataus());
    EXPECT_FALSE(KcDbObjectId().isValid());
}
} // namespace
