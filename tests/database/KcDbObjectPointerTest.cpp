/*
 * Tests KcDbObjectPointer, the symbol table and symbol table record pointers, conversion between
 * ids and ads names, and KcDbObjectIterator. A pointer opens its object when built and keeps the
 * result in m_openStatus. On failure m_pObject stays null and an object of the wrong class is
 * closed again. When the pointer is destroyed, a held object is closed, or deleted if it was never
 * added to a database. KyTestTable, KyTestTableDatabase and the KyTableDatabaseOf specialization
 * let the symbol table pointer reach a getter that always fails.
 */
#include <gtest/gtest.h>

#include <list>

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDimStyleTable.h"
#include "KcDbLine.h"
#include "KcDbObjectIterator.h"
#include "KcDbObjectPointer.h"
#include "KcDbSysVarUndoObject.h"
#include "KyDbTestObjects.h"
#include "KyIdList.h"

// A table class and a database that opens it, standing in for the symbol tables.
class KyTestTable : public KcDbObject
{
};

// getSymbolTable always nulls the output and answers eKeyNotFound, so a test can see the pointer
// pass on the getter's status.
class KyTestTableDatabase : public KcDbDatabase
{
public:
    Kcad::ErrorStatus getSymbolTable(KyTestTable*& table, KcDb::OpenMode)
    {
        table = nullptr;
        return Kcad::eKeyNotFound;
    }
};

// Maps KyTestTable to KyTestTableDatabase, the database class the symbol table pointer uses for
// that table type.
template <>
struct KyTableDatabaseOf<KyTestTable>
{
    typedef KyTestTableDatabase type;
};

namespace
{
using ObjectPointer = DatabaseTest;

// A null id gives eNullObjectId. An object still open for write after addKcDbObject gives
// eWasOpenForWrite and stays write-enabled, so the test closes it itself.
TEST_F(ObjectPointer, OpenFailuresKeepTheStoresStatus)
{
    KcDbObjectPointer<KcDbObject> none(KcDbObjectId::kNull, KcDb::kForRead);
    EXPECT_EQ(none.m_openStatus, Kcad::eNullObjectId);
    EXPECT_EQ(none.m_pObject, nullptr);

    KcDbDatabase database;
    auto* object = new KyTestObject();
    KcDbObjectId id;
    database.addKcDbObject(id, object);
    {
        KcDbObjectPointer<KcDbObject> busy(id, KcDb::kForRead);
        EXPECT_EQ(busy.m_openStatus, Kcad::eWasOpenForWrite);
        EXPECT_EQ(busy.m_pObject, nullptr);
    }
    EXPECT_TRUE(object->isWriteEnabled());
    object->close();
}

TEST_F(ObjectPointer, HeldObjectIsClosedAtTheEnd)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    {
        KcDbObjectPointer<KcDbObject> pointer(id, KcDb::kForWrite);
        ASSERT_EQ(pointer.m_openStatus, Kcad::eOk);
        EXPECT_TRUE(pointer.m_pObject->isWriteEnabled());
    }
    EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kClosed);
}

TEST_F(ObjectPointer, ObjectOfAnotherClassIsClosedAndRefused)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    KcDbObjectPointer<KcDbDatabase> pointer(id, KcDb::kForRead);
    EXPECT_EQ(pointer.m_openStatus, Kcad::eWrongObjectType);
    EXPECT_EQ(pointer.m_pObject, nullptr);
    EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kClosed);
}

// A default pointer reports eNothingOpen. An object placed in m_pObject that was never added is
// deleted with the pointer, which brings s_alive back to its old count.
TEST_F(ObjectPointer, ObjectNeverAddedIsDeletedWithThePointer)
{
    const int alive = KyTestObject::s_alive;
    {
        KcDbObjectPointer<KcDbObject> pointer;
        EXPECT_EQ(pointer.m_openStatus, Kcad::eNothingOpen);
        pointer.m_pObject = new KyTestObject();
        EXPECT_EQ(KyTestObject::s_alive, alive + 1);
    }
    EXPECT_EQ(KyTestObject::s_alive, alive);
}

TEST_F(ObjectPointer, SymbolTablePointerWithoutDatabaseReportsNothingOpen)
{
    KcDbSymbolTablePointer<KyTestTable> none(nullptr, KcDb::kForRead);
    EXPECT_EQ(none.m_openStatus, Kcad::eNothingOpen);
    EXPECT_EQ(none.m_pObject, nullptr);

    KyTestTableDatabase database;
    KcDbSymbolTablePointer<KyTestTable> missing(&database, KcDb::kForRead);
    EXPECT_EQ(missing.m_openStatus, Kcad::eKeyNotFound);
}

// An ads name holds the old id split in two, with the low 32 bits in name[0] and the high 32 bits
// in name[1]. A name that matches no object still converts with eOk but gives a null id.
TEST_F(ObjectPointer, SelectionNamesCarryTheWholeId)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    ads_name name = {0, 0};
    EXPECT_EQ(Ky::kcdbGetAdsName(name, id), Kcad::eOk);
    const uint64_t value = uint64_t(id.asOldId());
    EXPECT_EQ(uint32_t(name[0]), uint32_t(value));
    EXPECT_EQ(uint32_t(name[1]), uint32_t(value >> 32));

    KcDbObjectId back;
    EXPECT_EQ(Ky::kcdbGetObjectId(back, name), Kcad::eOk);
    EXPECT_EQ(back, id);

    const ads_name madeUp = {0x12345678, 0};
    EXPECT_EQ(Ky::kcdbGetObjectId(back, madeUp), Kcad::eOk);
    EXPECT_TRUE(back.isNull());
    EXPECT_TRUE(KcDbObjectId().setFromOldId(0x12345678).isNull());
}

