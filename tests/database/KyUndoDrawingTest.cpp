/*
 * Tests that undo and redo of the drawing's undo store give back each earlier state and each later
 * one, for entities, groups, dictionaries, xrecords, table records, layouts and system variables.
 * The UndoDrawing fixture adds helpers that build objects and read back colours, members, names
 * and undo-image bytes. Each test marks a command with command() before its changes, then runs
 * undoCommand and redoCommand and compares what it reads with what it read before and after. Cases
 * that share one drawing call undo->Clear first so that only their own commands are in the store,
 * and stateOf joins image bytes so that equal strings mean byte-equal images.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CKySysVar.h"
#include "KcDbDictionary.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDimStyleTable.h"
#include "KcDbGroup.h"
#include "KcDbLayout.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbRegAppTable.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcDbViewportTable.h"
#include "KcDbViewportTableRecord.h"
#include "KcDbXrecord.h"
#include "KyUndoDrawingFixture.h"

namespace
{
// Per-test helpers over the drawing fixture. Builders that cannot open an owner report ADD_FAILURE
// and return KcDbObjectId::kNull, so the test goes on with a null id that its later checks reject.
class UndoDrawing : public UndoDrawingTest
{
protected:
    // Sets the line's colour index in its own open.
    void setColor(const KcDbObjectId& id, uint16_t colorIndex)
    {
        // The colour is set through a write open that ends with this scope; a failed open stops
        // the test here.
        KcDbObjectPointer<KcDbEntity> line(id, KcDb::kForWrite);
        ASSERT_EQ(line.m_openStatus, Kcad::eOk);
        line.m_pObject->setColorIndex(colorIndex);
    }
    uint16_t colorOf(const KcDbObjectId& id)
    {
        // The trailing true is the same flag the unerase test uses to open an erased line, so an
        // erased entity can be read too; 0xFFFF is returned when the open fails, a value no test
        // expects, so a check such as colorOf(line) == 5 then fails.
        KcDbObjectPointer<KcDbEntity> line(id, KcDb::kForRead, true);
        return line.m_openStatus == Kcad::eOk ? line.m_pObject->colorIndex() : uint16_t(0xFFFF);
    }
    // Deletes the line as KcDbEntity::clear does: erased and taken out of its block.
    void clearLine(const KcDbObjectId& id)
    {
        KcDbObject* opened = nullptr;
        // Opened directly because clear is called on the open entity itself; a failed open or
        // clear stops the test.
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite), Kcad::eOk);
        // After clear the id no longer reports valid, as the delete tests assert with isValid, and
        // the store holds one entry fewer, as the add-then-clear test counts.
        ASSERT_EQ(KcDbEntity::cast(opened)->clear(), Kcad::eOk);
    }
    void eraseObject(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbObject> object(id, KcDb::kForWrite);
        ASSERT_EQ(object.m_openStatus, Kcad::eOk);
        // Unlike clearLine, erase only marks the object erased: the rename-and-delete test reads
        // such a layer back with isErased true, and isLive turns false.
        object.m_pObject->erase();
    }

    // A new group holding `members`, stored in the group dictionary under `name`.
    KcDbObjectId addGroup(const char* name, const std::vector<KcDbObjectId>& members)
    {
        KcDbDictionary* groups = nullptr;
        // A failed status and a null dictionary both count as failure; nothing is left open on
        // that path.
        if (database->getGroupDictionary(groups, KcDb::kForWrite) != Kcad::eOk || !groups) {
            ADD_FAILURE() << "the group dictionary does not open";
            return KcDbObjectId::kNull;
        }
        auto* group = new KcDbGroup(name, true);
        KcDbObjectId id;
        // The group gets its id from setAt before any member is appended, so each append is made
        // on a group already in the drawing.
        EXPECT_EQ(groups->setAt(name, group, id), Kcad::eOk);
        for (const KcDbObjectId& member : members)
            group->append(member);
        // The group closes before the dictionary, the reverse of their opens.
        group->close();
        groups->close();
        return id;
    }
    std::set<KcDbObjectId> membersOf(const KcDbObjectId& groupId)
    {
        KcDbObjectPointer<KcDbGroup> group(groupId, KcDb::kForRead, true);
        // A group that does not open reads as no members, the same as an empty group.
        return group.m_openStatus == Kcad::eOk ? group.m_pObject->memberIds() : std::set<KcDbObjectId>();
    }

    // A new xrecord holding `value`, stored in the dictionary under `key`.
    KcDbObjectId addXrecord(const KcDbObjectId& dictionaryId, const char* key, int32_t value)
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForWrite);
        if (dictionary.m_openStatus != Kcad::eOk) {
            ADD_FAILURE() << "the dictionary does not open";
            return KcDbObjectId::kNull;
        }
        auto* xrecord = new KcDbXrecord();
        KcDbObjectId id;
        // Stored before its value is set, so the value is already in the xrecord when it first
        // closes.
        EXPECT_EQ(dictionary.m_pObject->setAt(key, xrecord, id), Kcad::eOk);
        setXrecordValue(*xrecord, value);
        xrecord->close();
        return id;
    }
    static void setXrecordValue(KcDbXrecord& xrecord, int32_t value)
    {
        // A chain of one node; xrecordValue reads this node's longValue back from the front of the
        // xrecord's chain.
        resbuf node{};
        node.type = 1071;
        node.value.longValue = value;
        xrecord.setFromRbChain(node);
    }
    KcDbObjectId lookup(const KcDbObjectId& dictionaryId, const char* key)
    {
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForRead);
        KcDbObjectId id;
        // kNull stands both for a dictionary that does not open and for a key it does not hold, so
        // tests read either as no entry.
        return dictionary.m_openStatus == Kcad::eOk && dictionary.m_pObject->getAt(key, id) == Kcad::eOk ? id : KcDbObjectId::kNull;
    }

    // A new record of that name added to the drawing's table of `Table`; the
    // record's id, then the table's.
    template <class Table, class Record>
    std::vector<KcDbObjectId> addRecord(Record* record, const char* name)
    {
        // Named before the add so the table lists the record under that name; if the table does
        // not open, the record was never added and is deleted here.
        record->setName(name);
        KcDbSymbolTablePointer<Table> table(database.get(), KcDb::kForWrite);
        if (table.m_openStatus != Kcad::eOk) {
            ADD_FAILURE() << "the table does not open";
            delete record;
            return {};
        }
        KcDbObjectId id;
        EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        // Example: addRecord<KcDbLayerTable>(new record, "L") gives {layer id, layer table id}, so
        // stateOf over that vector also compares the table's image, not only the record's.
        return {id, table.m_pObject->objectId()};
    }

    // A new dictionary stored in `ownerId` under `key`.
    KcDbObjectId addDictionary(const KcDbObjectId& ownerId, const char* key)
    {
        KcDbObjectPointer<KcDbDictionary> owner(ownerId, KcDb::kForWrite);
        if (owner.m_openStatus != Kcad::eOk) {
            ADD_FAILURE() << "the owner does not open";
            return KcDbObjectId::kNull;
        }
        auto* dictionary = new KcDbDictionary();
        KcDbObjectId id;
        // Same pattern as addXrecord: the new dictionary is stored under the key, then closed
        // while the owner's open is still held until this scope ends.
        EXPECT_EQ(owner.m_pObject->setAt(key, dictionary, id), Kcad::eOk);
        dictionary->close();
        return id;
    }

    // A new line of that colour appended to the block.
    void appendTo(const KcDbObjectId& blockId, uint16_t colorIndex)
    {
        // Unlike appendLine, no id is returned and a failed open stops the test.
        KcDbEntity* line = newLine();
        line->setColorIndex(colorIndex);
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForWrite);
        ASSERT_EQ(block.m_openStatus, Kcad::eOk);
        ASSERT_EQ(block.m_pObject->appendAcDbEntity(line), Kcad::eOk);
        // The line closes before the block pointer leaves scope.
        line->close();
    }
    std::vector<KcDbObjectId> liveEntitiesOf(const KcDbObjectId& blockId)
    {
        // The block is read straight from its store without an open, and only entries that isLive
        // accepts are kept, in the store's order, so cleared and erased lines drop out.
        KyIdListDirectReadObject reader(blockId);
        std::vector<KcDbObjectId> live;
        for (const KcDbObjectId& id :
             entriesOf(KcDbBlockTableRecord::cast(reader.object())->getBlockTableRecordImp()->GetIdList()))
            if (isLive(id))
                live.push_back(id);
        return live;
    }

    // The undo images of the objects, and of the live entities in order where
    // an object is a block.
    std::string stateOf(const std::vector<KcDbObjectId>& ids)
    {
        // Example: for {block, table} with two live lines the string is the block image, '|', each
        // line image with its '|', then the table image and '|'; an id that cannot be read adds
        // only '|'.
        std::string state;
        for (const KcDbObjectId& id : ids) {
            state += undoImageBytes(id) + '|';
            // GetObjectPointer reads without an open; the cast is null for any object that is not
            // a block, so only blocks add their entities.
            if (KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(id)))
                for (const KcDbObjectId& entity : liveEntitiesOf(id))
                    state += undoImageBytes(entity) + '|';
        }
        return state;
    }

    // The leading :: picks the header's free functions rather than these members of the same name,
    // and passes this test's drawing.
    double sysVarReal(const char* name) { return ::sysVarReal(database.get(), name); }
    void setSysVarReal(const char* name, double value) { ::setSysVarReal(database.get(), name, value); }
};

// The line exists only inside one command, added and erased there, so every undo and redo must
// leave it not live.
TEST_F(UndoDrawing, LineAddedAndErasedInOneCommandStaysErasedThroughUndoAndRedo)
{
    // The command mark comes before appendLine so that the add and the erase are one unit.
    command("ADDERASE");
    const KcDbObjectId line = appendLine(1);
    eraseObject(line);

    undoCommand();
    EXPECT_FALSE(isLive(line));
    redoCommand();
    EXPECT_FALSE(isLive(line)) << "redo must end where the command ended";
    undoCommand();
    EXPECT_FALSE(isLive(line));
}

// Erased before its first close, the new line records nothing then; its
// un-erase later in the command must still be taken back.
TEST_F(UndoDrawing, LineAddedErasedAndUnerasedInOneCommandIsGoneAfterUndo)
{
    command("ADD");
    KcDbLine* line = newLine();
    KcDbObjectId id;
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(modelSpaceId, KcDb::kForWrite);
        ASSERT_EQ(block.m_openStatus, Kcad::eOk);
        // The block's open ends with this scope but the line stays open, so its erase below comes
        // before its first close.
        ASSERT_EQ(block.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
    }
    line->erase();
    line->close();
    {
        KcDbObject* opened = nullptr;
        // The trailing true opens the erased line; erase(false) unerases it inside the same
        // command.
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite, true), Kcad::eOk);
        opened->erase(false);
        opened->close();
    }
    // The line is live when the command ends, so it is the undo that must take it away.
    ASSERT_TRUE(isLive(id));

    undoCommand();
    EXPECT_FALSE(isLive(id));
    redoCommand();
    // Redo replays the erase and the unerase together and ends with the line live.
    EXPECT_TRUE(isLive(id));
    undoCommand();
    EXPECT_FALSE(isLive(id));
}

TEST_F(UndoDrawing, LineDeletedWithClearComesBackUnderItsIdWithEachOlderColour)
{
    // The line and its group are made outside any command, so two undos reach the state right
    // after them and go no further.
    const KcDbObjectId line = appendLine(1);
    const KcDbObjectId group = addGroup("G", {line});
    // Store entries taken once the line is in; after the undo of the delete the same ids must
    // stand in the same order.
    const std::vector<KcDbObjectId> before = entriesOf(modelSpaceStore());
    command("COLOR");
    setColor(line, 5);
    command("DELETE");
    clearLine(line);
    ASSERT_FALSE(line.isValid());

    // The first undo reverts DELETE only: the line is back, still colour 5 from COLOR, in its old
    // store slot and owned by model space.
    undoCommand();
    ASSERT_TRUE(isLive(line));
    EXPECT_EQ(colorOf(line), 5);
    EXPECT_EQ(entriesOf(modelSpaceStore()), before);
    {
        KcDbObjectPointer<KcDbEntity> opened(line, KcDb::kForRead);
        ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
        EXPECT_EQ(opened.m_pObject->ownerId(), modelSpaceId);
    }
    // The second undo reverts COLOR: 5 back to 1.
    undoCommand();
    EXPECT_EQ(colorOf(line), 1);
    // The group finds its member under the id it always had.
    {
        KcDbObjectPointer<KcDbGroup> opened(group, KcDb::kForRead);
        ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
        KcArray<KcDbObjectId> members;
        EXPECT_EQ(opened.m_pObject->allEntityIds(members), 1u);
        EXPECT_EQ(members[0], line);
    }

    // Redo COLOR, then DELETE; the store again has one entry fewer than before, and with both
    // units replayed no redo data is left.
    redoCommand();
    EXPECT_EQ(colorOf(line), 5);
    redoCommand();
    EXPECT_FALSE(line.isValid());
    EXPECT_EQ(entriesOf(modelSpaceStore()).size(), before.size() - 1);
    EXPECT_TRUE(undo->RedoDataIsEmpty());

    // Redo recorded the delete again.
    undoCommand();
    EXPECT_EQ(colorOf(line), 5);
}

// A delete redone while an iterator stands on the entity: as clear would,
// the redo leaves the entity erased in its block, so the iterator still
// stands on a live entry; the next undo brings the entity back.
TEST_F(UndoDrawing, RedoOfADeleteLeavesTheEntityInABlockThatAnIteratorWalks)
{
    // The older line gives the iterator an entry to step to past the deleted one.
    appendLine(2);
    const KcDbObjectId line = appendLine(1);
    command("DELETE");
    // Deleted and brought back first, so what runs under the iterator is the redo of a delete.
    clearLine(line);
    undoCommand();
    ASSERT_TRUE(isLive(line));
    const size_t entries = entriesOf(modelSpaceStore()).size();

    KcDbBlockTableRecordIterator* iterator = nullptr;
    {
        // The block closes when this scope ends; the iterator is kept and used across the redo.
        KcDbObjectPointer<KcDbBlockTableRecord> space(modelSpaceId, KcDb::kForRead);
        ASSERT_EQ(space.m_openStatus, Kcad::eOk);
        ASSERT_EQ(space.m_pObject->newIterator(iterator), Kcad::eOk);
    }
    // The iterator stands on the line before the redo runs.
    ASSERT_EQ(iterator->seek(line), Kcad::eOk);
    redoCommand();
    EXPECT_FALSE(isLive(line));
    // With the iterator on the entry, the redo keeps the store's entry count; in the clear test
    // above, with no iterator, the redo of DELETE leaves one entry fewer.
    EXPECT_EQ(entriesOf(modelSpaceStore()).size(), entries);
    KcDbEntity* entity = nullptr;
    // The trailing true opens the erased entity, so the iterator can be checked to still give the
    // same id, now erased.
    ASSERT_EQ(iterator->getEntity(entity, KcDb::kForRead, true), Kcad::eOk);
    EXPECT_EQ(entity->objectId(), line);
    EXPECT_TRUE(entity->isErased());
    entity->close();
    // The walk goes on past the erased entity to the older line.
    iterator->step();
    KcDbObjectId next;
    ASSERT_FALSE(iterator->done());
    EXPECT_EQ(iterator->getEntityId(next), Kcad::eOk);
    EXPECT_TRUE(isLive(next));
    // The iterator is deleted before the last undo brings the line back.
    delete iterator;

    undoCommand();
    EXPECT_TRUE(isLive(line));
}

TEST_F(UndoDrawing, LineAddedThenClearedLeavesNoExtraObjectThroughUndoAndRedo)
{
    // Entry count with no test line; after the line is added and cleared the count must match, so
    // the clear leaves no extra entry.
    const size_t empty = entriesOf(modelSpaceStore()).size();
    command("ADD");
    const KcDbObjectId line = appendLine(3);
    command("CLEAR");
    clearLine(line);
    const size_t afterClear = entriesOf(modelSpaceStore()).size();
    EXPECT_EQ(afterClear, empty);

    // Undo CLEAR gives the line back live; undo ADD then takes it away.
    undoCommand();
    EXPECT_TRUE(isLive(line));
    undoCommand();
    EXPECT_FALSE(isLive(line));

    // Redo ADD brings it back with colour 3; redo CLEAR removes it and the count is back to
    // afterClear.
    redoCommand();
    EXPECT_TRUE(isLive(line));
    EXPECT_EQ(colorOf(line), 3);
    redoCommand();
    EXPECT_FALSE(line.isValid());
    EXPECT_EQ(entriesOf(modelSpaceStore()).size(), afterClear);

    // Undoing both again ends with no live line.
    undoCommand();
    undoCommand();
    EXPECT_FALSE(isLive(line));
}

TEST_F(UndoDrawing, LineDeletedWithClearComesBackToItsExtensionDictionaryAndAChangedDrawing)
{
    const KcDbObjectId line = appendLine(2);
    // The extension dictionary is made outside any command, so undoing DELETE alone must restore
    // the line's link to it.
    changeAs<KcDbEntity>(line, [](KcDbEntity& e) { ASSERT_EQ(e.createExtensionDictionary(), Kcad::eOk); });
    // Read straight from the store, without an open.
    const KcDbObjectId dictionary = KyIdList::GetObjectPointer(line)->extensionDictionary();
    ASSERT_FALSE(dictionary.isNull());
    command("DELETE");
    clearLine(line);

    // Round 0 undoes the original delete; round 1 undoes the delete that the round-0 redo made
    // again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "undo" : "undo after a redo");
        // A save that waits for a change must keep the line that came back.
        database->setModifyed(false);
        undoCommand();
        ASSERT_TRUE(isLive(line));
        EXPECT_TRUE(database->isModifyed());
        {
            KcDbObjectPointer<KcDbEntity> opened(line, KcDb::kForRead);
            ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
            EXPECT_EQ(opened.m_pObject->extensionDictionary(), dictionary);
        }
        database->setModifyed(false);
        redoCommand();
        EXPECT_FALSE(line.isValid());
        EXPECT_TRUE(database->isModifyed());
    }
}

// The command counter goes round after 65531 commands and redos; an object
// last changed at the counter value that comes round again still has its
// next change recorded.
TEST_F(UndoDrawing, ChangesAfterTheCommandCounterWentRoundAreUndone)
{
    // Each case is one kind of change made in a command that reuses a counter value.
    struct Case
    {
        const char* what;
        std::function<void(const KcDbObjectId&)> change;
    };
    const Case cases[] = {
        {"colour", [this](const KcDbObjectId& id) { setColor(id, 7); }},
        {"delete with clear", [this](const KcDbObjectId& id) { clearLine(id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty store and its own LINE command.
        undo->Clear();
        command("LINE");
        const KcDbObjectId line = appendLine(1);
        command("COLOR");
        // The counter value of COLOR, the last command that changed the line before CHANGE.
        const uint16_t counter = undo->getCurrentUndoCmdFlagIndex();
        setColor(line, 5);
        // Round to the value before `counter`, so that the next command has it.
        while (undo->getCurrentUndoCmdFlagIndex() + 1 != counter)
            command("NOTHING");
        command("CHANGE");
        ASSERT_EQ(undo->getCurrentUndoCmdFlagIndex(), counter);
        c.change(line);
        // Undo of CHANGE must give back the colour-5 line, which holds only if the change made at
        // the repeated counter value was recorded.
        undoCommand();
        ASSERT_TRUE(isLive(line));
        EXPECT_EQ(colorOf(line), 5);
    }
}

TEST_F(UndoDrawing, XrecordValuesAndDictionarySettingsFollowUndoAndRedo)
{
    // The dictionary and its xrecord are made outside any command, so each undo reaches only the
    // case's own change.
    const KcDbObjectId dictionary = addDictionary(database->namedObjectsDictionaryId(), "SETTINGS");
    const KcDbObjectId xrecord = addXrecord(dictionary, "X", 1);
    // Reads the longValue of the xrecord's first node: "1" before the change and "2" after; "none"
    // when it does not open or has no chain.
    const auto xrecordValue = [xrecord] {
        KcDbObjectPointer<KcDbXrecord> opened(xrecord, KcDb::kForRead);
        const auto* chain = opened.m_openStatus == Kcad::eOk
                                ? static_cast<const resbuf*>(opened.m_pObject->GetInnerData())
                                : nullptr;
        return chain ? std::to_string(chain->value.longValue) : std::string("none");
    };
    // The hard-owner flag and merge style as numbers joined by a space; "closed" when the
    // dictionary does not open.
    const auto dictionarySettings = [dictionary] {
        KcDbObjectPointer<KcDbDictionary> opened(dictionary, KcDb::kForRead);
        if (opened.m_openStatus != Kcad::eOk)
            return std::string("closed");
        return std::to_string(opened.m_pObject->isTreatElementsAsHard()) + " " +
               std::to_string(int(opened.m_pObject->mergeStyle()));
    };
    // Each case pairs a change with the reading that shows it.
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<std::string()> read;
    };
    const Case cases[] = {
        {"xrecord value", [&] { changeAs<KcDbXrecord>(xrecord, [](KcDbXrecord& x) { setXrecordValue(x, 2); }); },
         xrecordValue},
        {"hard owner and merge style",
         [&] {
             changeAs<KcDbDictionary>(dictionary, [](KcDbDictionary& d) {
                 d.setTreatElementsAsHard(true);
                 d.setMergeStyle(KcDb::kDrcMangleName);
             });
         },
         dictionarySettings},
    };
    // The store is not cleared between cases; each case reverts and replays only the CHANGE
    // command it has just marked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = c.read();
        command("CHANGE");
        c.change();
        const std::string after = c.read();
        // The readings must differ, otherwise the undo and redo checks below would pass without
        // testing anything.
        ASSERT_NE(after, before);
        undoCommand();
        EXPECT_EQ(c.read(), before);
        redoCommand();
        EXPECT_EQ(c.read(), after);
        undoCommand();
        EXPECT_EQ(c.read(), before);
    }
}

TEST_F(UndoDrawing, GroupMembersNamesAndTheGroupItselfFollowUndoAndRedo)
{
    // The line and the empty group are made outside any command.
    const KcDbObjectId line = appendLine(1);
    const KcDbObjectId group = addGroup("Doors", {});
    // Cleared so that the APPEND below must set the flag itself.
    database->setModifyed(false);

    command("APPEND");
    {
        KcDbObjectPointer<KcDbGroup> opened(group, KcDb::kForWrite);
        ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
        opened.m_pObject->append(line);
    }
    EXPECT_TRUE(database->isModifyed()) << "a save-if-modified must not lose the append";
    // Undo, redo, undo of the append: no members, just the line, no members.
    undoCommand();
    EXPECT_TRUE(membersOf(group).empty());
    redoCommand();
    EXPECT_EQ(membersOf(group), std::set<KcDbObjectId>({line}));
    undoCommand();
    EXPECT_TRUE(membersOf(group).empty());

    // A rename in its own command; its undo gives back "Doors".
    command("RENAME");
    {
        KcDbObjectPointer<KcDbGroup> opened(group, KcDb::kForWrite);
        ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
        opened.m_pObject->setName("Windows");
    }
    undoCommand();
    {
        KcDbObjectPointer<KcDbGroup> opened(group, KcDb::kForRead);
        ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
        EXPECT_STREQ(opened.m_pObject->name(), "Doors");
    }

    // A group created inside a command: undo leaves it not live, redo live, undo not live again.
    command("GROUP");
    const KcDbObjectId added = addGroup("New", {line});
    undoCommand();
    EXPECT_FALSE(isLive(added));
    redoCommand();
    EXPECT_TRUE(isLive(added));
    undoCommand();
    EXPECT_FALSE(isLive(added));
}

TEST_F(UndoDrawing, DictionaryAndTableEntriesComeBackToTheSameOwnedObject)
{
    const KcDbObjectId dictionary = database->namedObjectsDictionaryId();
    // The xrecord under "A" is made outside any command, so each undo stops at the change of its
    // round.
    const KcDbObjectId a = addXrecord(dictionary, "A", 1);
    struct Change
    {
        const char* what;
        // Captureless lambdas convert to this function pointer.
        Kcad::ErrorStatus (*apply)(KcDbDictionary&);
        // The key the entry has after the change, or null.
        const char* keyAfter;
    };
    // remove takes the key away; setName moves the entry from "A" to "B".
    const Change changes[] = {
        {"remove", [](KcDbDictionary& d) { return d.remove("A"); }, nullptr},
        {"setName", [](KcDbDictionary& d) { return d.setName("A", "B"); }, "B"},
    };
    // Each round ends with an undo, so the next round finds the entry under "A" again.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        command("CHANGE");
        {
            KcDbObjectPointer<KcDbDictionary> opened(dictionary, KcDb::kForWrite);
            ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
            ASSERT_EQ(change.apply(*opened.m_pObject), Kcad::eOk);
        }
        ASSERT_TRUE(lookup(dictionary, "A").isNull());
        undoCommand();
        // Undo puts the same object back under "A"; for setName, "B" no longer finds it.
        EXPECT_EQ(lookup(dictionary, "A"), a);
        if (change.keyAfter) {
            EXPECT_TRUE(lookup(dictionary, change.keyAfter).isNull());
        }
        {
            KcDbObjectPointer<KcDbXrecord> xrecord(a, KcDb::kForRead);
            ASSERT_EQ(xrecord.m_openStatus, Kcad::eOk);
            // The xrecord's owner is the dictionary again, not only its key.
            EXPECT_EQ(xrecord.m_pObject->ownerId(), dictionary);
        }
        // Redo takes "A" away again and, for setName, the same object is found under "B".
        redoCommand();
        EXPECT_TRUE(lookup(dictionary, "A").isNull());
        if (change.keyAfter) {
            EXPECT_EQ(lookup(dictionary, change.keyAfter), a);
        }
        undoCommand();
        EXPECT_EQ(lookup(dictionary, "A"), a);
    }

    KcDbObjectId layer;
    {
        // The layer is added outside any command, so the undo of PURGE stops at its removal.
        KcDbSymbolTablePointer<KcDbLayerTable> layers(database.get(), KcDb::kForWrite);
        ASSERT_EQ(layers.m_openStatus, Kcad::eOk);
        auto* record = new KcDbLayerTableRecord();
        record->setName("Walls");
        ASSERT_EQ(layers.m_pObject->add(layer, record), Kcad::eOk);
        record->close();
    }
    command("PURGE");
    {
        KcDbSymbolTablePointer<KcDbLayerTable> layers(database.get(), KcDb::kForWrite);
        ASSERT_EQ(layers.m_openStatus, Kcad::eOk);
        // remove reports success as a value that converts to true.
        EXPECT_TRUE(layers.m_pObject->remove("Walls"));
    }
    // Undo of PURGE: the table finds the same id under "Walls".
    undoCommand();
    KcDbSymbolTablePointer<KcDbLayerTable> layers(database.get(), KcDb::kForRead);
    ASSERT_EQ(layers.m_openStatus, Kcad::eOk);
    KcDbObjectId found;
    EXPECT_EQ(layers.m_pObject->getAt("Walls", found), Kcad::eOk);
    EXPECT_EQ(found, layer);
}

// Undo takes the records' names back newest first: the first record takes
// back a name the second still holds until its own unit runs.
TEST_F(UndoDrawing, LayerNamesSwappedInOneCommandComeBackThroughUndoAndRedo)
{
    // [0] keeps the record's id and drops the table's.
    const KcDbObjectId first = addRecord<KcDbLayerTable>(new KcDbLayerTableRecord(), "A")[0];
    const KcDbObjectId second = addRecord<KcDbLayerTable>(new KcDbLayerTableRecord(), "B")[0];
    // Each layer's name, and the layer the table finds under it.
    const auto names = [this, first, second] {
        std::string text;
        KcDbSymbolTablePointer<KcDbLayerTable> layers(database.get(), KcDb::kForRead);
        for (const KcDbObjectId& id : {first, second}) {
            KcDbObjectPointer<KcDbLayerTableRecord> record(id, KcDb::kForRead);
            KyStringA name;
            record.m_pObject->getName(name);
            KcDbObjectId found;
            layers.m_pObject->getAt(name.c_str(), found);
            text += std::string(name.c_str()) + (found == id ? " found; " : " lost; ");
        }
        return text;
    };
    const std::string before = names();
    command("RENAME");
    {
        KcDbObjectPointer<KcDbLayerTableRecord> one(first, KcDb::kForWrite);
        KcDbObjectPointer<KcDbLayerTableRecord> two(second, KcDb::kForWrite);
        // Trace: first A to T frees A, second B to A takes it and frees B, first T to B takes
        // that; at no step do two records hold one name.
        ASSERT_EQ(one.m_pObject->setName("T"), Kcad::eOk);
        ASSERT_EQ(two.m_pObject->setName("A"), Kcad::eOk);
        ASSERT_EQ(one.m_pObject->setName("B"), Kcad::eOk);
        // Closed in the reverse order of their opens.
    }
    const std::string after = names();
    // After: the first record is "B", the second "A", each found under its new name.
    ASSERT_EQ(after, "B found; A found; ");

    // Undo, redo, undo compare the whole text, names and lookups together.
    undoCommand();
    EXPECT_EQ(names(), before);
    redoCommand();
    EXPECT_EQ(names(), after);
    undoCommand();
    EXPECT_EQ(names(), before);
}

// A layer renamed and then deleted in one command: undo gives it back live
// under its old name, whichever way it was deleted and whichever of the layer
// and its table closed last; redo deletes it again under the new name.
TEST_F(UndoDrawing, LayerRenamedAndDeletedInOneCommandComesBackUnderItsOldName)
{
    struct Case
    {
        const char* what;
        bool inOneOpen;       // renamed and erased in one open of the layer
        bool outOfTable;      // taken out of the table's names as well
        bool tableClosedLast; // with outOfTable: the table's open ends last
    };
    const Case cases[] = {
        {"erased in the open that renamed it", true, false, false},
        {"erased in a later open", false, false, false},
        {"taken out of the table, the layer closed last", true, true, false},
        {"taken out of the table, the table closed last", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty store, so its undo reaches only its own LAYER command.
        undo->Clear();
        // Names differ per case, "Walls0" to "Walls3", because each case's layer stays in the
        // table, live under its old name, after the final undo.
        const std::string name = std::string("Walls") + std::to_string(&c - cases);
        const std::string renamed = name + "-renamed";
        const KcDbObjectId layer = addRecord<KcDbLayerTable>(new KcDbLayerTableRecord(), name.c_str())[0];
        // The layer's name and state, and what the table finds under both names.
        const auto state = [&] {
            KcDbObjectPointer<KcDbLayerTableRecord> record(layer, KcDb::kForRead, true);
            KcDbSymbolTablePointer<KcDbLayerTable> layers(database.get(), KcDb::kForRead);
            if (record.m_openStatus != Kcad::eOk || layers.m_openStatus != Kcad::eOk)
                return std::string("unreadable");
            KyStringA current;
            record.m_pObject->getName(current);
            std::string text = std::string(current.c_str()) + (record.m_pObject->isErased() ? " erased" : " live");
            for (const std::string& key : {name, renamed}) {
                KcDbObjectId found;
                // A name counts as listed only when getAt succeeds and returns this layer's id.
                const bool listed = layers.m_pObject->getAt(key.c_str(), found, true) == Kcad::eOk && found == layer;
                text += "; " + key + (listed ? " finds it" : " does not");
            }
            return text;
        };
        const std::string before = state();
        ASSERT_EQ(before, name + " live; " + name + " finds it; " + renamed + " does not");

        command("LAYER");
        {
            // Opened before the layer, so that it closes after it unless let go early.
            std::unique_ptr<KcDbSymbolTablePointer<KcDbLayerTable>> table;
            // Opened before the layer so that, unless reset early, the table's open ends after the
            // layer's.
            if (c.outOfTable)
                table.reset(new KcDbSymbolTablePointer<KcDbLayerTable>(database.get(), KcDb::kForWrite));
            {
                KcDbObjectPointer<KcDbLayerTableRecord> record(layer, KcDb::kForWrite);
                ASSERT_EQ(record.m_openStatus, Kcad::eOk);
                ASSERT_EQ(record.m_pObject->setName(renamed.c_str()), Kcad::eOk);
                if (table) {
                    ASSERT_EQ(table->m_openStatus, Kcad::eOk);
                    EXPECT_TRUE(table->m_pObject->remove(renamed.c_str()));
                    // Reset here so the table closes before the layer.
                    if (!c.tableClosedLast)
                        table.reset();
                }
                if (c.inOneOpen) {
                    ASSERT_EQ(record.m_pObject->erase(), Kcad::eOk);
                }
            }
            // Erased in a second open, after the open that renamed it has closed.
            if (!c.inOneOpen)
                eraseObject(layer);
        }
        const std::string after = state();
        // 7 is the length of " erased": for "Walls0-renamed", 14 characters, the first 21 must
        // read "Walls0-renamed erased"; the lookups after that differ by case and are compared
        // only through redo.
        ASSERT_EQ(after.substr(0, renamed.size() + 7), renamed + " erased");

        // Undo, redo, undo compare the whole state string.
        undoCommand();
        EXPECT_EQ(state(), before);
        redoCommand();
        EXPECT_EQ(state(), after);
        undoCommand();
        EXPECT_EQ(state(), before);
    }
}

TEST_F(UndoDrawing, AnExtensionDictionaryMadeAgainAfterItsMakingWasUndoneIsLive)
{
    command("LINE");
    const KcDbObjectId line = appendLine(1);
    command("XDICT");
    changeAs<KcDbEntity>(line, [](KcDbEntity& e) { ASSERT_EQ(e.createExtensionDictionary(), Kcad::eOk); });
    KcDbObjectId first;
    changeAs<KcDbEntity>(line, [&](KcDbEntity& e) { first = e.extensionDictionary(); });
    ASSERT_FALSE(first.isNull());
    // Undo of XDICT leaves the first dictionary's id in erased status while the line stays.
    undoCommand();
    EXPECT_TRUE(first.isObjectEraseSataus());

    command("XDICT");
    KcDbObjectId second;
    // A second XDICT must make a new dictionary with a different id, owned by the line, rather
    // than reuse the erased one.
    changeAs<KcDbEntity>(line, [&](KcDbEntity& e) {
        ASSERT_EQ(e.createExtensionDictionary(), Kcad::eOk);
        second = e.extensionDictionary();
    });
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(second, first);
    KcDbObjectPointer<KcDbDictionary> dictionary(second, KcDb::kForRead);
    ASSERT_EQ(dictionary.m_openStatus, Kcad::eOk);
    EXPECT_EQ(dictionary.m_pObject->ownerId(), line);
}

TEST_F(UndoDrawing, VariableChangesAreUndoneAfterTheirRedo)
{
    // LTSCALE 1 -> 2, undo, redo, undo.
    command("LTSCALE");
    setSysVarReal("LTSCALE", 2.0);
    undoCommand();
    // The new drawing's LTSCALE is 1, the value every undo back to the start gives.
    EXPECT_EQ(sysVarReal("LTSCALE"), 1.0);
    redoCommand();
    EXPECT_EQ(sysVarReal("LTSCALE"), 2.0);
    undoCommand();
    EXPECT_EQ(sysVarReal("LTSCALE"), 1.0);

    // Three commands, all undone, two redone, then undone one by one.
    undo->Clear();
    for (double scale : {2.0, 3.0, 4.0}) {
        command("LTSCALE");
        setSysVarReal("LTSCALE", scale);
    }
    // Each undo steps back one command: 4 to 3, to 2, to 1.
    for (double expected : {3.0, 2.0, 1.0}) {
        undoCommand();
        EXPECT_EQ(sysVarReal("LTSCALE"), expected);
    }
    // Two redos from 1 give 2, then 3.
    redoCommand();
    EXPECT_EQ(sysVarReal("LTSCALE"), 2.0);
    redoCommand();
    EXPECT_EQ(sysVarReal("LTSCALE"), 3.0);
    // The undos between redos keep the later units, so three redo units remain: to 2, to 3 and to
    // 4.
    undoCommand();
    EXPECT_EQ(sysVarReal("LTSCALE"), 2.0);
    undoCommand();
    EXPECT_EQ(sysVarReal("LTSCALE"), 1.0);
    redoCommand();
    redoCommand();
    redoCommand();
    // The third redo ends at 4, the value of the last command.
    EXPECT_EQ(sysVarReal("LTSCALE"), 4.0);
}

// Each filing class changed in a command: undo gives back the exact state
// before (the bytes of the undo images), redo the exact state after.
TEST_F(UndoDrawing, LayoutLimitsMarkASavedDrawingModified)
{
    // Cleared so that setting the limit must mark the drawing modified itself.
    database->setModifyed(false);
    command("LIMITS");
    changeAs<KcDbLayout>(database->modelSpaceLayoutId(), [](KcDbLayout& l) { l.setLIMMIN(KcGePoint2d(1.0, 2.0)); });
    EXPECT_TRUE(database->isModifyed()) << "a save-if-modified must not lose the limits";
    undoCommand();
    KcDbObjectPointer<KcDbLayout> layout(database->modelSpaceLayoutId(), KcDb::kForRead);
    ASSERT_EQ(layout.m_openStatus, Kcad::eOk);
    // Undo of LIMITS gives back the new drawing's lower limit, (0, 0).
    EXPECT_EQ(layout.m_pObject->getLIMMIN(), KcGePoint2d(0.0, 0.0));
}

TEST_F(UndoDrawing, UndoAndRedoGiveBackTheExactStatesOfEveryFilingClass)
{
    struct Case
    {
        const char* what;
        // Builds what the change needs, outside any command; returns the
        // objects whose images make up the state.
        std::function<std::vector<KcDbObjectId>()> setUp;
        // The change, made in one command.
        std::function<void(const std::vector<KcDbObjectId>&)> change;
    };
    // Renames ids[0] through the base record class, so every table record case can reuse it; those
    // cases pass their table's id too, so the table's image is compared as well.
    const auto renameRecord = [this](const std::vector<KcDbObjectId>& ids) {
        changeAs<KcDbSymbolTableRecord>(ids[0], [](KcDbSymbolTableRecord& r) { r.setName("Renamed"); });
    };
    const Case cases[] = {
        {"group",
         [this] {
             // The member line is made outside the command.
             const KcDbObjectId member = appendLine(1);
             return std::vector<KcDbObjectId>{addGroup("G", {member})};
         },
         [this](const std::vector<KcDbObjectId>& ids) {
             // This line is made inside the command; only the group's image is compared, and the
             // new member shows there.
             const KcDbObjectId other = appendLine(2);
             changeAs<KcDbGroup>(ids[0], [other](KcDbGroup& g) {
                 g.append(other);
                 g.setDescription("two");
                 g.setSelectable(false);
             });
         }},
        {"dictionary",
         [this] {
             const KcDbObjectId dictionary = addDictionary(database->namedObjectsDictionaryId(), "D");
             addXrecord(dictionary, "A", 1);
             addXrecord(dictionary, "B", 2);
             return std::vector<KcDbObjectId>{dictionary};
         },
         [this](const std::vector<KcDbObjectId>& ids) {
             // The remove and rename share one open; the new entry "E" is added after it closes.
             changeAs<KcDbDictionary>(ids[0], [](KcDbDictionary& d) {
                 d.remove("A");
                 d.setName("B", "C");
             });
             addXrecord(ids[0], "E", 3);
         }},
        {"xrecord",
         [this] { return std::vector<KcDbObjectId>{addXrecord(database->namedObjectsDictionaryId(), "X", 1)}; },
         [this](const std::vector<KcDbObjectId>& ids) {
             // The value and a text in the xdata change in one open.
             changeAs<KcDbXrecord>(ids[0], [](KcDbXrecord& x) {
                 setXrecordValue(x, 2);
                 x.SegmentedWritingStringxData("APP", "text");
             });
         }},
        {"layer",
         [this] { return addRecord<KcDbLayerTable>(new KcDbLayerTableRecord(), "L"); },
         [this, renameRecord](const std::vector<KcDbObjectId>& ids) {
             changeAs<KcDbLayerTableRecord>(ids[0], [](KcDbLayerTableRecord& r) {
                 r.setIsOff(true);
                 KcCmColor color;
                 color.setColorIndex(3);
                 r.setColor(color);
             });
             renameRecord(ids);
         }},
        {"linetype",
         [this] { return addRecord<KcDbLinetypeTable>(new KcDbLinetypeTableRecord(), "LT"); },
         [this, renameRecord](const std::vector<KcDbObjectId>& ids) {
             changeAs<KcDbLinetypeTableRecord>(ids[0], [](KcDbLinetypeTableRecord& r) {
                 r.setComments("dashed");
                 r.setNumDashes(2);
                 r.setDashLengthAt(0, 0.5);
                 r.setPatternLength(1.0);
             });
             renameRecord(ids);
         }},
        {"text style",
         [this] { return addRecord<KcDbTextStyleTable>(new KcDbTextStyleTableRecord(), "TS"); },
         [this, renameRecord](const std::vector<KcDbObjectId>& ids) {
             changeAs<KcDbTextStyleTableRecord>(ids[0], [](KcDbTextStyleTableRecord& r) {
                 r.setTextSize(2.5);
                 r.setXScale(0.8);
             });
             renameRecord(ids);
         }},
        {"viewport",
         [this] { return addRecord<KcDbViewportTable>(new KcDbViewportTableRecord(), "VP"); },
         [this, renameRecord](const std::vector<KcDbObjectId>& ids) {
             changeAs<KcDbViewportTableRecord>(ids[0], [](KcDbViewportTableRecord& r) {
                 r.setLowerLeftCorner(KcGePoint2d(0.25, 0.25));
                 r.setHeight(40.0);
             });
             renameRecord(ids);
         }},
        {"layout",
         [this] { return std::vector<KcDbObjectId>{database->modelSpaceLayoutId()}; },
         [](const std::vector<KcDbObjectId>& ids) {
             // Only the model-space layout's image is compared; five settings change in one open.
             changeAs<KcDbLayout>(ids[0], [](KcDbLayout& l) {
                 l.setLIMMIN(KcGePoint2d(-5.0, -6.0));
                 l.setLIMMAX(KcGePoint2d(420.0, 297.0));
                 l.setTabSelected(true);
                 l.setLayoutName("Sheet");
                 l.setPlotPaperSize(297.0, 210.0);
             });
         }},
        {"registered application",
         [this] { return addRecord<KcDbRegAppTable>(new KcDbRegAppTableRecord(), "APP"); }, renameRecord},
        {"dimension style",
         [this] { return addRecord<KcDbDimStyleTable>(new KcDbDimStyleTableRecord(), "DS"); }, renameRecord},
        {"block with entities",
         [this] {
             // The block's two lines are made outside the command, so stateOf starts with both.
             std::vector<KcDbObjectId> ids = addRecord<KcDbBlockTable>(new KcDbBlockTableRecord(), "B");
             appendTo(ids[0], 1);
             appendTo(ids[0], 2);
             return ids;
         },
         [this](const std::vector<KcDbObjectId>& ids) {
             // One live line is recoloured, the other cleared, a new one appended, then the origin
             // moved; stateOf lists the block's live lines, so each change shows.
             const std::vector<KcDbObjectId> entities = liveEntitiesOf(ids[0]);
             setColor(entities[0], 6);
             clearLine(entities[1]);
             appendTo(ids[0], 7);
             changeAs<KcDbBlockTableRecord>(ids[0],
                                            [](KcDbBlockTableRecord& b) { b.setOrigin(KcGePoint3d(1, 2, 0)); });
         }},
        {"extension dictionary",
         [this] {
             const KcDbObjectId owner = appendLine(1);
             changeAs<KcDbEntity>(owner, [](KcDbEntity& e) { e.createExtensionDictionary(); });
             // Read straight from the store, without an open.
             const KcDbObjectId dictionary = KyIdList::GetObjectPointer(owner)->extensionDictionary();
             addXrecord(dictionary, "K1", 1);
             // The line is not a block, so stateOf adds only its own image after the dictionary's.
             return std::vector<KcDbObjectId>{dictionary, owner};
         },
         [this](const std::vector<KcDbObjectId>& ids) {
             // Within the extension dictionary: a value change, a new key "K2", then "K1" renamed
             // to "K3".
             changeAs<KcDbXrecord>(lookup(ids[0], "K1"), [](KcDbXrecord& x) { setXrecordValue(x, 5); });
             addXrecord(ids[0], "K2", 2);
             changeAs<KcDbDictionary>(ids[0], [](KcDbDictionary& d) { d.setName("K1", "K3"); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty store, so its first undo reverts only its CHANGE command.
        undo->Clear();
        const std::vector<KcDbObjectId> ids = c.setUp();
        const std::string before = stateOf(ids);
        command("CHANGE");
        c.change(ids);
        const std::string after = stateOf(ids);
        // The images must differ, otherwise the undo and redo checks would pass without testing
        // anything.
        ASSERT_NE(after, before);
        undoCommand();
        // Byte-for-byte images: undo must give back the state before, redo the state after, and
        // undo the state before again.
        EXPECT_EQ(stateOf(ids), before);
        redoCommand();
        EXPECT_EQ(stateOf(ids), after);
        undoCommand();
        EXPECT_EQ(stateOf(ids), before);
    }
}
} // namespace
