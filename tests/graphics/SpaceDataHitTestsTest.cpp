/*
 * Checks SpaceData's per-unit hit tests on units built by hand over property records the test
 * owns. It covers the crossing test against a rectangle or polygon and the window test, which
 * reports 1 (inside), 0 (not inside) or -1 (ignored), plus the forms of both that take a matrix.
 * Each case packs a kind and flags into a unit's flag word, then compares the store's answer with
 * one worked out from the record's geometry. Hidden units are checked both plainly and while a
 * SpaceDataGetHideObject guard lives, which lets hidden lines and dispersed circles be found.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KyLineGraphProperty.h"
#include "KyOpenGLObjectUnits.h"
#include "SpaceData.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;

// Units made by hand over records the test owns; the store only runs the tests.
class HitTests : public ::testing::Test
{
protected:
    // Zeroes the whole unit first so every field the case leaves unset reads as zero. The kind
    // goes in bits 8 and up of uiFlag and the extra flags below it, so kLine with
    // c_uiFlagDescending gives (kLine << 8) | c_uiFlagDescending.
    Unit unitOf(uint32_t kind, void* record, double x, double y, float w, float h, uint32_t flags = 0)
    {
        Unit unit;
        std::memset(&unit, 0, sizeof(unit));
        unit.uiFlag = (kind << 8) | flags;
        unit.pData = record;
        unit.dX = x;
        unit.dY = y;
        unit.fWidth = w;
        unit.fHeight = h;
        return unit;
    }

    bool crosses(Unit& unit, double x1, double y1, double x2, double y2)
    {
        return store.isNeedGetForCross(x1, y1, x2, y2, &unit);
    }
    int32_t window(Unit& unit, double x1, double y1, double x2, double y2)
    {
        // 7 is no state these tests expect, so a call that never writes the state fails every
        // comparison instead of passing by chance.
        int32_t state = 7;
        store.isNeedGetForWindow(x1, y1, x2, y2, &unit, state);
        return state;
    }
    // The rectangle's corners in turn, so neighbouring points share a side and the last joins back
    // to the first.
    static std::vector<KcGePoint2d> square(double x1, double y1, double x2, double y2)
    {
        return {KcGePoint2d(x1, y1), KcGePoint2d(x2, y1), KcGePoint2d(x2, y2), KcGePoint2d(x1, y2)};
    }

    // Built with a null view; the tests that file OpenGL objects give it a KyViewData through
    // InitViewData first.
    SpaceData store{nullptr};
    // A default property record for cases whose unit must be shown; cases needing a hidden unit
    // build their own with uiIsVisible 0 or a zero layer word.
    Ky::stuLineGraphProperty shown;
};

TEST_F(HitTests, KindsWithoutTestGeometryNeverCrossButCountAsInsideEveryWindow)
{
    // A record that begins with a pointer to the shown property, as the store's property records
    // do; the padding is zeroed by the initializer.
    struct Record
    {
        void* data;
        double pad[8];
    } record{&shown, {}};
    const uint32_t kinds[] = {SpaceData::kCircle,     SpaceData::kArc,        SpaceData::kEllipse,
                              SpaceData::kThickLine,  SpaceData::kThickLines, SpaceData::kThicksLine,
                              SpaceData::kTempDrawLines};
    const std::vector<KcGePoint2d> polygon = square(0, 0, 100, 100);
    // For each kind: no crossing, even by a rectangle holding the whole 10..30 box, yet window
    // state 1 for a rectangle at 500..600 that never touches the box.
    for (uint32_t kind : kinds) {
        Unit unit = unitOf(kind, &record, 10, 10, 20, 20);
        EXPECT_FALSE(crosses(unit, 0, 0, 100, 100)) << kind;
        EXPECT_FALSE(store.isNeedGetForCrossPolyline(polygon, &unit)) << kind;
        EXPECT_EQ(window(unit, 500, 500, 600, 600), 1) << kind;
        EXPECT_TRUE(store.isNeedGetForWindowPolyline(square(500, 500, 600, 600), &unit)) << kind;
    }
}

TEST_F(HitTests, HiddenUnitsAreIgnoredOrOutsideAndShownWhileAGuardLives)
{
    Ky::stuLineGraphProperty hidden;
    hidden.uiIsVisible = 0;
    // With uiIsVisible cleared, the window test answers -1 (ignored) for this line rather than 0.
    Unit line = unitOf(SpaceData::kLine, &hidden, 10, 10, 20, 20);

    uint32_t xs[] = {10, 30, 30};
    uint32_t ys[] = {10, 10, 30};
    // The dispersed circle's three points: (10, 10), (30, 10) and (30, 30).
    SpaceData::stuProperyUnit run{3, xs, ys, nullptr};
    SpaceData::stuDisperseCirclePropery circle{&hidden, &run};
    Unit dispersed = unitOf(SpaceData::kDisperseCircle, &circle, 10, 10, 20, 20);

    EXPECT_EQ(window(line, 0, 0, 100, 100), -1);
    // The hidden dispersed circle reports 0 (outside), not -1 like the hidden line.
    EXPECT_EQ(window(dispersed, 0, 0, 100, 100), 0);
    EXPECT_FALSE(crosses(line, 0, 0, 100, 100));
    EXPECT_FALSE(crosses(dispersed, 0, 0, 100, 100));
    {
        SpaceDataGetHideObject outer;
        {
            // The inner guard ends before the checks, so the shown state must outlast it while
            // outer still lives.
            SpaceDataGetHideObject inner;
        }
        EXPECT_EQ(window(line, 0, 0, 100, 100), 1);
        EXPECT_EQ(window(dispersed, 0, 0, 100, 100), 1);
        EXPECT_TRUE(crosses(line, 0, 0, 100, 100));
        // The rectangle 25..35 by 5..15 holds only the point (30, 10), so the dispersed circle is
        // tested by its points.
        EXPECT_TRUE(crosses(dispersed, 25, 5, 35, 15));
    }
    // With no guard left, both units answer as hidden again.
    EXPECT_EQ(window(line, 0, 0, 100, 100), -1);
    EXPECT_FALSE(crosses(dispersed, 25, 5, 35, 15));

    // A pick line carries its layer's show word; off, it is ignored by the
    // window tests even while a guard lives.
    uint32_t layerOn = 0;
    SpaceData::stuSelectLinePropery pick{&layerOn};
    Unit select = unitOf(SpaceData::kSelectLine, &pick, 10, 10, 20, 20);
    SpaceDataGetHideObject guard;
    // With its layer word 0 the pick line is ignored despite the guard; writing 1 through the same
    // pointer makes it inside, because the record holds only the pointer.
    EXPECT_EQ(window(select, 0, 0, 100, 100), -1);
    layerOn = 1;
    EXPECT_EQ(window(select, 0, 0, 100, 100), 1);
}

TEST_F(HitTests, AViewportFrameIsHiddenByItsVisibilityWordNotByItsLayer)
{
    const uint32_t off = 0;
    Ky::stuLineGraphProperty onOffLayer;
    onOffLayer.pdwLayerIsShow = &off;
    Ky::stuLineGraphProperty invisible;
    invisible.uiIsVisible = 0;
    // Both frames cover 0..100 square and differ only in their property: one has a zero layer
    // word, the other uiIsVisible 0.
    SpaceData::stuViewPortPropery layerOffFrame{&onOffLayer, 0, nullptr, nullptr, 0, 0, 100, 100, 1.0, nullptr};
    SpaceData::stuViewPortPropery invisibleFrame{&invisible, 0, nullptr, nullptr, 0, 0, 100, 100, 1.0, nullptr};
    Unit tested = unitOf(SpaceData::kViewPort, &layerOffFrame, 0, 0, 100, 100);
    Unit hidden = unitOf(SpaceData::kViewPort, &invisibleFrame, 0, 0, 100, 100);
    // The rectangle -5..5 straddles the frame's left side at x 0, so the frame whose layer is off
    // is still tested.
    EXPECT_TRUE(crosses(tested, -5, 40, 5, 60));
    EXPECT_FALSE(crosses(tested, 40, 40, 60, 60)) << "inside the frame, touching no side";
    EXPECT_EQ(window(tested, -1, -1, 101, 101), 1);
    // x2 of 99 leaves the right side at x 100 outside the window.
    EXPECT_EQ(window(tested, -1, -1, 99, 101), 0);
    EXPECT_FALSE(crosses(hidden, -5, 40, 5, 60));
    // A frame hidden by its visibility word is outside (0), not ignored (-1), and never crosses.
    EXPECT_EQ(window(hidden, -1, -1, 101, 101), 0);
}

TEST_F(HitTests, AQuarterDispersedCircleIsInAWindowOnlyWhenAllOfItIs)
{
    // A circle of radius 30 about (100, 100) in steps of 45 degrees: its
    // offsets run from (30, 0) to (0, 30).
    int32_t qx[] = {30, 21, 0};
    int32_t qy[] = {0, 21, 30};
    SpaceData::stuQuarteredDisperseCirclePropery quarters{&shown, 100, 100, 3, qx, qy};
    // The circle's box is 70..130 on both axes: the centre 100 minus and plus the radius 30.
    Unit circle = unitOf(SpaceData::kQuarteredDisperseCircle, &quarters, 70, 70, 60, 60);
    KcGeMatrix2d quarterTurn; // (x, y) to (-y, x)
    quarterTurn(0, 0) = 0.0, quarterTurn(0, 1) = -1.0;
    quarterTurn(1, 0) = 1.0, quarterTurn(1, 1) = 0.0;
    struct Case
    {
        double x1, y1, x2, y2;
        int32_t state;
    } cases[] = {
        {65, 65, 135, 135, 1},
        {70, 70, 130, 130, 1}, // bounds included
        {65, 95, 135, 105, 0}, // around its horizontal diameter only
        {65, 65, 135, 125, 0}, // its top leaves the window
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window(circle, c.x1, c.y1, c.x2, c.y2), c.state) << c.y1 << " " << c.y2;
        // A polygon's own edges are its point test's business.
        if (c.x1 != 70) {
            // The polygon window answers a bool, which must be true just where the rectangle
            // window answered 1.
            EXPECT_EQ(store.isNeedGetForWindowPolyline(square(c.x1, c.y1, c.x2, c.y2), &circle), c.state == 1)
                << c.y1 << " " << c.y2;
        }
        // Turned by a quarter, the rectangle turns with it.
        int32_t turned = 7;
        // The corners (-y2, x1) and (-y1, x2) are the case's corners carried by the quarter turn,
        // so the first case is passed as (-135, 65) to (-65, 135) and must give the same state.
        store.isNeedGetForWindowForRotation(-c.y2, c.x1, -c.y1, c.x2, quarterTurn, &circle, turned);
        EXPECT_EQ(turned, c.state) << c.y1 << " " << c.y2;
    }
}

TEST_F(HitTests, SegmentGeometryDecidesCrossing)
{
    // A line with flag 0x10 runs from (x, y + height) down to (x + width, y).
    Unit descending = unitOf(SpaceData::kLine, &shown, 100, 100, 50, 50, SpaceData::c_uiFlagDescending);
    // (100, 150) is the descending line's upper-left end, inside 98..102 by 148..152; (100, 100)
    // is only its box's corner, which the line never reaches.
    EXPECT_TRUE(crosses(descending, 98, 148, 102, 152));
    EXPECT_FALSE(crosses(descending, 98, 98, 102, 102));

    // A solid-fill loop is not closed: the gap from (0,100) back to (0,0) is no edge.
    double fx[] = {0, 100, 100, 0};
    double fy[] = {0, 0, 100, 100};
    // Four points give three edges: (0,0)-(100,0), (100,0)-(100,100) and (100,100)-(0,100).
    SpaceData::stuSolidFillLoop loop{4, fx, fy, 0, nullptr};
    SpaceData::stuSolidFillPropery fill{&shown, &loop, {}};
    Unit solid = unitOf(SpaceData::kSolidFill, &fill, 0, 0, 100, 100);
    EXPECT_FALSE(crosses(solid, -2, 40, 2, 60));
    // A rectangle across x 100 meets the edge (100,0)-(100,100).
    EXPECT_TRUE(crosses(solid, 98, 40, 102, 60));

    // A wide polyline segment is tested by its closed outline only.
    double ox[] = {0, 100, 100, 0};
    double oy[] = {0, 0, 20, 20};
    SpaceData::stuPlLineFillPropery band{&shown, 4, ox, oy, 20, 0, 10, 100, 10};
    Unit wide = unitOf(SpaceData::kPlLineFill, &band, 0, 0, 100, 20);
    // Wholly inside the band's outline 0..100 by 0..20, this rectangle touches no edge.
    EXPECT_FALSE(crosses(wide, 40, 5, 60, 15));
    // This one crosses the top edge at y 20.
    EXPECT_TRUE(crosses(wide, 40, 15, 60, 25));
    EXPECT_TRUE(crosses(wide, -5, 5, 5, 15)); // around the closing edge
    EXPECT_EQ(window(wide, -1, -1, 101, 21), 1);
    // y2 of 19 leaves the top edge at y 20 outside the window.
    EXPECT_EQ(window(wide, -1, -1, 101, 19), 0);

    // Polygon forms: crossing through an edge, window by every point.
    const std::vector<KcGePoint2d> aroundEdge = square(90, -10, 110, 30);
    // The square 90..110 by -10..30 crosses the band's right edge at x 100 but holds only its
    // right-hand points, so the polygon window rejects it; the square -10..110 holds all four.
    EXPECT_TRUE(store.isNeedGetForCrossPolyline(aroundEdge, &wide));
    EXPECT_FALSE(store.isNeedGetForWindowPolyline(aroundEdge, &wide));
    EXPECT_TRUE(store.isNeedGetForWindowPolyline(square(-10, -10, 110, 30), &wide));
}

TEST_F(HitTests, TurnedTestsIgnoreTheTranslationOfTheMatrix)
{
    // Only the translation entries are set; every rectangle below must give exactly the plain
    // answer, so those entries must not move the rectangle.
    KcGeMatrix2d shift;
    shift(0, 2) = 5000.0;
    shift(1, 2) = -300.0;
    double ox[] = {0, 100, 100, 0};
    double oy[] = {0, 0, 20, 20};
    SpaceData::stuPlLineFillPropery band{&shown, 4, ox, oy, 20, 0, 10, 100, 10};
    int32_t qx[] = {30, 20, 0};
    int32_t qy[] = {0, 20, 30};
    SpaceData::stuQuarteredDisperseCirclePropery quartered{&shown, 100, 100, 3, qx, qy};
    uint32_t layerOn = 1;
    SpaceData::stuSelectLinePropery select{&layerOn};
    // Lets OpenGL objects be filed without a GL context.
    KyVBO::KyVBODisableAssert noContext;
    KyViewData view(nullptr, 800, 600, 0);
    placeSmallOriginAtLogicOrigin(view);
    store.InitViewData(&view);
    // An OpenGL line from (100, 100) to (150, 150), appended as the fifth unit so the turned tests
    // also cover a unit the renderer decides.
    Unit* object = fileOpenGLLines(store, view, {KcGePoint2d(100, 100), KcGePoint2d(150, 150)}, 1);
    ASSERT_TRUE(object);
    Unit units[] = {unitOf(SpaceData::kLine, &shown, 100, 100, 50, 50),
                    unitOf(SpaceData::kPlLineFill, &band, 0, 0, 100, 20),
                    unitOf(SpaceData::kQuarteredDisperseCircle, &quartered, 70, 70, 60, 60),
                    unitOf(SpaceData::kSelectLine, &select, 100, 100, 50, 50), *object};
    // Rectangles near a line end, inside the band, across its top edge, around everything, along
    // the diagonal, around the circle's diameter and near the line's middle.
    const double rects[][4] = {{98, 98, 102, 102}, {40, 5, 60, 15}, {40, 15, 60, 25}, {-1, -1, 200, 200},
                               {99, 99, 151, 149}, {69, 95, 131, 105}, {125, 118, 135, 128}};
    for (Unit& unit : units) {
        for (const auto& r : rects) {
            EXPECT_EQ(store.isNeedGetForCrossForRotation(r[0], r[1], r[2], r[3], shift, &unit),
                      crosses(unit, r[0], r[1], r[2], r[3]));
            int32_t turned = 7;
            store.isNeedGetForWindowForRotation(r[0], r[1], r[2], r[3], shift, &unit, turned);
            EXPECT_EQ(turned, window(unit, r[0], r[1], r[2], r[3]));
        }
    }
}
} // namespace

namespace
{
// Each check runs without and then with a guard: the shown object answers the same both ways, and
// the object whose layer word is off stays ignored even while a guard lives.
TEST_F(HitTests, OpenGLObjectsAreTestedByTheRendererAndNeverAgainstPolygons)
{
    KyVBO::KyVBODisableAssert noContext;
    KyViewData view(nullptr, 800, 600, 0);
    placeSmallOriginAtLogicOrigin(view);
    store.InitViewData(&view);
    uint32_t off = 0;
    // Both objects run from (0, 0) to (10, 0); the second one is given the zero word off.
    Unit* shown = fileOpenGLLines(store, view, {KcGePoint2d(0, 0), KcGePoint2d(10, 0)}, 1);
    Unit* hidden = fileOpenGLLines(store, view, {KcGePoint2d(0, 0), KcGePoint2d(10, 0)}, 2, 0.0f, &off);
    ASSERT_TRUE(shown && hidden);
    const std::vector<KcGePoint2d> around = square(-5, -5, 15, 5);
    for (const bool guarded : {false, true}) {
        SCOPED_TRACE(guarded);
        std::unique_ptr<SpaceDataGetHideObject> guard(guarded ? new SpaceDataGetHideObject : nullptr);
        EXPECT_TRUE(crosses(*shown, 4, -1, 6, 1));
        // y 1..2 lies wholly above the line at y 0.
        EXPECT_FALSE(crosses(*shown, 4, 1, 6, 2));
        EXPECT_EQ(window(*shown, -1, -1, 11, 1), 1);
        // x1 of 1 leaves the end (0, 0) outside, so the window answers 0.
        EXPECT_EQ(window(*shown, 1, -1, 11, 1), 0);
        // A square around the whole object still selects nothing, because OpenGL objects never
        // answer the polygon tests.
        EXPECT_FALSE(store.isNeedGetForCrossPolyline(around, shown));
        EXPECT_FALSE(store.isNeedGetForWindowPolyline(around, shown));

        EXPECT_FALSE(crosses(*hidden, 4, -1, 6, 1));
        EXPECT_EQ(window(*hidden, -1, -1, 11, 1), -1);
        EXPECT_FALSE(store.isNeedGetForCrossPolyline(around, hidden));
    }
}
} // namespace

namespace
{
TEST_F(HitTests, RunsJoinByTheirKindsRule)
{
    // Dashes join in pairs: 0-10 and 20-30, with a gap between.
    uint32_t dashX[] = {0, 10, 20, 30};
    uint32_t dashY[] = {0, 0, 0, 0};
    // The same four-point run feeds both the dashed line and the pattern fill; only the kind
    // decides how its points join.
    SpaceData::stuProperyUnit dashes{4, dashX, dashY, nullptr};
    SpaceData::stuDashedLinePropery dashed{&shown, &dashes, nullptr};
    SpaceData::stuPatternFillPropery pattern{&shown, &dashes};
    // A glyph loop of two points is no outline; the triangle's last edge closes it.
    double lineX[] = {100, 200}, lineY[] = {100, 100};
    double triX[] = {0, 10, 0}, triY[] = {0, 0, 10};
    SpaceData::stuTrueTypeLoop triangle{3, triX, triY, nullptr, nullptr};
    SpaceData::stuTrueTypeLoop stroke{2, lineX, lineY, nullptr, &triangle};
    SpaceData::stuTrueTypePropery glyph{&shown, &stroke, 0, nullptr};
    double squareX[] = {0, 10, 10, 0}, squareY[] = {0, 0, 10, 10};
    // The image's four corners make a closed outline, the square 0..10.
    SpaceData::stuImagePropery image{&shown, 0, 4, squareX, squareY};
    double runX[] = {20, 30}, runY[] = {0, 0};
    SpaceData::stuUnitDoubleArray doubleRun{2, runX, runY, nullptr};
    // The dashed band has a closed piece, the square 0..10, and a two-point run from (20, 0) to
    // (30, 0).
    SpaceData::stuPlDashedFillUnit piece{4, squareX, squareY, 0, 5, 10, 5, nullptr};
    SpaceData::stuPlDashedLineFillPropery dashedBand{&shown, 10, &piece, &doubleRun};

    struct Rect
    {
        double x1, y1, x2, y2;
    };
    struct Case
    {
        const char* name;
        uint32_t kind;
        void* record;
        Rect crossed, missed, window;
        int32_t state;
    } cases[] = {
        {"dashes", SpaceData::kDashedLine, &dashed, {4, -1, 6, 1}, {14, -1, 16, 1}, {-1, -1, 31, 1}, 1},
        {"pattern", SpaceData::kPatternFill, &pattern, {24, -1, 26, 1}, {14, -1, 16, 1}, {-1, -1, 29, 1}, 0},
        {"glyph", SpaceData::kTrueTypeFill, &glyph, {-1, 4, 1, 6}, {140, 99, 160, 101}, {-1, -1, 11, 11}, 1},
        {"image", SpaceData::kImage, &image, {-1, 4, 1, 6}, {3, 3, 7, 7}, {-1, -1, 11, 9}, 0},
        {"dashed band", SpaceData::kPlDashedLineFill, &dashedBand, {24, -1, 26, 1}, {14, -1, 16, 1},
         {-1, -1, 31, 11}, 1},
        {"dashed band outline", SpaceData::kPlDashedLineFill, &dashedBand, {-1, 4, 1, 6}, {3, 3, 7, 7},
         {-1, -1, 29, 11}, 0},
    };
    // The window answers show each join rule. A pattern ending at x 30 misses a window to 29. The
    // glyph's two-point stroke lies outside -1..11, yet the window answers 1, so the stroke counts
    // in neither test. The image's top at y 10 lies outside a window to y 9.
    for (const Case& c : cases) {
        // A 0..300 box holds every record's points, so only the record geometry decides.
        Unit unit = unitOf(c.kind, c.record, 0, 0, 300, 300);
        EXPECT_TRUE(crosses(unit, c.crossed.x1, c.crossed.y1, c.crossed.x2, c.crossed.y2)) << c.name;
        EXPECT_FALSE(crosses(unit, c.missed.x1, c.missed.y1, c.missed.x2, c.missed.y2)) << c.name;
        EXPECT_EQ(window(unit, c.window.x1, c.window.y1, c.window.x2, c.window.y2), c.state) << c.name;
    }
}
} // namespace
