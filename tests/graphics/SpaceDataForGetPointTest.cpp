/*
 * Tests point picking with SpaceDataForGetPoint over a SpaceData store whose view places small
 * coordinates at the logic origin. The PointPick fixture can rebuild an empty store, build plain,
 * OpenGL and wide polyline units, and run a pick. Each pick saves both the picked unit and the
 * candidate list found inside the aperture. The tests cover ordering by elevation, which unit of
 * an entity is returned, outline versus centre-line hits, kinds that are candidates but never
 * picked, and the wider search box of a turned view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "KyDisplayParam.h"
#include "KyLineGraphProperty.h"
#include "KyOpenGLObjectUnits.h"
#include "SpaceData.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;

// Picks over a store whose view places small coordinates at the logic origin.
class PointPick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        placeSmallOriginAtLogicOrigin(view);
        fresh();
    }
    void fresh()
    {
        // Replaces the whole store and reattaches the view, so each loop case starts empty.
        store.reset(new SpaceData(nullptr));
        store->InitViewData(&view);
    }

    Unit* box(double x1, double y1, double x2, double y2, int64_t id, Unit* previous = nullptr)
    {
        Unit* unit = nullptr;
        // A null previous starts a new entity chain; otherwise the unit is linked after the given
        // one.
        if (!store->BulidGraphUnitNew(&param, 0, unit, x1, y1, x2, y2, id, true, previous, false, false, 1))
            return nullptr;
        return unit;
    }
    Unit* file(Unit* unit)
    {
        // The unit is filed into the grid, and a failed build or filing fails the test.
        EXPECT_TRUE(unit && store->AddGraphUnit(unit));
        return unit;
    }
    Unit* line(double x1, double y1, double x2, double y2, int64_t id, Unit* previous = nullptr)
    {
        Unit* unit = box(x1, y1, x2, y2, id, previous);
        if (unit)
            SpaceData::BulidLine(unit, &shown);
        return file(unit);
    }
    Unit* glLine(double x1, double y1, double x2, double y2, int64_t id, float elevation)
    {
        return fileOpenGLLines(*store, view, {KcGePoint2d(x1, y1), KcGePoint2d(x2, y2)}, id, elevation);
    }
    // A record of the store's kind, freed by the store.
    template <class Record>
    static Record* record()
    {
        // Zeroed, so every field not set by the test starts cleared.
        return static_cast<Record*>(std::calloc(1, sizeof(Record)));
    }
    static double* copy(std::initializer_list<double> values)
    {
        // The values are copied into malloc memory, so the record's arrays are heap blocks like
        // the record itself.
        auto* out = static_cast<double*>(std::malloc(values.size() * sizeof(double)));
        std::copy(values.begin(), values.end(), out);
        return out;
    }
    // A wide polyline segment from (0, 10) to (100, 10) whose outline is the
    // band 0 <= y <= 20, drawn `width` logical units wide.
    Unit* band(int64_t width, int64_t id)
    {
        // Four corners trace the band outline, while the start and end points give its centre line
        // at y 10.
        auto* band = record<SpaceData::stuPlLineFillPropery>();
        band->uiCount = 4;
        band->pdX = copy({0, 100, 100, 0});
        band->pdY = copy({0, 0, 20, 20});
        band->llWidth = width;
        band->dStartX = 0, band->dStartY = 10, band->dEndX = 100, band->dEndY = 10;
        Unit* unit = box(0, 0, 100, 20, id);
        SpaceData::BulidPlLineFill(unit, &shown, band);
        return file(unit);
    }
    Unit* pick(double x, double y, double aperture)
    {
        // Each pick builds a new picker; its candidate list is saved before the picker goes out of
        // scope.
        SpaceDataForGetPoint picked(store.get(), x, y, aperture, view);
        candidates = picked.candidates();
        return picked.Data();
    }

    KyVBO::KyVBODisableAssert noContext;
    KyViewData view{nullptr, 800, 600, 0};
    std::unique_ptr<SpaceData> store;
    Ky::stuDisplayParam param;
    Ky::stuLineGraphProperty shown;
    Unit* candidates = nullptr;
};

TEST_F(PointPick, OpenGLObjectsAreOrderedByTheirTruncatedElevationOthersAtZero)
{
    // Used as indices into elevations: plain 0, half 0.5 (truncating to 0), below -1, above 2.
    enum Kind { kPlain, kHalf, kBelow, kAbove };
    const float elevations[] = {0.0f, 0.5f, -1.0f, 2.0f};
    struct Case
    {
        Kind first, second, picked;
    } cases[] = {
        {kBelow, kPlain, kPlain}, // found first, but drawn below
        {kHalf, kPlain, kHalf},   // equal keys: the one the walk found first
        {kPlain, kHalf, kPlain},
        {kPlain, kAbove, kAbove},
    };
    for (const Case& c : cases) {
        fresh();
        Unit* made[2] = {};
        const Kind kinds[2] = {c.first, c.second};
        for (int i = 0; i < 2; ++i) {
            made[i] = kinds[i] == kPlain ? line(0, 100, 200, 100, i + 1)
                                         : glLine(0, 100, 200, 100, i + 1, elevations[kinds[i]]);
            ASSERT_TRUE(made[i]);
        }
        // The picked kind names either the first or the second unit made in this case.
        EXPECT_EQ(pick(100, 100, 2), made[c.picked == c.first ? 0 : 1]) << c.first << " " << c.second;
    }
}

TEST_F(PointPick, TheEntitysFirstUnitThatPassesIsPickedNotTheCandidate)
{
    Unit* small = line(90, 90, 110, 110, 1);
    // Spans panes of the root level, so it is met first, in the pane's public blocks.
    Unit* spanning = line(100, 100, 2.0e8, 2.0e8, 1, small);
    Unit* missing = line(120, 80, 140, 60, 2);
    ASSERT_TRUE(small && spanning && missing);
    // The spanning unit is the only candidate, but its entity's first unit that passes is
    // returned.
    EXPECT_EQ(pick(100, 100, 2), small);
    ASSERT_EQ(candidates, spanning);
    EXPECT_EQ(candidates->pNext, nullptr);
    // A box near the point but no segment within the aperture.
    EXPECT_EQ(pick(121, 79, 3), nullptr);
    EXPECT_NE(candidates, nullptr);
    // Nothing lies near this far point, so the candidate list is empty too.
    EXPECT_EQ(pick(5.0e8, 5.0e8, 2), nullptr);
    EXPECT_EQ(candidates, nullptr);
}

TEST_F(PointPick, AWideBandIsPickedOnItsOutlineAndAZeroWidthOneOnItsCentreLine)
{
    struct Case
    {
        int64_t width;
        double x, y;
        bool picked;
    } cases[] = {
        {0, 50, 10, true},    {0, 50, 19.5, false}, // thin: the centre line
        {20, 50, 10, false},  {20, 50, 19.5, true}, // wide: the outline, not the inside
        {20, 100.5, 5, true},                       // the closing edge
    };
    for (const Case& c : cases) {
        fresh();
        Unit* unit = band(c.width, 1);
        ASSERT_TRUE(unit);
        EXPECT_EQ(pick(c.x, c.y, 1) == unit, c.picked) << c.width << " at " << c.x << ", " << c.y;
    }
}

TEST_F(PointPick, HiddenFramesAndPermanentGridsAreCandidatesButNeverPicked)
{
    Ky::stuLineGraphProperty invisible;
    // The frame is drawn with a property marked invisible.
    invisible.uiIsVisible = 0;
    auto frame = [&](Ky::stuLineGraphProperty* property, int64_t id) {
        auto* viewport = record<SpaceData::stuViewPortPropery>();
        viewport->dX1 = 0, viewport->dY1 = 0, viewport->dX2 = 100, viewport->dY2 = 100;
        Unit* unit = box(0, 0, 100, 100, id);
        SpaceData::BulidViewPort(unit, property, viewport);
        return file(unit);
    };
    Unit* hiddenFrame = frame(&invisible, 1);
    ASSERT_TRUE(hiddenFrame);
    // The point (0, 50) lies on the frame's left side, yet the hidden frame is not picked.
    EXPECT_EQ(pick(0, 50, 2), nullptr);
    EXPECT_EQ(candidates, hiddenFrame);

    fresh();
    // A zero-size box at (50, 50), made into a permanent grid.
    Unit* grid = box(50, 50, 50, 50, 2);
    ASSERT_TRUE(grid);
    SpaceData::BulidPermanentGrid(grid, &shown, record<SpaceData::stuPermanentGridPropery>());
    file(grid);
    EXPECT_EQ(pick(50, 50, 2), nullptr);
    EXPECT_EQ(candidates, grid);

    fresh();
    Unit* shownFrame = frame(&shown, 3);
    EXPECT_EQ(pick(0, 50, 2), shownFrame);
    // Only the frame's sides pick; (50, 50) is 50 from each of them.
    EXPECT_EQ(pick(50, 50, 2), nullptr) << "inside the frame, far from its sides";
}

TEST_F(PointPick, ATurnedViewTakesTheBoxAroundTheTurnedSquare)
{
    // A short line 1.3 apertures to the right of the point: outside the
    // square, inside the box of the square turned by 45 degrees.
    Unit* beside = line(113, 99, 114, 101, 1);
    ASSERT_TRUE(beside);
    EXPECT_EQ(pick(100, 100, 10), nullptr);
    EXPECT_EQ(candidates, nullptr);
    // atan(1) is 45 degrees in radians.
    view.SetViewAng(std::atan(1.0));
    // Still at least 13 from the point, beyond the aperture of 10.
    EXPECT_EQ(pick(100, 100, 10), nullptr) << "a candidate farther than the aperture";
    EXPECT_EQ(candidates, beside);
}
} // namespace

namespace
{
TEST_F(PointPick, KindsWithoutTestSegmentsAreNeverPicked)
{
    const uint32_t kinds[] = {SpaceData::kCircle,    SpaceData::kArc,        SpaceData::kEllipse,
                              SpaceData::kThickLine, SpaceData::kThickLines, SpaceData::kThicksLine,
                              SpaceData::kTempDrawLines};
    for (uint32_t kind : kinds) {
        fresh();
        Unit* unit = box(40, 40, 60, 60, 1);
        ASSERT_TRUE(unit);
        // Zeroed and large enough for any of these records; the store frees it.
        auto* data = static_cast<void**>(std::calloc(1, 128));
        data[0] = &shown;
        unit->pData = data;
        // The kind is shifted into the flag bits from bit 8 upward.
        unit->uiFlag |= kind << 8;
        file(unit);
        // Each kind becomes a candidate at (50, 50), but none is picked.
        EXPECT_EQ(pick(50, 50, 20), nullptr) << kind;
        EXPECT_EQ(candidates, unit) << kind;
    }
}
} // namespace
