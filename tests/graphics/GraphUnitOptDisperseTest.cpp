/*
 * Tests how GraphUnitOpt turns circles, arcs, ellipses, elliptical arcs and splines into point
 * chains. Most tests use a GraphUnitOptForSearchSpace built over a display of their own, with
 * radii given as view units times u, so every expectation follows from the view-radius index.
 * CalcDisperseViewRadius maps a radius to an index in 0..1000, c_aryDisperseCircleAngle maps the
 * index to an angular step, and the walks read their vertices from the six-decimal sine and cosine
 * tables. Drawing walks return unit double arrays that take copies and frees; record walks return
 * logical-coordinate property records, clipped to the store, that the matching SpaceData call
 * frees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeNurbCurve2d.h"
#include "KcGeVector2d.h"
#include "KernelData.h"
#include "KyDisplay.h"
#include "KyGeometryFunctions.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Multiplying a degree count by kDegree gives radians, so the tables and the expected angles can
// be written in whole degrees.
constexpr double kDegree = kPi / 180.0;

// A builder over a display of its own; lengths below are in view units
// (`u` drawing units each).
class Dispersion : public ::testing::Test
{
protected:
    // The density is global and one test raises it; putting it back to 0.0 keeps the indices the
    // other tests expect.
    void TearDown() override
    {
        Ky::SetArcDisplayDensity(0.0);
        KyDisplay::Release(handle);
    }

    // The opaque handle is a stuDisplayHandle, and its view data converts drawing coordinates to
    // the logical ones the record walks use.
    KyViewData& view() { return *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData; }

    // The points of a drawing chain, freed.
    static std::vector<KcGePoint2d> take(SpaceData::stuUnitDoubleArray* array)
    {
        std::vector<KcGePoint2d> points;
        // The walks return null for rejected input, such as a NaN angle or zero ellipse radii;
        // that gives an empty vector and nothing to free.
        if (!array)
            return points;
        for (uint32_t i = 0; i < array->uiCount; ++i)
            points.emplace_back(array->pdX[i], array->pdY[i]);
        SpaceData::FreeUnitDoubleArray(array);
        return points;
    }

    // The point at `degrees` on the circle, exactly.
    static KcGePoint2d onCircle(const KcGePoint2d& center, double radius, double degrees)
    {
        // The reference point comes from library trigonometry, not the six-decimal tables, so
        // comparisons against it need a tolerance of about 1e-6 of the radius.
        return KcGePoint2d(center.x + radius * std::cos(degrees * kDegree),
                           center.y + radius * std::sin(degrees * kDegree));
    }

    static ::testing::AssertionResult near(const KcGePoint2d& a, const KcGePoint2d& b, double tol)
    {
        // The test compares each coordinate separately, a box test rather than a distance, and the
        // failure message prints both points for the gtest log.
        if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
    }

    // The handle is declared before builder, and members initialise in declaration order, so the
    // handle exists when builder is constructed from it.
    void* handle = KyDisplay::InitDisplay(nullptr);
    GraphUnitOptForSearchSpace builder{handle};
    // This is the drawing length of one view unit; scaling radii by it makes the expected indices
    // independent of the display's zoom.
    const double u = builder.GetViewUnitLength();
};

// Point counts follow from the step as 360 / step + 1, because the closing vertex repeats the
// start; for example, 10 view units give index 12, step 18 and 21 points.
TEST_F(Dispersion, ViewRadiusSetsTheStepAndTheCirclePoints)
{
    struct Case
    {
        double viewUnits;
        int index;
        int step;
        size_t points;
    };
    const KcGePoint2d center(30, -40);
    // The other cases: 0.5 view units fall to index 0 (step 45, 9 points), 900 reach the cap of
    // 1000 (step 1, 361 points), and 50 give index 60 (step 10, 37 points).
    for (const Case c : {Case{10, 12, 18, 21}, Case{0.5, 0, 45, 9}, Case{900, 1000, 1, 361}, Case{50, 60, 10, 37}}) {
        SCOPED_TRACE(c.viewUnits);
        const double radius = c.viewUnits * u;
        const int index = builder.CalcDisperseViewRadius(radius);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(GraphUnitOpt::DisperseStepOfViewRadius(index), c.step);
        const std::vector<KcGePoint2d> points =
            take(builder.CreateDisperseCircle_WebNew(KcGePoint3d(center.x, center.y, 7), radius));
        ASSERT_EQ(points.size(), c.points);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_TRUE(near(points[i], onCircle(center, radius, double(i * c.step)), 1e-6 * radius)) << i;

        KcArray<KcGePoint2d> tool;
        KcGePoint2d low, high;
        // With -1 as the last argument, the count matches the index derived from the radius, and
        // low is the lower-left corner of the circle's box.
        EXPECT_TRUE(builder.ToolDisperseCircle(center, radius, tool, low, high, -1));
        EXPECT_EQ(size_t(tool.length()), c.points);
        EXPECT_TRUE(near(low, KcGePoint2d(center.x - radius, center.y - radius), 1e-9));
    }
    KcArray<KcGePoint2d> coarsest;
    KcGePoint2d low, high;
    // Passing 0 instead forces index 0 and its 45-degree step, so even a 900-unit circle gets 9
    // points.
    builder.ToolDisperseCircle(center, 900 * u, coarsest, low, high, 0);
    EXPECT_EQ(coarsest.length(), 9) << "index 0 whatever the radius";
}

// The step table must cover every index from 0 to 1000 exactly once, and each trig entry must be
// the true value rounded to six decimals.
TEST(DisperseTables, StepsFollowTheirBandsAndTrigonometryHasSixDecimals)
{
    struct Band
    {
        int first, last, step;
    };
    const std::vector<Band> bands = {{0, 0, 45},    {1, 5, 30},     {6, 20, 18},   {21, 35, 15},
                                     {36, 60, 10},  {61, 140, 9},   {141, 351, 6}, {352, 486, 5},
                                     {487, 590, 3}, {591, 997, 2},  {998, 1000, 1}};
    // expected holds the index the next band must start at, so any gap or overlap between bands
    // fails at that band.
    int expected = 0;
    for (const Band& band : bands) {
        SCOPED_TRACE(band.first);
        EXPECT_EQ(band.first, expected) << "the bands cover every view radius once";
        for (int index = band.first; index <= band.last; ++index)
            ASSERT_EQ(GraphUnitOpt::c_aryDisperseCircleAngle[index], band.step) << index;
        expected = band.last + 1;
    }
    EXPECT_EQ(expected, 1001);

    // This exact equality is possible only because the table stores sin 1° already rounded to six
    // decimals.
    EXPECT_EQ(GraphUnitOpt::c_arySinValue[1], 0.017452);
    for (int degree = 0; degree <= 360; ++degree) {
        SCOPED_TRACE(degree);
        // The bound 5e-7 is half a unit in the sixth decimal, the most that rounding can move a
        // value.
        EXPECT_NEAR(GraphUnitOpt::c_arySinValue[degree], std::sin(degree * kDegree), 5e-7);
        EXPECT_NEAR(GraphUnitOpt::c_aryCosValue[degree], std::cos(degree * kDegree), 5e-7);
        // If the entry is already at six decimals, rounding it again returns the same double.
        EXPECT_EQ(std::round(GraphUnitOpt::c_arySinValue[degree] * 1e6) / 1e6, GraphUnitOpt::c_arySinValue[degree]);
    }
}

// A temporary bound caps the index below its value, scopes nest and restore on exit, and the arc
// display density scales the index.
TEST_F(Dispersion, TheBoundAndTheDensityMoveTheIndex)
{
    {
        // Under a bound of 300, a huge radius gets index 299, the bound less one, which falls in
        // the 141-351 band with step 6.
        GraphUnitOptTempSetDisperseCircleMaxRadius outer(300);
        EXPECT_EQ(builder.CalcDisperseViewRadius(900 * u), 299);
        EXPECT_EQ(GraphUnitOpt::DisperseStepOfViewRadius(299), 6);
        {
            GraphUnitOptTempSetDisperseCircleMaxRadius inner(100);
            EXPECT_EQ(builder.CalcDisperseViewRadius(900 * u), 99);
        }
        // Destroying the inner object puts back the bound that was in force when it was created,
        // not the default.
        EXPECT_EQ(builder.CalcDisperseViewRadius(900 * u), 299) << "the inner scope puts back the outer bound";
    }
    // Outside every scope, the cap is 1000, the last table index.
    EXPECT_EQ(builder.CalcDisperseViewRadius(900 * u), 1000);
    {
        GraphUnitOptTempSetDisperseCircleMaxRadius tooLarge(5000);
        // A bound above the table size is stored as 1001, so indices can never pass 1000.
        EXPECT_EQ(GraphUnitOpt::kCurrentDisperseCircleMaxRadius, 1001);
        GraphUnitOptTempSetDisperseCircleMaxRadius tooSmall(-3);
        // A negative bound pins every radius to index 0.
        EXPECT_EQ(builder.CalcDisperseViewRadius(900 * u), 0);
    }
    // tooSmall restores tooLarge's 1001 first, then tooLarge restores the default of 1001.
    EXPECT_EQ(GraphUnitOpt::kCurrentDisperseCircleMaxRadius, 1001);

    Ky::SetArcDisplayDensity(100.0);
    // At density 100, 10 view units move from index 12 to 112, in the 61-140 band with step 9.
    EXPECT_EQ(builder.CalcDisperseViewRadius(10 * u), 112);
    EXPECT_EQ(GraphUnitOpt::DisperseStepOfViewRadius(112), 9);
}

// Each case lands inside 0..1000, so a table lookup with the result stays in bounds.
TEST_F(Dispersion, RadiiThatAreNotNumbersGiveAValidIndex)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(builder.CalcDisperseViewRadius(std::nan("")), 0);
    EXPECT_EQ(builder.CalcDisperseViewRadius(-inf), 0);
    EXPECT_EQ(builder.CalcDisperseViewRadius(inf), 1000);
    EXPECT_EQ(builder.CalcDisperseViewRadius(-5 * u), 0);
}

// Both tolerances are the sagitta of a chord that spans one step: (1 - cos(step/2)) * radius.
TEST_F(Dispersion, ChordTolerancesAndArcLength)
{
    // ToolCalcDisperseApproxEps raises a radius of 0.1 view units to one whole view unit, which
    // has index 1 and a 30-degree step, hence the 15 degrees.
    EXPECT_DOUBLE_EQ(builder.ToolCalcDisperseApproxEps(0.1 * u), (1 - std::cos(15 * kDegree)) * u)
        << "one view unit, whose index 1 steps 30 degrees";
    // CalceSamplePointsApproxPrecision keeps the true radius and uses index 0, a 45-degree step,
    // hence 22.5 degrees times 0.1 u.
    EXPECT_DOUBLE_EQ(builder.CalceSamplePointsApproxPrecision(0.1 * u), (1 - std::cos(22.5 * kDegree)) * 0.1 * u);
    EXPECT_DOUBLE_EQ(builder.ToolCalcDisperseApproxEps(10 * u), (1 - std::cos(9 * kDegree)) * 10 * u);
    // Going from 350° to 10°, CalcArcLen counts the 20 degrees through 0, not the 340 the other
    // way.
    EXPECT_NEAR(GraphUnitOpt::CalcArcLen(2.0, 350 * kDegree, 10 * kDegree), 2.0 * 20 * kDegree, 1e-12);
    EXPECT_NEAR(GraphUnitOpt::CalcArcLen(2.0, 10 * kDegree, 40 * kDegree), 2.0 * 30 * kDegree, 1e-12);
}

// A 30-degree arc at 10 view units does not use the 18-degree step; its inner vertices sit on
// multiples of 3 degrees, and both ends are exact.
TEST_F(Dispersion, AShortArcWalksInFineModeAtExactPositions)
{
    const KcGePoint2d center(100, 200);
    const double radius = 10 * u;
    const std::vector<KcGePoint2d> points =
        take(builder.CreateDisperseArc_WebNew(center, radius, 10 * kDegree, 40 * kDegree));
    // The start at 10 is exact, then come 12 through 39 on the 3-degree grid, then the exact end
    // at 40.
    const std::vector<double> angles{10, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 40};
    ASSERT_EQ(points.size(), angles.size());
    for (size_t i = 0; i < angles.size(); ++i)
        EXPECT_TRUE(near(points[i], onCircle(center, radius, angles[i]), 1e-9 * radius)) << angles[i];
}

TEST_F(Dispersion, ArcWalksOfWholeTurnsAndWraps)
{
    const KcGePoint2d center(0, 0);
    const double radius = 900 * u;
    // At index 1000 the step is 1 degree, so a whole turn gives 361 vertices, the last one at 360.
    const std::vector<KcGePoint2d> full = take(builder.CreateDisperseArc_WebNew(center, radius, 0, 2 * kPi));
    ASSERT_EQ(full.size(), 361u);
    EXPECT_TRUE(near(full.back(), onCircle(center, radius, 360), 1e-9 * radius));

    // 350 to 20 degrees: the vertices above 360 read the tables at the degree less 360.
    const std::vector<KcGePoint2d> wrap =
        take(builder.CreateDisperseArc_WebNew(center, radius, 350 * kDegree, 20 * kDegree));
    // The 30 degrees from 350 to 20 at one-degree steps give 31 vertices; vertex 15 lies at 365
    // degrees.
    ASSERT_EQ(wrap.size(), 31u);
    // The exact equality shows that vertex 15 was read from table entry 5.
    EXPECT_DOUBLE_EQ(wrap[15].x, radius * GraphUnitOpt::c_aryCosValue[5]);
    EXPECT_DOUBLE_EQ(wrap[15].y, radius * GraphUnitOpt::c_arySinValue[5]);
    EXPECT_TRUE(near(wrap.back(), onCircle(center, radius, 20), 1e-9 * radius));

    // A NaN start angle makes the drawing walk return null.
    EXPECT_EQ(builder.CreateDisperseArc_WebNew(center, radius, std::nan(""), 1.0), nullptr);

    // Spans beyond one turn are reduced by whole turns; nothing is written
    // past a buffer (the sanitizer build checks).
    for (const double extraTurns : {1.0, 2.0, 40.0}) {
        SCOPED_TRACE(extraTurns);
        const std::vector<KcGePoint2d> many =
            take(builder.CreateDisperseArc_WebNew(center, radius, 0.1, 0.1 + extraTurns * 2 * kPi + 0.5));
        ASSERT_FALSE(many.empty());
        // A span reduced to under one turn needs at most 361 one-degree vertices plus one exact
        // end.
        EXPECT_LE(many.size(), 362u);
        EXPECT_TRUE(near(many.back(), onCircle(center, radius, (0.6) / kDegree), 1e-6 * radius));
        // The record walk gets the same over-long span so that its buffers are exercised too.
        SpaceData::FreePropDataDisperseArc(
            builder.CreateDisperseArc(center, radius, 0.1, 0.1 + extraTurns * 2 * kPi + 0.5));
    }
    const std::vector<KcGePoint2d> none = take(builder.CreateDisperseArc_WebNew(center, radius, 1.0, 1.0));
    // Even a zero span yields two points, so a chain is never a single point.
    EXPECT_EQ(none.size(), 2u) << "a zero span gives the start point and the end vertex";
}

// Every point of both arc walks lies on the arc and no chord strays further
// from it than the chord tolerance of its radius, whatever the start angle.
TEST_F(Dispersion, ArcChordsStayWithinTheChordTolerance)
{
    struct Case
    {
        double viewUnits;
        double startDegrees;
        double spanDegrees;
    };
    // The cases cover negative and multi-turn starts, spans close to a full turn, and radii from
    // below one view unit up to the cap.
    const std::vector<Case> cases = {
        {10, 10.3, 200},  {10, -40, 200},   {10, -10.2, 30},  {0.3, -400, 340}, {50, -725.5, 91.3},
        {50, -0.3, 359.9}, {300, -100.5, 90}, {300, 350, 100}, {900, -36, 50},   {900, 89.9, 360},
    };
    const KcGePoint2d center(40, -30);
    // scale is the logical length of one drawing unit; it converts radius into the logical radius
    // r that the record walk is checked against.
    const double scale = view().DlongToLlongDouble(1.0);
    const KcGePoint2d logicalCenter(view().DxToLxDouble(center.x), view().DyToLyDouble(center.y));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.viewUnits << " view units from " << c.startDegrees << " over "
                                          << c.spanDegrees);
        const double radius = c.viewUnits * u;
        const double a0 = c.startDegrees * kDegree, a1 = (c.startDegrees + c.spanDegrees) * kDegree;
        // The six-decimal tables place a vertex up to 5e-7 of the radius off the circle.
        const double offCircle = 1e-6;
        auto check = [&](const std::vector<KcGePoint2d>& points, const KcGePoint2d& at, double r) {
            ASSERT_GE(points.size(), 2u);
            EXPECT_TRUE(near(points.front(), onCircle(at, r, c.startDegrees), offCircle * r));
            EXPECT_TRUE(near(points.back(), onCircle(at, r, c.startDegrees + c.spanDegrees), offCircle * r));
            // The tolerance is rescaled from radius to r, so the same bound holds whatever radius
            // the lambda is given.
            const double tolerance = builder.CalceSamplePointsApproxPrecision(radius) / radius * r;
            for (size_t i = 0; i < points.size(); ++i) {
                EXPECT_NEAR((points[i] - at).length(), r, offCircle * r) << i;
                if (i == 0)
                    continue;
                const KcGePoint2d middle((points[i - 1].x + points[i].x) / 2, (points[i - 1].y + points[i].y) / 2);
                // r minus the distance from the centre to the chord's midpoint is the chord's
                // sagitta.
                EXPECT_LE(r - (middle - at).length(), tolerance + offCircle * r) << "chord " << i;
            }
        };
        check(take(builder.CreateDisperseArc_WebNew(center, radius, a0, a1)), center, radius);

        // The record walk takes drawing coordinates and returns logical ones; an arc wholly inside
        // the store gives a single run.
        SpaceData::stuDisperseArcPropery* record = builder.CreateDisperseArc(center, radius, a0, a1);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->pUnit, nullptr);
        EXPECT_EQ(record->pUnit->pNext, nullptr) << "the arc lies inside the store";
        std::vector<KcGePoint2d> logical;
        for (uint32_t i = 0; i < record->pUnit->uiCount; ++i)
            logical.emplace_back(record->pUnit->puiX[i], record->pUnit->puiY[i]);
        SpaceData::FreePropDataDisperseArc(record);
        // Logical points are whole numbers: one unit more off the circle.
        const double r = radius * scale;
        const std::vector<KcGePoint2d> exactEnds{onCircle(logicalCenter, r, c.startDegrees),
                                                 onCircle(logicalCenter, r, c.startDegrees + c.spanDegrees)};
        ASSERT_GE(logical.size(), 2u);
        // The extra 1.5 allows for rounding each logical coordinate to a whole number, along with
        // the centre.
        EXPECT_TRUE(near(logical.front(), exactEnds[0], offCircle * r + 1.5));
        EXPECT_TRUE(near(logical.back(), exactEnds[1], offCircle * r + 1.5));
        const double tolerance = builder.CalceSamplePointsApproxPrecision(radius) * scale;
        for (size_t i = 1; i < logical.size(); ++i) {
            const KcGePoint2d middle((logical[i - 1].x + logical[i].x) / 2, (logical[i - 1].y + logical[i].y) / 2);
            EXPECT_LE(r - (middle - logicalCenter).length(), tolerance + offCircle * r + 1.5) << "chord " << i;
        }
    }
}

TEST_F(Dispersion, EllipsesOfEqualRadiiWalkLikeTheirCircle)
{
    const KcGePoint2d center(5, 6);
    const double radius = 10 * u;
    // Equal radii with no rotation must reproduce the circle walk of the same radius, point for
    // point.
    const std::vector<KcGePoint2d> ellipse =
        take(builder.CreateDisperseEllipse_WebNew(center, radius, radius, 0.0));
    const std::vector<KcGePoint2d> circle = take(builder.CreateDisperseCircle_WebNew(KcGePoint3d(5, 6, 0), radius));
    ASSERT_EQ(ellipse.size(), circle.size());
    for (size_t i = 0; i < ellipse.size(); ++i)
        EXPECT_TRUE(near(ellipse[i], circle[i], 1e-6 * radius)) << i;

    // Rotation turns every point about the centre.
    const std::vector<KcGePoint2d> turned =
        take(builder.CreateDisperseEllipse_WebNew(center, 2 * radius, radius, kPi / 2));
    ASSERT_FALSE(turned.empty());
    EXPECT_TRUE(near(turned[0], KcGePoint2d(5, 6 + 2 * radius), 1e-9 * radius));

    // With zero radii, the drawing walk returns null, but the record walk returns a record with no
    // run, which still has to be freed.
    EXPECT_EQ(builder.CreateDisperseEllipse_WebNew(center, 0, 0, 0), nullptr);
    SpaceData::stuDisperseEllipsePropery* empty = builder.CreateDisperseEllipse(center, 0, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->pUnit, nullptr);
    SpaceData::FreePropDataDisperseEllipse(empty);
}

// Both ellipse walks put every point on the rotated ellipse and close it; the
// record walk, given logical lengths, steps as the drawing walk of the same
// ellipse in drawing lengths.
TEST_F(Dispersion, EllipseWalksStayOnTheRotatedEllipse)
{
    const double scale = view().DlongToLlongDouble(1.0);
    const KcGePoint2d center(-70, 35);
    const KcGePoint2d logicalCenter(view().DxToLxDouble(center.x), view().DyToLyDouble(center.y));
    struct Case
    {
        double major, minor, rotation; // view units, view units, radians
    };
    // In the second case the first radius is the smaller one, so the walk must not assume the
    // first radius is the larger.
    for (const Case c : {Case{300, 100, 0.4}, Case{20, 60, -2.0}, Case{5, 0.5, 1.0}}) {
        SCOPED_TRACE(::testing::Message() << c.major << " by " << c.minor << " turned " << c.rotation);
        // How far `p` lies off the ellipse about `at` with radii scaled by `s`, in lengths of the larger radius.
        auto off = [&](const KcGePoint2d& p, const KcGePoint2d& at, double s) {
            // The offset is turned into the ellipse's own frame; the normalised radius there is 1
            // on the ellipse, and its distance from 1 is the error.
            const double dx = p.x - at.x, dy = p.y - at.y;
            const double along = std::cos(c.rotation) * dx + std::sin(c.rotation) * dy;
            const double across = -std::sin(c.rotation) * dx + std::cos(c.rotation) * dy;
            const double a = c.major * u * s, b = c.minor * u * s;
            return std::fabs(std::sqrt(along * along / (a * a) + across * across / (b * b)) - 1.0);
        };
        // The walk starts at the end of the first axis, turned by the rotation.
        const KcGePoint2d start(center.x + std::cos(c.rotation) * c.major * u,
                                center.y + std::sin(c.rotation) * c.major * u);

        const std::vector<KcGePoint2d> drawn =
            take(builder.CreateDisperseEllipse_WebNew(center, c.major * u, c.minor * u, c.rotation));
        // Nine is the count at index 0, the coarsest walk.
        ASSERT_GE(drawn.size(), 9u);
        EXPECT_TRUE(near(drawn.front(), start, 1e-9 * c.major * u));
        EXPECT_TRUE(near(drawn.back(), start, 1e-9 * c.major * u)) << "closed at 360 degrees";
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_LE(off(drawn[i], center, 1.0), 1e-12) << i;

        // The record walk gets the logical centre and logical radii, and must give as many points
        // as the drawing walk.
        SpaceData::stuDisperseEllipsePropery* record = builder.CreateDisperseEllipse(
            logicalCenter, c.major * u * scale, c.minor * u * scale, c.rotation);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->pUnit, nullptr);
        EXPECT_EQ(record->pUnit->pNext, nullptr) << "the ellipse lies inside the store";
        ASSERT_EQ(record->pUnit->uiCount, drawn.size());
        // Logical points are whole numbers: up to a unit and a half off.
        const double smaller = std::min(c.major, c.minor) * u * scale;
        for (uint32_t i = 0; i < record->pUnit->uiCount; ++i) {
            const KcGePoint2d p(record->pUnit->puiX[i], record->pUnit->puiY[i]);
            // A rounding error of 1.5 units, divided by the smaller logical radius, bounds the
            // normalised error.
            EXPECT_LE(off(p, logicalCenter, scale), 1.5 / smaller) << i;
        }
        SpaceData::FreePropDataDisperseEllipse(record);
    }
}

TEST_F(Dispersion, QuarteredCirclesStoreOneQuarterTurn)
{
    const double scale = view().DlongToLlongDouble(1.0);
    // At 0.5 view units the index is 0, so the quarter holds the points at 0, 45 and 90 degrees.
    const double radius = 0.5 * u * scale; // logical, view radius 0: 45 degrees
    SpaceData::stuQuarteredDisperseCirclePropery* quarter =
        builder.CreateQuarteredDisperseCircle(KcGePoint3d(1000.7, -20.9, 0), radius);
    ASSERT_NE(quarter, nullptr);
    // The centre is stored as whole numbers, cut toward zero: 1000.7 becomes 1000 and -20.9
    // becomes -20.
    EXPECT_EQ(quarter->iCenterX, 1000);
    EXPECT_EQ(quarter->iCenterY, -20);
    ASSERT_EQ(quarter->uiCount, 3u);
    // Quarter points are offsets from the stored centre, and the 45-degree point uses the table's
    // six-decimal cosine of 0.707107.
    EXPECT_EQ(quarter->piX[0], int32_t(radius));
    EXPECT_EQ(quarter->piY[0], 0);
    EXPECT_EQ(quarter->piX[1], int32_t(radius * 0.707107));
    EXPECT_EQ(quarter->piX[2], 0);
    EXPECT_EQ(quarter->piY[2], int32_t(radius));
    SpaceData::FreeQuarteredDisperseCircle(quarter);

    SpaceData::stuQuarteredDisperseEllipsePropery* ellipse =
        builder.CreateQuarteredDisperseEllipse(KcGePoint2d(3e12, 0), 20 * u * scale, 10 * u * scale, 0.0);
    ASSERT_NE(ellipse, nullptr);
    // A centre beyond the int32 range is clamped to the largest int32.
    EXPECT_EQ(ellipse->iCenterX, std::numeric_limits<int32_t>::max()) << "saturated";
    ASSERT_GE(ellipse->uiCount, 2u);
    EXPECT_LE(ellipse->uiCount, 92u);
    // The quarter ends at 90 degrees, where the offset is (0, second radius).
    EXPECT_EQ(ellipse->piX[ellipse->uiCount - 1], 0) << "ends at 90 degrees";
    EXPECT_EQ(ellipse->piY[ellipse->uiCount - 1], int32_t(10 * u * scale));
    SpaceData::FreePropDataEx(ellipse, SpaceData::kQuarteredDisperseEllipse);
}

TEST_F(Dispersion, RecordArcsKeepOneRunPerStretchInsideTheStore)
{
    // The store's right border is x = 125000 in drawing units.
    const KcGePoint2d onBorder(124990.3, 0);
    // The centre lies 9.7 units inside the border, and the arc runs from 200° up through 0° to
    // 160°. It leaves the store near 270° and comes back near 90°, so it forms two runs.
    SpaceData::stuDisperseArcPropery* twice = builder.CreateDisperseArc(onBorder, 1000, 200 * kDegree, 160 * kDegree);
    ASSERT_NE(twice, nullptr);
    int runs = 0;
    for (const SpaceData::stuProperyUnit* run = twice->pUnit; run; run = run->pNext) {
        ++runs;
        EXPECT_GE(run->uiCount, 2u);
        for (uint32_t i = 0; i < run->uiCount; ++i)
            EXPECT_LE(run->puiX[i], SpaceData::c_uiX2);
    }
    EXPECT_EQ(runs, 2);
    SpaceData::FreePropDataDisperseArc(twice);

    // An arc wholly outside the store still gets a record, but with no runs.
    SpaceData::stuDisperseArcPropery* outside = builder.CreateDisperseArc(KcGePoint2d(200000, 0), 10, 0, kPi);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->pUnit, nullptr);
    SpaceData::FreePropDataDisperseArc(outside);
}

TEST_F(Dispersion, ToolArcsRunFromTheirStartToTheirEnd)
{
    const KcGePoint2d center(1, 2);
    const double radius = 10 * u;
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise);
        // For each direction, the arc spans 30° to 100° with reference vector (1, 0).
        const KcGeCircArc2d arc(center, radius, 30 * kDegree, 100 * kDegree, KcGeVector2d(1, 0), clockwise);
        KcArray<KcGePoint2d> points;
        // The sentinel point checks that the tool appends to the array it is given.
        points.append(KcGePoint2d(-99, -99));
        KcGePoint2d low, high;
        EXPECT_TRUE(builder.ToolDisperseArc(arc, points, low, high, 1.0, -1));
        ASSERT_GE(points.length(), 4);
        EXPECT_TRUE(near(points[0], KcGePoint2d(-99, -99), 0)) << "appended, never cleared";
        EXPECT_TRUE(near(points[1], arc.startPoint(), 1e-9 * radius));
        EXPECT_TRUE(near(points[points.length() - 1], arc.endPoint(), 1e-9 * radius));
        for (int i = 2; i < points.length(); ++i) {
            const KcGeVector2d a = points[i - 1] - center, b = points[i] - center;
            EXPECT_NEAR(a.length(), radius, 1e-6 * radius);
            // The sign of the cross product of consecutive radius vectors gives the turning
            // direction: negative means clockwise.
            EXPECT_EQ(a.x * b.y - a.y * b.x < 0, clockwise) << i;
        }
    }

    KcArray<KcGePoint2d> dot;
    KcGePoint2d low, high;
    // A zero radius gives one point at the centre, and the box collapses onto it.
    builder.ToolDisperseArc(KcGeCircArc2d(center, 0.0, 0, 1, KcGeVector2d(1, 0), false), dot, low, high, 1.0, -1);
    ASSERT_EQ(dot.length(), 1);
    EXPECT_TRUE(near(dot[0], center, 0));
    EXPECT_TRUE(near(low, center, 0));
    EXPECT_TRUE(near(high, center, 0));

    KcArray<KcGePoint2d> full;
    // A span within 5e-7 of a whole turn is walked as a full circle from angle 0: 21 points at 10
    // view units (index 12, step 18).
    builder.ToolDisperseArc(KcGeCircArc2d(center, radius, 0.3, 0.3 + 2 * kPi - 5e-7, KcGeVector2d(0, 1), false),
                            full, low, high, 1.0, -1);
    EXPECT_EQ(full.length(), 21);
    EXPECT_TRUE(near(full[0], KcGePoint2d(center.x + radius, center.y), 1e-9 * radius)) << "from angle 0";
    EXPECT_TRUE(near(low, KcGePoint2d(center.x - radius, center.y - radius), 1e-9));
    EXPECT_TRUE(near(high, KcGePoint2d(center.x + radius, center.y + radius), 1e-9));

    // A step that is not a whole number of degrees is placed exactly.
    KcArray<KcGePoint2d> odd;
    // Passing 2.5 as the last argument sets the step, so 0 to 10 degrees gives vertices at 0, 2.5,
    // 5, 7.5 and 10.
    builder.ToolDisperseArc(KcGeCircArc2d(center, radius, 0, 10 * kDegree, KcGeVector2d(1, 0), false), odd, low,
                            high, 1.0, 2.5);
    ASSERT_EQ(odd.length(), 5);
    EXPECT_TRUE(near(odd[1], onCircle(center, radius, 2.5), 1e-12 * radius));
}

TEST_F(Dispersion, EllipticalArcsAndSplinesAreSampledAtTheViewScale)
{
    const KcGePoint2d center(10, 20);
    const double major = 40 * u, minor = 10 * u;
    // The arc is the upper half of a 40-by-10 view-unit ellipse, from 0 to π.
    const KcGeEllipArc2d arc(center, KcGeVector2d(1, 0), KcGeVector2d(0, 1), major, minor, 0, kPi);
    KcArray<KcGePoint2d> points;
    KcGePoint2d low, high;
    EXPECT_TRUE(builder.ToolDisperseEllipArc(arc, points, low, high, 0));
    ASSERT_GE(points.length(), 10);
    EXPECT_TRUE(near(points[0], arc.startPoint(), 1e-9 * major));
    EXPECT_TRUE(near(points[points.length() - 1], arc.endPoint(), 1e-9 * major));
    for (int i = 0; i < points.length(); ++i) {
        const double ex = (points[i].x - center.x) / major, ey = (points[i].y - center.y) / minor;
        EXPECT_NEAR(ex * ex + ey * ey, 1.0, 1e-9) << i;
    }
    // The box reaches the left end of the major axis at π and the top of the minor axis at π/2.
    EXPECT_NEAR(low.x, center.x - major, 1e-9 * major);
    EXPECT_NEAR(high.y, center.y + minor, 1e-9 * major);

    std::vector<KcGePoint2d> coarse;
    // Here the third argument gives the view radius, and at 0.1 u it yields fewer points than the
    // call above.
    builder.ToolDisperseEllipArc2(arc, coarse, 0.1 * u);
    EXPECT_LT(coarse.size(), size_t(points.length())) << "a smaller view radius samples fewer points";

    std::vector<KcGePoint2d> dot;
    // Zero radii collapse the walk to the centre alone.
    builder.ToolDisperseEllipArc2(KcGeEllipArc2d(center, KcGeVector2d(1, 0), KcGeVector2d(0, 1), 0, 0, 0, kPi), dot, 0);
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_TRUE(near(dot[0], center, 0));

    KcGeNurbCurve2d spline;
    KcArray<double> knots, weights;
    // Clamped knots with four control points give a single cubic span, and the empty weights make
    // it non-rational.
    for (const double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
        knots.append(k);
    KcArray<KcGePoint2d> controls;
    for (const KcGePoint2d& p : {KcGePoint2d(0, 0), KcGePoint2d(100 * u, 200 * u), KcGePoint2d(200 * u, -200 * u),
                                 KcGePoint2d(300 * u, 0)})
        controls.append(p);
    spline.set(3, knots, controls, weights, false);
    KcArray<KcGePoint2d> sampled;
    EXPECT_TRUE(builder.ToolDisperseNurbCurve(spline, sampled, low, high));
    ASSERT_GE(sampled.length(), 10);
    EXPECT_TRUE(near(sampled[0], spline.startPoint(), 1e-9 * u));
    EXPECT_TRUE(near(sampled[sampled.length() - 1], spline.endPoint(), 1e-9 * u));
    // The curve never rises to 200 u, so the box's top edge comes from the control points, not
    // from the sampled points.
    EXPECT_TRUE(near(high, KcGePoint2d(300 * u, 200 * u), 1e-9 * u)) << "the control points' box";
    KcArray<KcGePoint2d> fixedStep;
    bool dropped = true;
    // The static variant samples at a fixed step, and dropped reports whether a spike point was
    // removed; here none is.
    EXPECT_TRUE(GraphUnitOpt::ToolDisperseNurbCurveStatic(spline, fixedStep, low, high, dropped));
    EXPECT_FALSE(dropped);
    EXPECT_GE(fixedStep.length(), 3);
}

TEST_F(Dispersion, ToolLineClipAnswersInDrawingCoordinates)
{
    // A segment lying wholly beyond the right border x = 125000 is rejected.
    double x1 = 200000, y1 = 0, x2 = 300000, y2 = 10;
    EXPECT_FALSE(builder.ToolLineClip(x1, y1, x2, y2));
    x1 = 0, y1 = 5, x2 = 200000, y2 = 5;
    // A segment that crosses the border has its end written back onto the border, in drawing
    // units.
    ASSERT_TRUE(builder.ToolLineClip(x1, y1, x2, y2));
    EXPECT_NEAR(x1, 0, 1e-6);
    EXPECT_NEAR(x2, 125000, 1e-6);
    EXPECT_NEAR(y2, 5, 1e-6);
}

// Working from index start, ProcNurbCurveDispersePoint removes an end point whose chord is far
// longer than its neighbour's at a sharp bend, and keeps the params array in step.
TEST(NurbSpikes, AnEndPointFarOutAtASharpBendIsDropped)
{
    struct Case
    {
        const char* what;
        std::vector<KcGePoint2d> points;
        int start;
        bool dropped;
        KcGePoint2d firstAfter;
        KcGePoint2d lastAfter;
    };
    const std::vector<Case> cases = {
        {"first chord 25 times the second, bend at the second point", {{0, 25}, {0, 0}, {1, 0}, {2, 0}}, 0, true,
         {0, 0}, {2, 0}},
        {"first chord 15 times the second", {{0, 15}, {0, 0}, {1, 0}, {2, 0}}, 0, false, {0, 15}, {2, 0}},
        {"bend at the third point as sharp", {{0, 25}, {0, 0}, {1, 0}, {1, 1}}, 0, false, {0, 25}, {1, 1}},
        {"last chord 25 times the one before", {{-1, 0}, {0, 0}, {1, 0}, {1, 25}}, 0, false, {-1, 0}, {1, 25}},
        {"the same from the end", {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {1, 25}}, 1, true, {-2, 0}, {1, 0}},
        {"fewer than start + 4 points", {{0, 25}, {0, 0}, {1, 0}, {2, 0}}, 1, false, {0, 25}, {2, 0}},
        {"a zero chord", {{0, 25}, {0, 0}, {0, 0}, {2, 0}}, 0, false, {0, 25}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KcArray<KcGePoint2d> points;
        KcArray<double> params;
        for (size_t i = 0; i < c.points.size(); ++i) {
            points.append(c.points[i]);
            params.append(double(i));
        }
        EXPECT_EQ(KyT::ProcNurbCurveDispersePoint(c.start, points, params), c.dropped);
        const int expected = int(c.points.size()) - (c.dropped ? 1 : 0);
        ASSERT_EQ(points.length(), expected);
        ASSERT_EQ(params.length(), expected);
        EXPECT_TRUE(points[0].isEqualTo(c.firstAfter));
        EXPECT_TRUE(points[expected - 1].isEqualTo(c.lastAfter));
        if (c.dropped && c.start == 0) {
            // When the first point goes, its parameter goes with it, so the old second parameter,
            // 1.0, leads.
            EXPECT_EQ(params[0], 1.0);
        }
    }
}
} // namespace
