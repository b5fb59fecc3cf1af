/*
 * Checks KcDbGroup inside a drawing. Members are kept as a sorted set of ids without duplicates
 * and are read through KcDbGroupIterator or allEntityIds. A group held by the database can be
 * changed only while it is open for write. Filing tests move groups through list filers and raw
 * drawing-file records, checking what each filer type carries and how a stored member count that
 * the data cannot hold is refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "KcDbDwgCopyFiler.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbEntity.h"
#include "KcDbGroup.h"
#include "KyIdList.h"
#include "KyDbTestObjects.h"
#include "KyDrawingFixture.h"
#include "KyMemoryFileFiler.h"
#include "KyResbufList.h"

namespace
{
class Group : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        // Registers KyTestObject, which one test adds to the database as a member that is not an
        // entity.
        KyTestObject::rxInit(nullptr, -2, nullptr, false, 1);
    }

    // A new entity appended to model space and closed.
    KcDbObjectId appendEntity()
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(modelSpaceId, KcDb::kForWrite);
        auto* entity = new KcDbEntity();
        KcDbObjectId id;
        EXPECT_EQ(block.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
        return id;
    }

    // Walks an iterator from newIterator until done, collecting ids in the order they are yielded;
    // the unique_ptr deletes the iterator.
    static std::vector<KcDbObjectId> iterate(const KcDbGroup& group)
    {
        std::vector<KcDbObjectId> ids;
        std::unique_ptr<KcDbGroupIterator> it(group.newIterator());
        for (; !it->done(); it->next())
            ids.push_back(it->objectId());
        return ids;
    }
};

TEST_F(Group, MembersComeOutInIdOrderWithoutDuplicates)
{
    std::vector<KcDbObjectId> made{appendEntity(), appendEntity(), appendEntity()};
    std::sort(made.begin(), made.end());
    const KcDbObjectId a = made[0], b = made[1], c = made[2];

    KcDbGroup group;
    // c goes in first, then a, b, c again, then a. The group still holds three ids and yields them
    // sorted as a, b, c, and the empty array adds nothing.
    group.append(c);
    KcArray<KcDbObjectId> more;
    more.append(a);
    more.append(b);
    more.append(c);
    group.append(more);
    group.append(a);
    group.append(KcArray<KcDbObjectId>());
    EXPECT_EQ(group.numEntities(), 3u);
    EXPECT_EQ(iterate(group), std::vector<KcDbObjectId>({a, b, c}));
    EXPECT_TRUE(group.has(b));
    EXPECT_FALSE(group.has(KcDbObjectId::kNull));

    KcDbGroupIterator it(&group);
    it.next();
    // A copied iterator starts where the original stood, on b.
    KcDbGroupIterator copy(it);
    EXPECT_EQ(copy.objectId(), b);
    it.next();
    it.next();
    EXPECT_TRUE(it.done());
    // next past the end still returns true and stays done. The finished iterator gives a null id,
    // and getObject refuses with eInvalidInput.
    EXPECT_TRUE(it.next());
    EXPECT_TRUE(it.done());
    EXPECT_TRUE(it.objectId().isNull());
    KcDbObject* object = nullptr;
    EXPECT_EQ(it.getObject(object, KcDb::kForRead), Kcad::eInvalidInput);

    EXPECT_EQ(group.clear(), Kcad::eOk);
    EXPECT_EQ(group.numEntities(), 0u);
}

TEST_F(Group, AllEntityIdsLeavesOutErasedOtherClassesAndWriteOpenMembers)
{
    const KcDbObjectId kept = appendEntity();
    const KcDbObjectId erased = appendEntity();
    const KcDbObjectId busy = appendEntity();
    {
        KcDbObjectPointer<KcDbEntity> entity(erased, KcDb::kForWrite);
        entity.m_pObject->erase();
    }
    auto* plain = new KyTestObject();
    KcDbObjectId plainId;
    ASSERT_EQ(database->addKcDbObject(plainId, plain), Kcad::eOk);
    plain->close();

    KcDbGroup group("Parts", false);
    for (const KcDbObjectId& id : {kept, erased, busy, plainId})
        group.append(id);
    KcDbObjectPointer<KcDbEntity> writer(busy, KcDb::kForWrite);

    const KcDbObjectId earlier = modelSpaceId;
    KcArray<KcDbObjectId> ids;
    ids.append(earlier);
    // allEntityIds appends to what the container already holds and returns its size afterwards:
    // earlier plus kept makes 2. The erased entity, the test object and the entity open for write
    // are left out.
    EXPECT_EQ(group.allEntityIds(ids), 2u);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0], earlier);
    EXPECT_EQ(ids[1], kept);
    std::set<KcDbObjectId> set{earlier};
    EXPECT_EQ(group.allEntityIds(set), 2u);
    EXPECT_TRUE(set.count(kept));

    // The iterator opens any database object, but neither erased nor write-open ones.
    KcDbGroupIterator it(&group);
    std::vector<Kcad::ErrorStatus> statuses;
    for (; !it.done(); it.next()) {
        KcDbObject* object = nullptr;
        statuses.push_back(it.getObject(object, KcDb::kForRead));
        if (object)
            object->close();
    }
    std::vector<Kcad::ErrorStatus> expected;
    for (const KcDbObjectId& id : group.memberIds())
        expected.push_back(id == kept || id == plainId ? Kcad::eOk : Kcad::ErrorStatus(93));
    EXPECT_EQ(statuses, expected);

    KcDbObjectPointer<KcDbEntity> member(kept, KcDb::kForRead);
    // has answers false when given the open member object here, even though kept is a member by
    // id.
    EXPECT_FALSE(group.has(member.m_pObject));
    EXPECT_FALSE(group.isNotAccessible());
}

TEST_F(Group, NamesDescriptionsAndFlags)
{
    // A default group is anonymous and selectable with an empty name. A false second constructor
    // argument makes the group unselectable, and null names or descriptions become empty strings.
    KcDbGroup unnamed;
    EXPECT_TRUE(unnamed.isAnonymous());
    EXPECT_TRUE(unnamed.isSelectable());
    char* name = nullptr;
    // getName hands back an allocated copy, which the caller frees with Ky::kcutDelString.
    EXPECT_EQ(unnamed.getName(name), Kcad::eOk);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "");
    Ky::kcutDelString(name);

    KcDbGroup named("Doors", false);
    EXPECT_FALSE(named.isAnonymous());
    EXPECT_FALSE(named.isSelectable());
    EXPECT_STREQ(named.name(), "Doors");
    KcDbGroup nullName(nullptr, true);
    EXPECT_STREQ(nullName.name(), "");
    nullName.setName(nullptr);
    nullName.setDescription(nullptr);
    EXPECT_STREQ(nullName.description(), "");
}

TEST_F(Group, FilingKeepsFortyThousandMembersTextsAndFlags)
{
    KcDbGroup source("Big", false);
    source.setDescription("many members");
    for (int64_t i = 1; i <= 40000; ++i) {
        // Ids need not name objects: members are stored as given.
        KcDbObjectId id;
        static_assert(sizeof(id) == sizeof(int64_t), "an id is one 64-bit value");
        // Ids run 16, 32, up to 640000, all going through the filer together with the name,
        // description and flags.
        const int64_t value = i * 16;
        std::memcpy(static_cast<void*>(&id), &value, sizeof value);
        source.append(id);
    }
    KcDbGroup target;
    ASSERT_EQ(copyThroughFiler(source, target), Kcad::eOk);
    EXPECT_EQ(target.numEntities(), 40000u);
    EXPECT_TRUE(target.memberIds() == source.memberIds());
    EXPECT_STREQ(target.name(), "Big");
    EXPECT_STREQ(target.description(), "many members");
    EXPECT_FALSE(target.isSelectable());
    EXPECT_FALSE(target.isAnonymous());

    // A group made through its class descriptor is anonymous, like a default-constructed one.
    std::unique_ptr<KcRxObject> made(KcDbGroup::desc()->create());
    ASSERT_NE(KcDbGroup::cast(made.get()), nullptr);
    EXPECT_TRUE(KcDbGroup::cast(made.get())->isAnonymous());
}

TEST_F(Group, AFilerWithoutTextsKeepsTheReceivingTexts)
{
    // A file filer: the group's own fields come first there.
    KcDbDwgFilerImplement filer(KcDb::kFileFiler, KcDb::kKyEntityFileVersionCurrent);
    // The stream holds two true booleans, a member count of 1 and one null id, but no strings.
    filer.writeBoolean(true);
    filer.writeBoolean(true);
    filer.writeInt(1);
    filer.writeHardPointerId(KcDbHardPointerId(KcDbObjectId::kNull));
    filer.seek(0, 0);

    KcDbGroup target("Kept", false);
    target.setDescription("kept too");
    target.append(modelSpaceId);
    // With no strings to read, dwgInFields keeps the target's name and description. It replaces
    // the member modelSpaceId with the single null id.
    EXPECT_EQ(target.dwgInFields(&filer), Kcad::eOk);
    EXPECT_STREQ(target.name(), "Kept");
    EXPECT_STREQ(target.description(), "kept too");
    EXPECT_EQ(target.memberIds(), std::set<KcDbObjectId>({KcDbObjectId::kNull}));
}

TEST_F(Group, AStoredMemberCountThatTheDataCannotHoldIsRefused)
{
    // A drawing-file record of a group without members ends with its int32
    // member count; the cases put another count there and `ids` null keys
    // after it.
    KcDbGroup empty("G", true);
    const std::string fields = fileRecord(empty, KyFileContext::kCurrentLevel);
    ASSERT_GE(fields.size(), sizeof(int32_t));
    struct Case
    {
        int32_t count;
        int ids;
        Kcad::ErrorStatus expected;
        size_t members;
    };
    // Count 2 with two null keys succeeds with one member, since the keys repeat. Count -1 is
    // refused before any key is read, leaving no members. Counts 3 and INT32_MAX find too few keys
    // and are refused, holding the one member read so far. In every case modelSpaceId is gone.
    for (const Case& c : {Case{2, 2, Kcad::eOk, 1u}, Case{-1, 0, Kcad::eMemoryFilerExhausted, 0u},
                          Case{3, 2, Kcad::eMemoryFilerExhausted, 1u},
                          Case{std::numeric_limits<int32_t>::max(), 1, Kcad::eMemoryFilerExhausted, 1u}}) {
        SCOPED_TRACE(c.count);
        // Cuts off the stored count, then appends the case's count and c.ids zeroed 8-byte keys.
        std::string bytes = fields.substr(0, fields.size() - sizeof(int32_t));
        bytes.append(reinterpret_cast<const char*>(&c.count), sizeof c.count);
        bytes.append(size_t(c.ids) * sizeof(int64_t), '\0');
        KcDbGroup target;
        target.append(modelSpaceId);
        EXPECT_EQ(readRecord(target, bytes, KyFileContext::kCurrentLevel), c.expected);
        EXPECT_EQ(target.memberIds().size(), c.members);
    }
}

TEST_F(Group, ChangesOfAGroupInTheDrawingNeedItOpenForWrite)
{
    auto* group = new KcDbGroup("G", true);
    KcDbObjectId groupId;
    ASSERT_EQ(database->addKcDbObject(groupId, group), Kcad::eOk);
    group->close();
    const KcDbObjectId member = appendEntity();
    struct Change
    {
        const char* what;
        void (*apply)(KcDbGroup&, const KcDbObjectId&);
    };
    const Change changes[] = {
        {"append", [](KcDbGroup& g, const KcDbObjectId& id) { g.append(id); }},
        {"append array",
         [](KcDbGroup& g, const KcDbObjectId& id) {
             KcArray<KcDbObjectId> ids;
             ids.append(id);
             g.append(ids);
         }},
        {"clear", [](KcDbGroup& g, const KcDbObjectId&) { g.clear(); }},
        {"setName", [](KcDbGroup& g, const KcDbObjectId&) { g.setName("H"); }},
        {"setDescription", [](KcDbGroup& g, const KcDbObjectId&) { g.setDescription("d"); }},
        {"setSelectable", [](KcDbGroup& g, const KcDbObjectId&) { g.setSelectable(false); }},
        {"setAnonymous", [](KcDbGroup& g, const KcDbObjectId&) { g.setAnonymous(true); }},
    };
    // Each change throws std::logic_error while the group is open only for read. Open for write it
    // succeeds and marks the group's id kChanged in KyIdList.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        {
            KcDbObjectPointer<KcDbGroup> read(groupId, KcDb::kForRead);
            ASSERT_EQ(read.m_openStatus, Kcad::eOk);
            EXPECT_THROW(change.apply(*read.m_pObject, member), std::logic_error);
        }
        KcDbObjectPointer<KcDbGroup> write(groupId, KcDb::kForWrite);
        ASSERT_EQ(write.m_openStatus, Kcad::eOk);
        EXPECT_NO_THROW(change.apply(*write.m_pObject, member));
        EXPECT_TRUE(KyIdList::TestFlags(groupId, KyIdFlag::kChanged));
    }
}

TEST_F(Group, CopiesAndUndoImagesCarryTheErasedStateFilesAndDeepClonesDoNot)
{
    auto* group = new KcDbGroup("G", true);
    KcDbObjectId groupId;
    ASSERT_EQ(database->addKcDbObject(groupId, group), Kcad::eOk);
    group->erase();
    group->close();
    // The third argument lets the erased group be opened for read.
    const KcDbObjectPointer<KcDbGroup> erased(groupId, KcDb::kForRead, true);
    ASSERT_EQ(erased.m_openStatus, Kcad::eOk);
    struct Case
    {
        KcDb::FilerType type;
        bool carriesErased;
    };
    for (const Case& c : {Case{KcDb::kFileFiler, false}, Case{KcDb::kCopyFiler, true}, Case{KcDb::kUndoFiler, true},
                          Case{KcDb::kDeepCloneFiler, false}}) {
        SCOPED_TRACE(c.type);
        KcDbDwgFilerImplement filer(c.type, KcDb::kKyEntityFileVersionCurrent);
        ASSERT_EQ(erased.m_pObject->dwgOut(&filer), Kcad::eOk);
        // The description's string node opens the list unless the object
        // fields lead.
        constexpr int kStringNode = 1000;
        const resbuf* first = filer.GetData();
        ASSERT_NE(first, nullptr);
        // Copy and undo filers put the object fields first and bring the erased state across. File
        // and deep clone filers start with the description string, and their target comes back
        // unerased.
        EXPECT_EQ(first->type == kStringNode, !c.carriesErased);

        auto* target = new KcDbGroup();
        KcDbObjectId targetId;
        ASSERT_EQ(database->addKcDbObject(targetId, target), Kcad::eOk);
        filer.seek(0, 0);
        EXPECT_EQ(target->dwgIn(&filer), Kcad::eOk);
        // Every filer type carries the name, so each target reads back as G.
        EXPECT_STREQ(target->name(), "G");
        EXPECT_EQ(target->isErased(), c.carriesErased);
        target->close();
    }
}
} // namespace
