#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbGroup.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbSysVarUndoObject.h"
#include "KcDbXrecord.h"
#include "KyUndoDrawingFixture.h"
#include "KyUndoData.h"
#include "platform/KyRandom.h"

// Random commands against a real drawing, with random runs of undo and redo.
// A model of the two stores (their command marks and limits) says which state
// every undo and redo must reach, and every state is compared with the
// snapshot taken when the drawing was in it.
//
// The default run is 10,000 commands, far past both stores' limits. Longer
// runs and other seeds:
//   KY_UNDO_RANDOM_COMMANDS=100000 KY_UNDO_RANDOM_SEED=7 ./test_database --gtest_filter='UndoRandom*'
namespace
{
// The stores' limits in command marks.
constexpr size_t kUndoMarks = 100;
constexpr size_t kRedoMarks = 20;

int environmentNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// A number in 0 .. count - 1 from the engine's generator.
int pick(int count)
{
    return count > 0 ? kyRand() % count : 0;
}

// What the drawing holds: one line per object, its identity and its image.
struct SnapshotLine
{
    const char* className;
    int64_t id;
    uint64_t handle;
    int64_t owner;
    // The live extension dictionary, 0 for none.
    int64_t extensionDictionary;
    std::string image;
    bool operator==(const SnapshotLine& other) const
    {
        return id == other.id && handle == other.handle && owner == other.owner &&
               extensionDictionary == other.extensionDictionary && image == other.image &&
               std::string(className) == other.className;
    }
    std::string identity() const
    {
        return std::string(className) + " id " + std::to_string(id) + " handle " + std::to_string(handle) +
               " owner " + std::to_string(owner) + " extension dictionary " + std::to_string(extensionDictionary);
    }
};
struct Snapshot
{
    std::vector<SnapshotLine> objects;
    double variables[4] = {};
    bool operator==(const Snapshot& other) const
    {
        return objects == other.objects && std::equal(variables, variables + 4, other.variables);
    }
};
const char* const kVariables[] = {"LTSCALE", "CELTSCALE", "USERR1", "DIMSCALE"};

// Where two snapshots part, for the failure message.
std::string difference(const Snapshot& actual, const Snapshot& expected)
{
    std::string text;
    for (size_t i = 0; i < 4; ++i)
        if (actual.variables[i] != expected.variables[i])
            text += "\n  " + std::string(kVariables[i]) + " " + std::to_string(actual.variables[i]) +
                    ", expected " + std::to_string(expected.variables[i]);
    const std::vector<SnapshotLine>& a = actual.objects;
    const std::vector<SnapshotLine>& e = expected.objects;
    for (size_t i = 0; i < std::max(a.size(), e.size()) && text.size() < 2000; ++i) {
        if (i < a.size() && i < e.size() && a[i] == e[i])
            continue;
        text += "\n  drawing:  " + (i < a.size() ? a[i].identity() : "-");
        text += "\n  expected: " + (i < e.size() ? e[i].identity() : "-");
    }
    return text;
}

class UndoRandom : public UndoDrawingTest
{
protected:
    void SetUp() override
    {
        UndoDrawingTest::SetUp();
        {
            KcDbObjectPointer<KcDbDictionary> named(database->namedObjectsDictionaryId(), KcDb::kForWrite);
            ASSERT_EQ(named.m_openStatus, Kcad::eOk);
            auto* dictionary = new KcDbDictionary();
            ASSERT_EQ(named.m_pObject->setAt("RANDOM", dictionary, dictionaryId), Kcad::eOk);
            dictionary->close();
        }
        undo->Clear();
        current = snapshot();
    }

