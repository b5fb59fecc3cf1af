/*
 * Checks that intersecting a block reference with another entity finds the block's pieces where
 * the reference places them. The fixture opens the reference for read for each query and forwards
 * to its intersectWith, and circleBlock builds a block holding one circle. The tests cover a line
 * meeting the placed circle twice, the inputs answered with eInvalidInput and an empty result, a
 * rotated polyline with arcs matched against the same polyline moved by blockTransform(false), and
 * a block cycle that yields one point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KcDbCircle.h"
#include "KcDbLine.h"
#include "KcDbPolyline.h"
#include "KyBlockReferenceTestSupport.h"
#include "KyPolylineTestSupport.h"

namespace
{
class BlockReferenceIntersect : public BlockReferenceTest
{
protected:
    // The reference stays open only for this call, and its open status is checked with EXPECT, not
    // ASSERT.
    Kcad::ErrorStatus intersect(const KcDbObjectId& referenceId, const KcDbEntity& other,
                                KcArray<KcGePoint3d>& points, KcDb::Intersect type = KcDb::kOnBothOperands)
    {
        KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
        EXPECT_EQ(reference.m_openStatus, Kcad::eOk);
        return reference.m_pObject->intersectWith(&other, type, points);
    }
    // A block holding a circle of radius 5 about the block origin.
    KcDbObjectId circleBlock()
    {
        const KcDbObjectId block = addBlock("CIRCLE");
        append(block, new KcDbCircle(KcGePoint3d::kOrigin, KcGeVector3d::kZAxis, 5.0));
        return block;
    }
};

TEST_F(BlockReferenceIntersect, ALineCrossingTheBlocksCircleMeetsItTwice)
{
    // The reference at (100, 0, 0) places the radius 5 circle about x = 100, so the line along the
    // X axis meets it at x = 95 and x = 105.
    const KcDbObjectId reference = addReference(circleBlock(), KcGePoint3d(100, 0, 0));
    KcDbLine line(KcGePoint3d(90, 0, 0), KcGePoint3d(110, 0, 0));
    KcArray<KcGePoint3d> points;
    // A stray point goes in first; a length of 2 rather than 3 shows the result array is emptied
    // before points are added.
    points.append(KcGePoint3d(-1, -1, 0));
    ASSERT_EQ(intersect(reference, line, points), Kcad::eOk);
    ASSERT_EQ(points.length(), 2) << "emptied first";
    // The order of the two points is not fixed, so they are sorted by x before comparing.
    const double xs[2] = {std::min(points[0].x, points[1].x), std::max(points[0].x, points[1].x)};
    EXPECT_NEAR(xs[0], 95.0, 1e-9);
    EXPECT_NEAR(xs[1], 105.0, 1e-9);
}

TEST_F(BlockReferenceIntersect, NoPointsGiveThree)
{
    const KcDbObjectId block = circleBlock();
    const KcDbObjectId reference = addReference(block, KcGePoint3d(100, 0, 0));
    struct Case
    {
        const char* what;
        KcGePoint3d start, end;
        KcDb::Intersect type;
    };
    // Each case expects eInvalidInput and an empty array. In the third case the placed circle
    // crosses y = -4.9 at about x = 99.0 and 101.0, while the line stops at x = 97.
    const Case cases[] = {
        {"boxes apart", KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0), KcDb::kOnBothOperands},
        {"boxes touching", KcGePoint3d(105, -10, 0), KcGePoint3d(105, -20, 0), KcDb::kOnBothOperands},
        // Inside the reference's box but short of the circle: the pieces of
        // a block are never extended.
        {"extend this", KcGePoint3d(97, -4.9, 0), KcGePoint3d(96, -4.9, 0), KcDb::kExtendThis},
    };
    for (const Case& c : cases) {
        KcDbLine line(c.start, c.end);
        KcArray<KcGePoint3d> points;
        EXPECT_EQ(intersect(reference, line, points, c.type), Kcad::eInvalidInput) << c.what;
        EXPECT_TRUE(points.isEmpty()) << c.what;
    }
    // A second reference to the same block at the same place, given as the other operand, is also
    // answered with eInvalidInput.
    KcDbBlockReference other(KcGePoint3d(100, 0, 0), block);
    KcArray<KcGePoint3d> points;
    EXPECT_EQ(intersect(reference, other, points), Kcad::eInvalidInput) << "another reference";
}

TEST_F(BlockReferenceIntersect, PiecesAreMetWhereTheReferencePlacesThem)
{
    // A closed polyline with arcs: the points are those the placed polyline gives.
    const KcDbObjectId block = addBlock("ARCS");
    append(block, makePolyline({{0, 0, 0, 0.5}, {10, 0, 0, 0.5}, {10, 10}, {0, 10}}, true).release());
    const KcDbObjectId reference = addReference(block, KcGePoint3d(50, 50, 0), M_PI / 4);
    KcDbLine line(KcGePoint3d(0, 57, 0), KcGePoint3d(100, 57, 0));
    KcArray<KcGePoint3d> points;
    ASSERT_EQ(intersect(reference, line, points), Kcad::eOk);

    // The expected points come from moving an identical polyline by blockTransform(false) and
    // intersecting it directly. They are compared index by index, so the reference must report the
    // points in the polyline's own order.
    auto placed = makePolyline({{0, 0, 0, 0.5}, {10, 0, 0, 0.5}, {10, 10}, {0, 10}}, true);
    KcDbObjectPointer<KcDbBlockReference> opened(reference, KcDb::kForRead);
    placed->transformBy(opened.m_pObject->blockTransform(false));
    KcArray<KcGePoint3d> expected;
    ASSERT_EQ(placed->intersectWith(&line, KcDb::kOnBothOperands, expected), Kcad::eOk);
    ASSERT_EQ(points.length(), expected.length());
    for (int i = 0; i < points.length(); ++i)
        EXPECT_TRUE(isNear(points[i], expected[i].x, expected[i].y, expected[i].z, 1e-9)) << i;
}

TEST_F(BlockReferenceIntersect, ABlockCycleIsWalkedOnce)
{
    const KcDbObjectId a = addBlock("A"), b = addBlock("B");
    append(a, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)));
    append(a, new KcDbBlockReference(KcGePoint3d::kOrigin, b));
    append(b, new KcDbBlockReference(KcGePoint3d::kOrigin, a));
    // A holds a line and a reference to B, and B holds a reference back to A, all at the origin. A
    // second visit to A would report (5, 0, 0) again.
    const KcDbObjectId reference = addReference(a);
    KcDbLine line(KcGePoint3d(5, -5, 0), KcGePoint3d(5, 5, 0));
    KcArray<KcGePoint3d> points;
    // A's own line is met; the reference to A inside B is not entered again.
    ASSERT_EQ(intersect(reference, line, points), Kcad::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_TRUE(isNear(points[0], 5, 0, 0));
}
} // namespace
