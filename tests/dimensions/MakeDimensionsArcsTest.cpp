// The segment and arc routines of the angular and radial layouts, the
// entity colour value, the text clearance and the arc writer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "KcDbArc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KyEngineFixture.h"
#include "dimensions/KyDimData.h"
#include "dimensions/KyDimGeometry.h"
#include "dimensions/MakeDimensions.h"

// DimSafeAtan2 takes y before x, as the (0, -1) to pi case shows. The origin gives exactly 0. A
// subnormal x of 1e-310 beside a positive y still gives exactly pi/2. A zero x with a negative y
// gives -pi/2.
TEST(DimLayoutGeometry, SafeAtan2CoversTheQuadrantsAndTheOrigin)
{
    EXPECT_DOUBLE_EQ(DimSafeAtan2(0.0, -1.0), M_PI);
    // (-0.5, -1) lies in the third quadrant, so the angle is negative and below -pi/2: -pi +
    // atan(0.5) ≈ -2.6779450446.
    EXPECT_NEAR(DimSafeAtan2(-0.5, -1.0), -2.6779450446, 1e-9);
    EXPECT_EQ(DimSafeAtan2(0.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(DimSafeAtan2(1e-200, 1e-310), M_PI / 2);
    EXPECT_DOUBLE_EQ(DimSafeAtan2(-2.0, 0.0), -M_PI / 2);
}

// With a tolerance of 1e-11, x = 1e-12 against 0 counts as equal. So does y = 5 against
// 5.00000000001, a relative difference of about 2e-12.
TEST(DimLayoutGeometry, PointsEqualRelativeTreatsNearZeroAbsolutely)
{
    EXPECT_TRUE(DimPointsEqualRelative(KcGePoint3d(1e-12, 5, 0), KcGePoint3d(0, 5.00000000001, 0), 1e-11));
    // An x of 1e-9 against 0 is a hundred times the tolerance, so the points differ even though
    // both coordinates are tiny.
    EXPECT_FALSE(DimPointsEqualRelative(KcGePoint3d(1e-9, 5, 0), KcGePoint3d(0, 5, 0), 1e-11));
    // 5.001 against 5 is a relative difference of 2e-4, far above 1e-11.
    EXPECT_FALSE(DimPointsEqualRelative(KcGePoint3d(0, 5.001, 0), KcGePoint3d(0, 5, 0), 1e-11));
}

// The first segment's larger component picks the axis whose signs are compared. (5, 1) is led by
// x, and 5 and 2 agree. (1, 5) is led by y, and 5 and -9 do not.
TEST(DimLayoutGeometry, SameDirectionFollowsTheDominantAxis)
{
    const KcGePoint3d origin(0, 0, 0);
    EXPECT_TRUE(DimSameDirection(origin, KcGePoint3d(5, 1, 0), origin, KcGePoint3d(2, -9, 0)));
    EXPECT_FALSE(DimSameDirection(origin, KcGePoint3d(1, 5, 0), origin, KcGePoint3d(2, -9, 0)));
    // A null second point gives a distance of 0.
    EXPECT_EQ(DimPointDistance(&origin, nullptr), 0.0);
}

// A new DimEntityColor has index 7, method 0xC3000007 and no name. Each index set reads back
// unchanged, and the method follows it: 1 and -3 keep their size in the low bits under 0xC3, 0
// gives 0xC1000000, and 256 and -256 both give 0xC0000000 with nothing in the low bits.
TEST(DimEntityColorValue, NewValueAndIndexedMethods)
{
    DimEntityColor color;
    EXPECT_EQ(color.colorIndex(), 7);
    EXPECT_EQ(color.method(), 0xC3000007u);
    EXPECT_TRUE(color.name().empty());
    const struct { int32_t index; uint32_t method; } cases[] = {
        {-3, 0xC3000003u}, {0, 0xC1000000u}, {256, 0xC0000000u}, {-256, 0xC0000000u}, {1, 0xC3000001u}};
    for (const auto& c : cases) {
        color.setColorIndex(c.index);
        EXPECT_EQ(color.colorIndex(), c.index);
        EXPECT_EQ(color.method(), c.method) << c.index;
    }
}

// ProjectPointOnLine returns a code and fills distance and foot. A segment only 5e-12 long gives
// 255, the distance to its start (|(3, 4)| = 5) and the start as foot. A normal segment gives 1,
// the perpendicular foot (3, 0) and distance 4.
TEST(DimLayoutGeometry, ProjectPointOnLineResults)
{
    double distance = -1.0;
    KcGePoint3d foot;
    const KcGePoint3d p(3, 4, 0);
    const KcGePoint3d s0(0, 0, 0);
    const KcGePoint3d shortEnd(5e-12, 0, 0);
    EXPECT_EQ(MakeDimensions::ProjectPointOnLine(&p, &s0, &shortEnd, distance, foot), 255);
    EXPECT_DOUBLE_EQ(distance, 5.0);
    EXPECT_EQ(foot, s0);
    const KcGePoint3d s1(10, 0, 0);
    EXPECT_EQ(MakeDimensions::ProjectPointOnLine(&p, &s0, &s1, distance, foot), 1);
    EXPECT_DOUBLE_EQ(distance, 4.0);
    EXPECT_EQ(foot, KcGePoint3d(3, 0, 0));
    const KcGePoint3d beyond(-2, 1, 0);
    // (-2, 1) projects to x = -2, before the segment's start, and the code is 0.
    EXPECT_EQ(MakeDimensions::ProjectPointOnLine(&beyond, &s0, &s1, distance, foot), 0);
    // A null point gives 254 and sets the distance to 0.
    EXPECT_EQ(MakeDimensions::ProjectPointOnLine(nullptr, &s0, &s1, distance, foot), 254);
    EXPECT_EQ(distance, 0.0);
}

// The circle of radius 2 about (1, 1) meets the line y = 1 at x = 3 (angle 0), stored first, and
// at x = -1 (angle pi), stored second. With a full turn as the span both lie on the arc, and all
// four bits, 15, are set.
TEST(DimLayoutGeometry, SegmentThroughTheCentreMeetsTheArcOnBothSides)
{
    KcGePoint3d first;
    KcGePoint3d second;
    const KcGePoint3d centre(1, 1, 0);
    const int bits = MakeDimensions::IntersectSegmentArc(KcGePoint3d(-9, 1, 0), KcGePoint3d(11, 1, 0), centre, 2.0,
                                                         0.0, 2 * M_PI, first, second);
    EXPECT_EQ(bits, 15);
    EXPECT_NEAR(first.x, 3.0, 1e-12);
    EXPECT_NEAR(second.x, -1.0, 1e-12);
    EXPECT_NEAR(first.y, 1.0, 1e-12);
    EXPECT_NEAR(second.y, 1.0, 1e-12);
    // Only the upper half: the crossings at 0 and pi are both on it.
    const int half = MakeDimensions::IntersectSegmentArc(KcGePoint3d(1, -9, 0), KcGePoint3d(1, 11, 0), centre, 2.0,
                                                         0.0, M_PI, first, second);
    // The vertical line x = 1 meets the circle at y = 3 and y = -1, and bits 1 and 4 report both
    // points found. Bits 2 and 8 follow whether each point lies on the span 0 to pi, that is above
    // the centre.
    EXPECT_EQ(half & 5, 5);
    EXPECT_EQ((half & 2) != 0, first.y > 1.0);
    EXPECT_EQ((half & 8) != 0, second.y > 1.0);
}

// Each segment touches the circle of radius 3 once, at (0, 3) or (3, 0). The call returns 3 and
// writes only the first point. IntersectCurves counts the touch as a single point.
TEST(DimLayoutGeometry, TangentSegmentReportsOnePoint)
{
    const KcGePoint3d centre(0, 0, 0);
    struct Case { KcGePoint3d s0, s1, touch; } cases[] = {
        {{-5, 3, 0}, {5, 3, 0}, {0, 3, 0}},
        {{3, -5, 0}, {3, 5, 0}, {3, 0, 0}},
    };
    for (const auto& c : cases) {
        // Sentinels of 99 show that the second output is left alone when there is only one point.
        KcGePoint3d first(99, 99, 0);
        KcGePoint3d second(99, 99, 0);
        EXPECT_EQ(MakeDimensions::IntersectSegmentArc(c.s0, c.s1, centre, 3.0, 0.0, 2 * M_PI, first, second), 3);
        EXPECT_NEAR(first.x, c.touch.x, 1e-12);
        EXPECT_NEAR(first.y, c.touch.y, 1e-12);
        EXPECT_EQ(second, KcGePoint3d(99, 99, 0));
        KcGePoint3d a;
        KcGePoint3d b;
        const double arc[3] = {3.0, 0.0, 2 * M_PI};
        EXPECT_EQ(MakeDimensions::IntersectCurves(c.s0, c.s1, centre, arc, 1e-11, a, b), 1);
    }
    KcGePoint3d first;
    KcGePoint3d second;
    // The line y = 4 passes above a circle of radius 3, and the miss returns -1.
    EXPECT_EQ(MakeDimensions::IntersectSegmentArc(KcGePoint3d(-5, 4, 0), KcGePoint3d(5, 4, 0), centre, 3.0, 0.0,
                                                  2 * M_PI, first, second),
              -1);
}

// The circle of radius 5 about the origin meets y = ±3 at x = ±4. On y = -3 those points have
// negative angles, outside the span 0 to pi, so none count. On y = 3 both count. From (0, 3) the
// segment only reaches (-4, 3).
TEST(DimLayoutGeometry, IntersectCurvesCountsPointsOnBoth)
{
    const KcGePoint3d centre(0, 0, 0);
    const double upper[3] = {5.0, 0.0, M_PI};
    KcGePoint3d a;
    KcGePoint3d b;
    // A horizontal chord below the centre misses the upper half.
    EXPECT_EQ(MakeDimensions::IntersectCurves(KcGePoint3d(-9, -3, 0), KcGePoint3d(9, -3, 0), centre, upper, 1e-11, a,
                                              b),
              0);
    EXPECT_EQ(MakeDimensions::IntersectCurves(KcGePoint3d(-9, 3, 0), KcGePoint3d(9, 3, 0), centre, upper, 1e-11, a, b),
              2);
    // A segment ending inside the circle meets the arc once; the one point is first.
    EXPECT_EQ(MakeDimensions::IntersectCurves(KcGePoint3d(0, 3, 0), KcGePoint3d(-9, 3, 0), centre, upper, 1e-11, a, b),
              1);
    EXPECT_NEAR(a.x, -4.0, 1e-12);
}

// The arc of radius 2 about (1, 1) from pi/4 to 3pi/4 passes pi/2, so its top is 1 + 2 = 3. Its
// lowest points are the ends, at 1 + 2 sin(pi/4) = 1 + sqrt(2).
TEST(DimLayoutGeometry, ArcBoundsIncludeTheQuadrantPointsSwept)
{
    KcGePoint3d low;
    KcGePoint3d high;
    MakeDimensions::ArcBounds(KcGePoint3d(1, 1, 0), 2.0, M_PI / 4, 3 * M_PI / 4, low, high);
    EXPECT_NEAR(high.y, 3.0, 1e-12);
    EXPECT_NEAR(low.y, 1.0 + std::sqrt(2.0), 1e-12);
    // An arc from just past 3pi/2 to just before pi/2 wraps through 0. It reaches x = 1 at angle
    // 0. It reaches neither pi/2, so y stays below 1, nor pi, so its least x is at the ends:
    // cos(pi/2 - 0.1) = sin 0.1, above 0.
    MakeDimensions::ArcBounds(KcGePoint3d(0, 0, 0), 1.0, 3 * M_PI / 2 + 0.1, M_PI / 2 - 0.1, low, high);
    EXPECT_NEAR(high.x, 1.0, 1e-12);
    EXPECT_LT(high.y, 1.0);
    EXPECT_GT(low.x, 0.0);
}

// (3, 3) lies at angle pi/4, inside the quarter arc of radius 2, so the distance is radial:
// sqrt(18) - 2. (-1, -3) lies outside the span. The end (2, 0) is sqrt(18) away against sqrt(26)
// for (0, 2), so it is taken.
TEST(DimLayoutGeometry, NearestPointOnArcTakesTheNearerEnd)
{
    const double arc[3] = {2.0, 0.0, M_PI / 2};
    double distance = 0.0;
    KcGePoint3d nearest;
    MakeDimensions::NearestPointOnCurve(KcGePoint3d(3, 3, 0), KcGePoint3d(0, 0, 0), arc, distance, nearest);
    EXPECT_NEAR(distance, std::sqrt(18.0) - 2.0, 1e-12);
    MakeDimensions::NearestPointOnCurve(KcGePoint3d(-1, -3, 0), KcGePoint3d(0, 0, 0), arc, distance, nearest);
    EXPECT_NEAR(nearest.x, 2.0, 1e-12);
    EXPECT_NEAR(nearest.y, 0.0, 1e-12);
}

TEST(DimLayoutGeometry, TextClearanceDoublesANegativeGap)
{
    std::vector<DimVarEntry> vars(kDimVarCount);
    vars[kDimTxt].realValue = 2.0;
    vars[kDimScale].realValue = 3.0;
    vars[kDimGap].realValue = 0.5;
    EXPECT_DOUBLE_EQ(MakeDimensions::TextClearance(vars.data()), 4.5);
    vars[kDimGap].realValue = -0.5;
    EXPECT_DOUBLE_EQ(MakeDimensions::TextClearance(vars.data()), 6.0);
    vars[kDimGap].realValue = 0.0;
    vars[kDimTxt].realValue = 0.0;
    EXPECT_EQ(MakeDimensions::TextClearance(vars.data()), 0.0);
}

// Fixture supplying the database whose current space the arc writer draws into.
class DimArcWriter : public NewDrawingTest
{
};

// The first arc's end of 2pi + 0.5 comes back wrapped to 0.5, with the colour index 3 and
// lineweight 25 that were passed in. The second call has a NaN start; it still returns
// kDimWriteDone but adds no arc, so exactly one arc is found.
TEST_F(DimArcWriter, WritesWrappedAnglesAndSkipsNaN)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    ASSERT_EQ(space.m_openStatus, Kcad::eOk);
    MakeDimensions generator(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(generator.AddArc("0", 3, 25, KcGePoint3d(1, 2, 0), 4.0, 3 * M_PI / 2, 2 * M_PI + 0.5,
                               space.m_pObject),
              kDimWriteDone);
    EXPECT_EQ(generator.AddArc("0", 3, 25, KcGePoint3d(1, 2, 0), 4.0, nan, 1.0, space.m_pObject), kDimWriteDone);
    std::vector<KcDbArc*> arcs;
    KcDbBlockTableRecordIterator* it = nullptr;
    ASSERT_EQ(space.m_pObject->newIterator(it), Kcad::eOk);
    int count = 0;
    // Every entity, arc or not, is opened for read and closed before stepping on, and the caller
    // deletes the iterator afterwards.
    for (; !it->done(); it->step()) {
        KcDbEntity* entity = nullptr;
        ASSERT_EQ(it->getEntity(entity, KcDb::kForRead), Kcad::eOk);
        if (auto* arc = KcDbArc::cast(entity)) {
            ++count;
            EXPECT_NEAR(arc->startAngle(), 3 * M_PI / 2, 1e-12);
            EXPECT_NEAR(arc->endAngle(), 0.5, 1e-12);
            EXPECT_DOUBLE_EQ(arc->radius(), 4.0);
            EXPECT_EQ(arc->colorIndex(), 3);
            EXPECT_EQ(int(arc->lineWeight()), 25);
        }
        entity->close();
    }
    delete it;
    EXPECT_EQ(count, 1);
}