    // Everything a command can change: every live object of the database's
    // store and of model space (class, id, handle, owner, live extension
    // dictionary and undo image, in store order) and the variables the
    // commands set.
    Snapshot snapshot() const
    {
        Snapshot state;
        const KcDbObjectId undoObject = database->getImpDatabase()->sysVarUndoObjectId();
        for (KyIdList* store : {database->getImpDatabase()->GetIdList(), modelSpaceStore()}) {
            KyIdListCursor* cursor = store->NewIterator();
            for (KyIdListEntry* entry = cursor->store->First(); entry; entry = KyIdList::Next(entry)) {
                if (!entry->object || (entry->flags & (KyIdFlag::kErased | KyIdFlag::kNotOwned)))
                    continue;
                const KcDbObject& object = *entry->object;
                if (object.objectId() == undoObject)
                    continue;
                KcDbHandle handle;
                object.getAcDbHandle(handle);
                const KcDbObjectId dictionary = object.extensionDictionary();
                state.objects.push_back({object.isA()->name(), object.objectId().asOldId(), handle.value(),
                                         object.ownerId().asOldId(), isLive(dictionary) ? dictionary.asOldId() : 0,
                                         undoImageBytes(object)});
            }
            delete cursor;
        }
        for (size_t i = 0; i < 4; ++i)
            state.variables[i] = sysVarReal(database.get(), kVariables[i]);
        return state;
    }

    // Live objects of a kind, as the commands pick them.
    std::vector<KcDbObjectId> liveLines() const
    {
        std::vector<KcDbObjectId> lines;
        for (const KcDbObjectId& id : entriesOf(modelSpaceStore()))
            if (isLive(id))
                lines.push_back(id);
        return lines;
    }
    std::vector<KcDbObjectId> liveEntries(const KcDbObjectId& dictionaryId, std::vector<KyStringA>* keys = nullptr)
    {
        std::vector<KcDbObjectId> ids;
        KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForRead);
        if (dictionary.m_openStatus != Kcad::eOk)
            return ids;
        KcDbDictionaryIterator* it = dictionary.m_pObject->newIterator();
        for (; !it->done(); it->next()) {
            ids.push_back(it->objectId());
            if (keys)
                keys->push_back(it->name());
        }
        delete it;
        return ids;
    }

