/*
 * Tests how KcGePlane values steer geometry. Its tag constants choose which two coordinates
 * convert2d keeps and whether angleOnPlane measures anything, planes compare within a tolerance,
 * and matrices built from a plane mirror, map to and from plane space, and project along a
 * direction. The CKyGeometry tests drive intersecLineAndLine through a table of segment and
 * extension cases, degenerate and collinear inputs and two concurrent threads, and check that the
 * shared KcGeContext::gExtraTol is the same after every call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "CKyGeometry.h"
#include "GeometryTestSupport.h"
#include "KcGeLinearEnt2d.h"
#include "KcGePlane.h"
#include "geometry/KgePlane.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Compares each coordinate to 1e-9 so matrix round-off still passes; EXPECT rather than ASSERT
// lets all three mismatches report.
void expectPoint(const KcGePoint3d& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}
} // namespace

TEST(KcGePlane, TagsSelectTheCoordinatesOfConvert2d)
{
    const KcGePoint3d p(1, 2, 3);
    // The YZ tag keeps (y, z) and the ZX tag keeps (z, x), so (1,2,3) becomes (2,3) and (3,1); a
    // plane built from four coefficients keeps (x, y).
    const KcGePoint2d yz = p.convert2d(KcGePlane::kYZPlane);
    const KcGePoint2d zx = p.convert2d(KcGePlane::kZXPlane);
    const KcGePoint2d other = p.convert2d(KcGePlane(0, 0, 1, 5));
    EXPECT_EQ(yz.x, 2.0);
    EXPECT_EQ(yz.y, 3.0);
    EXPECT_EQ(zx.x, 3.0);
    EXPECT_EQ(zx.y, 1.0);
    EXPECT_EQ(other.x, 1.0);
    EXPECT_EQ(other.y, 2.0);
    const KcGeVector2d v = KcGeVector3d(1, 2, 3).convert2d(KcGePlane::kYZPlane);
    EXPECT_EQ(v.x, 2.0);
    EXPECT_EQ(v.y, 3.0);
}

TEST(KcGePlane, AngleOnPlaneOnlyForTheXYTag)
{
    // Only the XY tag gives an angle: pointing down gives 3π/2 rather than a negative angle, and
    // the YZ tag answers 0.
    EXPECT_NEAR(KcGeVector3d(0, -1, 0).angleOnPlane(KcGePlane::kXYPlane), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(KcGeVector3d(0, 1, 0).angleOnPlane(KcGePlane::kXYPlane), kPi / 2, 1e-12);
    EXPECT_EQ(KcGeVector3d(0, -1, 0).angleOnPlane(KcGePlane::kYZPlane), 0.0);
}

TEST(KcGePlane, ComparesWithinTolerancesAndMakesFreshImplementationPlanes)
{
    // A difference of 5e-11 in one coefficient still compares equal while 1e-9 in another does
    // not, so the tolerance lies between the two.
    EXPECT_TRUE(KcGePlane() == KcGePlane::kXYPlane);
    EXPECT_TRUE(KcGePlane(1, 2, 3, 4) == KcGePlane(1 + 5e-11, 2, 3, 4));
    EXPECT_TRUE(KcGePlane(1, 2, 3, 4) != KcGePlane(1, 2, 3, 4 + 1e-9));
    // Each getKgePlane call returns a new heap object that the caller owns, here through
    // unique_ptr, so two calls give distinct pointers.
    std::unique_ptr<KgePlane> first(KcGePlane::kXYPlane.getKgePlane());
    std::unique_ptr<KgePlane> second(KcGePlane::kXYPlane.getKgePlane());
    EXPECT_NE(first.get(), second.get());
    EXPECT_NEAR(first->normal().x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(first->normal().y, std::sqrt(0.5), 1e-12);
}

TEST(KcGePlaneForms, MirrorPlaneToWorldAndProjection)
{
    KcGePoint3d p(1, 2, 3);
    // p is reset before each mirror so every call starts from (1,2,3); across the plane (0,0,1,5)
    // z=3 goes to 2·5−3 = 7.
    expectPoint(p.mirror(KcGePlane(0, 0, 1, 0)), 1, 2, -3);
    p = KcGePoint3d(1, 2, 3);
    expectPoint(p.mirror(KcGePlane::kXYPlane), 1, 2, -3);
    p = KcGePoint3d(1, 2, 3);
    expectPoint(p.mirror(KcGePlane(0, 0, 1, 5)), 1, 2, 7);

    // For the YZ tag, local x and y land on world y and z, so (1,2,0) maps to (0,1,2).
    expectPoint(KcGeMatrix3d::planeToWorld(KcGePlane::kYZPlane) * KcGePoint3d(1, 2, 0), 0, 1, 2);
    // For the plane z=5, world z=7 becomes local z 2, its height above the plane; composing with
    // planeToWorld must give (3,4,7) back.
    const KcGePoint3d local = KcGeMatrix3d::worldToPlane(KcGePlane(0, 0, 1, 5)) * KcGePoint3d(3, 4, 7);
    EXPECT_NEAR(local.z, 2.0, 1e-9);
    KcGeMatrix3d back;
    back.setToWorldToPlane(KcGePlane(0, 0, 1, 5));
    expectPoint(KcGeMatrix3d::planeToWorld(KcGePlane(0, 0, 1, 5)) * (back * KcGePoint3d(3, 4, 7)), 3, 4, 7);

    // Projecting along the normal drops z; along (1,0,0), a direction lying in the plane, the test
    // expects the point back unchanged.
    expectPoint(KcGeMatrix3d::projection(KcGePlane(0, 0, 1, 0), KcGeVector3d(0, 0, 1)) * KcGePoint3d(1, 2, 3), 1, 2, 0);
    expectPoint(KcGeMatrix3d::projection(KcGePlane(0, 0, 1, 0), KcGeVector3d(1, 0, 0)) * KcGePoint3d(1, 2, 3), 1, 2, 3);
    KcGeMatrix3d oblique;
    // From (0,0,3) the direction (1,0,1) must go back 2 in z to reach z=1, which moves x by −2,
    // giving (−2,0,1).
    oblique.setToProjection(KcGePlane(0, 0, 1, 1), KcGeVector3d(1, 0, 1));
    expectPoint(oblique * KcGePoint3d(0, 0, 3), -2, 0, 1);
    KcGeMatrix3d mirror;
    mirror.setToMirroring(KcGePlane(1, 0, 0, 0));
    expectPoint(mirror * KcGePoint3d(1, 2, 3), -1, 2, 3);
}

TEST(KcGePlaneForms, MirrorAcrossALine)
{
    KcGePoint2d p(1, 1);
    p.mirror(KcGeLine2d(KcGePoint2d(0, 0), KcGePoint2d(1, 0)));
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, -1.0, 1e-12);
    // Across y = x + 1 a point maps to (y−1, x+1), so (1,0) goes to (−1,2).
    const KcGePoint2d q = KcGeMatrix2d::mirroring(KcGeLine2d(KcGePoint2d(0, 1), KcGePoint2d(1, 2))) * KcGePoint2d(1, 0);
    EXPECT_NEAR(q.x, -1.0, 1e-12);
    EXPECT_NEAR(q.y, 2.0, 1e-12);
}

TEST(CKyGeometry, IntersectsSegmentsAndExtendedLines)
{
    struct Case
    {
        KcGePoint3d p3, p4;
        int type, flags;
        bool expected;
        double x, y;
    };
    // Each row meets the fixed first segment (0,0)-(10,0). At x=12, past its end, type 0 fails,
    // type 1 with flags 2 passes and with flags 1 fails; at x=−3 type 1 with flags 1 passes. A
    // second segment starting at y=1 passes with type 2 flags 4 or type 3 flags 6 or 15; type 4
    // fails even with flags 15.
    const Case cases[] = {
        {{5, -5, 0}, {5, 5, 0}, 0, 0, true, 5, 0},
        {{12, -5, 0}, {12, 5, 0}, 0, 0, false, 0, 0},
        {{12, -5, 0}, {12, 5, 0}, 1, 2, true, 12, 0},
        {{12, -5, 0}, {12, 5, 0}, 1, 1, false, 0, 0},
        {{-3, -5, 0}, {-3, 5, 0}, 1, 1, true, -3, 0},
        {{5, 1, 0}, {5, 5, 0}, 2, 4, true, 5, 0},
        {{5, 1, 0}, {5, 5, 0}, 2, 8, false, 0, 0},
        {{12, 1, 0}, {12, 5, 0}, 3, 6, true, 12, 0},
        {{12, 1, 0}, {12, 5, 0}, 3, 10, false, 0, 0},
        {{12, 1, 0}, {12, 5, 0}, 3, 15, true, 12, 0},
        {{5, -5, 0}, {5, 5, 0}, 4, 15, false, 0, 0},
    };
    const double before = KcGeContext::gExtraTol;
    for (const Case& c : cases)
    {
        // Seeded with −9 so a call that leaves out untouched cannot match an expected point by
        // accident.
        KcGePoint3d out(-9, -9, -9);
        const bool met = CKyGeometry::intersecLineAndLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), c.p3, c.p4,
                                                          c.type, out, c.flags);
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " flags " << c.flags << " x " << c.p3.x);
        EXPECT_EQ(met, c.expected);
        if (c.expected)
        {
            EXPECT_NEAR(out.x, c.x, 1e-6);
            EXPECT_NEAR(out.y, c.y, 1e-6);
        }
        // Checked after every row, whatever branch the call took.
        EXPECT_EQ(KcGeContext::gExtraTol, before);
    }

    KcGePoint2d out2d;
    EXPECT_TRUE(CKyGeometry::intersecLineAndLine(KcGePoint2d(0, 0), KcGePoint2d(10, 0), KcGePoint2d(5, -5),
                                                 KcGePoint2d(5, 5), 0, out2d, 0));
    EXPECT_NEAR(out2d.x, 5.0, 1e-6);
}

// Crossing queries on two threads at once (as selections on the command
// thread and the OpenGL thread run them) leave the process-wide tolerances as
// they were, during and after, and each gets the answer it gets alone.
TEST(CKyGeometry, CrossingQueriesOnTwoThreadsLeaveTheSharedTolerancesAlone)
{
    // Each worker runs 20000 crossings at x=5 and counts wrong answers; running tells the main
    // thread when both are done.
    const double before = KcGeContext::gExtraTol;
    std::atomic<int> running{2};
    std::atomic<int> wrong{0};
    auto queries = [&] {
        for (int i = 0; i < 20000; ++i) {
            KcGePoint3d out;
            const bool met = CKyGeometry::intersecLineAndLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                                              KcGePoint3d(5, -5, 0), KcGePoint3d(5, 5, 0), 0, out, 0);
            wrong += !met || std::fabs(out.x - 5.0) > 1e-6;
        }
        --running;
    };
    std::thread first(queries);
    std::thread second(queries);
    int changed = 0;
    // The main thread busy-polls the global while workers run, so even a temporary change made
    // inside a call would be counted.
    while (running > 0)
        changed += KcGeContext::gExtraTol != before;
    first.join();
    second.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(KcGeContext::gExtraTol, before);
}

TEST(CKyGeometry, SharedEndsDegenerateAndCollinearLines)
{
    KcGePoint3d out;
    // The second segment starts 1e-8 above the first one's end; that gap counts as meeting, and
    // the answer is that start point.
    EXPECT_TRUE(CKyGeometry::intersecLineAndLine(KcGePoint3d(0, 0, 4), KcGePoint3d(10, 0, 4),
                                                 KcGePoint3d(10, 1e-8, 4), KcGePoint3d(10, 5, 4), 0, out, 0));
    expectPoint(out, 10, 1e-8, 4);

    // A point on the second segment, as a degenerate first line.
    EXPECT_TRUE(CKyGeometry::intersecLineAndLine(KcGePoint3d(3, 0, 7), KcGePoint3d(3, 0, 7), KcGePoint3d(0, 0, 7),
                                                 KcGePoint3d(10, 0, 7), 0, out, 0));
    expectPoint(out, 3, 0, 0);
    EXPECT_FALSE(CKyGeometry::intersecLineAndLine(KcGePoint3d(3, 1, 0), KcGePoint3d(3, 1, 0), KcGePoint3d(0, 0, 0),
                                                  KcGePoint3d(10, 0, 0), 0, out, 0));

    // Collinear overlapping lines answer the lengthened second point of the second line.
    const double e = 10.0 * KcGeContext::gTol.equalPoint();
    // With type 3 the collinear overlap answers x = 6 + e, past the second line's end; the
    // parallel copy at y=1 has no common point and fails.
    EXPECT_TRUE(CKyGeometry::intersecLineAndLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(2, 0, 0),
                                                 KcGePoint3d(6, 0, 0), 3, out, 0));
    EXPECT_NEAR(out.x, 6 + e, 1e-12);
    EXPECT_NEAR(out.y, 0.0, 1e-12);
    EXPECT_FALSE(CKyGeometry::intersecLineAndLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(2, 1, 0),
                                                  KcGePoint3d(6, 1, 0), 3, out, 0));
}

TEST(CKyGeometry, IntersectPointAdmissionAndClosestPoint)
{
    const KcGePoint2d a(0, 0), b(10, 0);
    // With flags 0 only points between a and b pass, so 10.01 fails; flags 2 admits 10.01 past b
    // but not −1 before a.
    EXPECT_TRUE(CKyGeometry::IsAddIntersectPoint(a, b, KcGePoint2d(50, 0), 12));
    EXPECT_FALSE(CKyGeometry::IsAddIntersectPoint(a, b, KcGePoint2d(10.01, 0), 0));
    EXPECT_TRUE(CKyGeometry::IsAddIntersectPoint(a, b, KcGePoint2d(10.01, 0), 2));
    EXPECT_FALSE(CKyGeometry::IsAddIntersectPoint(a, b, KcGePoint2d(-1, 0), 2));
    EXPECT_TRUE(CKyGeometry::IsAddIntersectPoint(a, b, KcGePoint2d(5, 0), 0));
    EXPECT_TRUE(CKyGeometry::IsAddIntersectPoint(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcGePoint3d(-1, 0, 5), 1));

    double x = 0, y = 0;
    // When the line's two points coincide, the answer is that point whatever the query.
    CKyGeometry::ClosestPointOnLine(2, 3, 2, 3, 9, 9, x, y);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 3.0);
    // The foot is taken on the infinite line, so (15,4) gives (15,0) beyond the second point.
    CKyGeometry::ClosestPointOnLine(0, 0, 10, 0, 15, 4, x, y);
    EXPECT_NEAR(x, 15.0, 1e-12);
    EXPECT_NEAR(y, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(CKyGeometry::distanceTo(0, 0, 3, 4), 5.0);
}
