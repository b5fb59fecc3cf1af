/*
 * Exercises the point arrays KyDSz and KyKzDXz. It checks each type's capacity growth step and
 * compaction, and the count and copy constructors that report through a status argument. It also
 * covers removal and insertion, the byte image from writeSize and writeTo, cyclic indexing and
 * editing, start rotation, coplanarity, and projection onto planes with and without a direction.
 * Helpers give point i the x value i and read x back, so reordering shows up as plain vectors of
 * doubles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KyPm.h"

namespace
{
// Appends the values in order, so array index i holds values[i].
void fill(KyDSz& points, const std::vector<KcGePoint3d>& values)
{
    for (const KcGePoint3d& p : values)
        points.append(p);
}

// Collects x coordinates in index order so that whole arrays can be compared with EXPECT_EQ on
// vectors.
std::vector<double> xs(const KyDSz& points)
{
    std::vector<double> result;
    for (int32_t i = 0; i < points.count(); ++i)
        result.push_back(points[i].x);
    return result;
}

// Point i is (i, 0, 0), so each surviving x names the original index that ended up in that slot.
void fillNumbered(KyDSz& points, int n)
{
    for (int i = 0; i < n; ++i)
        points.append(KcGePoint3d(i, 0, 0));
}
} // namespace

TEST(PointArray, GrowsByTheStepOfItsKind)
{
    KyDSz plain;
    plain.append(KcGePoint3d(1, 2, 3));
    // One append grows a KyDSz to capacity 10 but a KyKzDXz to 4, showing a different step for
    // each type.
    EXPECT_EQ(plain.capacity(), 10);
    KyKzDXz control;
    control.append(KcGePoint3d(1, 2, 3));
    EXPECT_EQ(control.capacity(), 4);
    fillNumbered(control, 4);
    // After 1 + 4 = 5 points the control array has grown one more step of 4, to 8.
    EXPECT_EQ(control.capacity(), 8);
    EXPECT_EQ(control.compact(), 0);
    // compact trims the capacity down to the count, 5.
    EXPECT_EQ(control.capacity(), 5);

    int status = -1;
    // The count constructor fills 3 zero points and reports status 0. One more append then grows
    // capacity by the step, from 3 to 7.
    KyKzDXz zeros(3, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(zeros.count(), 3);
    EXPECT_EQ(zeros[2].z, 0.0);
    zeros.append(KcGePoint3d(1, 1, 1));
    EXPECT_EQ(zeros.capacity(), 7);
    KyKzDXz copy(control, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(xs(copy), xs(control));
    // The copy keeps both the points and the control array's grow step of 4.
    EXPECT_EQ(copy.growStep(), 4);
}

TEST(PointArray, AppendOfItsOwnPointWhileGrowing)
{
    KyKzDXz points;
    fillNumbered(points, 4);
    // The array is full, so appending points[1] forces a reallocation while the argument still
    // refers into the old storage. The test checks that the value 1 arrives intact.
    ASSERT_EQ(points.count(), points.capacity());
    points.append(points[1]);
    EXPECT_EQ(points[4].x, 1.0);
}

TEST(PointArray, EditsAndByteImage)
{
    KyDSz points;
    fillNumbered(points, 5);
    // removeAt(1, 2) drops indices 1 and 2: {0,1,2,3,4} becomes {0,3,4}.
    points.removeAt(1, 2);
    EXPECT_EQ(xs(points), (std::vector<double>{0, 3, 4}));
    points.reverse();
    EXPECT_EQ(xs(points), (std::vector<double>{4, 3, 0}));
    // makeRoom(1, 2) inserts two zero points before index 1: {4,3,0} becomes {4,0,0,3,0}.
    EXPECT_EQ(points.makeRoom(1, 2), 0);
    EXPECT_EQ(xs(points), (std::vector<double>{4, 0, 0, 3, 0}));
    // Index 5 equals the count, so at returns nullptr instead of a pointer past the end.
    EXPECT_EQ(points.at(5), nullptr);

    // The image is a 4-byte count followed by 24 bytes per point (three doubles): 4 + 24 * 5 = 124
    // bytes.
    EXPECT_EQ(points.writeSize(), 4 + 24 * 5);
    std::vector<unsigned char> image(size_t(points.writeSize()));
    unsigned char* cursor = image.data();
    EXPECT_EQ(points.writeTo(cursor), 0);
    // writeTo advances the cursor by exactly writeSize bytes.
    EXPECT_EQ(cursor, image.data() + image.size());
    int32_t count = 0;
    double x = 0;
    std::memcpy(&count, image.data(), 4);
    // Offset 4 + 24 * 3 is the x of point 3, which holds 3 after the edits above.
    std::memcpy(&x, image.data() + 4 + 24 * 3, 8);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(x, 3.0);
    points.clear();
    // clear releases the storage as well as the points, so capacity drops to 0.
    EXPECT_EQ(points.capacity(), 0);
}

TEST(PointArray, CyclicAccessInsertionAndRemoval)
{
    KyKzDXz points;
    fillNumbered(points, 5);
    // Indices wrap modulo the count into [0, count): with 5 points, -1 becomes 4, 12 becomes 2,
    // and -6 becomes 4.
    EXPECT_EQ(points.wrapIndexCyclic(-1), 4);
    EXPECT_EQ(points.wrapIndexCyclic(12), 2);
    EXPECT_EQ(points.atCyclic(-6).x, 4.0);
    // With 5 points, 7 wraps to 2, so slot 2 is overwritten.
    points.setAtCyclic(7, KcGePoint3d(20, 0, 0));
    EXPECT_EQ(points[2].x, 20.0);

    // Four removals starting at 3 wrap through indices 3, 4, 0 and 1 of {0,1,20,3,4}, leaving only
    // 20.
    EXPECT_EQ(points.removeCyclic(3, 4), 0);
    EXPECT_EQ(xs(points), (std::vector<double>{20}));

    KyKzDXz ring;
    fillNumbered(ring, 5);
    // 6 wraps to 1 in a five-point ring, so 9 is inserted before the old index 1.
    EXPECT_EQ(ring.insertAtCyclic(KcGePoint3d(9, 0, 0), 6), 0);
    EXPECT_EQ(xs(ring), (std::vector<double>{0, 9, 1, 2, 3, 4}));
    // In the now six-point ring, -1 wraps to 5, so two zero points go in before the last point 4.
    EXPECT_EQ(ring.insertRoomCyclic(-1, 2), 0);
    EXPECT_EQ(xs(ring), (std::vector<double>{0, 9, 1, 2, 3, 0, 0, 4}));
    // A removal count larger than the ring removes every point instead of failing.
    EXPECT_EQ(ring.removeCyclic(0, 20), 0);
    EXPECT_EQ(ring.count(), 0);
}

TEST(PointArray, RotateStartMovesTheFirstPointsToTheEnd)
{
    KyKzDXz points;
    fillNumbered(points, 5);
    // 7 wraps to 2 for five points, so the first two points move to the end. Then -1 wraps to 4,
    // moving four points: {2,3,4,0,1} becomes {1,2,3,4,0}.
    EXPECT_EQ(points.rotateStart(7), 0);
    EXPECT_EQ(xs(points), (std::vector<double>{2, 3, 4, 0, 1}));
    EXPECT_EQ(points.rotateStart(-1), 0);
    EXPECT_EQ(xs(points), (std::vector<double>{1, 2, 3, 4, 0}));
}

TEST(PointArray, CoplanarityTakesTheNormalFromTheFirstNonCollinearPoint)
{
    struct Case
    {
        const char* what;
        std::vector<KcGePoint3d> points;
        bool coplanar;
    };
    // The cases show that collinear leading points are skipped when choosing the plane, that fewer
    // than three points or an all-collinear set counts as coplanar, and that a repeated point does
    // not break the test.
    const Case cases[] = {
        {"lifted fourth point", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, false},
        {"flat square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
        {"collinear start then lifted", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}}, false},
        {"collinear start, flat", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {5, 7, 0}}, true},
        {"all collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, true},
        {"two points", {{0, 0, 0}, {1, 2, 3}}, true},
        {"repeated point", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 2, 0}}, true},
    };
    for (const Case& c : cases) {
        KyKzDXz points;
        fill(points, c.points);
        EXPECT_EQ(points.isCoplanar(), c.coplanar) << c.what;
    }
}

TEST(PointArray, ProjectionOntoCoordinatePlanesDropsACoordinate)
{
    KyKzDXz points;
    points.append(KcGePoint3d(1, 2, 3));
    struct Case
    {
        KcGeVector3d normal, xAxis;
        bool planeCoords;
        KcGePoint3d expected;
    };
    // With planeCoords false the result is the world point with its normal component removed. With
    // it true the result uses the plane's frame: for normal X and xAxis Y, (1,2,3) becomes
    // (2,3,0); for normal Y and xAxis Z it becomes (3,1,0).
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, true, {1, 2, 0}},  {{0, 0, 1}, {1, 0, 0}, false, {1, 2, 0}},
        {{1, 0, 0}, {0, 1, 0}, true, {2, 3, 0}},  {{1, 0, 0}, {0, 1, 0}, false, {0, 2, 3}},
        {{0, 1, 0}, {0, 0, 1}, true, {3, 1, 0}},  {{0, 1, 0}, {0, 0, 1}, false, {1, 0, 3}},
    };
    for (const Case& c : cases) {
        const KyPm plane(KcGePoint3d(0, 0, 0), c.normal, c.xAxis);
        // The returned array is new and owned by the caller, here through unique_ptr. It carries
        // the control array's grow step of 4.
        std::unique_ptr<KyKzDXz> projected(points.projectOnPlane(plane, nullptr, c.planeCoords));
        ASSERT_NE(projected, nullptr);
        ASSERT_EQ(projected->count(), 1);
        EXPECT_EQ((*projected)[0].x, c.expected.x);
        EXPECT_EQ((*projected)[0].y, c.expected.y);
        EXPECT_EQ((*projected)[0].z, c.expected.z);
        EXPECT_EQ(projected->growStep(), 4);
    }
}

TEST(PointArray, ProjectionOntoOtherPlanesAndAlongDirections)
{
    KyKzDXz points;
    points.append(KcGePoint3d(1, 2, 3));
    points.append(KcGePoint3d(-1, 0, 5));
    const KyPm raised(KcGePoint3d(0, 0, 1), KcGeVector3d(0, 0, 1), nullptr);
    // Projecting straight onto the plane z = 1 keeps x and y and sets z to 1, so (1,2,3) becomes
    // (1,2,1).
    std::unique_ptr<KyKzDXz> down(points.projectOnPlane(raised, nullptr, false));
    ASSERT_NE(down, nullptr);
    EXPECT_NEAR((*down)[0].x, 1, 1e-12);
    EXPECT_NEAR((*down)[0].y, 2, 1e-12);
    EXPECT_NEAR((*down)[0].z, 1, 1e-12);

    const KcGeVector3d slant(1, 0, -1);
    // Along (1,0,-1), the point (-1,0,5) travels 4 units to reach z = 1, landing at world (3,0,1).
    // In plane coordinates its z is exactly 0.
    std::unique_ptr<KyKzDXz> slanted(points.projectOnPlane(raised, &slant, true));
    ASSERT_NE(slanted, nullptr);
    EXPECT_NEAR((*slanted)[1].x, 3, 1e-12);
    EXPECT_NEAR((*slanted)[1].y, 0, 1e-12);
    EXPECT_EQ((*slanted)[1].z, 0.0);

    // A direction along the plane cannot reach it: each point keeps its slot,
    // dropped straight onto the plane.
    const KcGeVector3d along(1, 0, 0);
    std::unique_ptr<KyKzDXz> parallel(points.projectOnPlane(raised, &along, false));
    ASSERT_NE(parallel, nullptr);
    ASSERT_EQ(parallel->count(), 2);
    EXPECT_NEAR((*parallel)[1].x, -1, 1e-12);
    EXPECT_NEAR((*parallel)[1].z, 1, 1e-12);
}