    // One random command: its changes, each of which records at least one unit.
    void randomCommand()
    {
        const std::vector<KcDbObjectId> lines = liveLines();
        int kind = pick(13);
        if (lines.empty() && (kind < 6 || kind == 11))
            kind = 0;
        // Keeps the drawing small: the snapshots walk all of it.
        if (lines.size() > 40 && kind == 0)
            kind = 4;
        switch (kind) {
        case 0:
            command("LINE");
            for (int count = 1 + pick(3); count > 0; --count)
                appendLine(uint16_t(1 + pick(255)));
            break;
        case 1: {
            command("CHPROP");
            const KcDbObjectId line = lines[size_t(pick(int(lines.size())))];
            changeAs<KcDbEntity>(line, [](KcDbEntity& e) {
                e.setColorIndex(uint16_t(1 + pick(255)));
                e.setLinetypeScale(0.5 * (1 + pick(8)));
            });
            break;
        }
        case 2:
            command("ERASE");
            changeAs<KcDbEntity>(lines[size_t(pick(int(lines.size())))], [](KcDbEntity& e) { e.erase(); });
            break;
        case 3:
        case 4: {
            command("DELETE");
            KcDbObject* opened = nullptr;
            ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, lines[size_t(pick(int(lines.size())))], KcDb::kForWrite),
                      Kcad::eOk);
            ASSERT_EQ(KcDbEntity::cast(opened)->clear(), Kcad::eOk);
            break;
        }
        case 5: {
            // A new line changed while still new, or another line changed,
            // then one of them erased or deleted, all in one command.
            command("MIXED");
            const KcDbObjectId added = appendChangedWhileNew();
            KcDbObjectId gone = added;
            if (pick(2)) {
                gone = lines[size_t(pick(int(lines.size())))];
                changeAs<KcDbEntity>(gone, [](KcDbEntity& e) { e.setColorIndex(uint16_t(1 + pick(255))); });
            }
            KcDbObject* opened = nullptr;
            ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, gone, KcDb::kForWrite), Kcad::eOk);
            if (pick(2)) {
                ASSERT_EQ(KcDbEntity::cast(opened)->clear(), Kcad::eOk);
            } else {
                opened->erase();
                opened->close();
            }
            break;
        }
        case 6:
        case 7:
            groupCommand(lines);
            break;
        case 8:
        case 9:
            dictionaryCommand();
            break;
        case 10:
            layerCommand();
            break;
        case 11: {
            // An extension dictionary with an entry for a line, which may
            // later be deleted with its dictionary linked.
            command("XDICT");
            const KcDbObjectId line = lines[size_t(pick(int(lines.size())))];
            changeAs<KcDbEntity>(line, [](KcDbEntity& e) { ASSERT_EQ(e.createExtensionDictionary(), Kcad::eOk); });
            const KcDbObjectId dictionary = KyIdList::GetObjectPointer(line)->extensionDictionary();
            KcDbObjectPointer<KcDbDictionary> opened(dictionary, KcDb::kForWrite);
            ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
            auto* xrecord = new KcDbXrecord();
            KcDbObjectId id;
            ASSERT_EQ(opened.m_pObject->setAt(("X" + std::to_string(pick(4))).c_str(), xrecord, id), Kcad::eOk);
            setValue(*xrecord, pick(100));
            xrecord->close();
            break;
        }
        default: {
            command("SETVAR");
            for (int count = 1 + pick(2); count > 0; --count)
                setSysVarReal(database.get(), kVariables[pick(4)], 0.25 * (1 + pick(40)));
            break;
        }
        }
    }

    // A new line in model space whose colour changes before its first close.
    KcDbObjectId appendChangedWhileNew()
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(modelSpaceId, KcDb::kForWrite);
        KcDbEntity* line = newLine();
        KcDbObjectId id;
        EXPECT_EQ(block.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
        line->setColorIndex(uint16_t(1 + pick(255)));
        line->close();
        return id;
    }

    void groupCommand(const std::vector<KcDbObjectId>& lines)
    {
        const std::vector<KcDbObjectId> groups = liveEntries(database->groupDictionaryId());
        if (groups.empty() || pick(4) == 0) {
            command("GROUP");
            KcDbObjectPointer<KcDbDictionary> dictionary(database->groupDictionaryId(), KcDb::kForWrite);
            ASSERT_EQ(dictionary.m_openStatus, Kcad::eOk);
            auto* group = new KcDbGroup(("G" + std::to_string(pick(1000))).c_str(), true);
            KcDbObjectId id;
            ASSERT_EQ(dictionary.m_pObject->setAt(group->name(), group, id), Kcad::eOk);
            for (size_t i = 0; i < lines.size() && i < 3; ++i)
                group->append(lines[size_t(pick(int(lines.size())))]);
            group->close();
            return;
        }
        command("GROUPEDIT");
        const KcDbObjectId group = groups[size_t(pick(int(groups.size())))];
        const int edit = lines.empty() ? 1 + pick(3) : pick(4);
        changeAs<KcDbGroup>(group, [&lines, edit](KcDbGroup& g) {
            if (edit == 0)
                g.append(lines[size_t(pick(int(lines.size())))]);
            else if (edit == 1)
                g.clear();
            else if (edit == 2)
                g.setName(("N" + std::to_string(pick(1000))).c_str());
            else
                g.erase();
        });
    }

    void dictionaryCommand()
    {
        std::vector<KyStringA> keys;
        const std::vector<KcDbObjectId> entries = liveEntries(dictionaryId, &keys);
        const std::string key = "K" + std::to_string(pick(8));
        const int edit = entries.empty() ? 0 : pick(4);
        command("DICT");
        if (edit == 0) {
            KcDbObjectPointer<KcDbDictionary> dictionary(dictionaryId, KcDb::kForWrite);
            ASSERT_EQ(dictionary.m_openStatus, Kcad::eOk);
            auto* xrecord = new KcDbXrecord();
            KcDbObjectId id;
            ASSERT_EQ(dictionary.m_pObject->setAt(key.c_str(), xrecord, id), Kcad::eOk);
            setValue(*xrecord, pick(100));
            xrecord->close();
            return;
        }
        const size_t index = size_t(pick(int(entries.size())));
        if (edit == 1) {
            changeAs<KcDbXrecord>(entries[index], [](KcDbXrecord& x) { setValue(x, pick(100)); });
            return;
        }
        changeAs<KcDbDictionary>(dictionaryId, [&](KcDbDictionary& d) {
            if (edit == 2)
                d.remove(keys[index].c_str());
            else
                d.setName(keys[index], key.c_str());
        });
    }

    void layerCommand()
    {
        const std::string name = "LAYER" + std::to_string(pick(4));
        command("LAYER");
        KcDbSymbolTablePointer<KcDbLayerTable> layers(database.get(), KcDb::kForWrite);
        ASSERT_EQ(layers.m_openStatus, Kcad::eOk);
        if (layers.m_pObject->has(name.c_str())) {
            layers.m_pObject->remove(name.c_str());
            return;
        }
        auto* record = new KcDbLayerTableRecord();
        record->setName(name.c_str());
        KcDbObjectId id;
        ASSERT_EQ(layers.m_pObject->add(id, record), Kcad::eOk);
        record->close();
    }

    static void setValue(KcDbXrecord& xrecord, int32_t value)
    {
        resbuf node{};
        node.type = 1071;
        node.value.longValue = value;
        xrecord.setFromRbChain(node);
    }

    bool matches() const { return snapshot() == current; }

    // The model of the undo store: its command marks, oldest first, each with
    // the state the drawing had there and whether units follow it, and the
    // state before the units left at the front without a mark.
    struct Mark
    {
        Snapshot state;
        bool hasUnits;
    };
    // The model of the redo store: each undone step with the state that
    // replaying it gives, and whether a mark heads it.
    struct RedoStep
    {
        Snapshot state;
        bool marked;
    };

    void pushMark(bool hasUnits)
    {
        marks.push_back({current, hasUnits});
        if (marks.size() > kUndoMarks) {
            // The oldest mark goes; the units after it stay, without a mark.
            ++undoEvictions;
            frontUnits = marks.front().hasUnits;
            frontState = marks.front().state;
            marks.pop_front();
        }
    }
    void pushRedo(bool marked)
    {
        redoSteps.push_back({current, marked});
        size_t marked_ = 0;
        for (const RedoStep& step : redoSteps)
            marked_ += step.marked;
        if (marked_ > kRedoMarks) {
            ++redoEvictions;
            redoSteps.pop_front();
        }
    }

    // A command: what it changed is the new state; its units empty the redo store.
    void modelCommand()
    {
        pushMark(true);
        current = snapshot();
        redoSteps.clear();
    }
    // The state an undo must reach.
    void modelUndo()
    {
        pushMark(false);
        while (!marks.empty() && !marks.back().hasUnits)
            marks.pop_back();
        if (!marks.empty()) {
            pushRedo(true);
            current = marks.back().state;
            marks.pop_back();
        } else if (frontUnits) {
            pushRedo(false);
            current = frontState;
            frontUnits = false;
        }
    }
    void modelRedo()
    {
        if (redoSteps.empty()) {
            pushMark(false);
            return;
        }
        pushMark(true);
        current = redoSteps.back().state;
        redoSteps.pop_back();
    }

    KcDbObjectId dictionaryId;
    Snapshot current;
    std::deque<Mark> marks;
    bool frontUnits = false;
    Snapshot frontState;
    std::deque<RedoStep> redoSteps;
    int undoEvictions = 0;
    int redoEvictions = 0;
};

