/*
 * Drives the selection-set engine through its public calls on an editor document. Named sets are
 * made and edited with kcedSSAdd, kcedSSDel, kcedSSName, kcedSSLength and kcedSSFree, and
 * kcedSSGetImp is run with its mode texts, points, filters and whole-group flag. The file also
 * covers the rectangle routine, the KrxDbgSelSet class, some KrxDbgUtils lookups, instanced block
 * references on a GL display, and a window run on a second thread while the view zooms. The
 * fixture regenerates the current space after adding its entities, and tests that add more
 * regenerate again before selecting. Each set a test obtains is freed with kcedSSFree.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "CKyLogicTree.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseReactor.h"
#include "KcDbDictionary.h"
#include "KcDbGroup.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcEdImpJigGlobalData.h"
#include "KrxDbgSelSet.h"
#include "KrxDbgUtils.h"
#include "KyCommandLineFunctions.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDisplayBlockReocrdSpaces.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "KyGlTestSupport.h"
#include "KyIdList.h"
#include "KyLayoutViewport.h"
#include "KyRegen.h"
#include "KyRegeneratedSpace.h"
#include "KyRequireDisplay.h"
#include "KyResbufList.h"
#include "editor/KySelectionSetEngine.h"
#include "KySelectionSetImp.h"
#include "KyViewArx.h"
#include "KyViewData.h"

// A drawing on the editor's 800 x 600 display (one unit a pixel, the origin
// in the middle): two short lines on layer 0 left of the origin, and a line
// and a circle on layer WALLS right of it, regenerated into the display.
class SelectionEngine : public KyEditorTest
{
protected:
    // left1 spans x -100 to -80 and left2 spans -50 to -30, both on y 0. wallLine runs along y
    // -100 from x 100 to 120, and wallCircle has radius 10 at (100, 100); both are on WALLS.
    void SetUp() override
    {
        KyEditorTest::SetUp();
        walls = addLayer("WALLS");
        left1 = addEntity(new KcDbLine(KcGePoint3d(-100, 0, 0), KcGePoint3d(-80, 0, 0)));
        left2 = addEntity(new KcDbLine(KcGePoint3d(-50, 0, 0), KcGePoint3d(-30, 0, 0)));
        wallLine = addEntity(new KcDbLine(KcGePoint3d(100, -100, 0), KcGePoint3d(120, -100, 0)), walls);
        wallCircle = addEntity(new KcDbCircle(KcGePoint3d(100, 100, 0), KcGeVector3d::kZAxis, 10), walls);
        regen();
    }

    // The ASSERT records a fatal failure but returns only from this helper; SelectionEngineGl's
    // SetUp reads HasFatalFailure after the base SetUp.
    void regen() { ASSERT_TRUE(regenerateCurrentSpace(doc())); }

    KcDbObjectId addLayer(const char* name)
    {
        return addSymbolRecord<KcDbLayerTable>(&doc().DataBase(), name, new KcDbLayerTableRecord());
    }
    void lockLayer(const KcDbObjectId& layer, bool locked)
    {
        // The record is closed when `record` leaves scope, so the new lock state is in place once
        // this returns.
        KcDbObjectPointer<KcDbLayerTableRecord> record(layer, KcDb::kForWrite);
        ASSERT_EQ(record.m_openStatus, Kcad::eOk);
        record.m_pObject->setIsLocked(locked);
    }
    KcDbObjectId addEntity(KcDbEntity* entity, const KcDbObjectId& layer = KcDbObjectId::kNull)
    {
        return appendTo(doc().DataBase().currentSpaceId(), entity, layer);
    }
    KcDbObjectId appendTo(const KcDbObjectId& owner, KcDbEntity* entity,
                          const KcDbObjectId& layer = KcDbObjectId::kNull)
    {
        // The layer is set before the entity is appended, and the owner's pointer closes the block
        // record at scope exit, after the entity's own close.
        if (!layer.isNull())
            entity->setLayer(layer);
        KcDbObjectPointer<KcDbBlockTableRecord> space(owner, KcDb::kForWrite);
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
        return id;
    }
    void addGroup(const char* name, const std::vector<KcDbObjectId>& members)
    {
        // The group gets its members first and is then stored in the group dictionary under
        // `name`; both are closed here.
        auto* group = new KcDbGroup(name, true);
        for (const KcDbObjectId& member : members)
            group->append(member);
        KcDbDictionary* groups = nullptr;
        ASSERT_EQ(doc().DataBase().getGroupDictionary(groups, KcDb::kForWrite), Kcad::eOk);
        KcDbObjectId id;
        ASSERT_EQ(groups->setAt(name, group, id), Kcad::eOk);
        group->close();
        groups->close();
    }

    // The members of the set in order; empty for a set that is not valid.
    static std::vector<KcDbObjectId> members(const ads_name set)
    {
        // An invalid set name makes kcedSSLength fail, which yields an empty vector rather than a
        // test failure.
        std::vector<KcDbObjectId> ids;
        int32_t length = 0;
        if (Ky::kcedSSLength(set, &length) != KyRb::kNorm)
            return ids;
        for (int32_t i = 0; i < length; ++i) {
            ads_name entity;
            EXPECT_EQ(Ky::kcedSSName(set, i, entity), KyRb::kNorm);
            KcDbObjectId id;
            // Each member's ads_name is turned back into an id, keeping the set's order and its
            // duplicates.
            Ky::kcdbGetObjectId(id, entity);
            ids.push_back(id);
        }
        return ids;
    }
    static std::set<KcDbObjectId> memberSet(const ads_name set)
    {
        // Used where the order of finds is not fixed; duplicates collapse.
        const std::vector<KcDbObjectId> ids = members(set);
        return std::set<KcDbObjectId>(ids.begin(), ids.end());
    }
    static void nameOf(const KcDbObjectId& id, ads_name name)
    {
        // ads_name is a two-element array, so the name is copied element by element into the
        // caller's array.
        ads_name value;
        Ky::kcdbGetAdsName(value, id);
        name[0] = value[0];
        name[1] = value[1];
    }

    // A window or crossing selection into a new set; its result.
    int select(const char* mode, const KcGePoint3d& a, const KcGePoint3d& b, ads_name set,
               const resbuf* filter = nullptr, bool wholeGroups = false)
    {
        // -1.0 is a negative pick half-size, which the pick test below shows means ten view units;
        // the other optional outputs are null.
        return Ky::kcedSSGetImp(mode, &a, &b, filter, set, nullptr, nullptr, nullptr, -1.0, false, wholeGroups);
    }

    KcDbObjectId walls, left1, left2, wallLine, wallCircle;
};

// ---- names ----

TEST_F(SelectionEngine, NamesAddDeleteAndIndexMembersInOrder)
{
    // `set` starts zeroed so that the first add can create a set into it.
    ads_name line, other, set = {0, 0}, result = {0, 0};
    nameOf(left1, line);
    nameOf(left2, other);
    // With no set given, kcedSSAdd makes a new empty set and leaves the entity out.
    ASSERT_EQ(Ky::kcedSSAdd(line, nullptr, set), KyRb::kNorm);
    EXPECT_TRUE(members(set).empty()) << "the entity given with no set is not added";
    int32_t length = -1;
    EXPECT_EQ(Ky::kcedSSLength(set, &length), KyRb::kNorm);
    EXPECT_EQ(length, 0);
    // Adding to an existing set writes that same name to the result.
    EXPECT_EQ(Ky::kcedSSAdd(line, set, result), KyRb::kNorm);
    EXPECT_EQ(result[0], set[0]);
    EXPECT_EQ(result[1], set[1]);
    EXPECT_EQ(Ky::kcedSSAdd(other, set, result), KyRb::kNorm);
    // Adding left1 a second time keeps it as a second entry.
    EXPECT_EQ(Ky::kcedSSAdd(line, set, result), KyRb::kNorm);
    EXPECT_EQ(members(set), (std::vector<KcDbObjectId>{left1, left2, left1}));
    EXPECT_EQ(Ky::kcedSSDel(line, set), KyRb::kNorm);
    EXPECT_EQ(members(set), (std::vector<KcDbObjectId>{left2, left1})) << "only the first goes";
    ads_name stranger;
    nameOf(wallLine, stranger);
    // Deleting an entity that is not a member answers kCancel.
    EXPECT_EQ(Ky::kcedSSDel(stranger, set), KyRb::kCancel);
    ads_name entity = {5, 5};
    // After the delete the length is 2, so index 2 is out of range like -1, and the output name
    // keeps its earlier value.
    EXPECT_EQ(Ky::kcedSSName(set, 2, entity), Ky::kSelectionReject) << "index = length";
    EXPECT_EQ(Ky::kcedSSName(set, -1, entity), Ky::kSelectionReject);
    EXPECT_EQ(entity[0], 5);
    EXPECT_EQ(Ky::kcedSSFree(set), KyRb::kNorm);
}

TEST_F(SelectionEngine, EveryNameOperationRejectsNamesThatHoldNoSet)
{
    // A set is made and freed, so its name is known to hold nothing any more.
    ads_name freed = {0, 0};
    ASSERT_EQ(Ky::kcedSSAdd(nullptr, nullptr, freed), KyRb::kNorm);
    ASSERT_EQ(Ky::kcedSSFree(freed), KyRb::kNorm);
    ads_name entity;
    nameOf(left1, entity);
    struct Case
    {
        const char* what;
        ads_name name;
    };
    // Four kinds of name that hold no set. Every operation rejects each of them and writes neither
    // the result name nor the length.
    const Case cases[] = {
        {"a zero name", {0, 0}},
        {"a freed set's name", {freed[0], freed[1]}},
        {"an entity's name", {entity[0], entity[1]}},
        {"a made-up name", {0x1234, 0x77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads_name result = {9, 9};
        int32_t length = 9;
        EXPECT_EQ(Ky::kcedSSAdd(entity, c.name, result), Ky::kSelectionReject);
        EXPECT_EQ(Ky::kcedSSDel(entity, c.name), Ky::kSelectionReject);
        EXPECT_EQ(Ky::kcedSSFree(c.name), Ky::kSelectionReject);
        EXPECT_EQ(Ky::kcedSSLength(c.name, &length), Ky::kSelectionReject);
        EXPECT_EQ(Ky::kcedSSName(c.name, 0, result), Ky::kSelectionReject);
        EXPECT_EQ(result[0], 9);
        EXPECT_EQ(length, 9);
    }
    // A set's record is in no store: its id opens as no object.
    ads_name live = {0, 0};
    // A live set's name maps to an id flagged as a selection-set name, yet opening that id gives
    // eNullObjectId.
    ASSERT_EQ(Ky::kcedSSAdd(nullptr, nullptr, live), KyRb::kNorm);
    KcDbObjectId record;
    Ky::kcdbGetObjectId(record, live);
    EXPECT_TRUE(KyIdList::TestFlags(record, KyIdFlag::kSelectionSetName));
    KcDbObject* object = nullptr;
    EXPECT_EQ(KyIdList::OpenObject(record, KcDb::kForRead, false, object), Kcad::eNullObjectId);
    ads_name set = {0, 0};
    // A set's own name cannot be added as a member of a set.
    EXPECT_EQ(Ky::kcedSSAdd(live, live, set), Ky::kSelectionReject) << "a set is no member";
    Ky::kcedSSFree(live);
}

// ---- the engine ----

TEST_F(SelectionEngine, ModeTextsAndBadArgumentsAnswerAsTheyShould)
{
    // low and high bound both left lines; far1 and far2 enclose nothing.
    const KcGePoint3d low(-120, -20, 0), high(-20, 20, 0), far1(300, 200, 0), far2(310, 210, 0);
    const KcGePoint3d nanCorner(std::nan(""), 0, 0);
    KcArray<KcGePoint3d> oneVertex;
    oneVertex.append(low);
    KcArray<KcGePoint3d> fence;
    fence.append(KcGePoint3d(-90, -10, 0));
    fence.append(KcGePoint3d(-90, 10, 0));
    // An OR group that is never closed, so every mode given it fails with kError.
    resbuf* broken = Ky::kcutBuildList(-4, "<OR", 8, "0", 0);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        const char* mode;
        const void* point1;
        const void* point2;
        const resbuf* filter;
        double pick;
        int result;
    };
    const Case cases[] = {
        {"W finding nothing", "W", &far1, &far2, nullptr, -1, KyRb::kCancel},
        {"F", "F", &fence, nullptr, nullptr, -1, KyRb::kError},
        {"POINT", "POINT", &low, nullptr, nullptr, -1, KyRb::kError},
        {"empty", "", &low, &high, nullptr, -1, KyRb::kError},
        {"null", nullptr, &low, &high, nullptr, -1, KyRb::kError},
        {"_F with one vertex", "_F", &oneVertex, nullptr, nullptr, -1, KyRb::kError},
        {"W without its second point", "W", &low, nullptr, nullptr, -1, KyRb::kError},
        {"_POINT without its point", "_POINT", nullptr, nullptr, nullptr, -1, KyRb::kError},
        {"W with a NaN corner", "W", &nanCorner, &high, nullptr, -1, KyRb::kError},
        {"_POINT with an infinite half-size", "_POINT", &low, nullptr, nullptr, inf, KyRb::kError},
        {"W with a broken filter", "W", &low, &high, broken, -1, KyRb::kError},
        {"X with a broken filter", "X", nullptr, nullptr, broken, -1, KyRb::kError},
        {"_F with a broken filter", "_F", &fence, nullptr, broken, -1, KyRb::kError},
        {"_POINT with a broken filter", "_POINT", &low, nullptr, broken, -1, KyRb::kError},
        {"I", "I", nullptr, nullptr, nullptr, -1, KyRb::kError},
        {"an interactive mode", "_CP", &fence, nullptr, nullptr, -1, KyRb::kError},
        {"W finding entities", "w", &low, &high, nullptr, -1, KyRb::kNorm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads_name set = {0, 0};
        EXPECT_EQ(Ky::kcedSSGetImp(c.mode, c.point1, c.point2, c.filter, set, nullptr, nullptr, nullptr, c.pick, false,
                                   false),
                  c.result);
        // A set name comes back only with kNorm; kCancel and kError leave it zero.
        EXPECT_EQ(set[0] != 0 || set[1] != 0, c.result == KyRb::kNorm);
        Ky::kcedSSFree(set);
    }
    // Finds for a name that holds no set are not kept: as for nothing found.
    ads_name stale = {0, 0};
    Ky::kcedSSAdd(nullptr, nullptr, stale);
    Ky::kcedSSFree(stale);
    EXPECT_EQ(select("W", low, high, stale), KyRb::kCancel);
    Ky::kcutRelRb(broken);
}

TEST_F(SelectionEngine, AllEntitiesOfAnEmptySpaceIsAnError)
{
    ads_name set = {0, 0};
    // With the four entities present, X gathers them all.
    ASSERT_EQ(Ky::kcedSSGetImp("X", nullptr, nullptr, nullptr, set, nullptr, nullptr, nullptr, -1, false, false),
              KyRb::kNorm);
    EXPECT_EQ(memberSet(set), (std::set<KcDbObjectId>{left1, left2, wallLine, wallCircle}));
    Ky::kcedSSFree(set);
    for (const KcDbObjectId& id : {left1, left2, wallLine, wallCircle}) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        // Each entity is erased through a write pointer that closes it at the end of its loop
        // pass.
        entity.m_pObject->erase();
    }
    // Once the space is empty, both X and _A report kError rather than kCancel.
    for (const char* mode : {"X", "_A"}) {
        ads_name none = {0, 0};
        EXPECT_EQ(Ky::kcedSSGetImp(mode, nullptr, nullptr, nullptr, none, nullptr, nullptr, nullptr, -1, false, false),
                  KyRb::kError)
            << mode;
    }
}

TEST_F(SelectionEngine, WindowAndCrossingInEitherCornerOrder)
{
    // The window holds left1 whole and half of left2.
    const KcGePoint3d a(-110, -10, 0), b(-40, 10, 0);
    struct Case
    {
        const char* mode;
        std::set<KcDbObjectId> found;
    };
    // A window needs an entity wholly inside it, so only left1. A crossing also takes left2, which
    // the right edge at -40 cuts.
    const Case cases[] = {{"W", {left1}}, {"C", {left1, left2}}};
    for (const Case& c : cases) {
        // The corners are also swapped, to show that the result does not depend on which corner
        // comes first.
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.mode) + (swapped ? " swapped" : ""));
            ads_name set = {0, 0};
            ASSERT_EQ(select(c.mode, swapped ? b : a, swapped ? a : b, set), KyRb::kNorm);
            EXPECT_EQ(memberSet(set), c.found);
            Ky::kcedSSFree(set);
        }
    }
    // A filter narrows the finds.
    resbuf* filter = Ky::kcutBuildList(5020, "LINE,LWPOLYLINE,CIRCLE,ARC,ELLIPSE,SPLINE", 8, "WALLS", 0);
    ads_name set = {0, 0};
    // Without the filter, this crossing over ±200 would also take both left lines on layer 0.
    ASSERT_EQ(select("C", KcGePoint3d(-200, -200, 0), KcGePoint3d(200, 200, 0), set, filter), KyRb::kNorm);
    EXPECT_EQ(memberSet(set), (std::set<KcDbObjectId>{wallLine, wallCircle}));
    Ky::kcedSSFree(set);
    Ky::kcutRelRb(filter);
}

// A window over a large part of a drawing finds every entity in it: the
// store's answer is taken whole, however many units it holds.
TEST_F(SelectionEngine, AWindowOverManyEntitiesFindsThemAll)
{
    // 10300 lines in rows of 100, spaced 2 units apart: x runs from 1000 to 1199 and y from 1000
    // to 1205 (103 rows), all inside the 990 to 1300 window.
    constexpr int kLines = 10300;
    for (int i = 0; i < kLines; ++i) {
        const double x = 1000 + (i % 100) * 2.0;
        const double y = 1000 + (i / 100) * 2.0;
        addEntity(new KcDbLine(KcGePoint3d(x, y, 0), KcGePoint3d(x + 1, y + 1, 0)));
    }
    // The new lines are regenerated before selecting.
    regen();
    for (const char* mode : {"W", "C"}) {
        ads_name set = {0, 0};
        ASSERT_EQ(select(mode, KcGePoint3d(990, 990, 0), KcGePoint3d(1300, 1300, 0), set), KyRb::kNorm) << mode;
        int32_t length = 0;
        EXPECT_EQ(Ky::kcedSSLength(set, &length), KyRb::kNorm);
        // Both window and crossing must return every line.
        EXPECT_EQ(length, kLines) << mode;
        Ky::kcedSSFree(set);
    }
}

TEST_F(SelectionEngine, APickWithoutAHalfSizeUsesTenViewUnits)
{
    // left2 starts at x = -50: 8 units right of the point, 12 of the other.
    struct Case
    {
        double x;
        double halfSize;
        bool found;
    };
    // A half-size of 0 or -3 falls back to ten units, so -58 (8 from left2) is found and -62 (12
    // away) is not. An explicit 5 misses from -58, and 15 reaches from -62.
    const Case cases[] = {{-58, 0, true}, {-58, -3, true}, {-62, 0, false}, {-58, 5, false}, {-62, 15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.halfSize));
        const KcGePoint3d at(c.x, 0, 0);
        ads_name set = {0, 0};
        const int result = Ky::kcedSSGetImp("_POINT", &at, nullptr, nullptr, set, nullptr, nullptr, nullptr,
                                            c.halfSize, false, false);
        // A pick that hits nothing answers kCancel.
        EXPECT_EQ(result, c.found ? KyRb::kNorm : KyRb::kCancel);
        if (c.found) {
            // Only left2 is within reach; left1 ends at -80, over 20 units away.
            EXPECT_EQ(members(set), std::vector<KcDbObjectId>{left2});
        }
        Ky::kcedSSFree(set);
    }
}

TEST_F(SelectionEngine, WholeGroupsAddTheOtherMembersOfSelectableGroups)
{
    // PAIR ties left1 to wallCircle, which lies far outside the window.
    addGroup("PAIR", {left1, wallCircle});
    for (const char* mode : {"W", "C"}) {
        for (bool whole : {false, true}) {
            ads_name set = {0, 0};
            // The window from -110 to -70 holds left1 whole, so both modes find it; with whole
            // groups the set also gains wallCircle.
            ASSERT_EQ(select(mode, KcGePoint3d(-110, -10, 0), KcGePoint3d(-70, 10, 0), set, nullptr, whole),
                      KyRb::kNorm);
            EXPECT_EQ(memberSet(set), whole ? (std::set<KcDbObjectId>{left1, wallCircle})
                                            : std::set<KcDbObjectId>{left1})
                << mode;
            Ky::kcedSSFree(set);
        }
    }
    // Only the first `limit` finds are looked at.
    Ky::KySelectionFinds finds{left1};
    // A limit of 0 looks at no find, so nothing is added. With 1, left1 is looked at and its group
    // brings in wallCircle.
    Ky::kcedSSAddGroupMembers(finds, 0, nullptr);
    EXPECT_EQ(finds, Ky::KySelectionFinds{left1});
    Ky::kcedSSAddGroupMembers(finds, 1, nullptr);
    EXPECT_EQ(finds, (Ky::KySelectionFinds{left1, wallCircle}));
}

TEST_F(SelectionEngine, EventsAndJigSnapComeBackAfterEveryCall)
{
    // Counts the header variable change notifications that reach the database.
    struct Counter : KcDbDatabaseReactor
    {
        void headerSysVarChanged(const char*, bool) override { ++changes; }
        int changes = 0;
    } counter;
    doc().DataBase().addReactor(&counter);
    const KcGePoint3d low(-110, -10, 0), high(-20, 10, 0);
    // A window, a point pick, an unrecognised Q and a null mode, covering the finding, failing and
    // error paths alike.
    for (const char* mode : std::vector<const char*>{"W", "_POINT", "Q", nullptr}) {
        ads_name set = {0, 0};
        Ky::kcedSSGetImp(mode, &low, &high, nullptr, set, nullptr, nullptr, nullptr, -1, false, false);
        Ky::kcedSSFree(set);
        // After each call, jig snapping must be enabled again.
        EXPECT_FALSE(KcEdImpJigGlobalData::getInstance()->isSnapDisabled()) << (mode ? mode : "null");
        const int before = counter.changes;
        // Changing LTSCALE must reach the reactor, which shows the call has not left database
        // notifications off.
        KrxDbgUtils::setSysVar("LTSCALE", 2.0, &doc().DataBase());
        EXPECT_GT(counter.changes, before) << (mode ? mode : "null");
    }
    // The reactor is removed before `counter` goes out of scope.
    doc().DataBase().removeReactor(&counter);
}

TEST_F(SelectionEngine, AFenceAddsWhatItCrossesOnceAndLeavesGroupsAlone)
{
    // PAIR links left2 to wallCircle, yet the fence below must not pull in wallCircle even though
    // whole groups is on.
    addGroup("PAIR", {left2, wallCircle});
    // A fence across both left lines, not across anything else in its box.
    KcArray<KcGePoint3d> fence;
    fence.append(KcGePoint3d(-90, -5, 0));
    fence.append(KcGePoint3d(-90, 5, 0));
    fence.append(KcGePoint3d(-40, 5, 0));
    fence.append(KcGePoint3d(-40, -5, 0));
    ads_name set = {0, 0}, line;
    nameOf(left1, line);
    // The set is made first and already holds left1; the result name may be null when adding.
    ASSERT_EQ(Ky::kcedSSAdd(nullptr, nullptr, set), KyRb::kNorm);
    ASSERT_EQ(Ky::kcedSSAdd(line, set, nullptr), KyRb::kNorm);
    // The fence's segments at x -90 and x -40 cross left1 and left2. left1 is already a member and
    // is not added twice.
    EXPECT_EQ(Ky::kcedSSGetImp("_F", &fence, nullptr, nullptr, set, nullptr, nullptr, nullptr, -1, false, true),
              KyRb::kNorm);
    EXPECT_EQ(members(set), (std::vector<KcDbObjectId>{left1, left2}));
    // A fence whose box meets left2 without crossing it.
    KcArray<KcGePoint3d> beside;
    // The first segment meets y 0 at x -52.5, left of left2's start at -50, and the others stay on
    // y 5, so nothing is crossed.
    beside.append(KcGePoint3d(-60, -5, 0));
    beside.append(KcGePoint3d(-45, 5, 0));
    beside.append(KcGePoint3d(-30, 5, 0));
    // kCancel is returned even though a set was given; that set is still freed below.
    EXPECT_EQ(Ky::kcedSSGetImp("_F", &beside, nullptr, nullptr, set, nullptr, nullptr, nullptr, -1, false, false),
              KyRb::kCancel);
    Ky::kcedSSFree(set);
}

// ---- the rectangle routine ----

bool kySelTestRefuseHighlight(KcDbEntity*, bool, void* data)
{
    // Counts the calls through `data` and returns true, which the test below shows keeps the
    // entity from being highlighted.
    ++*static_cast<int*>(data);
    return true;
}

TEST_F(SelectionEngine, RectangleRoutineStopsAtTheFirstAndHonoursLocksAndTheHighlightCallback)
{
    void* display = doc().DisplayHandle();
    bool found = false;
    Ky::KySelectionFinds finds;
    // With the first of the two flags after `found` set, the routine stops at its first find: one
    // entity out of the four in the crossing, and `found` is set.
    EXPECT_TRUE(Ky::kcedSSSelectInRect(-200, -200, 200, 200, finds, false, Ky::kSelectCrossing, display, nullptr,
                                       nullptr, found, true, false, nullptr, nullptr));
    EXPECT_EQ(finds.size(), 1u);
    EXPECT_TRUE(found);

    // With WALLS locked and the second flag set, only the two lines on layer 0 remain.
    lockLayer(walls, true);
    finds.clear();
    Ky::kcedSSSelectInRect(-200, -200, 200, 200, finds, false, Ky::kSelectCrossing, display, nullptr, nullptr, found,
                           false, true, nullptr, nullptr);
    EXPECT_EQ(finds, (Ky::KySelectionFinds{left1, left2}));
    // Unlocked again so that the later calls see every entity.
    lockLayer(walls, false);

    int asked = 0;
    finds.clear();
    // A window holding left1, with highlighting on and the refusing callback: the callback is
    // asked once and left1 stays unhighlighted.
    Ky::kcedSSSelectInRect(-110, -10, -70, 10, finds, true, Ky::kSelectWindow, display, nullptr, nullptr, found,
                           false, false, &asked, &kySelTestRefuseHighlight);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(KyIdList::TestFlags(left1, KyIdFlag::kHighlighted)) << "the callback kept it";
    finds.clear();
    // The same window with no callback highlights left1.
    Ky::kcedSSSelectInRect(-110, -10, -70, 10, finds, true, Ky::kSelectWindow, display, nullptr, nullptr, found,
                           false, false, nullptr, nullptr);
    EXPECT_TRUE(KyIdList::TestFlags(left1, KyIdFlag::kHighlighted));
}

// ---- the selection-set class ----

TEST_F(SelectionEngine, SelectionSetClassStartsEmptyAndBuildsItsOptions)
{
    // A fresh set has no members and no item at 0, its last status is cancel, and its options are
    // just "_".
    KrxDbgSelSet fresh;
    EXPECT_EQ(fresh.length(), 0);
    EXPECT_TRUE(fresh.atItem(0).isNull());
    EXPECT_EQ(fresh.lastStatus(), KrxDbgSelSet::kStatusCancel);
    EXPECT_EQ(fresh.options(), "_");
    struct Case
    {
        bool single, second, whileSelect, lockLayer;
        const char* options;
    };
    // Single-only adds "+.:S", preceded by "+L" when a second pick is allowed. With second pick
    // off and no single-only the result is ":NL", while-select off gives ":NW", and lock filtering
    // gives ":L", each after the "_".
    const Case cases[] = {
        {false, true, true, false, "_"},
        {true, true, true, false, "_+L+.:S"},
        {true, false, true, false, "_+.:S"},
        {false, false, true, false, "_:NL"},
        {false, true, false, true, "_:NW:L"},
    };
    for (const Case& c : cases) {
        KrxDbgSelSet selection;
        selection.setAllowSingleOnly(c.single, c.second);
        selection.setIsWhileSelect(c.whileSelect);
        selection.setFilterLockLayer(c.lockLayer);
        // The options are read after a window selection over empty space has run with them.
        selection.windowSelect(KcGePoint3d(300, 200, 0), KcGePoint3d(310, 210, 0));
        EXPECT_EQ(selection.options(), c.options);
    }
    // ":L" reaches the engine: a locked layer's entities are passed over.
    lockLayer(walls, true);
    KrxDbgSelSet locked;
    locked.setFilterLockLayer(true);
    // Of the four entities in the crossing, the two on the locked WALLS layer are passed over.
    EXPECT_EQ(locked.crossingSelect(KcGePoint3d(-200, -200, 0), KcGePoint3d(200, 200, 0)), KrxDbgSelSet::kStatusNormal);
    EXPECT_EQ(locked.length(), 2);
}

TEST_F(SelectionEngine, SelectionSetClassResults)
{
    // A type list plus layer WALLS, which leaves only wallLine and wallCircle.
    resbuf* filter = Ky::kcutBuildList(5020, "LINE,LWPOLYLINE,CIRCLE,ARC,ELLIPSE,SPLINE", 8, "WALLS", 0);
    KrxDbgSelSet selection;
    EXPECT_EQ(selection.crossingSelect(KcGePoint3d(-200, -200, 0), KcGePoint3d(200, 200, 0), filter),
              KrxDbgSelSet::kStatusNormal);
    KcArray<KcDbObjectId> ids;
    // asArray gives the members in atItem order.
    selection.asArray(ids);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0], selection.atItem(0));
    EXPECT_EQ(ids[1], selection.atItem(1));
    EXPECT_EQ(std::set<KcDbObjectId>(ids.begin(), ids.end()), (std::set<KcDbObjectId>{wallLine, wallCircle}));
    // member answers false even for a member, so membership has to be read through atItem or
    // asArray.
    EXPECT_FALSE(selection.member(wallLine)) << "no membership test";
    Ky::kcutRelRb(filter);

    KrxDbgSelSet window;
    // A window over empty space cancels and leaves no set name.
    EXPECT_EQ(window.windowSelect(KcGePoint3d(300, 200, 0), KcGePoint3d(310, 210, 0)), KrxDbgSelSet::kStatusCancel);
    ads_name none;
    window.asAdsName(none);
    EXPECT_EQ(none[0] | none[1], 0) << "no set";
    // An empty fence also cancels.
    EXPECT_EQ(window.fenceSelect(KcArray<KcGePoint3d>()), KrxDbgSelSet::kStatusCancel);

    // Left to right a window, right to left a crossing, into one set.
    KrxDbgSelSet user;
    // Corners given left to right act as a window and take only left1; reversed corners act as a
    // crossing and add left2 to the same set.
    EXPECT_EQ(user.userSelect(KcGePoint3d(-110, -10, 0), KcGePoint3d(-40, 10, 0)), KrxDbgSelSet::kStatusNormal);
    EXPECT_EQ(user.length(), 1);
    EXPECT_EQ(user.userSelect(KcGePoint3d(-40, 10, 0), KcGePoint3d(-110, -10, 0)), KrxDbgSelSet::kStatusNormal);
    EXPECT_EQ(user.length(), 2);
    EXPECT_EQ(user.atItem(0), left1);
    EXPECT_EQ(user.atItem(1), left2);

    // A copy takes no set: either may go first, the set is freed once.
    for (bool sourceFirst : {true, false}) {
        // Built inside the loop so that each pass decides which of source and copy is destroyed
        // first.
        auto source = std::make_unique<KrxDbgSelSet>();
        ASSERT_EQ(source->crossingSelect(KcGePoint3d(-200, -200, 0), KcGePoint3d(200, 200, 0)),
                  KrxDbgSelSet::kStatusNormal);
        // The copy starts empty; the set stays with the source.
        auto copy = std::make_unique<KrxDbgSelSet>(*source);
        EXPECT_EQ(copy->length(), 0);
        ads_name name;
        source->asAdsName(name);
        (sourceFirst ? source : copy).reset();
        int32_t length = 0;
        // Destroying the source frees its set at once, while destroying the copy first leaves the
        // set valid.
        EXPECT_EQ(Ky::kcedSSLength(name, &length), sourceFirst ? Ky::kSelectionReject : KyRb::kNorm);
        (sourceFirst ? copy : source).reset();
        // Once both are gone, the name holds no set.
        EXPECT_EQ(Ky::kcedSSLength(name, &length), Ky::kSelectionReject);
    }
}

TEST_F(SelectionEngine, AllSelectOfAnEmptySpaceLeavesAnEmptySet)
{
    // Erasing all four entities empties the current space.
    for (const KcDbObjectId& id : {left1, left2, wallLine, wallCircle}) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        entity.m_pObject->erase();
    }
    KrxDbgSelSet selection;
    // allSelect reports kStatusError, yet the object still holds a valid set of length 0, unlike
    // kcedSSGetImp with X.
    EXPECT_EQ(selection.allSelect(), KrxDbgSelSet::kStatusError);
    ads_name name;
    selection.asAdsName(name);
    int32_t length = -1;
    EXPECT_EQ(Ky::kcedSSLength(name, &length), KyRb::kNorm);
    EXPECT_EQ(length, 0);
}

// ---- extension utilities ----

TEST_F(SelectionEngine, FindEntAtPointSkipsLockedLayersOnRequest)
{
    const KcDbObjectId other = addLayer("OTHER");
    // A line on OTHER that passes through (110, -100), a point also on wallLine.
    const KcDbObjectId upper = addEntity(new KcDbLine(KcGePoint3d(95, -105, 0), KcGePoint3d(125, -95, 0)), other);
    regen();
    const KcGePoint3d at(110, -100, 0);
    lockLayer(walls, true);
    lockLayer(other, true);
    // With both layers locked, skipping locked layers finds nothing, while not skipping finds an
    // entity.
    EXPECT_TRUE(KrxDbgUtils::findEntAtPoint(at, nullptr, 2, true).isNull());
    EXPECT_FALSE(KrxDbgUtils::findEntAtPoint(at, nullptr, 2, false).isNull());
    lockLayer(other, false);
    // With only WALLS locked, the line on OTHER is the one found.
    EXPECT_EQ(KrxDbgUtils::findEntAtPoint(at, nullptr, 2, true), upper);
    // A negative distance is 10 view units: left2 ends 8 units away.
    EXPECT_EQ(KrxDbgUtils::findEntAtPoint(KcGePoint3d(-22, 0, 0), nullptr, -1, false), left2);
    // From -18, left2's end at -30 is 12 units away, beyond the ten-unit default; a NaN point
    // finds nothing.
    EXPECT_TRUE(KrxDbgUtils::findEntAtPoint(KcGePoint3d(-18, 0, 0), nullptr, -1, false).isNull());
    EXPECT_TRUE(KrxDbgUtils::findEntAtPoint(KcGePoint3d(std::nan(""), 0, 0), nullptr, -1, false).isNull());
}

TEST_F(SelectionEngine, IdsNamesAndHandlesGoThroughTheRegistry)
{
    // An id goes to an index and back unchanged.
    EXPECT_EQ(KrxDbgUtils::IdIndexToObjId(KrxDbgUtils::objIdToIdIndex(left1)), left1);
    ads_name name;
    // 0 means success for both name conversions.
    EXPECT_EQ(KrxDbgUtils::objIdToEname(left1, name), 0);
    KcDbObjectId back;
    EXPECT_EQ(KrxDbgUtils::enameToObjId(name, back), 0);
    EXPECT_EQ(back, left1);
    const ads_name madeUp = {0x4321, 0x10};
    // A name that does not come from the registry gives a null id.
    KrxDbgUtils::enameToObjId(madeUp, back);
    EXPECT_TRUE(back.isNull());
    EXPECT_EQ(KrxDbgUtils::getObjectDatabase(left1), &doc().DataBase());
    EXPECT_EQ(KrxDbgUtils::getObjectDatabase(left1.asOldId()), &doc().DataBase());
    // An int64 that names no object gives no database.
    EXPECT_EQ(KrxDbgUtils::getObjectDatabase(int64_t(0x10000004321)), nullptr);
    EXPECT_TRUE(KrxDbgUtils::objIdToHandle(KcDbObjectId::kNull).isNull());
    KcDbHandle handle;
    {
        KcDbObjectPointer<KcDbEntity> entity(left1, KcDb::kForRead);
        // The entity's handle is read under a read pointer that is closed before the comparison.
        entity.m_pObject->getAcDbHandle(handle);
    }
    EXPECT_EQ(KrxDbgUtils::objIdToHandle(left1), handle);
}

// ---- instanced block references (display tests) ----

// The drawing of SelectionEngine with instanced blocks, regenerated into a
// display handle of the document's view, which has its instanced display
// only with a window. PLAIN is an L of two 20-unit lines; OUTER holds two
// references to INNER, a 10-unit line, 50 units apart.
//   plain:  a reference to PLAIN at (-200, -200)
//   nested: a reference to OUTER at (200, -200), so INNER's lines run along
//           y = -200 and y = -150 from x = 200 to 210
class SelectionEngineGl : public SelectionEngine
{
protected:
    void SetUp() override
    {
        SelectionEngine::SetUp();
        // Stops when the base SetUp was skipped or failed, since the display work below builds on
        // its drawing.
        if (IsSkipped() || HasFatalFailure())
            return;
        KY_REQUIRE_DISPLAY();
        window = std::make_unique<KyGlViewWindow>(doc().GetViewArx(), 800, 600);
        ASSERT_TRUE(window->ready());
        // A display record for the document's view. It becomes the current display only after its
        // view is sized to 800 x 600 and zoomed to -400..400 by -300..300, one unit to a pixel.
        handle = doc().DispalyTable()->CreateRecord(doc().GetView());
        ASSERT_NE(handle, nullptr);
        KyViewData* view = KyLayoutViewport::ViewDataOf(handle);
        bool recalculate = false;
        view->setViewSize(800.0, 600.0, recalculate);
        view->ZoomW(KcGePoint3d(-400, -300, 0), KcGePoint3d(400, 300, 0), recalculate);
        doc().DispalyTable()->SetCurDisplayData(handle);

        const KcDbObjectId plainBlock = addBlock("PLAIN");
        appendTo(plainBlock, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(20, 0, 0)));
        appendTo(plainBlock, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 20, 0)));
        const KcDbObjectId inner = addBlock("INNER");
        appendTo(inner, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)));
        const KcDbObjectId outer = addBlock("OUTER");
        appendTo(outer, new KcDbBlockReference(KcGePoint3d(0, 0, 0), inner));
        appendTo(outer, new KcDbBlockReference(KcGePoint3d(0, 50, 0), inner));
        plain = addEntity(new KcDbBlockReference(KcGePoint3d(-200, -200, 0), plainBlock));
        nested = addEntity(new KcDbBlockReference(KcGePoint3d(200, -200, 0), outer));
        regen();
        // The instanced drawing is rebuilt for all blocks and must be built before any selection
        // below runs.
        doc().GetViewArx()->regenOpenGLInstance(KcDbObjectId::kNull, true);
        KyDisplayBlockReocrdSpaces* instances = doc().GetViewArx()->getOpenGLInstanceDraw();
        ASSERT_NE(instances, nullptr);
        ASSERT_TRUE(instances->isBuilt());
    }
    void TearDown() override
    {
        // The current display is cleared before its record is removed, and the window is released
        // after that.
        if (handle) {
            doc().DispalyTable()->SetCurDisplayData(nullptr);
            doc().DispalyTable()->RemoveRcord(handle);
        }
        window.reset();
        SelectionEngine::TearDown();
    }

    // A new instanced block record of that name.
    KcDbObjectId addBlock(const char* name)
    {
        auto* record = new KcDbBlockTableRecord();
        record->setIsInstanceworldDraw(true);
        return addSymbolRecord<KcDbBlockTable>(&doc().DataBase(), name, record);
    }

    std::unique_ptr<KyGlViewWindow> window;
    void* handle = nullptr;
    KcDbObjectId plain, nested;
};

TEST_F(SelectionEngineGl, AFenceCrossingOneNestedInstanceSelectsTheTopLevelReference)
{
    struct Case
    {
        const char* what;
        double y1, y2;
        bool found;
    };
    // Each fence is a vertical segment at x 205. Through y -200 or y -150 it crosses one INNER
    // line; from -180 to -170 it lies inside the reference's box, between the two lines.
    const Case cases[] = {
        {"across the first INNER", -205, -195, true},
        {"across the second INNER", -155, -145, true},
        {"inside the reference's box, across nothing", -180, -170, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KcArray<KcGePoint3d> fence;
        fence.append(KcGePoint3d(205, c.y1, 0));
        fence.append(KcGePoint3d(205, c.y2, 0));
        ads_name set = {0, 0};
        EXPECT_EQ(Ky::kcedSSGetImp("_F", &fence, nullptr, nullptr, set, nullptr, nullptr, nullptr, -1, false, false),
                  c.found ? KyRb::kNorm : KyRb::kCancel);
        // The set holds the top-level reference `nested`, never the inner references.
        EXPECT_EQ(members(set), c.found ? std::vector<KcDbObjectId>{nested} : std::vector<KcDbObjectId>{});
        Ky::kcedSSFree(set);
    }
}

TEST_F(SelectionEngineGl, WindowsAndCrossingsMeetInstancedReferencesThroughTheirBlocks)
{
    struct Case
    {
        const char* what;
        const char* mode;
        KcGePoint3d a, b;
        std::set<KcDbObjectId> found;
    };
    // A crossing must cut a line of the block, not just its box. A window must hold the whole
    // reference, so holding one line of PLAIN or one INNER is not enough.
    const Case cases[] = {
        {"crossing PLAIN's line", "C", {-195, -205, 0}, {-190, -195, 0}, {plain}},
        {"crossing inside PLAIN's box only", "C", {-195, -195, 0}, {-190, -190, 0}, {}},
        {"crossing the second INNER", "C", {203, -153, 0}, {207, -147, 0}, {nested}},
        {"window holding one of PLAIN's lines whole", "W", {-205, -205, 0}, {-185, -175, 0}, {}},
        {"window holding all of PLAIN", "W", {-205, -205, 0}, {-175, -175, 0}, {plain}},
        {"window holding the first INNER only", "W", {195, -205, 0}, {215, -195, 0}, {}},
        {"window holding all of OUTER", "W", {195, -205, 0}, {215, -145, 0}, {nested}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads_name set = {0, 0};
        // An empty expected set means kCancel.
        EXPECT_EQ(select(c.mode, c.a, c.b, set), c.found.empty() ? KyRb::kCancel : KyRb::kNorm);
        EXPECT_EQ(memberSet(set), c.found);
        Ky::kcedSSFree(set);
    }
}

TEST_F(SelectionEngineGl, AFilterWhoseFirstTypeIsNotInsertSkipsTheInstancePass)
{
    // PLAIN's reference lies on layer 0, so each OR filter lets it through:
    // only the first type condition keeps the instance pass from finding it.
    struct Case
    {
        const char* types;
        std::set<KcDbObjectId> found;
    };
    // With types "LINE", the crossing finds only left1, though PLAIN's reference lies in the box
    // on layer 0; adding Insert brings plain in.
    const Case cases[] = {{"LINE", {left1}}, {"LINE,Insert", {left1, plain}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types);
        resbuf* filter = Ky::kcutBuildList(-4, "<OR", 5020, c.types, 8, "0", -4, "OR>", 0);
        ads_name set = {0, 0};
        EXPECT_EQ(select("C", KcGePoint3d(-250, -250, 0), KcGePoint3d(-70, 10, 0), set, filter), KyRb::kNorm);
        EXPECT_EQ(memberSet(set), c.found);
        Ky::kcedSSFree(set);
        Ky::kcutRelRb(filter);
    }
}

// ---- threads ----

TEST_F(SelectionEngine, AWindowOnAnotherThreadFindsTheSameWhileTheViewZoomsAndRebuilds)
{
    // `done` ends the loop, but the selector runs at least 20 rounds whatever the timing.
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::atomic<int> wrong{0};
    std::thread selector([&] {
        while (!done.load() || rounds.load() < 20) {
            ads_name set = {0, 0};
            const KcGePoint3d a(-110, -10, 0), b(-20, 10, 0);
            // Each round must give kNorm with exactly left1 and left2; anything else is counted as
            // wrong.
            if (Ky::kcedSSGetImp("W", &a, &b, nullptr, set, nullptr, nullptr, nullptr, -1, false, false) !=
                    KyRb::kNorm ||
                memberSet(set) != std::set<KcDbObjectId>{left1, left2})
                wrong.fetch_add(1);
            Ky::kcedSSFree(set);
            rounds.fetch_add(1);
        }
    });
    // Each zoom re-bases the store on the view's new logic grid, as the
    // OpenGL thread does once a zoom leaves the grid.
    bool regen = false;
    std::set<double> logicScales;
    for (int i = 0; i < 200; ++i) {
        // Half-widths alternate between 800 and 400, switching the view between two zoom scales.
        const double half = (i % 2) ? 400.0 : 800.0;
        viewData().ZoomW(KcGePoint3d(-half, -half * 0.75, 0), KcGePoint3d(half, half * 0.75, 0), regen);
        // The store is rebuilt for the new view while the selector thread keeps running.
        Ky::RegenSearchSapce(doc().KcApDoc(), -1.0);
        // The view's display-to-logic scale is recorded after each zoom.
        logicScales.insert(viewData().GetMatDToL().entry[0][0]);
    }
    done.store(true);
    selector.join();
    // Two distinct scales show that the zooms did move the store between grids.
    EXPECT_EQ(logicScales.size(), 2u) << "every re-base moves the store to another grid";
    EXPECT_GE(rounds.load(), 20);
    // No round on the other thread saw a wrong result.
    EXPECT_EQ(wrong.load(), 0);
}
