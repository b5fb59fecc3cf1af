/*
 * Tests KyFilter, a clip boundary built from a box, a clip matrix and a point list. Polygons of
 * three or more points are enlarged by a factor of 1.001 about the centre of their points' own
 * box. getBoundary returns the boundary in world coordinates through the inverse clip matrix.
 * isEntityInside tests an entity's box, after the to-world and clip matrices, against the clip box
 * with a 1e-6 tolerance. Inverted filters accept every entity, and lines are tested through a
 * transformed copy.
 */
#include <gtest/gtest.h>

#include "KyEngineFixture.h"
#include "KcDbCircle.h"
#include "KcDbEntity.h"
#include "KcDbLine.h"
#include "KcGeMatrix3d.h"
#include "KyFilter.h"
#include "KyPointArrays.h"

namespace
{
// Its points span the same 0..10 box that squareFilter passes in.
const KcArray<KcGePoint2d> kSquare = pointArray({{0, 0}, {10, 0}, {10, 10}, {0, 10}});

KyFilter squareFilter(int inverted = 0, const KcGeMatrix3d& clip = KcGeMatrix3d::kIdentity)
{
    return KyFilter(KcGePoint2d(0, 0), KcGePoint2d(10, 10), clip, kSquare, inverted, nullptr);
}

// The four values of KyFilter::getClipPlanes.
struct ClipPlanes
{
    // getClipPlanes writes through its four reference arguments, so the fields are filled at
    // construction.
    explicit ClipPlanes(const KyFilter& filter) { filter.getClipPlanes(frontOn, backOn, front, back); }
    bool frontOn = false;
    bool backOn = false;
    double front = 0.0;
    double back = 0.0;
};

TEST(KyFilter, PolygonsOfThreeOrMorePointsAreEnlargedAboutTheirCentre)
{
    const KyFilter filter = squareFilter();
    // The centre is (5, 5), so the corner (0, 0) moves to 5 - 5 × 1.001 = -0.005 and (10, 10) to
    // 10.005.
    EXPECT_TRUE(samePoints(filter.boundary(),
                           {{-0.005, -0.005}, {10.005, -0.005}, {10.005, 10.005}, {-0.005, 10.005}}, 1e-12));
    // The box handed in is kept as given; only the boundary is enlarged.
    EXPECT_EQ(filter.boxMin(), KcGePoint2d(0, 0));
    EXPECT_EQ(filter.boxMax(), KcGePoint2d(10, 10));
    EXPECT_TRUE(filter.hasBoundary());
    const ClipPlanes planes(filter);
    EXPECT_FALSE(planes.frontOn);
    EXPECT_FALSE(planes.backOn);
    // Without setClipPlanes, both planes are off at +0.001 and -0.001.
    EXPECT_EQ(planes.front, 0.001);
    EXPECT_EQ(planes.back, -0.001);

    // The centre is that of the points' box, not the box handed in.
    const KyFilter offCentre(KcGePoint2d(-100, -100), KcGePoint2d(100, 100), KcGeMatrix3d::kIdentity,
                             pointArray({{0, 0}, {2, 0}, {2, 4}}), 0, nullptr);
    // The points' box is 0..2 by 0..4 with centre (1, 2), so (0, 0) becomes (1 - 1.001, 2 - 2.002)
    // = (-0.001, -0.002).
    EXPECT_TRUE(samePoints(offCentre.boundary(), {{-0.001, -0.002}, {2.001, -0.002}, {2.001, 4.002}}, 1e-12));
    EXPECT_EQ(offCentre.boxMin(), KcGePoint2d(-100, -100));

    const KyFilter line(KcGePoint2d(0, 0), KcGePoint2d(4, 2), KcGeMatrix3d::kIdentity, pointArray({{0, 0}, {4, 2}}), 0,
                        nullptr);
    EXPECT_TRUE(samePoints(line.boundary(), {{0, 0}, {4, 2}})) << "fewer than 3 points stay as given";
    // With two points the filter reports no boundary.
    EXPECT_FALSE(line.hasBoundary());
}

TEST(KyFilter, RefillingKeepsTheClipPlanes)
{
    KyFilter filter = squareFilter();
    // Set before setData to show that refilling box, matrix, points and inversion leaves these
    // planes as they were.
    filter.setClipPlanes(true, false, 2.5, -1.5);
    filter.setData(KcGePoint2d(1, 1), KcGePoint2d(2, 2), KcGeMatrix3d::scaling(2.0), pointArray({{1, 1}, {2, 2}}), 1,
                   nullptr);
    EXPECT_TRUE(samePoints(filter.boundary(), {{1, 1}, {2, 2}}));
    EXPECT_TRUE(filter.isInverted());
    EXPECT_EQ(filter.clipMatrix(), KcGeMatrix3d::scaling(2.0));
    const ClipPlanes planes(filter);
    EXPECT_TRUE(planes.frontOn);
    EXPECT_FALSE(planes.backOn);
    EXPECT_EQ(planes.front, 2.5);
    EXPECT_EQ(planes.back, -1.5);
}

TEST(KyFilter, BoundaryComesBackInWorldCoordinatesClosedWithItsCorners)
{
    // The clip plane lies 100 to the right of the world.
    const KyFilter filter(KcGePoint2d(0, 0), KcGePoint2d(10, 10),
                          KcGeMatrix3d::translation(KcGeVector3d(-100, 0, 0)),
                          pointArray({{0, 0}, {10, 0}, {10, 10}}), 0, nullptr);
    KcArray<KcGePoint2d> world;
    world.append(KcGePoint2d(7, 7));
    // Points are appended after the existing (7, 7). The three enlarged corners, each moved +100
    // in x by the inverse matrix, are followed by a copy of the first to close the ring. Passing
    // true then adds the ring's minimum and maximum corners.
    ASSERT_TRUE(filter.getBoundary(world, true));
    EXPECT_TRUE(samePoints(world,
                           {{7, 7},
                            {99.995, -0.005},
                            {110.005, -0.005},
                            {110.005, 10.005},
                            {99.995, -0.005},
                            {99.995, -0.005},
                            {110.005, 10.005}},
                           1e-9))
        << "the boundary follows what the array held";

    KcArray<KcGePoint2d> open;
    ASSERT_TRUE(squareFilter().getBoundary(open, false));
    // The 4 square corners plus a closing copy of the first.
    EXPECT_EQ(open.length(), 5);
    EXPECT_EQ(open.first(), open.last());

    const KyFilter closed(KcGePoint2d(0, 0), KcGePoint2d(1, 1), KcGeMatrix3d::kIdentity,
                          pointArray({{0, 0}, {1, 0}, {1, 1}, {0, 0}}), 0, nullptr);
    KcArray<KcGePoint2d> already;
    ASSERT_TRUE(closed.getBoundary(already, false));
    // First and last are already equal, so no closing point is added and the 4 points stay.
    EXPECT_EQ(already.length(), 4) << "a closed boundary is not closed twice";

    const KyFilter two(KcGePoint2d(0, 0), KcGePoint2d(1, 1), KcGeMatrix3d::kIdentity, pointArray({{0, 0}, {1, 1}}), 0,
                       nullptr);
    KcArray<KcGePoint2d> none;
    // Fewer than three points fail and append nothing.
    EXPECT_FALSE(two.getBoundary(none, true));
    EXPECT_TRUE(none.isEmpty());
}

using KyFilterEntities = EngineTest;

TEST_F(KyFilterEntities, EntitiesCountWhenTheirBoxMeetsTheClipBox)
{
    // Half the 1e-6 tolerance: a circle at x = 11 + 5e-7 has its box start at 10 + 5e-7, within
    // the tolerance of the edge at 10, whereas 4 × touch puts it 2e-6 away.
    const double touch = 1e-6 * 0.5;
    const struct
    {
        const char* what;
        KcGePoint3d centre;
        double radius;
        bool overlaps;
        bool inside;
    } cases[] = {
        {"inside", KcGePoint3d(5, 5, 0), 1, true, true},
        {"touching from the right within 1e-6", KcGePoint3d(11 + touch, 5, 0), 1, true, false},
        {"touching from below within 1e-6", KcGePoint3d(5, -1 - touch, 0), 1, true, false},
        {"just beyond the tolerance", KcGePoint3d(11 + 4 * touch, 5, 0), 1, false, false},
        {"straddling the edge", KcGePoint3d(10, 5, 0), 1, true, false},
        {"around the whole box", KcGePoint3d(5, 5, 0), 20, true, false},
        {"far away", KcGePoint3d(50, 50, 0), 1, false, false},
    };
    const KyFilter filter = squareFilter();
    const KyFilter inverted = squareFilter(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KcDbCircle circle(c.centre, KcGeVector3d::kZAxis, c.radius);
        // The false flag asks only for overlap; true asks for the box to lie within the clip box.
        EXPECT_EQ(filter.isEntityInside(&circle, KcGeMatrix3d::kIdentity, false), c.overlaps);
        EXPECT_EQ(filter.isEntityInside(&circle, KcGeMatrix3d::kIdentity, true), c.inside);
        // An inverted filter accepts every case in both modes.
        EXPECT_TRUE(inverted.isEntityInside(&circle, KcGeMatrix3d::kIdentity, true));
        EXPECT_TRUE(inverted.isEntityInside(&circle, KcGeMatrix3d::kIdentity, false));
    }

    // The entity passes through the to-world matrix, then the clip matrix.
    const KcDbCircle far(KcGePoint3d(105, 5, 0), KcGeVector3d::kZAxis, 1);
    // The box 104..106 misses the square, but moved by -100 it is 4..6 and inside.
    EXPECT_FALSE(filter.isEntityInside(&far, KcGeMatrix3d::kIdentity, false));
    EXPECT_TRUE(filter.isEntityInside(&far, KcGeMatrix3d::translation(KcGeVector3d(-100, 0, 0)), true));
    const KyFilter shifted = squareFilter(0, KcGeMatrix3d::translation(KcGeVector3d(-50, 0, 0)));
    // Moved -50 by the to-world matrix and -50 by the clip matrix, the centre lands at 5.
    EXPECT_TRUE(shifted.isEntityInside(&far, KcGeMatrix3d::translation(KcGeVector3d(-50, 0, 0)), true));

    const KcDbEntity boxless;
    // An entity with no extents, or a null pointer, is never inside a plain filter, but an
    // inverted one still accepts it.
    EXPECT_FALSE(filter.isEntityInside(&boxless, KcGeMatrix3d::kIdentity, false));
    EXPECT_FALSE(filter.isEntityInside(nullptr, KcGeMatrix3d::kIdentity, false));
    EXPECT_TRUE(inverted.isEntityInside(&boxless, KcGeMatrix3d::kIdentity, false));
}

TEST_F(KyFilterEntities, LinesAreTestedByTheirOwnTransformedCopy)
{
    // Turned by 45 degrees, the falling diagonal of the square becomes the level
    // line y = 7.07 from x = -7.07 to 7.07; its turned corners would span x = 0 only.
    const KcDbLine line(KcGePoint3d(0, 10, 0), KcGePoint3d(10, 0, 0));
    const KcGeMatrix3d turn = KcGeMatrix3d::rotation(3.141592653589793 / 4, KcGeVector3d::kZAxis);
    const KyFilter band(KcGePoint2d(3, 6), KcGePoint2d(5, 8), KcGeMatrix3d::kIdentity,
                        pointArray({{3, 6}, {5, 6}, {5, 8}, {3, 8}}), 0, nullptr);
    // The turned line y = 7.07 crosses the band 6..8 over x 3..5, which lies within -7.07..7.07.
    EXPECT_TRUE(band.isEntityInside(&line, turn, false));
    EXPECT_TRUE(band.isEntityInside(&line, turn, true)) << "lines always use the overlap test";
    const KyFilter aside(KcGePoint2d(3, 9), KcGePoint2d(5, 11), KcGeMatrix3d::kIdentity,
                         pointArray({{3, 9}, {5, 9}, {5, 11}, {3, 11}}), 0, nullptr);
    // The band 9..11 lies above y = 7.07, so there is no overlap.
    EXPECT_FALSE(aside.isEntityInside(&line, turn, false));
    EXPECT_EQ(line.startPoint(), KcGePoint3d(0, 10, 0)) << "the line itself is not moved";
}
} // namespace
