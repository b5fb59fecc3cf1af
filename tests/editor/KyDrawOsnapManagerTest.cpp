/*
 * Checks how a document's object-snap manager picks one snap point near a cursor.
 * KyFixedSnapEntity reports snap points chosen per mode, so select can feed GetOsnapDataForEntity
 * hand-built candidate maps and test the selection rules on their own. search instead regenerates
 * the drawing and calls getGetOsnapData, which first gathers drawn units near the cursor. Both
 * helpers return a Found record, and centres met outside the snap aperture are left in the
 * fixture's hints map. Further tests cover intersections between candidates, cancelling, the limit
 * on candidates, nested block references, and an instanced block found through its own control's
 * view while another document is active.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "../host/KyHostShellFixture.h"
#include "../host/KyWindowedControlFixture.h"
#include "COcxDoc.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbLine.h"
#include "KcRxClass.h"
#include "KyDocumentFunctions.h"
#include "KyDrawOsnapManager.h"
#include "KyShownDrawing.h"
#include "KyViewArx.h"

// An entity whose snap points of each kind are set by the test.
class KyFixedSnapEntity : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KyFixedSnapEntity);

public:
    // Returns eInvalidInput for a mode with no entry, so any mode the test did not set gives no
    // points. The points of a set mode are appended in the order given.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int, const KcGePoint3d&, const KcGePoint3d&,
                                     const KcGeMatrix3d&, KcArray<KcGePoint3d>& snapPoints,
                                     KcArray<int>&) const override
    {
        const auto found = points.find(int(mode));
        if (found == points.end())
            return Kcad::eInvalidInput;
        for (const KcGePoint3d& p : found->second)
            snapPoints.append(p);
        return Kcad::eOk;
    }

    // Snap points keyed by the integer value of the osnap mode.
    std::map<int, std::vector<KcGePoint3d>> points;
};

namespace
{
// Factory handed to the class registration below.
KcRxObject* newFixedSnapEntity()
{
    return new KyFixedSnapEntity();
}
} // namespace

KCRX_DEFINE_MEMBERS_REGISTERED_ON_USE(KyFixedSnapEntity, "KcDbEntity", newFixedSnapEntity, true)

// A control whose drawing is shown in a display handle of 800 x 600 pixels
// at one drawing unit per pixel about the origin (b = 800), searched with an
// aperture of 2 (a = 1).
class KyOsnapSearch : public HostShellTest
{
protected:
    void SetUp() override
    {
        HostShellTest::SetUp();
        control = windowless();
        doc = control->GetDoc();
        // Shows the layout at 800 x 600 pixels over the rectangle from (-400, -300) to (400, 300),
        // which is one drawing unit per pixel.
        ASSERT_NE(showDocumentLayout(*doc, 800, 600, KcGePoint3d(-400, -300, 0), KcGePoint3d(400, 300, 0)),
                  nullptr);
        manager = doc->getOsnapManager();
        ASSERT_NE(manager, nullptr);
    }

    KcDbObjectId space() const { return doc->DataBase().currentSpaceId(); }
    // Appends a new fixed-point entity to the current space on every call and returns its id.
    KcDbObjectId fixed(std::map<int, std::vector<KcGePoint3d>> points)
    {
        auto* entity = new KyFixedSnapEntity();
        entity->points = std::move(points);
        return appendTo(space(), entity);
    }
    // A null block id stands for the current space.
    KcDbObjectId line(const KcGePoint3d& from, const KcGePoint3d& to, const KcDbObjectId& block = {})
    {
        return appendTo(block.isNull() ? space() : block, new KcDbLine(from, to));
    }

    // What one search found.
    struct Found
    {
        // found mirrors the call's return value; point is the 2D out point, mode is the snap mode
        // as an integer, and snapPoint keeps the z.
        bool found = false;
        KcDbObjectId id;
        KcGePoint2d point;
        int mode = 0;
        KcGePoint3d snapPoint;
    };
    // The selection over plain candidates of `ids` (one record each) at
    // `cursor`; `records` (default: all) of them enter the sub-entity map.
    Found select(const std::vector<KcDbObjectId>& ids, int32_t osmode, const KcGePoint3d& cursor = {},
                 const KcGePoint3d* last = nullptr, int records = -1)
    {
        // Sets the aperture, finding nothing away from any drawn unit.
        KcDbObjectId id;
        KcGePoint2d point;
        KcDb::OsnapMode mode = KcDb::OsnapMode(0);
        KcGePoint3d snap;
        KyDrawOsnapManager::HintMap none;
        manager->getGetOsnapData(KcGePoint3d(1e5, 1e5, 0), 0, nullptr, 2.0, nullptr, id, point, mode, snap, none);
        // The sub-entity records are owned here and only pointed to by both maps, so they live
        // until the selection call returns.
        std::vector<std::unique_ptr<KyDrawOsnapManager::stuSubEntData>> owned;
        KyDrawOsnapManager::EntityMap entities;
        KyDrawOsnapManager::SubEntityMap subEntities;
        for (const KcDbObjectId& each : ids) {
            owned.push_back(std::make_unique<KyDrawOsnapManager::stuSubEntData>());
            entities.emplace(each, owned.back().get());
            // With records = 1 only the first id enters the sub-entity map. The intersection test
            // expects no intersection search in that case.
            if (records < 0 || int(subEntities.size()) < records)
                subEntities.emplace(each, owned.back().get());
        }
        Found result;
        // hints belongs to the fixture, so hints build up across calls within one test unless it
        // is cleared.
        result.found = manager->GetOsnapDataForEntity(doc->DisplayHandle(), cursor, osmode, last, entities,
                                                      result.point, mode, result.id, result.snapPoint, hints,
                                                      subEntities);
        result.mode = int(mode);
        return result;
    }
    // getGetOsnapData after a regeneration, aperture 2.
    Found search(const KcGePoint3d& cursor, int32_t osmode, const std::function<bool()>& cancel = nullptr)
    {
        // Regenerates first so that gathering works on the drawing's current content.
        regenerateDocument(*doc);
        Found result;
        KcDb::OsnapMode mode = KcDb::OsnapMode(0);
        result.found = manager->getGetOsnapData(cursor, osmode, nullptr, 2.0, cancel, result.id, result.point,
                                                mode, result.snapPoint, hints);
        result.mode = int(mode);
        return result;
    }

    KyOcxObject* control = nullptr;
    COcxDoc* doc = nullptr;
    KyDrawOsnapManager* manager = nullptr;
    KyDrawOsnapManager::HintMap hints;
};

TEST_F(KyOsnapSearch, SelectionRulesPickOnePointAmongTheCandidates)
{
    // Integer values of the snap modes the cases expect back.
    enum
    {
        kEnd = 1,
        kMid = 2,
        kCentre = 3,
        kPerp = 8,
        kNear = 10,
    };
    // Pushes a point just past the 2a limit, showing that exactly 2a is still inside.
    const double little = 1e-9;
    // A last point for the perpendicular cases. Without one, the test expects nothing to be found.
    const KcGePoint3d last(50, 50, 0);
    const struct
    {
        const char* what;
        std::map<int, std::vector<KcGePoint3d>> points;
        int32_t osmode;
        const KcGePoint3d* last;
        int mode;   // 0: nothing found
        KcGePoint3d point;
    } cases[] = {
        {"OSMODE 0", {{kEnd, {{0.5, 0, 0}}}}, 0, nullptr, 0, {}},
        {"an end point at exactly 2a", {{kEnd, {{2, 0, 0}}}}, 1, nullptr, kEnd, {2, 0, 0}},
        {"an end point at 2a plus a little", {{kEnd, {{2 + little, 0, 0}}}}, 1, nullptr, 0, {}},
        {"a mid point between a and 2a", {{kMid, {{1.5, 0, 0}}}}, 2, nullptr, 0, {}},
        {"centre and end point at equal distance", {{kCentre, {{1, 0, 0}}}, {kEnd, {{0, 1, 0}}}}, 5, nullptr,
         kCentre, {1, 0, 0}},
        {"two end points at equal distance", {{kEnd, {{1.5, 0, 0}, {0, -1.5, 0}}}}, 1, nullptr, kEnd, {1.5, 0, 0}},
        {"centre at 0.6a, end point at 0.4a", {{kCentre, {{0.6, 0, 0}}}, {kEnd, {{0, 0.4, 0}}}}, 5, nullptr,
         kCentre, {0.6, 0, 0}},
        {"end point at 1.5a, nearest at 0.2a", {{kEnd, {{1.5, 0, 0}}}, {kNear, {{0, 0.2, 0}}}}, 513, nullptr,
         kNear, {0, 0.2, 0}},
        {"perpendicular without a last point", {{kPerp, {{0.1, 0, 0}}}}, 128, nullptr, 0, {}},
        {"perpendicular with a last point", {{kPerp, {{0.1, 0, 0}}}}, 128, &last, kPerp, {0.1, 0, 0}},
        {"the snap point keeps its z", {{kEnd, {{0.5, 0, 7}}}}, 1, nullptr, kEnd, {0.5, 0, 7}},
    };
    // Each case adds a new entity and selects over it alone, with the cursor at the origin. The z
    // case shows that only x and y count toward the distance.
    for (const auto& c : cases) {
        const KcDbObjectId id = fixed(c.points);
        const Found found = select({id}, c.osmode, KcGePoint3d(), c.last);
        EXPECT_EQ(found.found, c.mode != 0) << c.what;
        EXPECT_EQ(found.mode, c.mode) << c.what;
        if (!found.found)
            continue;
        EXPECT_EQ(found.id, id) << c.what;
        EXPECT_EQ(found.snapPoint, c.point) << c.what;
        // The 2D out point carries the snap point's x and y.
        EXPECT_EQ(found.point, KcGePoint2d(c.point.x, c.point.y)) << c.what;
    }
    EXPECT_TRUE(hints.empty()) << "no far centre of a circle, arc or ellipse was met";
}

TEST_F(KyOsnapSearch, TheBestPointOfAllEntitiesWinsAndFarCentresBecomeHints)
{
    // Ids follow memory, so each pair is tried with the winner made first
    // and made second: whichever id is smaller, the same point wins.
    const struct
    {
        const char* what;
        std::map<int, std::vector<KcGePoint3d>> winner;
        std::map<int, std::vector<KcGePoint3d>> loser;
        int32_t osmode;
    } cases[] = {
        {"the nearer of two end points", {{1, {{0.1, 0, 0}}}}, {{1, {{1.5, 0, 0}}}}, 1},
        {"the nearer of two end points beyond a", {{1, {{0, 1.2, 0}}}}, {{1, {{1.5, 0, 0}}}}, 1},
        {"a definite end point over a nearer nearest point", {{1, {{0.9, 0, 0}}}}, {{10, {{0, 0.2, 0}}}}, 513},
    };
    for (const auto& c : cases)
        for (const bool winnerFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (winnerFirst ? ", made first" : ", made second"));
            KcDbObjectId winner;
            KcDbObjectId loser;
            if (winnerFirst) {
                winner = fixed(c.winner);
                loser = fixed(c.loser);
            } else {
                loser = fixed(c.loser);
                winner = fixed(c.winner);
            }
            const Found found = select({winner, loser}, c.osmode);
            ASSERT_TRUE(found.found);
            EXPECT_EQ(found.id, winner);
            // The winner's map has one mode with one point, so begin and front name that point.
            EXPECT_EQ(found.snapPoint, c.winner.begin()->second.front());
        }
    const KcDbObjectId first = fixed({{1, {{0, 1.5, 0}}}});
    const KcDbObjectId second = fixed({{1, {{1.5, 0, 0}}}});
    // Both end points are 1.5 from the cursor, so only the order of the ids can decide.
    const Found tie = select({first, second}, 1);
    ASSERT_TRUE(tie.found);
    EXPECT_EQ(tie.id, first < second ? first : second) << "at equal distances the smaller id";

    // A circle whose centre lies between a and b: a hint, not a snap.
    const KcDbObjectId circle = appendTo(space(), new KcDbCircle(KcGePoint3d(10, 0, 0), KcGeVector3d::kZAxis, 1));
    // The circle has radius 1 and its centre at (10, 0), 10 from the cursor, which is between a
    // and b. Nothing is snapped, but the centre is left in hints under the circle's id.
    EXPECT_FALSE(select({circle}, 4).found);
    ASSERT_EQ(hints.count(circle), 1u);
    EXPECT_EQ(hints[circle], KcGePoint3d(10, 0, 0));
}

TEST_F(KyOsnapSearch, IntersectionsReplaceFallbacksButNotDefiniteResults)
{
    // Two lines crossing at the origin; the cursor 0.32 from the crossing.
    const KcDbObjectId across = line(KcGePoint3d(-5, 0, 0), KcGePoint3d(5, 0, 0));
    const KcDbObjectId upright = line(KcGePoint3d(0, -5, 0), KcGePoint3d(0, 5, 0));
    // The cursor (0.3, 0.1) is about 0.32 from the crossing, within 2a.
    const KcGePoint3d cursor(0.3, 0.1, 0);
    // With 512 alone the test expects the nearest point, mode 10. Adding 32 lets the crossing at
    // the origin replace it as mode 11.
    Found found = select({across, upright}, 512, cursor);
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.mode, 10);
    found = select({across, upright}, 512 | 32, cursor);
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.mode, 11);
    EXPECT_EQ(found.snapPoint, KcGePoint3d(0, 0, 0));
    EXPECT_EQ(select({across, upright}, 32, cursor).mode, 11) << "an intersection alone";
    EXPECT_FALSE(select({across, upright}, 32, cursor, nullptr, 1).found) << "one record: no search";

    // An end point 0.9 from the cursor is definite: the crossing at 0.1
    // is not looked for.
    const KcDbObjectId ending = line(KcGePoint3d(10.9, 10, 0), KcGePoint3d(5, 10, 0));
    const KcDbObjectId crossing = line(KcGePoint3d(10.1, 5, 0), KcGePoint3d(10.1, 15, 0));
    // With the cursor at (10, 10), the end (10.9, 10) is 0.9 away and the upright line at x = 10.1
    // is 0.1 away.
    found = select({ending, crossing}, 1 | 32, KcGePoint3d(10, 10, 0));
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.mode, 1);
    EXPECT_EQ(found.id, ending);
}

TEST_F(KyOsnapSearch, ACancelStopsTheIntersectionSearchWithWhatWasFound)
{
    line(KcGePoint3d(-5, 0, 0), KcGePoint3d(5, 0, 0));
    line(KcGePoint3d(0, -5, 0), KcGePoint3d(0, 5, 0));
    const KcGePoint3d cursor(0.3, 0.1, 0);
    int polls = 0;
    // A cancel callback that never fires counts how many times a full search polls it.
    ASSERT_EQ(search(cursor, 512 | 32, [&] { return ++polls < 0; }).mode, 11);
    // Cancelled after k polls, a search gives nothing, the nearest point
    // found before the intersection search, or the crossing; some k leaves
    // the nearest point.
    bool stoppedWithTheNearest = false;
    for (int k = 0; k <= polls; ++k) {
        int count = 0;
        hints.clear();
        // Cancels once the callback has been called more than k times, for each k from 0 up to the
        // full count.
        const Found found = search(cursor, 512 | 32, [&] { return ++count > k; });
        EXPECT_TRUE(!found.found || found.mode == 10 || found.mode == 11) << k;
        stoppedWithTheNearest = stoppedWithTheNearest || (found.found && found.mode == 10);
    }
    EXPECT_TRUE(stoppedWithTheNearest);
}

TEST_F(KyOsnapSearch, GatheringFindsUnitsNearTheCursorOnly)
{
    const KcDbObjectId id = line(KcGePoint3d(1, 2, 5), KcGePoint3d(10, 2, 5));
    // A hint under a null id, present before the searches, must come through the failing searches
    // unchanged.
    hints.emplace(KcDbObjectId(), KcGePoint3d(9, 9, 9));
    const KyDrawOsnapManager::HintMap before = hints;
    EXPECT_FALSE(search(KcGePoint3d(100, 100, 0), 16383).found) << "no unit near the cursor";
    EXPECT_EQ(hints, before);
    EXPECT_FALSE(search(KcGePoint3d(1.2, 2, 0), 1, [] { return true; }).found) << "cancelled at once";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN cursor finds nothing either and leaves the hints as they were.
    EXPECT_FALSE(search(KcGePoint3d(nan, 2, 0), 1).found);
    EXPECT_EQ(hints, before);

    // The out point is untouched on failure and carries x and y on success.
    KcDbObjectId untouchedId;
    KcGePoint2d untouched(-7, -7);
    KcDb::OsnapMode untouchedMode = KcDb::kOsModeQuad;
    KcGePoint3d untouchedSnap(-7, -7, -7);
    // The cursor (50, 50) is far from the line, so the call fails and every out value must keep
    // what it held.
    EXPECT_FALSE(manager->getGetOsnapData(KcGePoint3d(50, 50, 0), 1, nullptr, 2.0, nullptr, untouchedId, untouched,
                                          untouchedMode, untouchedSnap, hints));
    EXPECT_EQ(untouched, KcGePoint2d(-7, -7));
    EXPECT_EQ(untouchedMode, KcDb::kOsModeQuad);
    EXPECT_EQ(untouchedSnap, KcGePoint3d(-7, -7, -7));
    // The cursor is about 0.22 from the end (1, 2), within 2a.
    const Found found = search(KcGePoint3d(1.2, 2.1, 0), 1);
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.id, id);
    EXPECT_EQ(found.point, KcGePoint2d(1, 2));
    EXPECT_EQ(found.snapPoint, KcGePoint3d(1, 2, 5)) << "the snap point's z";
}

TEST_F(KyOsnapSearch, AtMostTwentyOneUnitsBecomeCandidates)
{
    // Thirty circles through the cursor whose centres lie in the far band:
    // each candidate leaves one hint.
    for (int i = 0; i < 30; ++i) {
        // Centres lie 20 from the origin at angles 0.2 apart, with radius 20, so every circle
        // passes through the cursor at the origin.
        const double angle = i * 0.2;
        appendTo(space(), new KcDbCircle(KcGePoint3d(20 * std::cos(angle), 20 * std::sin(angle), 0),
                                         KcGeVector3d::kZAxis, 20));
    }
    EXPECT_FALSE(search(KcGePoint3d(0, 0, 0), 4).found);
    // All thirty circles qualify, but only 21 leave a hint, so only 21 became candidates.
    EXPECT_EQ(hints.size(), 21u);
}

TEST_F(KyOsnapSearch, NestedBlocksAreSnappedThroughTheirPathsUnderTheTopLevelReference)
{
    KcDbDatabase& database = doc->DataBase();
    auto* innerRecord = new KcDbBlockTableRecord();
    const KcDbObjectId inner = addSymbolRecord<KcDbBlockTable>(&database, "Inner", innerRecord);
    // The line lies in block Inner from (0, 0) to (10, 0). Outer places Inner at (5, 5), and the
    // top-level reference places Outer at (100, 100).
    line(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), inner);
    const KcDbObjectId outer = addSymbolRecord<KcDbBlockTable>(&database, "Outer", new KcDbBlockTableRecord());
    appendTo(outer, new KcDbBlockReference(KcGePoint3d(5, 5, 0), inner));
    const KcDbObjectId top = appendTo(space(), new KcDbBlockReference(KcGePoint3d(100, 100, 0), outer));

    // The inner line runs from (105, 105) to (115, 105).
    const Found found = search(KcGePoint3d(115.3, 105.2, 0), 1);
    ASSERT_TRUE(found.found);
    // The snap is reported under the top-level reference's id, not under the nested line's id.
    EXPECT_EQ(found.id, top);
    EXPECT_EQ(found.mode, 1);
    EXPECT_NEAR(found.snapPoint.x, 115.0, 1e-9);
    EXPECT_NEAR(found.snapPoint.y, 105.0, 1e-9);
}

// A control with a window, whose view draws blocks by instancing, showing
// 200 x 100 pixels at one drawing unit per pixel about the origin; a second
// control without one is the active document.
class KyOsnapSearchGl : public WindowedControlTest
{
protected:
    void SetUp() override
    {
        WindowedControlTest::SetUp();
        // Returns early when the windowed base skipped or failed, since the control may not be
        // usable then.
        if (IsSkipped() || HasFatalFailure())
            return;
        doc = control->GetDoc();
        bool regen = false;
        // Zooms to 200 x 100 units about the origin, matching the 200 x 100 view.
        view()->ZoomW(KcGePoint3d(-100, -50, 0), KcGePoint3d(100, 50, 0), regen);
        ASSERT_NE(doc->GetViewArx()->getOpenGLInstanceDraw(), nullptr);
        // A second control, made here and freed in TearDown, becomes the active document in the
        // test.
        other = KyDraw::CreateKyDraw(200, 100, "", nullptr, true, 0, 0, nullptr);
        ASSERT_NE(other, nullptr);
    }
    void TearDown() override
    {
        // other stays null if SetUp returned early, so it is freed only when it was made.
        if (other)
            KyDraw::FreeKyDraw(other);
        WindowedControlTest::TearDown();
    }

    COcxDoc* doc = nullptr;
    KyOcxObject* other = nullptr;
};

TEST_F(KyOsnapSearchGl, AnInstancedBlockIsFoundThroughItsOwnControlsViewWhileAnotherIsActive)
{
    // The fixture may have skipped or failed, so the test body returns as well.
    if (IsSkipped() || HasFatalFailure())
        return;
    KcDbDatabase& database = doc->DataBase();
    auto* record = new KcDbBlockTableRecord();
    record->setIsInstanceworldDraw(true);
    const KcDbObjectId block = addSymbolRecord<KcDbBlockTable>(&database, "Instanced", record);
    appendTo(block, new KcDbLine(KcGePoint3d(-1, 0, 0), KcGePoint3d(10, 0, 0)));
    // Placed at (20, 5) and turned a quarter: the line runs from (20, 4) to
    // (20, 15). The cursors stay near the insertion point, where the store
    // holds the reference's pick line.
    auto* placed = new KcDbBlockReference(KcGePoint3d(20, 5, 0), block);
    // acos(0) is a quarter turn, which is what turns the line upright.
    placed->setRotation(std::acos(0.0));
    const KcDbObjectId reference = appendTo(database.currentSpaceId(), placed);
    regenerateDocument(*doc);
    // Makes the second control active, so the search must go through doc's own view.
    Ky::SetActiveDoc(other->GetDoc());
    ASSERT_NE(Ky::ActiveOcxDoc(), doc);

    const struct
    {
        const char* what;
        KcGePoint3d cursor;
        int32_t osmode;
        int mode;   // 0: nothing found
        KcGePoint3d point;
    } cases[] = {
        {"an end of the turned line", {20.3, 4.2, 0}, 1, 1, {20, 4, 0}},
        {"the nearest point of the turned line", {20.3, 5.5, 0}, 512, 10, {20, 5.5, 0}},
        {"away from the block", {40, 5, 0}, 1, 0, {}},
    };
    // The manager is doc's, while the active document is the other control's.
    KyDrawOsnapManager* manager = doc->getOsnapManager();
    for (const auto& c : cases) {
        KcDbObjectId id;
        KcGePoint2d point;
        KcDb::OsnapMode mode = KcDb::OsnapMode(0);
        KcGePoint3d snap;
        KyDrawOsnapManager::HintMap hints;
        const bool found =
            manager->getGetOsnapData(c.cursor, c.osmode, nullptr, 2.0, nullptr, id, point, mode, snap, hints);
        EXPECT_EQ(found, c.mode != 0) << c.what;
        if (!found)
            continue;
        EXPECT_EQ(int(mode), c.mode) << c.what;
        EXPECT_EQ(id, reference) << c.what << ": under the block reference's id";
        EXPECT_NEAR(snap.x, c.point.x, 1e-9) << c.what;
        EXPECT_NEAR(snap.y, c.point.y, 1e-9) << c.what;
        EXPECT_NEAR(point.x, c.point.x, 1e-9) << c.what;
        EXPECT_NEAR(point.y, c.point.y, 1e-9) << c.what;
    }
}
