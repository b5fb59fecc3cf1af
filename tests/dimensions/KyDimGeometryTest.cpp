// Plane geometry of the dimension layouts: line crossings, angles, and the
// turned text box crossed with lines.
#include <gtest/gtest.h>

#include "KcDbExtents.h"
#include "KcGePoint3d.h"
#include "dimensions/KyDimGeometry.h"
#include "dimensions/KyDimTextPlacement.h"
#include "dimensions/MakeDimensions.h"

namespace
{
const double kGeometryPi = 3.141592653589793;

// The result tells where the crossing lies: 3 when it is on both segments, 2 when it is only on
// the second (x 3 is past a2), 1 when it is only on the first, and -1 for parallel lines.
TEST(DimGeometry, LineCrossingsCarryWhereTheyLie)
{
    const KcGePoint3d a1(0, 0, 0), a2(2, 0, 0);
    KcGePoint3d out(9, 9, 9);
    EXPECT_EQ(DimIntersectLines(a1, a2, KcGePoint3d(1, -1, 0), KcGePoint3d(1, 1, 0), out), 3);
    EXPECT_NEAR(out.x, 1.0, 1e-12);
    EXPECT_NEAR(out.y, 0.0, 1e-12);
    EXPECT_EQ(DimIntersectLines(a1, a2, KcGePoint3d(3, -1, 0), KcGePoint3d(3, 1, 0), out), 2);
    EXPECT_NEAR(out.x, 3.0, 1e-12);
    out = KcGePoint3d(9, 9, 9);
    EXPECT_EQ(DimIntersectLines(a1, a2, KcGePoint3d(0, 1, 0), KcGePoint3d(5, 1, 0), out), -1);
    // Parallel lines leave out as it was, still holding the 9s set just before.
    EXPECT_EQ(out.x, 9.0);
    // z is read along the first line when only it holds the crossing.
    EXPECT_EQ(DimIntersectLines(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 2), KcGePoint3d(1, 1, 7),
                                KcGePoint3d(1, 2, 7), out), 1);
    // Halfway along (0,0,0) to (2,0,2), at x 1, z is 1 and not the second line's 7.
    EXPECT_NEAR(out.z, 1.0, 1e-12);
}

TEST(DimGeometry, LineIntersectionOfPointsAndLinesApart)
{
    // LineIntersection is static, as the plain calls through this pointer show.
    const auto crossing = &MakeDimensions::LineIntersection;
    KcGePoint3d out;
    const KcGePoint3d b1(0, 0, 0), b2(4, 0, 0);
    // A degenerate first line whose point lies on b1-b2 gives 0. The same point off the line gives
    // -5001, and so do two degenerate lines.
    EXPECT_EQ(crossing(KcGePoint3d(1, 0, 0), KcGePoint3d(1, 0, 0), b1, b2, false, out), 0);
    EXPECT_EQ(crossing(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0), b1, b2, false, out), -5001);
    EXPECT_EQ(crossing(b1, b1, b2, b2, false, out), -5001);
    // Lines at z 1 and z 0 cross in plan but never meet in space, so the crossing is refused.
    EXPECT_EQ(crossing(KcGePoint3d(1, -1, 1), KcGePoint3d(1, 1, 1), b1, b2, false, out), -5001);
    EXPECT_EQ(crossing(KcGePoint3d(1, -1, 0), KcGePoint3d(1, 1, 0), b1, b2, false, out), 5100);
    EXPECT_NEAR(out.x, 1.0, 1e-12);
    // x 5 lies beyond b2 at x 4. With the last argument true that crossing is refused; with false
    // it is accepted on the extended line.
    EXPECT_EQ(crossing(KcGePoint3d(5, -1, 0), KcGePoint3d(5, 1, 0), b1, b2, true, out), -5001);
    EXPECT_EQ(crossing(KcGePoint3d(5, -1, 0), KcGePoint3d(5, 1, 0), b1, b2, false, out), 5100);
}

TEST(DimGeometry, AnglesCompareWithinOneTurn)
{
    // Angles compare modulo a whole turn: -pi/2 and 3pi/2 coincide, while a gap of 1e-9 exceeds
    // the 1e-10 tolerance.
    EXPECT_TRUE(DimAnglesEqual(-kGeometryPi / 2, 3 * kGeometryPi / 2, 1e-10));
    EXPECT_TRUE(DimAnglesEqual(0.0, 6.283185307179586, 1e-10));
    EXPECT_FALSE(DimAnglesEqual(0.0, 6.283185307179586 - 1e-9, 1e-10));
    const KcGePoint3d origin(0, 0, 0), below(0, -1, 0);
    // Straight down gives 3pi/2 rather than -pi/2.
    EXPECT_NEAR(DimVectorAngle(&origin, &below), 3 * kGeometryPi / 2, 1e-15);
    // A null end point gives 0. So does one within 1e-12 of the start in plan, whatever its z.
    EXPECT_EQ(DimVectorAngle(&origin, nullptr), 0.0);
    const KcGePoint3d near(1e-12, -1e-12, 5);
    EXPECT_EQ(DimVectorAngle(&origin, &near), 0.0);
    KcGePoint3d polar;
    // From (1,1), a distance of 2 at pi/2 lands at (1,3); z is copied from the base point.
    DimPolarPoint(KcGePoint3d(1, 1, 3), kGeometryPi / 2, 2.0, polar);
    EXPECT_NEAR(polar.x, 1.0, 1e-12);
    EXPECT_NEAR(polar.y, 3.0, 1e-12);
    EXPECT_EQ(polar.z, 3.0);
}