TEST_F(UndoRandom, EveryUndoAndRedoReachesTheSnapshotOfItsPoint)
{
    const int commands = environmentNumber("KY_UNDO_RANDOM_COMMANDS", 10000);
    kySrand(uint32_t(environmentNumber("KY_UNDO_RANDOM_SEED", 29)));
    for (int step = 0; step < commands; ++step) {
        randomCommand();
        if (HasFatalFailure())
            return;
        modelCommand();
        ASSERT_TRUE(matches()) << "command " << step << difference(snapshot(), current);

        if (pick(4) != 0)
            continue;
        // Mostly short runs; now and then past the stores' limits.
        const int undoRun = pick(8) == 0 ? 1 + pick(120) : 1 + pick(6);
        for (int i = 0; i < undoRun; ++i) {
            undoCommand();
            modelUndo();
            ASSERT_TRUE(matches()) << "command " << step << ", undo " << i + 1 << difference(snapshot(), current);
        }
        const int redoRun = pick(8) == 0 ? pick(30) : pick(undoRun + 1);
        for (int i = 0; i < redoRun; ++i) {
            redoCommand();
            modelRedo();
            ASSERT_TRUE(matches()) << "command " << step << ", redo " << i + 1 << difference(snapshot(), current);
        }
    }
    // The run went past both stores' limits.
    EXPECT_GT(undoEvictions, 0);
    EXPECT_GT(redoEvictions, 0);
}
} // namespace