// The first step argument steps backward and the second skips erased ids. From a, a forward
// skipping step reaches c; from c, a backward skipping step reaches a; from a, a further backward
// step ends the iteration with a null id. Without skipping, a backward step from c lands on the
// erased b. Stepped-over objects are left closed.
TEST_F(ObjectPointer, IteratorStepsPastErasedIds)
{
    KcDbDatabase database;
    const KcDbObjectId a = addClosed(database);
    const KcDbObjectId b = addClosed(database);
    const KcDbObjectId c = addClosed(database);
    KcDbObject* opened = nullptr;
    Ky::kcdbOpenKcDbObject(opened, b, KcDb::kForWrite);
    opened->erase();
    opened->close();

    std::list<KcDbObjectId> ids = {a, b, c};
    KcDbObjectIterator iterator(new KcDbObjectIteratorImp(&ids));
    EXPECT_EQ(iterator.objectId(), a);
    iterator.step(false, true);
    EXPECT_EQ(iterator.objectId(), c);
    EXPECT_EQ(KyIdList::GetOpenState(c), KyOpenState::kClosed);
    iterator.step(true, true);
    EXPECT_EQ(iterator.objectId(), a);
    iterator.step(true, false);
    EXPECT_TRUE(iterator.done());
    EXPECT_TRUE(iterator.objectId().isNull());

    iterator.start(true);
    EXPECT_EQ(iterator.objectId(), c);
    iterator.step(true, false);
    EXPECT_EQ(iterator.objectId(), b);
    // A null id leaves the position unchanged, while an id not in the list ends the iteration.
    iterator.setPosition(KcDbObjectId::kNull);
    EXPECT_EQ(iterator.objectId(), b);
    iterator.setPosition(a);
    EXPECT_EQ(iterator.objectId(), a);
    iterator.setPosition(database.objectId());
    EXPECT_TRUE(iterator.done());

    // count and at include the erased id, and an index outside 0 to 2 gives a null id.
    EXPECT_EQ(iterator.count(), 3);
    EXPECT_EQ(iterator.at(2), c);
    EXPECT_TRUE(iterator.at(3).isNull());
    EXPECT_TRUE(iterator.at(-1).isNull());
}

// An iterator with no implementation is done and has count 0. Its class has no description, so
// cast returns null. An iterator over an empty list is done after both start and step.
TEST_F(ObjectPointer, EmptyIteratorIsDoneAndItsClassUnregistered)
{
    KcDbObjectIterator empty;
    empty.start();
    EXPECT_TRUE(empty.done());
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(KcDbObjectIterator::desc(), nullptr);
    EXPECT_EQ(KcDbObjectIterator::cast(&empty), nullptr);

    std::list<KcDbObjectId> none;
    KcDbObjectIterator overNothing(new KcDbObjectIteratorImp(&none));
    overNothing.start(true);
    EXPECT_TRUE(overNothing.done());
    overNothing.step(false, true);
    EXPECT_TRUE(overNothing.done());
}
} // namespace

namespace
{
// A line from (0,0,0) to (1,0,0) opened as KcDbCurve has end parameter 1. The model space block
// record opened as a curve is refused and closed again. The record pointer finds the dim style
// "Standard" by name, with the same id as dimstyle(), and answers eKeyNotFound for a name that
// does not exist.
TEST_F(ObjectPointer, EngineClassesOpenThroughTheirOwnPointers)
{
    KcDbDatabase database;
    KcDbObjectId lineId;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
        ASSERT_EQ(space.m_openStatus, Kcad::eOk);
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
        ASSERT_EQ(space.m_pObject->appendAcDbEntity(lineId, line), Kcad::eOk);
        line->close();
    }
    {
        KcDbObjectPointer<KcDbCurve> curve(lineId, KcDb::kForRead);
        ASSERT_EQ(curve.m_openStatus, Kcad::eOk);
        double end = 0.0;
        EXPECT_EQ(curve.m_pObject->getEndParam(end), Kcad::eOk);
        EXPECT_EQ(end, 1.0);
    }
    KcDbObjectPointer<KcDbCurve> notACurve(database.modelSpace(), KcDb::kForRead);
    EXPECT_EQ(notACurve.m_openStatus, Kcad::eWrongObjectType);
    EXPECT_EQ(KyIdList::GetOpenState(database.modelSpace()), KyOpenState::kClosed);

    KcDbObjectPointer<KcDbSysVarUndoObject> undoObject(database.getImpDatabase()->sysVarUndoObjectId(),
                                                       KcDb::kForRead);
    EXPECT_EQ(undoObject.m_openStatus, Kcad::eOk);
    KcDbSymbolTableRecordPointer<KcDbDimStyleTableRecord> standard("Standard", &database, KcDb::kForRead);
    ASSERT_EQ(standard.m_openStatus, Kcad::eOk);
    EXPECT_EQ(standard.m_pObject->objectId(), database.dimstyle());
    KcDbSymbolTableRecordPointer<KcDbDimStyleTableRecord> missing("NoSuchStyle", &database, KcDb::kForRead);
    EXPECT_EQ(missing.m_openStatus, Kcad::eKeyNotFound);
}
} // namespace
