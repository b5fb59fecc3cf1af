/*
 * Exercises the core database object: write-enable checks, undo recording through before-images
 * and undo units, close notifications and the modified flag, queued add/erase events, extended
 * data kept per application name, filing, cloning, deep cloning and owner lookup. The helpers turn
 * Item lists into resbuf chains and release every chain they build or receive, so no test leaks
 * one. ScopedArxValue changes one global engine setting and puts the old value back when the test
 * ends. Most tests follow the open, change, close order the object model needs. They check the
 * results through KyIdList flags and the undo controller's unit list.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ArxData.h"
#include "KcDbCloneIdMapping.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbUndoFiler.h"
#include "KcDbXrecord.h"
#include "KyDbTestObjects.h"
#include "KyIdListDirectObject.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyTestSupport.h"
#include "KyUndo.h"
#include "database/KyObjectSideTables.h"

namespace
{
// An xdata chain of (code, text) items, or (1070, short) when the text is null.
struct Item
{
    int code;
    // When null, chainOf stores number as a short value instead of a string, so one Item type
    // covers both kinds of item.
    const char* text;
    int16_t number;
};

// Builds the chain in input order and returns its head; an empty list returns null. The caller
// owns the result and must release it with kcutRelRb.
resbuf* chainOf(const std::vector<Item>& items)
{
    resbuf* head = nullptr;
    // tail first points at head and then at the next field of the last node, so each append is one
    // store and needs no walk. The first store sets head.
    resbuf** tail = &head;
    for (const Item& item : items) {
        resbuf* rb = Ky::kcutNewRb(item.code);
        if (item.text)
            Ky::kcutNewString(item.text, rb->value.string);
        else
            rb->value.shortValue = item.number;
        *tail = rb;
        tail = &rb->next;
    }
    return head;
}

// Reads value.string from each item in order. A null string becomes an empty text, so the result
// always has one entry per item.
std::vector<std::string> textsOf(const resbuf* chain)
{
    std::vector<std::string> texts;
    for (; chain; chain = chain->next)
        texts.push_back(chain->value.string ? chain->value.string : "");
    return texts;
}

// The texts of a copy returned by xData, freed again.
std::vector<std::string> xdataTexts(const KcDbObject& object, const char* appName)
{
    // xData hands back a copy the caller owns, so it is released as soon as its texts are taken.
    resbuf* copy = object.xData(appName);
    std::vector<std::string> texts = textsOf(copy);
    Ky::kcutRelRb(copy);
    return texts;
}

// Returns setXData's status unchanged. The chain is released afterwards, whether the call
// succeeded or failed.
Kcad::ErrorStatus setXData(KcDbObject& object, const std::vector<Item>& items)
{
    resbuf* chain = chainOf(items);
    const Kcad::ErrorStatus status = object.setXData(chain);
    Ky::kcutRelRb(chain);
    return status;
}

// Sets an engine-state value for one test.
template <class T>
class ScopedArxValue
{
public:
    // Saves the current value through the member pointer before overwriting it. The destructor
    // writes the saved value back, so nested scopes on one member unwind in reverse order.
    ScopedArxValue(T ArxData::*member, T value) : m_member(member), m_saved(Ky::arxData().*member)
    {
        Ky::arxData().*member = value;
    }
    ~ScopedArxValue() { Ky::arxData().*m_member = m_saved; }

private:
    T ArxData::*m_member;
    T m_saved;
};

using DatabaseObject = DatabaseTest;

TEST_F(DatabaseObject, ChangingAClosedResidentObjectThrowsAndTellsTheDebugger)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    auto* object = static_cast<KyTestObject*>(KyIdList::GetObjectPointer(id));
    CapturedDebugOutput output;
    try {
        // The object is resident but closed, so the setter's write check throws instead of
        // changing the value.
        object->setValue(3);
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "assertWriteEnabled assert error");
    }
    // The failed check also writes exactly one line of debug output, with the same text as the
    // exception.
    ASSERT_EQ(output.lines().size(), 1u);
    EXPECT_EQ(output.lines()[0], "assertWriteEnabled assert error");
    // Still 0, so the check ran before the write.
    EXPECT_EQ(object->value(), 0);
}

TEST_F(DatabaseObject, ObjectsOutsideADatabaseAndDirectWritesChangeFreely)
{
    KyTestObject loose;
    // A loose object has no database, so no write check applies and the setter succeeds without an
    // open.
    loose.setValue(4);
    EXPECT_EQ(loose.value(), 4);

    KcDbDatabase database;
    database.undoController()->EnableRecordUndo(true);
    auto* object = new KyTestObject();
    KcDbObjectId id;
    database.addKcDbObject(id, object);
    object->close();
    database.undoController()->InCmdFlag("CMD", 0);
    {
        // For its scope the writer sets kDirectWrite on the id, which lets the setter change a
        // closed resident object; leaving the scope clears the flag.
        KyIdListDirectWriteObject writer(id);
        object->setValue(5);
        EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kDirectWrite));
    }
    EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kDirectWrite));
    EXPECT_EQ(object->value(), 5);

    KcDbObject* opened = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite), Kcad::eOk);
    {
        KyIdListDirectWriteObject writer(id);
        // Even with the object open for write and recording on inside a command, a write under
        // direct write takes no before-image and does not set kChanged.
        object->setValue(6);
    }
    EXPECT_FALSE(KyIdList::Entry(id)->beforeImage->IsHaveData());
    EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kChanged));
    object->close();
}

TEST_F(DatabaseObject, TwoSettersInOneOpenTakeOneBeforeImage)
{
    KcDbDatabase database;
    KyUndo* undo = database.undoController();
    undo->EnableRecordUndo(true);
    const KcDbObjectId id = addClosed(database, 1);
    undo->InCmdFlag("CMD", 0);
    // Clear drops the unit left by addClosed, so the only unit counted below comes from this edit.
    undo->Clear();

    KcDbObject* opened = nullptr;
    ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite), Kcad::eOk);
    auto* object = static_cast<KyTestObject*>(opened);
    object->setValue(2);
    // The image size after the first setter; if the second setter took a new image, tell() would
    // grow.
    const int32_t nodes = KyIdList::Entry(id)->beforeImage->tell();
    object->setValue(3);
    EXPECT_EQ(KyIdList::Entry(id)->beforeImage->tell(), nodes);
    EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kChanged));
    object->close();

    ASSERT_EQ(undo->UndoUnits().size(), 1u);
    KyUndo::stuUdUnit* unit = undo->UndoUnits().front();
    EXPECT_EQ(unit->kind, KyUndo::kEdit);
    EXPECT_EQ(unit->id, id);
    // The image holds the value before the first setter.
    KyTestObject restored;
    // Reading the image into a fresh object gives 1, the value before either setter ran, not 2 or
    // 3.
    KcDbUndoFiler filer(unit->image);
    restored.dwgInFields(&filer);
    EXPECT_EQ(restored.value(), 1);
}

TEST_F(DatabaseObject, EraseOutsideADatabaseAnswersAtOnce)
{
    KyTestObject loose;
    // Outside a database erase is not recorded anywhere: the object already reports erased, and
    // erase returns eOk at once.
    EXPECT_TRUE(loose.isErased());
    EXPECT_EQ(loose.erase(), Kcad::eOk);
    EXPECT_TRUE(loose.isNewObject());
    EXPECT_TRUE(loose.isClose());
    EXPECT_TRUE(loose.isReadEnabled());
    EXPECT_FALSE(loose.isWriteEnabled());
}

TEST_F(DatabaseObject, CloseHandsTheChangeToTheRecorder)
{
    KcDbDatabase database;
    KyUndo* undo = database.undoController();
    undo->EnableRecordUndo(true);
    const auto& units = undo->UndoUnits();

    auto* object = new KyTestObject();
    KcDbObjectId id;
    database.addKcDbObject(id, object);
    object->close();
    // The first close after the add records one kAdd unit for the new id.
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units.back()->kind, KyUndo::kAdd);
    EXPECT_EQ(units.back()->id, id);

    KcDbObject* opened = nullptr;
    // Opened for write but left unchanged: no before-image, so no unit.
    Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite);
    opened->close();
    EXPECT_EQ(units.size(), 1u);

    Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForRead);
    opened->close();
    // A read open never takes an image, so the count stays at 1.
    EXPECT_EQ(units.size(), 1u);

    // An erased object closed with its store leaves it, recorded with its class.
    undo->InCmdFlag("ERASE", 0);
    const int alive = KyTestObject::s_alive;
    Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite);
    opened->erase();
    // With kRemoveAtClose set, closing through the store takes the object out of it.
    KyIdList::SetFlags(id, KyIdFlag::kRemoveAtClose, true);
    KyIdList* store = database.getImpDatabase()->GetIdList();
    opened->getImpObject()->close(store);
    // The erase and the removal add two units, so the count goes from 1 to 3. The last unit keeps
    // the store, the class descriptor and an image, so the object can be rebuilt.
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units.back()->kind, KyUndo::kEraseList);
    EXPECT_EQ(units.back()->list, store);
    EXPECT_EQ(units.back()->cls, KyTestObject::desc());
    EXPECT_NE(units.back()->image, nullptr);
    // s_alive drops by one because the close deleted the object.
    EXPECT_EQ(KyTestObject::s_alive, alive - 1);
}

TEST_F(DatabaseObject, ObjectErasedBeforeItsFirstCloseRecordsNothing)
{
    KcDbDatabase database;
    KyUndo* undo = database.undoController();
    undo->EnableRecordUndo(true);
    auto* object = new KyTestObject();
    KcDbObjectId id;
    database.addKcDbObject(id, object);
    object->erase();
    // The object never reached a first close before being erased, so neither an add nor an erase
    // is recorded.
    object->close();
    EXPECT_TRUE(undo->UndoDataIsEmpty());

    auto* removed = new KyTestObject();
    // The same id variable receives the new object's id.
    database.addKcDbObject(id, removed);
    removed->erase();
    KyIdList::SetFlags(id, KyIdFlag::kRemoveAtClose, true);
    removed->getImpObject()->close(database.getImpDatabase()->GetIdList());
    EXPECT_TRUE(undo->UndoDataIsEmpty());
}

TEST_F(DatabaseObject, RecordingOffHandsNothingOver)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    KcDbObject* opened = nullptr;
    Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite);
    static_cast<KyTestObject*>(opened)->setValue(9);
    // Recording was never enabled, so the setter takes no before-image.
    EXPECT_FALSE(KyIdList::Entry(id)->beforeImage->IsHaveData());
    opened->close();
    EXPECT_TRUE(database.undoController()->UndoDataIsEmpty());
}

TEST_F(DatabaseObject, RecorderCountsCommandsAndSkipsZero)
{
    KyUndo undo(false, nullptr);
    // The command counter starts at 1, and InCmdFlag does nothing while recording is off.
    EXPECT_EQ(undo.getCurrentUndoCmdFlagIndex(), 1);
    undo.InCmdFlag("LINE", 0);
    EXPECT_TRUE(undo.UndoDataIsEmpty());
    EXPECT_EQ(undo.getCurrentUndoCmdFlagIndex(), 1);

    undo.EnableRecordUndo(true);
    // Steps the counter from 1 up to kLastCommandIndex.
    for (int i = 1; i < KyUndo::kLastCommandIndex; ++i)
        undo.UndoCmdFlagIndexAddOne();
    EXPECT_EQ(undo.getCurrentUndoCmdFlagIndex(), KyUndo::kLastCommandIndex);
    undo.UndoMark();
    // UndoMark wraps the counter from kLastCommandIndex back to 1, never to 0. It records a
    // kCommandMark unit with an empty name and flags 2.
    EXPECT_EQ(undo.getCurrentUndoCmdFlagIndex(), 1);
    ASSERT_EQ(undo.UndoUnits().size(), 1u);
    EXPECT_EQ(undo.UndoUnits().back()->kind, KyUndo::kCommandMark);
    EXPECT_STREQ(undo.UndoUnits().back()->name, "");
    EXPECT_EQ(undo.UndoUnits().back()->flags, 2u);

    undo.InAdd(KcDbObjectId::kNull);
    // After adding a null id and popping, only the mark unit remains.
    undo.PopData();
    EXPECT_EQ(undo.UndoUnits().size(), 1u);
    {
        // The manager turns recording off for its scope and turns it back on when destroyed.
        CNoRecordUndoManager quiet(&undo);
        EXPECT_FALSE(undo.IsRecordUndo());
        EXPECT_EQ(undo.UndoUnits().size(), 1u);
    }
    EXPECT_TRUE(undo.IsRecordUndo());
    undo.EnableRecordUndo(false);
    // Turning recording off empties the recorded data.
    EXPECT_TRUE(undo.UndoDataIsEmpty());
}

TEST_F(DatabaseObject, CloseOfAClosedObjectFiresNothing)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    auto* object = static_cast<KyTestObject*>(KyIdList::GetObjectPointer(id));
    // The counters are zeroed here so the events fired by addClosed are not counted.
    object->objectCloses = 0;
    object->closeEvents = 0;
    // Closing an object that is already closed returns eOk and counts no close.
    EXPECT_EQ(object->close(), Kcad::eOk);
    EXPECT_EQ(object->objectCloses, 0);

    KcDbObject* opened = nullptr;
    Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForRead);
    // A read close counts as a close but fires no close event. A write close, even without a
    // change, fires one.
    object->close();
    EXPECT_EQ(object->objectCloses, 1);
    EXPECT_EQ(object->closeEvents, 0);

    Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite);
    object->close();
    EXPECT_EQ(object->objectCloses, 2);
    EXPECT_EQ(object->closeEvents, 1);
}

TEST_F(DatabaseObject, ChangedWriteCloseMarksTheDatabaseModifiedOnce)
{
    KyModifyCounter counter;
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    database.setModifyed(false);
    KcDbObject* opened = nullptr;

    Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite);
    // An unchanged write close leaves the database unmodified.
    opened->close();
    EXPECT_FALSE(database.isModifyed());

    Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite);
    static_cast<KyTestObject*>(opened)->setValue(1);
    opened->close();
    EXPECT_TRUE(database.isModifyed());
    // Without a document attached no modify notification is sent, though the flag is set.
    EXPECT_EQ(counter.count, 0);

    KyTestDocument document(&database);
    database.getImpDatabase()->SetDocument(&document);
    database.setModifyed(false);
    // Two changed closes after the flag is cleared send a single notification, for the attached
    // document.
    for (int value = 2; value < 4; ++value) {
        Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite);
        static_cast<KyTestObject*>(opened)->setValue(value);
        opened->close();
    }
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.lastDoc, document.GetDocBase());
    database.getImpDatabase()->SetDocument(nullptr);
}

TEST_F(DatabaseObject, AddEraseModeTwoRecordsEveryWriteClose)
{
    KcDbDatabase database;
    KyTestDocument document(&database);
    database.getImpDatabase()->SetDocument(&document);
    const KcDbObjectId first = addClosed(database);
    // Under the default mode addClosed leaves no pending record.
    EXPECT_EQ(database.getImpDatabase()->pendingObjectModifications(), nullptr);

    ScopedArxValue<uint8_t> mode(&ArxData::addOrEraseEventMode, 2);
    KcDbObject* opened = nullptr;
    Ky::kcdbOpenKcDbObject(opened, first, KcDb::kForWrite);
    opened->close();
    const KcDbObjectId second = addClosed(database);
    Ky::kcdbOpenKcDbObject(opened, second, KcDb::kForWrite);
    opened->erase();
    opened->close();
    Ky::kcdbOpenKcDbObject(opened, first, KcDb::kForRead);
    opened->close();

    const KyObjectModifiedRecord* pending = database.getImpDatabase()->pendingObjectModifications();
    ASSERT_NE(pending, nullptr);
    // Under mode 2 the list has one entry per object: first with 0 after its unchanged write
    // close, second with 2 after its erase. The read close adds nothing.
    const std::vector<std::pair<KcDbObjectId, int32_t>> expected = {{first, 0}, {second, 2}};
    EXPECT_EQ(pending->changes, expected);
    database.getImpDatabase()->SetDocument(nullptr);
}

TEST_F(DatabaseObject, AddEraseModeOneRecordsOnlyAddsAndErases)
{
    KcDbDatabase database;
    KyTestDocument document(&database);
    database.getImpDatabase()->SetDocument(&document);
    ScopedArxValue<uint8_t> mode(&ArxData::addOrEraseEventMode, 1);
    const KcDbObjectId added = addClosed(database);
    KcDbObject* opened = nullptr;
    Ky::kcdbOpenKcDbObject(opened, added, KcDb::kForWrite);
    opened->close();

    const KyObjectModifiedRecord* pending = database.getImpDatabase()->pendingObjectModifications();
    ASSERT_NE(pending, nullptr);
    // Under mode 1 the added object is listed with 2, and its later write close adds nothing.
    const std::vector<std::pair<KcDbObjectId, int32_t>> expected = {{added, 2}};
    EXPECT_EQ(pending->changes, expected);
    database.getImpDatabase()->SetDocument(nullptr);
    // With the document detached, no event is queued and the call returns false.
    EXPECT_FALSE(database.getImpDatabase()->AddFireobjectAddOrErase(added, 0));
}

TEST_F(DatabaseObject, ApplicationNamesMatchInAnyCase)
{
    KyTestObject object;
    ASSERT_EQ(setXData(object, {{1001, "myApp", 0}, {1000, "x", 0}}), Kcad::eOk);
    // The stored 1001 item keeps the caller's spelling; the map key is upper case.
    EXPECT_EQ(xdataTexts(object, "MYAPP"), std::vector<std::string>({"myApp", "x"}));
    EXPECT_EQ(xdataTexts(object, "myapp"), std::vector<std::string>({"myApp", "x"}));
    const resbuf* stored = object.getConstXData("MyApp");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored, object.GetInnerExData()->at("MYAPP"));
    EXPECT_TRUE(object.isHaveExData("myapp"));
    // An empty application name matches nothing.
    EXPECT_EQ(object.getConstXData(""), nullptr);

    // A chain holding only the 1001 item drops that application's data. Once no application is
    // left, the map itself goes away.
    ASSERT_EQ(setXData(object, {{1001, "myApp", 0}}), Kcad::eOk);
    EXPECT_EQ(object.xData("myapp"), nullptr);
    EXPECT_EQ(object.GetInnerExData(), nullptr);
}

TEST_F(DatabaseObject, ChainsSplitIntoApplications)
{
    KyTestObject object;
    // Each 1001 item starts an application. The group named "" is dropped with its "lost" item,
    // leaving two applications, B and A.
    ASSERT_EQ(setXData(object, {{1001, "B", 0}, {1000, "b", 0}, {1001, "", 0}, {1000, "lost", 0}, {1001, "a", 0},
                                {1000, "a1", 0}, {1000, "a2", 0}}),
              Kcad::eOk);
    EXPECT_EQ(object.GetInnerExData()->size(), 2u);
    EXPECT_EQ(xdataTexts(object, "b"), std::vector<std::string>({"B", "b"}));
    // All applications joined, in name order.
    EXPECT_EQ(xdataTexts(object, nullptr), std::vector<std::string>({"a", "a1", "a2", "B", "b"}));

    // A chain must start with a 1001 item. A chain whose only application has an empty name is
    // refused, as is null. None of the refused calls change the stored data.
    EXPECT_EQ(setXData(object, {{1000, "x", 0}, {1001, "C", 0}, {1000, "c", 0}}), Kcad::eInvalidInput);
    EXPECT_EQ(setXData(object, {{1001, "", 0}, {1000, "c", 0}}), Kcad::eInvalidInput);
    EXPECT_EQ(object.setXData(nullptr), Kcad::eInvalidInput);
    EXPECT_EQ(object.GetInnerExData()->size(), 2u);

    // Deleting is case-insensitive too. After delXData(""), no application remains and the map is
    // gone.
    EXPECT_EQ(object.delXData("A"), Kcad::eOk);
    EXPECT_FALSE(object.isHaveExData("a"));
    EXPECT_EQ(object.delXData(""), Kcad::eOk);
    EXPECT_EQ(object.GetInnerExData(), nullptr);
}

// Objects of databases on several threads set and drop their extended data
// at once; each finds only its own, and a new object in the memory of one
// freed finds none.
TEST_F(DatabaseObject, ExtendedDataStaysWithItsObjectAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kObjects = 400;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < kObjects; ++i) {
                const std::string text = std::to_string(t) + "/" + std::to_string(i);
                auto* object = new KcDbXrecord();
                // Each text is unique per thread and object, so reading back another object's data
                // would not match.
                if (setXData(*object, {{1001, "APP", 0}, {1000, text.c_str(), 0}}) != Kcad::eOk ||
                    xdataTexts(*object, "APP") != std::vector<std::string>({"APP", text}))
                    ++wrong;
                delete object;
                // A new object made right after the delete may occupy the freed memory; finding
                // data on it would mean the old entry survived.
                KcDbXrecord next;
                if (next.GetInnerExData() != nullptr)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // The shared side table is empty at the end, so every delete took its object's entry out.
    EXPECT_TRUE(Ky::objectSideTables()->xdata.empty());
}

TEST_F(DatabaseObject, SegmentedTextIsCutIntoPiecesOf200Bytes)
{
    KyTestObject object;
    // 450 bytes in all, so the cut gives 200, 200 and 50.
    const std::string text = std::string(200, 'a') + std::string(200, 'b') + std::string(50, 'c');
    EXPECT_TRUE(object.SegmentedWritingStringxData("LongText", text.c_str()));
    // The segmented writer stores the key as given, not upper-cased, which is why "LongText" is
    // looked up directly.
    const resbuf* chain = object.GetInnerExData()->at("LongText");
    std::vector<size_t> sizes;
    for (const resbuf* rb = chain; rb; rb = rb->next) {
        EXPECT_EQ(rb->type, 1000);
        sizes.push_back(std::strlen(rb->value.string));
    }
    EXPECT_EQ(sizes, std::vector<size_t>({200, 200, 50}));

    KyStringA read;
    EXPECT_TRUE(object.SegmentedReadStringxData("LongText", read));
    EXPECT_EQ(read, text);
    // The segmented read matches the key by exact case. A miss returns false and leaves the output
    // empty.
    EXPECT_FALSE(object.SegmentedReadStringxData("LONGTEXT", read));
    EXPECT_TRUE(read.empty());

    // An empty application name is refused.
    EXPECT_FALSE(object.SegmentedWritingStringxData("", "x"));
    // Writing empty text removes the entry; it was the only one, so the map goes away.
    EXPECT_TRUE(object.SegmentedWritingStringxData("LongText", ""));
    EXPECT_FALSE(object.SegmentedReadStringxData("LongText", read));
    EXPECT_EQ(object.GetInnerExData(), nullptr);
}

TEST_F(DatabaseObject, AnnotativeWhenTheFourthItemIsShortOne)
{
    struct Case
    {
        const char* app;
        std::vector<Item> tail;
        bool annotative;
    };
    // Only the two application names shown count as annotative, and only when the fourth item, a
    // 1070, holds 1. A 0, a missing fourth item or another name gives false.
    const Case cases[] = {
        {"AcadAnnotative", {{1000, "AnnotativeData", 0}, {1002, "{", 0}, {1070, nullptr, 1}}, true},
        {"AcadAnnotativeDecomposition", {{1000, "AnnotativeData", 0}, {1002, "{", 0}, {1070, nullptr, 1}}, true},
        {"AcadAnnotative", {{1000, "AnnotativeData", 0}, {1002, "{", 0}, {1070, nullptr, 0}}, false},
        {"AcadAnnotative", {{1000, "AnnotativeData", 0}, {1002, "{", 0}}, false},
        {"Other", {{1000, "AnnotativeData", 0}, {1002, "{", 0}, {1070, nullptr, 1}}, false},
    };
    for (const Case& c : cases) {
        KyTestObject object;
        resbuf* chain = chainOf({{1001, c.app, 0}});
        // The 1001 head is joined to the tail, so one release frees the whole chain.
        chain->next = chainOf(c.tail);
        object.setXData(chain);
        Ky::kcutRelRb(chain);
        EXPECT_EQ(object.isAnnotativeByXdata(), c.annotative) << c.app << " " << c.tail.size();
    }
}

TEST_F(DatabaseObject, TrailingCountsAreReadFromVersion11On)
{
    struct Case
    {
        int version;
        std::vector<uint8_t> trailing;
        uint8_t nextValue;
    };
    // The data are always written at version 10, followed by the trailing bytes, and read back at
    // the case's version. At 10 the reader stops before the trailing bytes, so the next byte read
    // is their first, 0. From 11 on it consumes them, so the next byte is the 7 after them.
    const Case cases[] = {
        {10, {0, 7}, 0},
        {11, {0, 7}, 7},
        {11, {2, 1, 1, 0, 7}, 7},
        {12, {40, 7}, 7},
    };
    for (const Case& c : cases) {
        KyTestObject source;
        source.setValue(5);
        KcDbDwgCopyFiler filer;
        filer.setEntityFileVersion(KcDb::KcDbKyEntityFileVersion(10));
        // The KcDbObject:: qualifier files only the base fields, so the trailing bytes follow them
        // directly.
        source.KcDbObject::dwgOutFields(&filer);
        for (uint8_t byte : c.trailing)
            filer.writeUInt8(byte);
        filer.seek(0, 0);
        filer.setEntityFileVersion(KcDb::KcDbKyEntityFileVersion(c.version));
        KyTestObject target;
        EXPECT_EQ(target.KcDbObject::dwgInFields(&filer), Kcad::eOk);
        uint8_t next = 0xff;
        filer.readUInt8(&next);
        EXPECT_EQ(next, c.nextValue) << "version " << c.version;
    }
}

TEST_F(DatabaseObject, CloneIsOutsideTheDatabaseWithEqualData)
{
    KcDbDatabase database;
    auto* object = new KyTestObject();
    database.addKcDbObject(object);
    object->setValue(8);
    setXData(*object, {{1001, "App", 0}, {1000, "v", 0}});
    object->close();

    KcRxObject* made = object->clone();
    auto* copy = KyTestObject::cast(made);
    ASSERT_NE(copy, nullptr);
    // The clone has a null id and no database, but the same value and the same extended data. The
    // caller owns it and deletes it.
    EXPECT_TRUE(copy->objectId().isNull());
    EXPECT_EQ(copy->database(), nullptr);
    EXPECT_EQ(copy->value(), 8);
    EXPECT_EQ(xdataTexts(*copy, "app"), xdataTexts(*object, "app"));
    delete copy;

    KcDbObject plain;
    // A plain KcDbObject and a database both return null from clone.
    EXPECT_EQ(plain.clone(), nullptr);
    EXPECT_EQ(database.clone(), nullptr);
}

TEST_F(DatabaseObject, CopyFromTakesTheFieldsOfADatabaseObject)
{
    KyTestObject source;
    source.setValue(12);
    KyTestObject target;
    EXPECT_EQ(target.copyFrom(&source), Kcad::eOk);
    EXPECT_EQ(target.value(), 12);
    // A null source is refused, and so is a source that is not a database object.
    EXPECT_EQ(target.copyFrom(nullptr), Kcad::eInvalidInput);
    KcDbDwgCopyFiler notAnObject;
    EXPECT_EQ(target.copyFrom(&notAnObject), Kcad::eInvalidInput);
}

TEST_F(DatabaseObject, DeepCloneRecordsTheObjectAndWhatItRefersTo)
{
    KcDbDatabase database;
    const KcDbObjectId child = addClosed(database, 2);
    auto* parent = new KyTestObject();
    KcDbObjectId parentId;
    database.addKcDbObject(parentId, parent);
    parent->setValue(1);
    parent->setReference(child);
    parent->close();

    KcDbCloneIdMapping mapping;
    KcDbObject* clone = nullptr;
    // Deep cloning records both the parent and the child it refers to, each with a pending clone.
    // The child's value 2 is copied, and the child is closed again afterwards.
    ASSERT_EQ(parent->deepClone(clone, mapping), Kcad::eOk);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<KyTestObject*>(clone)->value(), 1);
    ASSERT_EQ(mapping.pairs().size(), 2u);
    EXPECT_EQ(mapping.pairs().at(parentId).pendingClone(), clone);
    // The clone id stays null because the clone has not been added to a database.
    EXPECT_TRUE(mapping.pairs().at(parentId).cloneId().isNull());
    auto* childClone = static_cast<KyTestObject*>(mapping.pairs().at(child).pendingClone());
    ASSERT_NE(childClone, nullptr);
    EXPECT_EQ(childClone->value(), 2);
    EXPECT_TRUE(KyIdList::GetObjectPointer(child)->isClose());

    KcDbObject* again = nullptr;
    // A second clone of a mapped object fails and leaves the output null.
    EXPECT_EQ(parent->deepClone(again, mapping), Kcad::eAlreadyInCloneMapping);
    EXPECT_EQ(again, nullptr);
    // The pending clones were never added to a database, so the test deletes them itself.
    for (auto& entry : mapping.pairs())
        delete entry.second.pendingClone();
}

TEST_F(DatabaseObject, DeepCloneOfAClassWithoutCreatorFails)
{
    KcDbObject plain;
    KcDbCloneIdMapping mapping;
    KcDbObject* clone = nullptr;
    // KcDbObject has no creator, so deep cloning fails before anything enters the mapping.
    EXPECT_EQ(plain.deepClone(clone, mapping), Kcad::eCannotCreateClass);
    EXPECT_EQ(clone, nullptr);
    EXPECT_TRUE(mapping.pairs().empty());
}

TEST_F(DatabaseObject, OwnerChainLeadsToTheDatabase)
{
    KcDbDatabase database;
    const KcDbObjectId owner = addClosed(database);
    KyTestObject loose;
    loose.setOwnerId(owner);
    EXPECT_EQ(loose.ownerId(), owner);
    // A loose object finds its database through its owner.
    EXPECT_EQ(loose.database(), &database);

    // An owner chain that loops ends without a database.
    KyTestObject* ownerObject = static_cast<KyTestObject*>(KyIdList::GetObjectPointer(owner));
    KcDbObject* opened = nullptr;
    Ky::kcdbOpenKcDbObject(opened, owner, KcDb::kForWrite);
    // Made the object's own owner while open for write, so the lookup loops and ends with null.
    ownerObject->getImpObject()->setOwnerId(owner, nullptr);
    EXPECT_EQ(ownerObject->database(), nullptr);
    opened->close();
}

TEST_F(DatabaseObject, InnerBlocksLoseTheirBytes)
{
    KcDbObject object;
    KyInnerBinDataArray blocks = {{static_cast<char*>(std::malloc(4)), 4}, {nullptr, 0}};
    object.SetInnerAryBinData(&blocks);
    // The object takes the blocks: the caller's array entry is set to null, and the object then
    // reports no blocks.
    EXPECT_EQ(blocks[0].data, nullptr);
    EXPECT_EQ(object.GetInnerAryBinData(), nullptr);
    // clear is not applicable to a plain KcDbObject.
    EXPECT_EQ(object.clear(), Kcad::eNotApplicable);
}
} // namespace
