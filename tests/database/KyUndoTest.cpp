/*
 * Tests for the undo recorder of a drawing database, with command marks, undo and redo stores,
 * store limits and redo-status announcements. The UndoTest fixture installs the database's
 * variable undo object, turns recording on and attaches a reactor that counts REDOSTATUS
 * announcements; its helpers add, change, read and remove test objects and variables. Each test
 * records a mark with InCmdFlag before a command's edits and usually a further mark after them,
 * then calls UndoCmd or RedoCmd and checks values, erase flags, unit counts and the count of live
 * test objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CKySysVar.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDatabaseReactor.h"
#include "KcDbObjectPointer.h"
#include "KcDbSysVarUndoObject.h"
#include "KcDbUndoFiler.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDbTestObjects.h"
#include "KyDrawingFixture.h"
#include "KyIdList.h"
#include "KcDbObjectImp.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyUndo.h"
#include "KyUndoData.h"
#include "KyUndoDrawingFixture.h"

// Counts only successful REDOSTATUS changes; tests reset heard to 0 and then expect 1 when the
// redo store fills or empties, and 0 when nothing changed.
struct RedoStatusReactor : KcDbDatabaseReactor
{
    void headerSysVarChanged(const char* name, bool success) override
    {
        if (std::string(name) == "REDOSTATUS" && success)
            ++heard;
    }
    int heard = 0;
};

// A drawing with its variable undo object in place, as the default drawing
// sets it up, recording on.
class UndoTest : public DrawingTest
{
protected:
    // The undo object is added and its id given to the database before recording is enabled. The
    // reactor is attached last, so setup changes are not counted.
    void SetUp() override
    {
        DrawingTest::SetUp();
        KyTestObject::rxInit(nullptr, -2, nullptr, false, 1);
        auto* undoObject = new KcDbSysVarUndoObject();
        KcDbObjectId id;
        ASSERT_EQ(database->addKcDbObject(id, undoObject), Kcad::eOk);
        undoObject->close();
        database->getImpDatabase()->setSysVarUndoObjectId(id);
        // With this flag each variable change records its own unit instead of merging with the
        // previous edit of the same object, as the merge test shows for test objects.
        KyIdList::SetFlags(id, KyIdFlag::kRecordEveryEdit, true);
        undo = database->undoController();
        undo->EnableRecordUndo(true);
        database->addReactor(&reactor);
    }
    void TearDown() override
    {
        // The reactor is a fixture member, so it is detached before the base tears down the
        // database.
        database->removeReactor(&reactor);
        DrawingTest::TearDown();
    }

    // A new test object in `store` (the database's own when null), closed.
    KcDbObjectId addObject(int32_t value, KyIdList* store = nullptr)
    {
        auto* object = new KyTestObject();
        object->setValue(value);
        KcDbObjectId id;
        EXPECT_EQ(store ? database->addKcDbObject(id, object, store) : database->addKcDbObject(id, object),
                  Kcad::eOk);
        object->close();
        return id;
    }
    // One write open and close per call; under an open command mark this is the edit the tests
    // undo and redo.
    void setValue(const KcDbObjectId& id, int32_t value)
    {
        KcDbObject* object = nullptr;
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite), Kcad::eOk);
        static_cast<KyTestObject*>(object)->setValue(value);
        object->close();
    }
    // Returns -1 when the open fails; every value the tests store is zero or positive, so -1
    // cannot be mistaken for a real value.
    int32_t valueOf(const KcDbObjectId& id)
    {
        KcDbObject* object = nullptr;
        if (Ky::kcdbOpenKcDbObject(object, id, KcDb::kForRead, true) != Kcad::eOk)
            return -1;
        const int32_t value = static_cast<KyTestObject*>(object)->value();
        object->close();
        return value;
    }
    // Reads the store flag without opening the object, so it also works on erased objects.
    bool isErased(const KcDbObjectId& id) { return KyIdList::TestFlags(id, KyIdFlag::kErased); }
    // Erases the object and closes it out of its store (the database's own
    // when none is named).
    void eraseWithList(const KcDbObjectId& id, KyIdList* store = nullptr)
    {
        KcDbObject* object = nullptr;
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite), Kcad::eOk);
        object->erase();
        // Closing out of the store destroys the object and invalidates its id, as the delete test
        // checks with id.isValid() and KyTestObject::s_alive.
        object->getImpObject()->closeRemovingFrom(store ? store : database->getImpDatabase()->GetIdList());
    }
    double sysVarReal(const char* name) { return ::sysVarReal(database.get(), name); }
    void setSysVarReal(const char* name, double value) { ::setSysVarReal(database.get(), name, value); }

    KyUndo* undo = nullptr;
    RedoStatusReactor reactor;
};

namespace
{

// A new one-node long resbuf per call, passed as the image where tests call the recorder directly
// and then check only unit counts and the redo store.
resbuf* image()
{
    return Ky::kcutNewRb(KyRb::kLong);
}
} // namespace

TEST_F(UndoTest, VariableChangesOfOneCommandAreUndoneAndRedoneTogether)
{
    // Both changes follow one mark and the U mark closes the command, so one UndoCmd restores both
    // variables to 1.0 and one RedoCmd sets both again.
    undo->InCmdFlag("SETVARS", 0);
    setSysVarReal("LTSCALE", 2.0);
    setSysVarReal("CELTSCALE", 3.0);
    undo->InCmdFlag("U", 0);

    undo->UndoCmd();
    EXPECT_DOUBLE_EQ(sysVarReal("LTSCALE"), 1.0);
    EXPECT_DOUBLE_EQ(sysVarReal("CELTSCALE"), 1.0);
    EXPECT_FALSE(undo->RedoDataIsEmpty());

    undo->RedoCmd();
    EXPECT_DOUBLE_EQ(sysVarReal("LTSCALE"), 2.0);
    EXPECT_DOUBLE_EQ(sysVarReal("CELTSCALE"), 3.0);
    EXPECT_TRUE(undo->RedoDataIsEmpty());
}

TEST_F(UndoTest, NewRecorderIsEmptyAndCountsFromOne)
{
    KyUndo fresh(true, database->getImpDatabase());
    EXPECT_TRUE(fresh.UndoDataIsEmpty());
    EXPECT_TRUE(fresh.RedoDataIsEmpty());
    EXPECT_EQ(fresh.getCurrentUndoCmdFlagIndex(), 1);
}

// Two edits of plain merge into 1 unit; the flagged object's two edits add 2 more, giving 3; calls
// with a null image record nothing, so the count stays 3.
TEST_F(UndoTest, BackToBackEditsOfOneObjectMergeUnlessMarkedRecordEveryEdit)
{
    const KcDbObjectId plain = addObject(1);
    const KcDbObjectId everyEdit = addObject(1);
    KyIdList::SetFlags(everyEdit, KyIdFlag::kRecordEveryEdit, true);
    undo->Clear();

    undo->InEdit(plain, image());
    undo->InEdit(plain, image());
    EXPECT_EQ(undo->UndoUnits().size(), 1u);
    undo->InEdit(everyEdit, image());
    undo->InEdit(everyEdit, image());
    EXPECT_EQ(undo->UndoUnits().size(), 3u);
    undo->InEdit(plain, nullptr);
    undo->InPartialEdit(plain, nullptr);
    EXPECT_EQ(undo->UndoUnits().size(), 3u);
}

// FIRST plus 100 NEXT marks make 101 marks; the limit of 100 evicts FIRST but keeps its edit, so
// the store holds that unmarked edit followed by 100 marks, 101 units.
TEST_F(UndoTest, StoreKeepsTheNewestHundredMarksAndTheUnitsAfterTheEvictedOne)
{
    const KcDbObjectId id = addObject(0);
    undo->Clear();
    undo->InCmdFlag("FIRST", 0);
    setValue(id, 1);
    for (int i = 0; i < 100; ++i)
        undo->InCmdFlag("NEXT", 0);

    const auto& units = undo->UndoUnits();
    ASSERT_EQ(units.size(), 101u);
    EXPECT_EQ(units.front()->kind, KyUndo::kEdit);
    EXPECT_EQ(units.front()->id, id);

    // Undoing past the last remaining mark takes the unmarked rest back, with
    // no mark passed on to redo.
    undo->UndoCmd();
    EXPECT_EQ(valueOf(id), 0);
    EXPECT_TRUE(undo->UndoDataIsEmpty());
    ASSERT_EQ(undo->RedoUnits().size(), 1u);
    EXPECT_EQ(undo->RedoUnits().back()->kind, KyUndo::kEdit);
}

TEST_F(UndoTest, UndoTakesBackThePreviousCommandAndRedoReplaysItOldestFirst)
{
    const KcDbObjectId id = addObject(0);
    undo->Clear();
    undo->InCmdFlag("EDIT", 0);
    setValue(id, 1);
    undo->InCmdFlag("EDIT2", 0);
    setValue(id, 2);
    const KcDbObjectId added = addObject(7);
    setValue(id, 3);
    undo->InCmdFlag("U", 0);

    // Undo takes back all of EDIT2 (the value set to 2, the add and the value set to 3), leaving
    // the value at 1 and the added object erased. The redo store holds EDIT2's units with its
    // single mark at the back.
    undo->UndoCmd();
    EXPECT_EQ(valueOf(id), 1);
    EXPECT_TRUE(isErased(added));
    const auto& redo = undo->RedoUnits();
    ASSERT_FALSE(redo.empty());
    int marks = 0;
    for (const KyUndo::stuUdUnit* unit : redo)
        marks += unit->kind == KyUndo::kCommandMark;
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(redo.back()->kind, KyUndo::kCommandMark);
    EXPECT_STREQ(redo.back()->name, "EDIT2");

    // The command runner marks the redo command as any other.
    undo->InCmdFlag("REDO", 0);
    // The REDO mark comes first so the replayed changes are recorded under it. Redo replays oldest
    // first, so the value ends at 3, not 2.
    undo->RedoCmd();
    EXPECT_EQ(valueOf(id), 3);
    EXPECT_FALSE(isErased(added));
    EXPECT_TRUE(undo->RedoDataIsEmpty());

    // The redone changes were recorded again, after the redo command's mark.
    undo->InCmdFlag("U", 0);
    undo->UndoCmd();
    EXPECT_EQ(valueOf(id), 1);
}

TEST_F(UndoTest, RepeatedCommandMarkedOneIsUndoneWithThePreviousOfTheSameName)
{
    const KcDbObjectId id = addObject(0);
    undo->Clear();
    undo->InCmdFlag("OTHER", 0);
    setValue(id, 1);
    undo->InCmdFlag("NUDGE", 0);
    setValue(id, 2);
    // Flag 1 on a command of the same name as the previous one joins them: one undo takes back
    // both NUDGE commands, from 3 to 1.
    undo->InCmdFlag("NUDGE", 1);
    setValue(id, 3);

    undo->UndoCmd();
    EXPECT_EQ(valueOf(id), 1);
    EXPECT_STREQ(undo->RedoUnits().back()->name, "NUDGE");

    // Flags 1 after a command of another name stop as usual.
    undo->InCmdFlag("MOVE", 1);
    setValue(id, 4);
    undo->UndoCmd();
    EXPECT_EQ(valueOf(id), 1);
    ASSERT_EQ(undo->UndoUnits().size(), 2u);
    EXPECT_STREQ(undo->UndoUnits().front()->name, "OTHER");
}

TEST_F(UndoTest, RedoStoreKeepsTheNewestTwentyUndoneCommands)
{
    const KcDbObjectId id = addObject(0);
    undo->Clear();
    // 21 commands set values 1 to 21; 21 undos return to 0, well within the undo limit of 100.
    for (int i = 1; i <= 21; ++i) {
        undo->InCmdFlag("EDIT", 0);
        setValue(id, i);
    }
    reactor.heard = 0;
    for (int i = 0; i < 21; ++i)
        undo->UndoCmd();
    EXPECT_EQ(valueOf(id), 0);
    // The redo store filled once across all 21 undos, so REDOSTATUS was announced once; the redo
    // limit of 20 marks evicted the first undone step, the one setting 21.
    EXPECT_EQ(reactor.heard, 1);
    int marks = 0;
    for (const KyUndo::stuUdUnit* unit : undo->RedoUnits())
        marks += unit->kind == KyUndo::kCommandMark;
    EXPECT_EQ(marks, 20);

    // The newest command was undone first and so left the store first.
    for (int i = 0; i < 21; ++i)
        undo->RedoCmd();
    // Twenty redos reach 20; the step to 21 is gone, and the store emptying brings the second
    // announcement.
    EXPECT_EQ(valueOf(id), 20);
    EXPECT_TRUE(undo->RedoDataIsEmpty());
    EXPECT_EQ(reactor.heard, 2);
}

TEST_F(UndoTest, NewUnitsEmptyTheRedoStoreAndAnnounceIt)
{
    const KcDbObjectId id = addObject(0);
    undo->Clear();
    struct Case
    {
        const char* what;
        void (*record)(KyUndo*, const KcDbObjectId&);
    };
    const Case cases[] = {
        {"edit", [](KyUndo* u, const KcDbObjectId& i) { u->InEdit(i, image()); }},
        {"partial", [](KyUndo* u, const KcDbObjectId& i) { u->InPartialEdit(i, image()); }},
        {"add", [](KyUndo* u, const KcDbObjectId& i) { u->InAdd(i); }},
        {"erase list", [](KyUndo* u, const KcDbObjectId&) { u->InAllErase(nullptr, image(), nullptr); }},
    };
    // Each case fills the redo store by one undo, shows that a bare mark leaves it full, then
    // shows that one recorded unit of the case's kind empties it with exactly one announcement;
    // Clear resets the stores between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        undo->InCmdFlag("EDIT", 0);
        setValue(id, 1);
        undo->UndoCmd();
        ASSERT_FALSE(undo->RedoDataIsEmpty());
        reactor.heard = 0;
        undo->InCmdFlag("MARK", 0);
        EXPECT_FALSE(undo->RedoDataIsEmpty());
        c.record(undo, id);
        EXPECT_TRUE(undo->RedoDataIsEmpty());
        EXPECT_EQ(reactor.heard, 1);
        undo->Clear();
    }
    // Nothing to empty: nothing announced.
    reactor.heard = 0;
    // After Clear the redo store is already empty, so recording announces nothing.
    undo->InAdd(id);
    EXPECT_EQ(reactor.heard, 0);
}

TEST_F(UndoTest, AddThenEraseInOneCommandStaysErasedThroughUndoAndRedo)
{
    struct Case
    {
        const char* what;
        // Changes the new object before its first close.
        bool changedWhileNew;
    };
    // The object is added and erased within one command, in the second case after a change made
    // before its first close; at every point (undo, redo, undo again) it stays erased.
    for (const Case& c : {Case{"erased at a later open", false}, Case{"changed while new, then erased", true}}) {
        SCOPED_TRACE(c.what);
        undo->Clear();
        undo->InCmdFlag("ADDERASE", 0);
        auto* object = new KyTestObject();
        KcDbObjectId id;
        ASSERT_EQ(database->addKcDbObject(id, object), Kcad::eOk);
        if (c.changedWhileNew)
            object->setValue(3);
        object->close();
        {
            KcDbObjectPointer<KyTestObject> opened(id, KcDb::kForWrite);
            ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
            opened.m_pObject->erase();
        }
        undo->InCmdFlag("U", 0);

        undo->UndoCmd();
        EXPECT_TRUE(isErased(id));
        undo->InCmdFlag("REDO", 0);
        undo->RedoCmd();
        EXPECT_TRUE(isErased(id)) << "redo must leave it as the command did";
        undo->InCmdFlag("U", 0);
        undo->UndoCmd();
        EXPECT_TRUE(isErased(id));
    }
}

TEST_F(UndoTest, AnObjectErasedWithItsListComesBackUnderItsIdPlaceAndHandle)
{
    const KcDbObjectId older = addObject(1);
    const KcDbObjectId id = addObject(5);
    const KcDbObjectId newer = addObject(9);
    // The referrer holds id, so after the restore its reference must find the restored object and
    // its value 6.
    auto* referrer = new KyTestObject();
    referrer->setReference(id);
    KcDbObjectId referrerId;
    ASSERT_EQ(database->addKcDbObject(referrerId, referrer), Kcad::eOk);
    referrer->close();
    KcDbHandle handle;
    KyIdList::GetObjectPointer(id)->getAcDbHandle(handle);
    KyIdList* store = database->getImpDatabase()->GetIdList();
    const int alive = KyTestObject::s_alive;

    undo->Clear();
    undo->InCmdFlag("EDIT", 0);
    setValue(id, 6);
    undo->InCmdFlag("DELETE", 0);
    eraseWithList(id);
    ASSERT_FALSE(id.isValid());
    ASSERT_EQ(KyTestObject::s_alive, alive - 1);

    undo->InCmdFlag("U", 0);
    undo->UndoCmd();
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(valueOf(id), 6);
    EXPECT_EQ(KyTestObject::s_alive, alive);
    KcDbObjectId next, previous;
    store->GetNeighbours(id, next, previous);
    // Restored in its old place: next is the older object and previous the newer one.
    EXPECT_EQ(next, older);
    EXPECT_EQ(previous, newer);
    KcDbObjectId byHandle;
    // Lookup by the old handle gives the same id back.
    EXPECT_EQ(database->getAcDbObjectId(byHandle, false, handle), Kcad::eOk);
    EXPECT_EQ(byHandle, id);
    EXPECT_EQ(valueOf(static_cast<KyTestObject*>(KyIdList::GetObjectPointer(referrerId))->reference()), 6);

    // The edit before the delete still finds its object.
    undo->InCmdFlag("U", 0);
    undo->UndoCmd();
    EXPECT_EQ(valueOf(id), 5);

    undo->InCmdFlag("REDO", 0);
    undo->RedoCmd();
    EXPECT_EQ(valueOf(id), 6);
    undo->InCmdFlag("REDO", 0);
    undo->RedoCmd();
    EXPECT_FALSE(id.isValid());
    EXPECT_EQ(KyTestObject::s_alive, alive - 1);
    EXPECT_TRUE(undo->RedoDataIsEmpty());

    // The redo recorded the removal again, so undo restores again.
    undo->InCmdFlag("U", 0);
    undo->UndoCmd();
    EXPECT_EQ(valueOf(id), 6);
    store->GetNeighbours(id, next, previous);
    EXPECT_EQ(next, older);
}

TEST_F(UndoTest, ObjectsRemovedInAnyOrderComeBackInTheirPlaces)
{
    // Walks the store and records entry addresses, so a restored entry at a different address or
    // position makes the lists differ.
    const auto storeOrder = [](KyIdList& store) {
        std::vector<int64_t> ids;
        KyIdListCursor* cursor = store.NewIterator();
        for (KyIdListEntry* entry = cursor->store->First(); entry; entry = KyIdList::Next(entry))
            ids.push_back(int64_t(reinterpret_cast<intptr_t>(entry)));
        delete cursor;
        return ids;
    };
    struct Case
    {
        const char* what;
        // Indices into five objects, oldest 0 (the end of the list).
        std::vector<int> removed;
    };
    const Case cases[] = {
        {"oldest first", {0, 1, 2}},
        {"newest first", {4, 3, 2}},
        {"every other", {1, 3, 0, 4}},
        {"all", {2, 0, 4, 1, 3}},
    };
    // A fresh local store per case keeps the cases apart; five objects with values 0 to 4 are
    // removed in the case's order within one DELETE command, and one undo must rebuild both order
    // and values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyIdList store;
        std::vector<KcDbObjectId> objects;
        for (int i = 0; i < 5; ++i)
            objects.push_back(addObject(i, &store));
        const std::vector<int64_t> before = storeOrder(store);
        undo->Clear();
        undo->InCmdFlag("DELETE", 0);
        for (int index : c.removed)
            eraseWithList(objects[size_t(index)], &store);
        undo->InCmdFlag("U", 0);
        undo->UndoCmd();
        EXPECT_EQ(storeOrder(store), before);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(valueOf(objects[size_t(i)]), i);
        undo->Clear();
    }
}

TEST_F(UndoTest, AnEraseListUnitWithoutAnIdRestoresUnderANewOne)
{
    const KcDbObjectId id = addObject(5);
    KyIdList* store = database->getImpDatabase()->GetIdList();
    resbuf* image = nullptr;
    {
        KcDbUndoFiler filer;
        EXPECT_EQ(KyIdList::GetObjectPointer(id)->dwgOut(&filer), Kcad::eOk);
        image = filer.ReleaseData();
    }
    undo->Clear();
    undo->InCmdFlag("ERASE", 0);
    undo->InAllErase(store, image, KyTestObject::desc());
    undo->InCmdFlag("U", 0);

    const int alive = KyTestObject::s_alive;
    undo->UndoCmd();
    EXPECT_EQ(KyTestObject::s_alive, alive + 1);
    int restored = 0;
    KyIdListCursor* cursor = store->NewIterator();
    // Counts test objects other than the original; exactly one, with value 5, shows the restore
    // made a new object under a new id.
    for (KyIdListEntry* entry = cursor->store->First(); entry; entry = KyIdList::Next(entry)) {
        auto* test = entry->object ? KyTestObject::cast(entry->object) : nullptr;
        if (!test || test->objectId() == id)
            continue;
        EXPECT_EQ(test->value(), 5);
        ++restored;
    }
    delete cursor;
    EXPECT_EQ(restored, 1);
    // Redo names the restored object and removes it again.
    ASSERT_EQ(undo->RedoUnits().size(), 2u);
    undo->RedoCmd();
    EXPECT_EQ(KyTestObject::s_alive, alive);
}

// An image that does not read back brings back no half object: the undo
// answers false, and the rest of the command is undone all the same.
TEST_F(UndoTest, AnEraseListUnitWhoseImageDoesNotReadBackRestoresNothingAndUndoSaysSo)
{
    const KcDbObjectId gone = addObject(5);
    undo->Clear();
    undo->InCmdFlag("CHANGE", 0);
    const KcDbObjectId added = addObject(1);
    eraseWithList(gone);
    undo->InCmdFlag("U", 0);

    const int alive = KyTestObject::s_alive;
    // While set, test objects refuse to read their image, so the restore of gone fails and UndoCmd
    // returns false; it is reset at once so later code reads normally.
    KyTestObject::s_refuseReads = true;
    const bool undone = undo->UndoCmd();
    KyTestObject::s_refuseReads = false;
    EXPECT_FALSE(undone);
    EXPECT_EQ(KyTestObject::s_alive, alive) << "no half object comes back";
    EXPECT_TRUE(isErased(added)) << "the add is undone all the same";
}

TEST_F(UndoTest, DisableUndoTurnsRecordingOffForItsScopeOnly)
{
    undo->InCmdFlag("KEEP", 0);
    {
        // Recording stays off only inside this scope, so the LOST mark is dropped and KEEP is the
        // only unit left.
        KyDisableUndo off(database.get());
        EXPECT_FALSE(undo->IsRecordUndo());
        undo->InCmdFlag("LOST", 0);
    }
    EXPECT_TRUE(undo->IsRecordUndo());
    ASSERT_EQ(undo->UndoUnits().size(), 1u);
    EXPECT_STREQ(undo->UndoUnits().back()->name, "KEEP");
    KyDisableUndo none(nullptr);
}

