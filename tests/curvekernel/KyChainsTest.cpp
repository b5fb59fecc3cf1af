/*
 * Exercises the chain type KyXlLj and the region type KyQy through their public calls. For chains
 * it covers the closed bit set by update, tracking of unjoined appends, the flag bits, the pointer
 * takeover in appendAll, nearest-point queries, ray crossing counts and hit ranges. For regions it
 * covers point classification of regions built from such chains, including a hole loop. Two
 * helpers supply fixtures: an open L-shaped chain and a region holding the unit square chain from
 * makeUnitSquareChain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KyTestCurves.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQy.h"
#include "curvekernel/KySx.h"
#include "curvekernel/KyXlLj.h"
#include "curvekernel/KyZx.h"

namespace
{
// An open chain of two segments (0,0)-(1,0)-(1,1).
std::unique_ptr<KyXlLj> makeOpenChain()
{
    // The chain receives raw pointers from new; the appendAll test below shows it owning them.
    // Each segment starts where the previous one ends, so every append passes true for joined.
    auto chain = std::make_unique<KyXlLj>();
    chain->appendCurve(new KyZx(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)), true);
    chain->appendCurve(new KyZx(KcGePoint3d(1, 0, 0), KcGePoint3d(1, 1, 0)), true);
    return chain;
}

std::unique_ptr<KyQy> makeSquareRegion()
{
    auto region = std::make_unique<KyQy>();
    // release gives up the unique_ptr's hold, leaving the region as the only holder of the square
    // chain.
    region->append(makeUnitSquareChain().release());
    return region;
}
} // namespace

TEST(CurveChain, UpdateSetsClosedBitOnlyWhenEndsMeet)
{
    auto square = makeUnitSquareChain();
    EXPECT_NE(0u, square->flags() & KyChainFlag::kClosed);
    // For the four-segment square the test expects the chain's parameter range to be exactly [0,
    // 1].
    EXPECT_DOUBLE_EQ(0.0, square->startParam());
    EXPECT_DOUBLE_EQ(1.0, square->endParam());

    auto open = makeOpenChain();
    // The open chain's ends are (0,0) and (1,1), sqrt(2) apart, so update succeeds with 0 but
    // leaves the closed bit clear.
    EXPECT_EQ(0, open->update());
    EXPECT_EQ(0u, open->flags() & KyChainFlag::kClosed);

    // Ends 5e-7 apart still count as closed; 2e-6 apart do not.
    for (const double gap : {5e-7, 2e-6}) {
        KyXlLj chain;
        chain.appendCurve(new KyZx(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)), true);
        chain.appendCurve(new KyZx(KcGePoint3d(1, 0, 0), KcGePoint3d(0, gap, 0)), true);
        EXPECT_EQ(0, chain.update());
        // The expectation is gap < 1e-6, so 5e-7 must give closed and 2e-6 open. This places the
        // chain's closing tolerance between those two gaps.
        EXPECT_EQ(gap < 1e-6, (chain.flags() & KyChainFlag::kClosed) != 0) << gap;
    }

    KyXlLj empty;
    // An empty chain has nothing to update and answers kNoResult instead of 0.
    EXPECT_EQ(KyKernel::kNoResult, empty.update());
}

TEST(CurveChain, UnjoinedAppendMarksChainEvenOnFirstCurve)
{
    KyXlLj chain;
    EXPECT_FALSE(chain.hasUnjoinedCurves());
    // Passing false for joined marks the chain as having unjoined curves even though no earlier
    // curve exists to join, and the curve is still counted.
    EXPECT_EQ(0, chain.appendCurve(new KyZx(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)), false));
    EXPECT_TRUE(chain.hasUnjoinedCurves());
    EXPECT_EQ(1, chain.count());
}

TEST(CurveChain, FlagTestsFollowTheirBits)
{
    KyXlLj chain;
    EXPECT_TRUE(chain.lacksFlag1());
    EXPECT_TRUE(chain.lacksFlag2());
    EXPECT_TRUE(chain.lacksFlag8());
    EXPECT_FALSE(chain.isSkipped());
    // Each lacksFlagN query tracks its own bit. isSkipped follows bit 0x04, as clearing only that
    // bit below shows.
    chain.setFlag(0x01 | 0x02 | 0x04 | 0x08, true);
    EXPECT_FALSE(chain.lacksFlag1());
    EXPECT_FALSE(chain.lacksFlag2());
    EXPECT_FALSE(chain.lacksFlag8());
    EXPECT_TRUE(chain.isSkipped());
    chain.setFlag(0x04, false);
    EXPECT_FALSE(chain.isSkipped());
    // Clearing 0x04 leaves 0x01|0x02|0x08 = 0x0b, so setFlag with false removes only the bits it
    // is given.
    EXPECT_EQ(0x0bu, chain.flags());
}

TEST(CurveChain, AppendAllTakesOverCurvesAndEmptiesSourceWithoutDeleting)
{
    auto source = makeOpenChain();
    // The pointers are captured before the move so that identity, not just geometry, can be
    // checked afterwards.
    KyQx* first = source->curveAt(0);
    KyQx* second = source->curveAt(1);
    KyXlLj chain;
    // appendAll moves both pointers in order and leaves the source with count 0. The chain's
    // endParam then reads 1.0.
    EXPECT_EQ(0, chain.appendAll(*source));
    EXPECT_EQ(0, source->count());
    ASSERT_EQ(2, chain.count());
    EXPECT_EQ(first, chain.curveAt(0));
    EXPECT_EQ(second, chain.curveAt(1));
    EXPECT_DOUBLE_EQ(1.0, chain.endParam());
    // The curves are alive and owned by the chain alone (the sanitizer build
    // sees any double delete here).
    KcGePoint3d end;
    EXPECT_EQ(0, chain.endPoint(end));
    EXPECT_NEAR(1.0, end.y, 1e-12);
}

TEST(CurveChain, ClosestPointAnswersNearestCurveAndHandlesEmptyChain)
{
    auto chain = makeOpenChain();
    KcGePoint3d closest;
    double distance = 0.0;
    KyQx* curve = nullptr;
    double t = -1.0;
    // The outputs are preset to values that every query below must overwrite.
    int32_t index = 7;

    // Beyond the start of the chain: its start point.
    chain->closestPoint(KcGePoint3d(-1, -0.5, 0), &closest, &distance, &curve, &t, &index);
    EXPECT_NEAR(0.0, closest.distanceTo(KcGePoint3d(0, 0, 0)), 1e-9);
    // The nearest point to (-1,-0.5) is the chain start (0,0), at distance sqrt(1 + 0.25) =
    // sqrt(1.25), on curve 0 at t = 0.
    EXPECT_NEAR(std::sqrt(1.25), distance, 1e-9);
    EXPECT_EQ(0, index);
    EXPECT_EQ(chain->curveAt(0), curve);
    EXPECT_NEAR(0.0, t, 1e-9);

    // Near the second curve.
    chain->closestPoint(KcGePoint3d(1.5, 0.5, 0), &closest, &distance, &curve, &t, &index);
    // The point (1.5, 0.5) is 0.5 from the midpoint of the vertical segment (1,0)-(1,1), so the
    // answer is index 1 with local t = 0.5.
    EXPECT_EQ(1, index);
    EXPECT_NEAR(0.5, distance, 1e-9);
    EXPECT_NEAR(0.5, t, 1e-9);

    // Null outputs are skipped.
    chain->closestPoint(KcGePoint3d(0.5, 1, 0), nullptr, &distance, nullptr, nullptr, nullptr);
    // From (0.5, 1) the first segment is 1 away but the corner (1,1) of the second is 0.5 away, so
    // the smaller distance wins.
    EXPECT_NEAR(0.5, distance, 1e-9);

    KyXlLj empty;
    empty.closestPoint(KcGePoint3d(0, 0, 0), &closest, &distance, &curve, &t, &index);
    // An empty chain reports distance kInfinity, index -1 and a null curve.
    EXPECT_EQ(KyKernel::kInfinity, distance);
    EXPECT_EQ(-1, index);
    EXPECT_EQ(nullptr, curve);
}

TEST(CurveChain, CrossingsAddUpUnlessChainIsSkippedOrCountsNone)
{
    auto square = makeUnitSquareChain();
    const KySx ray(KcGePoint3d(0.5, 0.3, 0), KcGeVector3d(1, 0.1, 0));
    // The count is added to, not reset. From (0.5, 0.3) along (1, 0.1) the ray crosses x = 1 at y
    // = 0.35. The left edge is crossed only behind the start, so 5 becomes 6.
    int count = 5;
    EXPECT_EQ(0, square->countLineCrossings(ray, count));
    EXPECT_EQ(6, count);

    // Both kSkipped and kNoCrossings leave the counter untouched while still returning 0.
    for (const uint32_t bit : {KyChainFlag::kSkipped, KyChainFlag::kNoCrossings}) {
        auto chain = makeUnitSquareChain();
        chain->setFlag(bit, true);
        int n = 0;
        EXPECT_EQ(0, chain->countLineCrossings(ray, n));
        EXPECT_EQ(0, n) << bit;
    }

    // A ray through a corner cannot be counted reliably.
    const KySx corner(KcGePoint3d(0.5, 0.5, 0), KcGeVector3d(1, 1, 0));
    int n = 0;
    // The diagonal from the centre passes exactly through the corner (1,1), so the count is
    // refused with kNoResult.
    EXPECT_EQ(KyKernel::kNoResult, square->countLineCrossings(corner, n));
}

TEST(CurveChain, LineHitRangesSkipsSkippedChain)
{
    auto square = makeUnitSquareChain();
    const KySx ray(KcGePoint3d(0.5, 0.5, 0), KcGeVector3d(1, 0, 0));
    // The sentinels 1e30 and -1e30 ensure that any real hit replaces them.
    double nearest = 1e30;
    double farthest = -1e30;
    // The slots follow updateHitRanges: nearest ahead, farthest ahead, then the two behind slots,
    // which are null here. The only hit ahead is the right edge at ray parameter 0.5.
    EXPECT_EQ(0, square->lineHitRanges(ray, false, &nearest, &farthest, nullptr, nullptr));
    EXPECT_NEAR(0.5, nearest, 1e-9);
    EXPECT_NEAR(0.5, farthest, 1e-9);

    square->setFlag(KyChainFlag::kSkipped, true);
    nearest = 1e30;
    EXPECT_EQ(0, square->lineHitRanges(ray, false, &nearest, nullptr, nullptr, nullptr));
    // A skipped chain contributes no hit, so the sentinel survives.
    EXPECT_EQ(1e30, nearest);
}

TEST(Region, ClassifiesInsideOutsideAndBoundaryOfUnitSquare)
{
    auto region = makeSquareRegion();
    struct Case
    {
        KcGePoint3d point;
        int expected;
    };
    // Result codes used throughout: 2 inside, 0 outside, and 1 on the boundary, as the edge checks
    // below show.
    const Case cases[] = {
        {KcGePoint3d(0.5, 0.5, 0), 2},
        {KcGePoint3d(0.2, 0.9, 0), 2},
        {KcGePoint3d(5, 5, 0), 0},
        {KcGePoint3d(-0.5, 0.5, 0), 0},
    };
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_EQ(0, region->classifyPoint(c.point, 1e-9, result));
        EXPECT_EQ(c.expected, result) << c.point.x << "," << c.point.y;
    }

    // On an edge: 1, or 2 when the ray test happens to count an odd number.
    int onEdge = -1;
    EXPECT_EQ(0, region->classifyPoint(KcGePoint3d(0.5, 0, 0), 1e-9, onEdge));
    EXPECT_TRUE(onEdge == 1 || onEdge == 2) << onEdge;
    // Within tol of the edge counts as on it.
    int near = -1;
    // The point lies 0.01 below the bottom edge, which is within the tolerance 0.02, so it is
    // classified as on the boundary (1).
    EXPECT_EQ(0, region->classifyPoint(KcGePoint3d(0.5, -0.01, 0), 0.02, near));
    EXPECT_EQ(1, near);
}

TEST(Region, ClassificationRepeatsExactly)
{
    auto region = makeSquareRegion();
    for (const KcGePoint3d& p : {KcGePoint3d(0.5, 0, 0), KcGePoint3d(1, 0.5, 0), KcGePoint3d(0.3, 0.3, 0)}) {
        int first = -1;
        int second = -1;
        // Edge points such as (0.5,0) and (1,0.5) are where the ray count could vary, yet two
        // calls must agree exactly.
        region->classifyPoint(p, 1e-9, first);
        region->classifyPoint(p, 1e-9, second);
        EXPECT_EQ(first, second);
    }
}

TEST(Region, SkippedOrMissingLoopsClassifyEverythingOutside)
{
    auto region = makeSquareRegion();
    // loopAt(0) is the square chain. With it skipped, the region classifies every point, even its
    // centre, as outside.
    region->loopAt(0)->setFlag(KyChainFlag::kSkipped, true);
    for (const KcGePoint3d& p : {KcGePoint3d(0.5, 0.5, 0), KcGePoint3d(0.5, 0, 0), KcGePoint3d(3, 3, 0)}) {
        int result = -1;
        EXPECT_EQ(0, region->classifyPoint(p, 1e-9, result));
        EXPECT_EQ(0, result);
    }
    KyQy empty;
    int result = -1;
    // A region with no loops still returns 0 and classifies the point as outside.
    EXPECT_EQ(0, empty.classifyPoint(KcGePoint3d(0, 0, 0), 1e-9, result));
    EXPECT_EQ(0, result);
}

TEST(Region, HoleLoopMakesItsInsideOutside)
{
    auto region = makeSquareRegion();
    auto hole = std::make_unique<KyXlLj>();
    const KcGePoint3d c[4] = {KcGePoint3d(0.25, 0.25, 0), KcGePoint3d(0.75, 0.25, 0), KcGePoint3d(0.75, 0.75, 0),
                              KcGePoint3d(0.25, 0.75, 0)};
    for (int i = 0; i < 4; ++i)
        hole->appendCurve(new KyZx(c[i], c[(i + 1) % 4]), true);
    // update runs before the hole is handed to the region, as for the other chains whose closure
    // the tests depend on.
    hole->update();
    region->append(hole.release());
    int result = -1;
    // (0.5, 0.45) lies inside both loops and is classified outside. (0.1, 0.45) lies only inside
    // the outer square and is classified inside.
    EXPECT_EQ(0, region->classifyPoint(KcGePoint3d(0.5, 0.45, 0), 1e-9, result));
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, region->classifyPoint(KcGePoint3d(0.1, 0.45, 0), 1e-9, result));
    EXPECT_EQ(2, result);
}
