/*
 * Tests the id mappings used when objects are copied. KcDbIdMapping is checked for storing pairs
 * by key with their flags, its defaults, its iteration in id order, creation through its class,
 * and rewriting references in mapped copies when it is destroyed. KcDbCloneIdMapping is checked
 * for what translateIds does with each kind of reference, and for what a deep-clone filer's
 * replaceId answers. KyTwoReferences is a registered object class that files two hard pointer ids,
 * so the mapping code can rewrite them while filing. The fixture registers the class in SetUp and
 * provides addPointing and peek.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "KcDbCloneIdMapping.h"
#include "KcDbDeepCloneFiler.h"
#include "KcDbIdMapping.h"
#include "KcDbObjectPointer.h"
#include "KcRxClass.h"
#include "KyDbTestObjects.h"
#include "KyIdListDirectObject.h"
#include "KyUndo.h"

namespace
{
// A database object that points at two others.
class KyTwoReferences : public KcDbObject
{
    // Declares the runtime class members that KCRX_DEFINE_MEMBERS below defines, with
    // newTwoReferences as the factory.
    KCRX_DECLARE_MEMBERS(KyTwoReferences);

public:
    KcDbObjectId first;
    KcDbObjectId second;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override
    {
        // Base fields first, then the two ids in the same order dwgOutFields writes them; the
        // orders must match or first and second swap.
        KcDbObject::dwgInFields(filer);
        // Read into a hard pointer id, then stored as a plain object id.
        KcDbHardPointerId id;
        filer->readHardPointerId(&id);
        first = id;
        filer->readHardPointerId(&id);
        second = id;
        return Kcad::eOk;
    }
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override
    {
        KcDbObject::dwgOutFields(filer);
        filer->writeHardPointerId(first);
        filer->writeHardPointerId(second);
        return Kcad::eOk;
    }
};

KcRxObject* newTwoReferences()
{
    return new KyTwoReferences();
}
} // namespace

KCRX_DEFINE_MEMBERS(KyTwoReferences, "KcDbObject", newTwoReferences, true)

namespace
{
class IdMapping : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Registers the class before each test, so the database can file these objects.
        KyTwoReferences::rxInit(nullptr, -2, nullptr, false, 1);
    }

    // A new object of `database` pointing at the two ids.
    KcDbObjectId addPointing(KcDbDatabase& database, const KcDbObjectId& first, const KcDbObjectId& second)
    {
        // Added and then closed, so the mapping code can open the object later; the id is returned
        // even if the add failed.
        auto* object = new KyTwoReferences();
        object->first = first;
        object->second = second;
        KcDbObjectId id;
        EXPECT_EQ(database.addKcDbObject(id, object), Kcad::eOk);
        object->close();
        return id;
    }
    KyTwoReferences* peek(const KcDbObjectId& id)
    {
        // Reads the object behind the id straight from the id list, without opening it, so fields
        // can be checked after the mapping has rewritten them.
        return KyTwoReferences::cast(KyIdList::GetObjectPointer(id));
    }
};

TEST_F(IdMapping, EntriesAreKeptByKeyWithTheirFlags)
{
    KcDbDatabase database;
    const KcDbObjectId a = addClosed(database);
    const KcDbObjectId b = addClosed(database);
    const KcDbObjectId c = addClosed(database);

    KcDbIdMapping mapping;
    // The flags are given in the order cloned, primary, owner translated, as the compute check
    // below shows.
    EXPECT_EQ(mapping.assign(KcDbIdPair(a, b, false, true, false)), Kcad::eOk);
    // A second assign for the same key is refused and keeps the first value.
    EXPECT_EQ(mapping.assign(KcDbIdPair(a, c)), Kcad::eInvalidInput);
    EXPECT_EQ(mapping.getValue(a), b);

    KcDbIdPair found;
    found.setKey(a);
    ASSERT_TRUE(mapping.compute(found));
    EXPECT_EQ(found.value(), b);
    EXPECT_FALSE(found.isCloned());
    EXPECT_TRUE(found.isPrimary());
    EXPECT_FALSE(found.isOwnerXlated());

    // change replaces the value of an existing key; del removes the pair.
    EXPECT_TRUE(mapping.change(KcDbIdPair(a, c)));
    EXPECT_EQ(mapping.getValue(a), c);
    EXPECT_TRUE(mapping.del(a));

    // Every operation on an absent key.
    KcDbIdPair absent(a, b, false, false, false);
    // compute on an absent key answers false and leaves the given pair's value and flags
    // untouched.
    EXPECT_FALSE(mapping.compute(absent));
    EXPECT_EQ(absent.value(), b);
    EXPECT_FALSE(absent.isCloned());
    EXPECT_FALSE(mapping.change(KcDbIdPair(a, c)));
    EXPECT_FALSE(mapping.del(a));
    EXPECT_TRUE(mapping.getValue(a).isNull());
}

TEST_F(IdMapping, DefaultPairAndNewMapping)
{
    const KcDbIdPair pair;
    EXPECT_TRUE(pair.isCloned());
    EXPECT_TRUE(pair.isPrimary());
    EXPECT_TRUE(pair.isOwnerXlated());
    EXPECT_TRUE(pair.key().isNull());
    EXPECT_TRUE(pair.value().isNull());

    KcDbDatabase database;
    KcDbIdMapping mapping;
    // A new mapping counts as same-database; setting only the origin makes the two differ, and
    // setting the destination to it makes them match again.
    EXPECT_TRUE(mapping.isSameDatabse());
    // Copying a mapping from itself is refused with eNotApplicable.
    EXPECT_EQ(mapping.copyFrom(&mapping), Kcad::eNotApplicable);
    EXPECT_EQ(mapping.deepCloneContext(), KcDb::kDcCopy);
    EXPECT_EQ(mapping.duplicateRecordCloning(), KcDb::kDrcNotApplicable);
    EXPECT_EQ(mapping.setOrigDb(&database), Kcad::eOk);
    EXPECT_FALSE(mapping.isSameDatabse());
    EXPECT_EQ(mapping.setDestDb(&database), Kcad::eOk);
    EXPECT_TRUE(mapping.isSameDatabse());
    KcDbDatabase* read = nullptr;
    mapping.destDb(read);
    EXPECT_EQ(read, &database);
}

TEST_F(IdMapping, IteratorVisitsKeysInIdOrder)
{
    KcDbDatabase database;
    std::vector<KcDbObjectId> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(addClosed(database, i));
    KcDbIdMapping mapping;
    // Assigned in an order other than the ids' own.
    for (int i : {3, 0, 4, 1, 2})
        mapping.assign(KcDbIdPair(ids[size_t(i)], ids[size_t(4 - i)]));
    // Sorted only after assigning, so the indices above still refer to creation order.
    std::sort(ids.begin(), ids.end());

    KcDbIdMappingIter iterator(mapping);
    // Iterating on the mapping the iterator was built with answers eNotApplicable.
    EXPECT_EQ(iterator.iterateOn(mapping), Kcad::eNotApplicable);
    std::vector<KcDbObjectId> visited;
    for (; !iterator.done(); iterator.next()) {
        KcDbIdPair pair;
        ASSERT_TRUE(iterator.getMap(pair));
        EXPECT_EQ(pair.value(), mapping.getValue(pair.key()));
        visited.push_back(pair.key());
    }
    EXPECT_EQ(visited, ids);
    KcDbIdPair past(ids[0], ids[0]);
    // Past the end, getMap answers false and leaves the pair as given.
    EXPECT_FALSE(iterator.getMap(past));
    EXPECT_EQ(past.value(), ids[0]);
    // start rewinds to the smallest key.
    iterator.start();
    ASSERT_FALSE(iterator.done());
    KcDbIdPair first;
    iterator.getMap(first);
    EXPECT_EQ(first.key(), ids.front());
}

TEST_F(IdMapping, CreatedByNameIsEmpty)
{
    KcRxClass* cls = KcDbIdMapping::desc();
    ASSERT_NE(cls, nullptr);
    // Creating through the class gives an empty mapping that the iterator finds done at once.
    const std::unique_ptr<KcRxObject> made(cls->create());
    KcDbIdMapping* mapping = KcDbIdMapping::cast(made.get());
    ASSERT_NE(mapping, nullptr);
    KcDbIdMappingIter iterator(*mapping);
    EXPECT_TRUE(iterator.done());
    ASSERT_NE(KcDbIdMappingIter::desc(), nullptr);
    // The iterator's class gives nullptr from create.
    EXPECT_EQ(KcDbIdMappingIter::desc()->create(), nullptr);
}

// The end of a mapping rewrites the references inside every mapped copy.
TEST_F(IdMapping, EndTranslatesTheReferencesOfCopies)
{
    KcDbDatabase origin;
    KcDbDatabase destination;
    const KcDbObjectId a = addClosed(origin);
    const KcDbObjectId unmapped = addClosed(origin);
    const KcDbObjectId stays = addClosed(destination);
    const KcDbObjectId b = addPointing(destination, a, unmapped);
    const KcDbObjectId c = addPointing(destination, stays, a);
    // Undo recording is on inside a command, so any unit the mapping's rewrite recorded would show
    // in the count.
    destination.undoController()->EnableRecordUndo(true);
    destination.undoController()->InCmdFlag("COPY", 0);
    const size_t units = destination.undoController()->UndoUnits().size();
    {
        KcDbIdMapping mapping;
        mapping.setOrigDb(&origin);
        mapping.setDestDb(&destination);
        mapping.assign(KcDbIdPair(a, b));
        mapping.assign(KcDbIdPair(stays, c));
    }
    EXPECT_EQ(peek(b)->first, b);
    EXPECT_TRUE(peek(b)->second.isNull());
    // A reference into the destination that is a key takes its value too.
    EXPECT_EQ(peek(c)->first, c);
    EXPECT_EQ(peek(c)->second, b);
    EXPECT_EQ(destination.undoController()->UndoUnits().size(), units);
    // The rewrite leaves b unflagged as changed as well.
    EXPECT_FALSE(KyIdList::TestFlags(b, KyIdFlag::kChanged));
}

TEST_F(IdMapping, EndTouchesNothingWithoutDestinationOrWithinOneDatabase)
{
    KcDbDatabase origin;
    const KcDbObjectId a = addClosed(origin);
    const KcDbObjectId unmapped = addClosed(origin);
    const KcDbObjectId b = addPointing(origin, a, unmapped);
    {
        KcDbIdMapping mapping;
        mapping.setOrigDb(&origin);
        mapping.assign(KcDbIdPair(a, b));
    }
    EXPECT_EQ(peek(b)->first, a);
    EXPECT_EQ(peek(b)->second, unmapped);
    {
        // Within one database an unmapped reference stays.
        KcDbIdMapping mapping;
        mapping.setOrigDb(&origin);
        mapping.setDestDb(&origin);
        mapping.assign(KcDbIdPair(a, b));
    }
    EXPECT_EQ(peek(b)->first, b);
    EXPECT_EQ(peek(b)->second, unmapped);
}

// The clone mapping's pass: what becomes of one reference of a placed copy.
TEST_F(IdMapping, CloneMappingTranslatesEachReferenceKind)
{
    KcDbDatabase source;
    KcDbDatabase destination;
    const KcDbObjectId mapped = addClosed(source);
    const KcDbObjectId mappedToNull = addClosed(source);
    const KcDbObjectId unmapped = addClosed(source);
    const KcDbObjectId erased = addClosed(source);
    {
        KcDbObjectPointer<KcDbObject> object(erased, KcDb::kForWrite);
        // Erasing gives the "erased" case a reference to an erased object, which the pass turns
        // into null.
        object.m_pObject->erase(true);
    }
    const KcDbObjectId inDestination = addClosed(destination);
    const KcDbObjectId placed = addClosed(destination);

    struct Case
    {
        const char* name;
        KcDbObjectId reference;
        bool betweenDatabases;
        KcDbObjectId expected;
    };
    const Case cases[] = {
        {"mapped source", mapped, true, placed},
        {"source mapped to nothing", mappedToNull, true, KcDbObjectId::kNull},
        {"unmapped source", unmapped, true, KcDbObjectId::kNull},
        {"erased source object", erased, true, KcDbObjectId::kNull},
        {"object of the destination", inDestination, true, inDestination},
        {"null", KcDbObjectId::kNull, true, KcDbObjectId::kNull},
        {"unmapped within one database", unmapped, false, unmapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KcDbObjectId copy = addPointing(destination, c.reference, inDestination);
        KcDbCloneOperation operation;
        // When not between databases, source and destination are one database, and an unmapped
        // reference is then kept.
        operation.sourceDatabase = c.betweenDatabases ? &source : &destination;
        operation.destinationDatabase = &destination;
        KcDbCloneIdMapping mapping;
        mapping.setOperation(&operation);
        mapping.assign(KcDbCloneIdPair(mapped, placed));
        mapping.assign(KcDbCloneIdPair(mappedToNull, KcDbObjectId::kNull));
        // The copy is mapped to itself so translateIds visits it. Its second reference, into the
        // destination, must stay inDestination in every case.
        mapping.assign(KcDbCloneIdPair(copy, copy));
        mapping.translateIds();
        EXPECT_EQ(peek(copy)->first, c.expected);
        EXPECT_EQ(peek(copy)->second, inDestination);
    }
}

// A reference of the destination that the mapping maps to itself counts as
// translated; nothing to translate answers false.
TEST_F(IdMapping, ReplaceIdAnswersWhetherAnyReferenceWasTranslated)
{
    KcDbDatabase source;
    KcDbDatabase destination;
    const KcDbObjectId inDestination = addClosed(destination);
    const KcDbObjectId copy = addPointing(destination, inDestination, inDestination);
    KcDbCloneOperation operation;
    operation.sourceDatabase = &source;
    operation.destinationDatabase = &destination;
    KcDbCloneIdMapping mapping;
    mapping.setOperation(&operation);
    // inDestination maps to itself, yet replaceId still counts it as translated.
    mapping.assign(KcDbCloneIdPair(inDestination, inDestination));
    KcDbDeepCloneFiler filer;
    // Files the copy out into a deep-clone filer, on which replaceId then runs against the
    // mapping.
    ASSERT_EQ(KyIdListDirectReadObject(copy).object()->dwgOut(&filer), Kcad::eOk);
    EXPECT_TRUE(filer.replaceId(mapping));
    KcDbDeepCloneFiler untouched;
    ASSERT_EQ(KyIdListDirectReadObject(copy).object()->dwgOut(&untouched), Kcad::eOk);
    KcDbCloneIdMapping empty;
    empty.setOperation(&operation);
    // A second filing of the same object, run against a mapping with no pairs, answers false.
    EXPECT_FALSE(untouched.replaceId(empty));
}
} // namespace