// A text box 4 wide and 2 high, centred on the text position.
KcDbExtents textBox()
{
    // Only the width 4 and the height 2 matter below: the crossing routines centre the box on the
    // text position they are given.
    return KcDbExtents(KcGePoint3d(0, 0, 0), KcGePoint3d(4, 2, 0));
}

TEST(DimTextPlacement, ALineThroughTheBoxCrossesItsSides)
{
    // corners receives the four corners of the placed box. code1 and code2 start at 7 so that an
    // unwritten code shows.
    KcGePoint3d c1, c2, corners[4];
    int16_t code1 = 7, code2 = 7;
    // false means the line crosses the box. Centred at (10,10), the 4-wide box meets y 10 at x 8
    // and x 12. corners[0] is its top left (8,11) and corners[3] its bottom right (12,9).
    EXPECT_FALSE(DimTextBoxLineCrossings(textBox(), 0.0, KcGePoint3d(10, 10, 0), KcGePoint3d(0, 10, 0),
                                         KcGePoint3d(20, 10, 0), c1, c2, corners, code1, code2));
    EXPECT_EQ(code1, 3);
    EXPECT_EQ(code2, 3);
    EXPECT_NEAR(c1.x, 8.0, 1e-12);
    EXPECT_NEAR(c2.x, 12.0, 1e-12);
    EXPECT_NEAR(corners[0].x, 8.0, 1e-12);
    EXPECT_NEAR(corners[0].y, 11.0, 1e-12);
    EXPECT_NEAR(corners[3].x, 12.0, 1e-12);
    EXPECT_NEAR(corners[3].y, 9.0, 1e-12);

    // Turned a quarter, the box's top edge is vertical and the line crosses it.
    EXPECT_FALSE(DimTextBoxLineCrossings(textBox(), kGeometryPi / 2, KcGePoint3d(10, 10, 0), KcGePoint3d(0, 10, 0),
                                         KcGePoint3d(20, 10, 0), c1, c2, corners, code1, code2));
    // Turned by pi/2, the box is 2 wide along x, so the crossings move to x 9 and x 11. The looser
    // 1e-9 allows for the rounding of the rotation.
    EXPECT_NEAR(c1.x, 9.0, 1e-9);
    EXPECT_NEAR(c2.x, 11.0, 1e-9);

    // A line that passes the box misses both sides.
    code2 = 7;
    // y 20 lies above the box's top at y 11, so no side is crossed and the result is true.
    EXPECT_TRUE(DimTextBoxLineCrossings(textBox(), 0.0, KcGePoint3d(10, 10, 0), KcGePoint3d(0, 20, 0),
                                        KcGePoint3d(20, 20, 0), c1, c2, corners, code1, code2));
}

TEST(DimTextPlacement, ASegmentCrossesTheBoxOnlyWhenItPassesThrough)
{
    KcGePoint3d c1, c2;
    // Unlike the line form, true here means the segment crosses the box: from x 0 to x 20 it
    // passes through x 8 and x 12.
    EXPECT_TRUE(DimTextBoxSegmentCrossings(textBox(), 0.0, KcGePoint3d(10, 10, 0), KcGePoint3d(0, 10, 0),
                                           KcGePoint3d(20, 10, 0), c1, c2));
    EXPECT_NEAR(c1.x, 8.0, 1e-12);
    EXPECT_NEAR(c2.x, 12.0, 1e-12);
    // A segment that ends at the centre (10,10) leaves the box through one side only and gives
    // false.
    EXPECT_FALSE(DimTextBoxSegmentCrossings(textBox(), 0.0, KcGePoint3d(10, 10, 0), KcGePoint3d(0, 10, 0),
                                            KcGePoint3d(10, 10, 0), c1, c2));
    // Through top and bottom.
    EXPECT_TRUE(DimTextBoxSegmentCrossings(textBox(), 0.0, KcGePoint3d(10, 10, 0), KcGePoint3d(10, 0, 0),
                                           KcGePoint3d(10, 20, 0), c1, c2));
    // The crossings come top first, y 11 then y 9, even though the segment runs upward.
    EXPECT_NEAR(c1.y, 11.0, 1e-12);
    EXPECT_NEAR(c2.y, 9.0, 1e-12);
}

TEST(DimTextPlacement, TextAnglesReflectByQuadrant)
{
    struct Case
    {
        bool keep, flip;
        double in, out;
    };
    // Each case gives the two flags, the angle passed in and the angle left behind. With both
    // flags false, pi/4 becomes 7pi/4 and 3pi/4 becomes pi/4. With flip alone, pi/4 becomes 3pi/4.
    // With keep and flip, pi/4 turns by pi to 5pi/4. keep alone leaves the angle as it is.
    const Case cases[] = {
        {false, false, kGeometryPi / 4, 7 * kGeometryPi / 4},
        {false, true, kGeometryPi / 4, 3 * kGeometryPi / 4},
        {false, false, 3 * kGeometryPi / 4, kGeometryPi / 4},
        {false, true, 3 * kGeometryPi / 4, 5 * kGeometryPi / 4},
        {false, false, 5 * kGeometryPi / 4, 7 * kGeometryPi / 4},
        {false, true, 5 * kGeometryPi / 4, 3 * kGeometryPi / 4},
        {false, true, 7 * kGeometryPi / 4, 5 * kGeometryPi / 4},
        {false, false, 0.0, 0.0},
        {true, true, kGeometryPi / 4, 5 * kGeometryPi / 4},
        {true, false, kGeometryPi / 4, kGeometryPi / 4},
    };
    for (const Case& c : cases) {
        double angle = c.in;
        // The angle is changed in place.
        DimReflectTextAngle(c.keep, c.flip, angle);
        EXPECT_NEAR(angle, c.out, 1e-9) << c.in << " keep " << c.keep << " flip " << c.flip;
    }
}
} // namespace
