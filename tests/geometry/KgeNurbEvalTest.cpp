/*
 * Tests the low-level NURBS evaluation functions on `KgeNurbData` records: span search with
 * snapping, span and multiplicity, basis derivative tables, point and derivative evaluation,
 * rejection of malformed records, binomials and control boxes. The `NurbsArrays` fixtures are
 * turned into records with `view`, which points a record at the fixture's arrays without copying
 * them. The last two tests check ownership: `copyFrom` fills a record through its allocator,
 * `setView` and `clear` give those blocks back, and a `KgeNurbDataGuard` clears an owning record
 * when its scope ends. `CountingAllocator` makes these hand-offs visible as counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestSupport.h"
#include "NurbsTestSupport.h"
#include "geometry/KgeLCAllocator.h"
#include "geometry/KgeNurbData.h"
#include "geometry/KgeNurbEval.h"

namespace
{
// Counts what passes through it, so a test sees which blocks were given back.
class CountingAllocator : public KgeAllocation
{
public:
    // Each request is counted and then passed on to the shared allocator, which does the real
    // work.
    void* allocate(int size) override
    {
        ++allocated;
        return kgeSharedAllocator().allocate(size);
    }
    void release(void* block) override
    {
        // A null release is passed on but not counted, so `released` counts only real blocks.
        if (block)
            ++released;
        kgeSharedAllocator().release(block);
    }
    int allocated = 0;
    int released = 0;
};

// The Bezier cubic over [0, 1] with four control points.
NurbsArrays bezierCubic()
{
    NurbsArrays c;
    c.knots = knotsOf({0, 0, 0, 0, 1, 1, 1, 1});
    c.points = points3d({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}});
    return c;
}
} // namespace

TEST(KgeNurbEval, SnappedSpanSearchSnapsWithinTenToTheMinusTenAndRefusesOutside)
{
    // Degree 3 over {0,0,0,0,1,2,3,3,3,3} has the domain [0, 3] and the spans 3 to 5.
    const KgeKnotVector knots = knotsOf({0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
    const struct {
        double u;
        int span;
    } cases[] = {
        {-5e-11, 3}, {-1e-6, -1}, {0.0, 3}, {0.5, 3}, {1.0, 4}, {1.5, 4}, {2.5, 5},
        {3.0, 5},    {3.0 + 5e-11, 5},   {3.0 + 1e-6, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findSpanSnapped(c.u, knots, 3), c.span) << "u = " << c.u;
    EXPECT_EQ(findSpanSnapped(0.5, knotsOf({0, 0, 1}), 3), -1) << "too few knots for the degree";
}

TEST(KgeNurbEval, SpanAndMultiplicityAtKnotsAndEnds)
{
    const KcArray<double> knots = doubles({0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3});
    const struct {
        double u;
        int span;
        int mult;
    } cases[] = {
        {0.0, 3, 4},          // clamped start
        {0.5, 3, 0},          // inside a span
        {1.0, 4, 1},          // simple interior knot
        {1.0 - 5e-10, 4, 1},  // within the tolerance below it
        {2.0, 6, 2},          // double knot: the span after its last copy
        {3.0, 6, 4},          // clamped end: the last span, multiplicity p + 1
    };
    for (const auto& c : cases) {
        int span = -9, mult = -9;
        // The last argument, 1e-9, is how close u must be to a knot to count as that knot. So 1 -
        // 5e-10 reports multiplicity 1 at span 4.
        findSpanMult(c.u, 3, knots.asArrayPtr(), knots.length(), span, mult, 1e-9);
        EXPECT_EQ(span, c.span) << "u = " << c.u;
        EXPECT_EQ(mult, c.mult) << "u = " << c.u;
    }
}

TEST(KgeNurbEval, BasisDerivativesMatchTheTextbookQuadratic)
{
    // U = {0,0,0,1,2,3,4,4,5,5,5}, p = 2, u = 5/2 lies in span 4.
    NurbsArrays c;
    c.degree = 2;
    c.knots = knotsOf({0, 0, 0, 1, 2, 3, 4, 4, 5, 5, 5});
    for (int i = 0; i < 8; ++i)
        c.points.append(KcGePoint3d(i, 0, 0));
    KgeNurbData data;
    c.view(data);
    double table[4][3];
    for (auto& row : table)
        for (double& v : row)
            v = 99.0;
    // Rows are derivative orders 0 to 3 and columns the three non-zero quadratic basis functions
    // of span 4. The third derivative of a quadratic vanishes, so row 3 is all zeros.
    ASSERT_TRUE(basisDerivs(2.5, 2, 3, 4, data, &table[0][0], 4, 3));
    const double expected[4][3] = {{0.125, 0.75, 0.125}, {-0.5, 0.0, 0.5}, {1.0, -2.0, 1.0}, {0.0, 0.0, 0.0}};
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(table[k][j], expected[k][j], 1e-14) << "row " << k << " column " << j;
    // A table with three rows cannot hold orders 0 to 3.
    EXPECT_FALSE(basisDerivs(2.5, 2, 3, 4, data, &table[0][0], 3, 3)) << "table too small";
    EXPECT_FALSE(basisDerivs(2.5, 2, 0, 1, data, &table[0][0], 1, 3)) << "span below the degree";
}

TEST(KgeNurbEval, BezierCubicPointAndDerivativesFollowTheControlPolygon)
{
    const NurbsArrays c = bezierCubic();
    KgeNurbData data;
    c.view(data);
    const KcGePoint3d* p = c.points.asArrayPtr();
    KcGePoint3d out[5];
    ASSERT_TRUE(evalDerivs(data, 0.0, out, 5, 1e-9));
    EXPECT_TRUE(near(out[0], p[0]));
    // At u = 0 the derivatives depend only on the leading points: 3(P1 - P0), 6(P0 - 2P1 + P2) and
    // 6(P3 - P0 + 3(P1 - P2)).
    EXPECT_TRUE(near(out[1].asVector(), (p[1] - p[0]) * 3.0));
    EXPECT_TRUE(near(out[2].asVector(), ((p[0] - p[1]) + (p[2] - p[1])) * 6.0));
    EXPECT_TRUE(near(out[3].asVector(), ((p[3] - p[0]) + (p[1] - p[2]) * 3.0) * 6.0));
    EXPECT_TRUE(near(out[4].asVector(), KcGeVector3d())) << "order above the degree";

    ASSERT_TRUE(evalDerivs(data, 0.5, out, 1, 1e-9));
    // At u = 0.5 the cubic Bernstein weights are 1/8, 3/8, 3/8 and 1/8.
    const KcGeVector3d mid = (p[0].asVector() + p[1].asVector() * 3.0 + p[2].asVector() * 3.0 + p[3].asVector()) / 8.0;
    EXPECT_TRUE(near(out[0], mid.asPoint()));

    ASSERT_TRUE(evalDerivs(data, 1.0, out, 2, 1e-9));
    // The end point must be P3 exactly, with no rounding.
    EXPECT_EQ(out[0].x, p[3].x);
    EXPECT_EQ(out[0].y, p[3].y);
    EXPECT_EQ(out[0].z, p[3].z);
    EXPECT_TRUE(near(out[1].asVector(), (p[3] - p[2]) * 3.0)) << "the domain end uses the last span";
}

TEST(KgeNurbEval, UnitWeightsGiveTheNonRationalPointsAndDerivatives)
{
    const NurbsArrays plain = waveCubic();
    NurbsArrays weighted = plain;
    for (int i = 0; i < weighted.points.length(); ++i)
        weighted.weights.append(1.0);
    KgeNurbData a;
    plain.view(a);
    KgeNurbData b;
    weighted.view(b);
    // Weights that are all 1 cancel in the rational quotient, so every order must match the plain
    // curve.
    for (double u : {0.0, 0.3, 1.0, 2.7, 4.0}) {
        KcGePoint3d pa[5], pb[5];
        ASSERT_TRUE(evalDerivs(a, u, pa, 5, 1e-9));
        ASSERT_TRUE(evalDerivs(b, u, pb, 5, 1e-9));
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(near(pa[k], pb[k], 1e-11)) << "u = " << u << " order " << k;
        EXPECT_TRUE(near(pa[4], KcGePoint3d())) << "fourth derivative of a cubic";
    }
}

TEST(KgeNurbEval, RationalQuarterCircleStaysOnTheCircle)
{
    const NurbsArrays c = quarterCircle();
    KgeNurbData data;
    c.view(data);
    for (double u : {0.0, 0.1, 0.5, 0.77, 1.0}) {
        KcGePoint3d out[2];
        ASSERT_TRUE(evalDerivs(data, u, out, 2, 1e-9));
        // Each evaluated point lies on the unit circle, and its tangent is at right angles to the
        // radius.
        EXPECT_NEAR(out[0].asVector().length(), 1.0, 1e-14) << "u = " << u;
        EXPECT_NEAR(out[0].asVector().dotProduct(out[1].asVector()), 0.0, 1e-13) << "tangent at u = " << u;
    }
    KcGePoint3d out[2];
    evalDerivs(data, 0.0, out, 2, 1e-9);
    // C'(0) = p * w1 / w0 * (P1 - P0).
    EXPECT_TRUE(near(out[1].asVector(), KcGeVector3d(0, std::sqrt(2.0), 0), 1e-14));
}

TEST(KgeNurbEval, HighDegreeAndManyDerivativesUseHeapWorkspace)
{
    // Degree 5 with equally spaced control points on a line: C(u) = (u, 0, 0).
    NurbsArrays c;
    c.degree = 5;
    c.knots = knotsOf({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1});
    for (int i = 0; i <= 5; ++i) {
        c.points.append(KcGePoint3d(i / 5.0, 0, 0));
        // Equal weights of 2 cancel in the quotient. With control points evenly spaced on a line,
        // the first derivative is (1, 0, 0) and all higher orders are 0.
        c.weights.append(2.0);
    }
    KcGePoint3d out[7];
    KgeNurbData data;
    c.view(data);
    ASSERT_TRUE(evalDerivs(data, 0.4, out, 7, 1e-9));
    EXPECT_TRUE(near(out[0], KcGePoint3d(0.4, 0, 0), 1e-14));
    EXPECT_TRUE(near(out[1], KcGePoint3d(1, 0, 0), 1e-12));
    for (int k = 2; k < 7; ++k)
        EXPECT_TRUE(near(out[k], KcGePoint3d(), 1e-9)) << "order " << k;
}

TEST(KgeNurbEval, RecordsThatAreNoCurveEvaluateToZeroAndFail)
{
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const KcGePoint3d pts[] = {{1, 1, 1}, {2, 2, 2}};
    const double weights[] = {1.0};
    const struct {
        const char* name;
        int knotCount;
        int pointCount;
        int weightCount;
    } cases[] = {
        {"knots but no control points", 8, 0, 0},
        {"fewer points than the order", 6, 2, 0},
        {"counts that disagree", 8, 2, 0},
        {"weights not one per point", 6, 2, 1},
    };
    for (const auto& c : cases) {
        KgeNurbData data;
        data.setView(knots, c.knotCount, pts, c.pointCount, weights, c.weightCount);
        // The outputs start at 7 so the test can see that a failed evaluation zeroes them.
        KcGePoint3d out[2] = {{7, 7, 7}, {7, 7, 7}};
        EXPECT_FALSE(evalDerivs(data, 0.5, out, 2, 1e-9)) << c.name;
        EXPECT_TRUE(near(out[0], KcGePoint3d()) && near(out[1], KcGePoint3d())) << c.name;
    }
}

TEST(KgeNurbEval, BinomialFromTableAndComputed)
{
    const struct {
        int n, k;
        double value;
    } cases[] = {{6, 3, 20}, {10, 3, 120}, {0, 0, 1}, {7, 0, 1}, {12, 6, 924}, {3, 5, 0}, {9, 9, 1}, {4, -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(binomial(c.n, c.k), c.value) << c.n << " over " << c.k;
}

TEST(KgeNurbEval, ControlBoxIsEmptyForNoPointsAndSpansThePoints)
{
    // An empty box is inverted, with min at 1e20 and max at -1e20, so the first point added sets
    // every bound.
    const KgeBox3d empty = controlBox(nullptr, 0);
    EXPECT_EQ(empty.minX, 1e20);
    EXPECT_EQ(empty.minY, 1e20);
    EXPECT_EQ(empty.minZ, 1e20);
    EXPECT_EQ(empty.maxX, -1e20);
    EXPECT_EQ(empty.maxY, -1e20);
    EXPECT_EQ(empty.maxZ, -1e20);
    const KcGePoint3d pts[] = {{1, -2, 3}, {-4, 5, 0}, {2, 2, 2}};
    const KgeBox3d box = controlBox(pts, 3);
    EXPECT_EQ(box.minX, -4);
    EXPECT_EQ(box.minY, -2);
    EXPECT_EQ(box.minZ, 0);
    EXPECT_EQ(box.maxX, 2);
    EXPECT_EQ(box.maxY, 5);
    EXPECT_EQ(box.maxZ, 3);
}

TEST(KgeNurbData, SetViewOnAnOwningRecordReleasesItsArraysFirst)
{
    CountingAllocator allocator;
    const NurbsArrays c = quarterCircle();
    KgeNurbData source;
    c.view(source);
    KgeNurbData owned(&allocator);
    ASSERT_TRUE(owned.copyFrom(source));
    // Copying the rational arc takes three blocks: knots, points and weights.
    EXPECT_EQ(allocator.allocated, 3);
    EXPECT_NE(owned.knots, source.knots);
    EXPECT_EQ(owned.degree(), 2);
    EXPECT_TRUE(near(pointOf(owned, 0.5), pointOf(source, 0.5)));

    // Pointing an owning record at outside arrays first gives back all three blocks and then drops
    // the allocator.
    owned.setView(c.knots.data(), c.knots.length(), c.points.asArrayPtr(), c.points.length(), nullptr, 0);
    EXPECT_EQ(allocator.released, 3);
    EXPECT_EQ(owned.allocator, nullptr) << "a view owns nothing";
    EXPECT_EQ(owned.knots, c.knots.data());
    // A view owns nothing, so clearing it releases nothing more.
    owned.clear();
    EXPECT_EQ(allocator.released, 3) << "clearing a view gives nothing back";
}

TEST(KgeNurbData, GuardClearsAnOwningRecordAndKeepsItsAllocator)
{
    CountingAllocator allocator;
    const NurbsArrays c = waveCubic();
    KgeNurbData owned(&allocator);
    {
        KgeNurbDataGuard guard(owned);
        KgeNurbData source;
        c.view(source);
        ASSERT_TRUE(owned.copyFrom(source));
        EXPECT_FALSE(owned.isRational());
        // A non-rational curve needs only the knot and point blocks.
        EXPECT_EQ(allocator.allocated, 2) << "no weight block for a non-rational curve";
    }
    // When the guard goes out of scope it clears the record, releasing both blocks. The record
    // keeps its allocator so it can be filled again.
    EXPECT_EQ(allocator.released, 2);
    EXPECT_EQ(owned.numKnots, 0);
    EXPECT_EQ(owned.allocator, &allocator);

    KgeNurbData source, noOwner;
    c.view(source);
    // A record built without an allocator cannot hold a copy.
    EXPECT_FALSE(noOwner.copyFrom(source)) << "a copy needs an allocator";
}
