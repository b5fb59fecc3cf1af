#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KcDbLine.h"
#include "KcDbXline.h"
#include "KcGeMatrix3d.h"
#include "KcRxClass.h"
#include "KyEntityTestSupport.h"

namespace
{
using Line = EntityTest;

const KcGePoint3d kOrigin(0, 0, 0);

// Takes the heap curves out of an array, owned by the returned list.
std::vector<std::unique_ptr<KcDbEntity>> takeCurves(KcArray<void*>& curves)
{
    std::vector<std::unique_ptr<KcDbEntity>> owned;
    for (int32_t i = 0; i < curves.length(); ++i)
        owned.emplace_back(static_cast<KcDbEntity*>(curves[i]));
    // Emptying the array leaves each pointer owned only by the returned list, so the same array
    // can go to the next call without its old entries being taken a second time.
    curves.setLogicalLength(0);
    return owned;
}

void expectLine(const KcDbEntity* entity, const KcGePoint3d& start, const KcGePoint3d& end)
{
    const KcDbLine* line = KcDbLine::cast(entity);
    // An ASSERT inside this void helper ends only the helper, so a piece that is not a line still
    // lets the caller go on to check the next piece.
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->startPoint().isEqualTo(start, KcGeTol(1e-9)))
        << line->startPoint().x << " " << line->startPoint().y << " " << line->startPoint().z;
    // Besides the tolerant check, z must match exactly, so a cut point meant to lie at z = 0
    // cannot pass with a small leftover height.
    EXPECT_EQ(line->startPoint().z, start.z);
    EXPECT_TRUE(line->endPoint().isEqualTo(end, KcGeTol(1e-9)))
        << line->endPoint().x << " " << line->endPoint().y << " " << line->endPoint().z;
    EXPECT_EQ(line->endPoint().z, end.z);
}

TEST_F(Line, QueriesWorkOnTheProjectionAndExtrapolate)
{
    // At z = 5 the parameter query returns the point on the XY projection, (5, 0, 0) with z 0,
    // while getStartPoint keeps the stored height 5.
    const KcDbLine raised(KcGePoint3d(0, 0, 5), KcGePoint3d(10, 0, 5));
    KcGePoint3d point(9, 9, 9);
    EXPECT_EQ(raised.getPointAtParam(0.5, point), Kcad::eOk);
    EXPECT_EQ(point, KcGePoint3d(5, 0, 0));
    EXPECT_EQ(point.z, 0.0);
    EXPECT_EQ(raised.getStartPoint(point), Kcad::eOk);
    EXPECT_EQ(point.z, 5.0);

    const KcDbLine line(kOrigin, KcGePoint3d(10, 0, 0));
    double value = 0.0;
    EXPECT_EQ(line.getParamAtPoint(KcGePoint3d(20, 3, 0), value), Kcad::eOk);
    EXPECT_DOUBLE_EQ(value, 2.0);
    // Distance and parameter convert through the length 10 both ways: parameter -1 gives distance
    // -10, and distance 25 gives parameter 2.5.
    EXPECT_EQ(line.getDistAtParam(-1.0, value), Kcad::eOk);
    EXPECT_DOUBLE_EQ(value, -10.0);
    EXPECT_EQ(line.getParamAtDist(25.0, value), Kcad::eOk);
    EXPECT_DOUBLE_EQ(value, 2.5);
    // Only the along-line part of (4, 3, 9) counts, so the distance is 4 despite the offsets in y
    // and z.
    EXPECT_EQ(line.getDistAtPoint(KcGePoint3d(4, 3, 9), value), Kcad::eOk);
    EXPECT_NEAR(value, 4.0, 1e-9);
    EXPECT_EQ(line.getPointAtDist(-5.0, point), Kcad::eOk);
    EXPECT_EQ(point, KcGePoint3d(-5, 0, 0));

    // The z of 7 survives because the derivative, end minus start = (10, 0), is written into x and
    // y only, and it is the same at every point of the line.
    KcGeVector3d deriv(0, 0, 7);
    EXPECT_EQ(line.getFirstDeriv(KcGePoint3d(3, 4, 0), deriv), Kcad::eOk);
    EXPECT_EQ(deriv, KcGeVector3d(10, 0, 7));

    KcGePoint3d closest(1, 1, 7);
    // Without extension the foot of (-5, 1) at x = -5 clamps to the start; with extension it stays
    // at x = -5, and both results keep the caller's z of 7.
    EXPECT_EQ(line.getClosestPointTo(KcGePoint3d(-5, 1, 0), closest, false), Kcad::eOk);
    EXPECT_EQ(closest, KcGePoint3d(0, 0, 7));
    EXPECT_EQ(line.getClosestPointTo(KcGePoint3d(-5, 1, 0), closest, true), Kcad::eOk);
    EXPECT_EQ(closest, KcGePoint3d(-5, 0, 7));

    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    // A straight line samples to just its two ends with parameters 0 and 1, however fine the
    // tolerance.
    EXPECT_EQ(line.getSamplePoints(0.001, points, params), Kcad::eOk);
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(points[0], kOrigin);
    EXPECT_EQ(points[1], KcGePoint3d(10, 0, 0));
    ASSERT_EQ(params.length(), 2);
    EXPECT_EQ(params[0], 0.0);
    EXPECT_EQ(params[1], 1.0);

    // A line of no length has no parameter for a point.
    const KcDbLine dot(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0));
    // The 42 shows that both failing calls leave the output untouched.
    value = 42.0;
    EXPECT_EQ(dot.getParamAtPoint(KcGePoint3d(3, 3, 0), value), Kcad::eInvalidInput);
    EXPECT_EQ(dot.getFirstDeriv(KcGePoint3d(3, 3, 0), deriv), Kcad::eInvalidInput);
    EXPECT_EQ(value, 42.0);
}

TEST_F(Line, SplitPiecesFollowTheParametersInAscendingOrder)
{
    // The parameters 0.75, 0.25, 0.25 sort to 0.25 and 0.75 with the repeat dropped, giving three
    // pieces; along the direction (8, 4) these cut at (2, 1) and (6, 3).
    const KcDbLine line(KcGePoint3d(0, 0, 1), KcGePoint3d(8, 4, 1));
    KcArray<double> params;
    for (double t : {0.75, 0.25, 0.25})
        params.append(t);
    KcArray<void*> curves;
    ASSERT_EQ(line.getSplitCurves(params, curves), Kcad::eOk);
    auto pieces = takeCurves(curves);
    ASSERT_EQ(pieces.size(), 3u);
    // Inner cut points lie at z = 0; the ends keep theirs.
    expectLine(pieces[0].get(), KcGePoint3d(0, 0, 1), KcGePoint3d(2, 1, 0));
    expectLine(pieces[1].get(), KcGePoint3d(2, 1, 0), KcGePoint3d(6, 3, 0));
    expectLine(pieces[2].get(), KcGePoint3d(6, 3, 0), KcGePoint3d(8, 4, 1));

    KcArray<KcGePoint3d> points;
    // Cut points are projected and sorted: (1, 3) projects to t = (1*8 + 3*4) / 80 = 0.25, which
    // is (2, 1), and (6, 3, 9) projects to t = 0.75, so the pieces match the split by parameters.
    points.append(KcGePoint3d(6, 3, 9));
    points.append(KcGePoint3d(1, 3, 0));
    ASSERT_EQ(line.getSplitCurves(points, curves), Kcad::eOk);
    pieces = takeCurves(curves);
    ASSERT_EQ(pieces.size(), 3u);
    expectLine(pieces[0].get(), KcGePoint3d(0, 0, 1), KcGePoint3d(2, 1, 0));
    expectLine(pieces[1].get(), KcGePoint3d(2, 1, 0), KcGePoint3d(6, 3, 0));

    const KcDbLine dot(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0));
    // A zero-length line cannot be split, and curves, which takeCurves emptied above, gets nothing
    // added.
    EXPECT_EQ(dot.getSplitCurves(points, curves), Kcad::eInvalidInput);
    EXPECT_TRUE(curves.isEmpty());
}

TEST_F(Line, OffsetsMoveAcrossTheLineTowardTheSidePoint)
{
    const KcDbLine line(kOrigin, KcGePoint3d(10, 0, 0));
    struct Case
    {
        KcGePoint3d side;
        KcGePoint3d start, end;
    } cases[] = {
        {{5, -1, 0}, {0, -2, 0}, {10, -2, 0}},
        {{5, 1, 0}, {0, 2, 0}, {10, 2, 0}},
        {{-50, -0.1, 0}, {0, -2, 0}, {10, -2, 0}},
    };
    // The side follows from where the side point lies across the line, not from how far along it
    // lies: (-50, -0.1) is far before the start, yet being below the line it still gives y = -2.
    for (const Case& c : cases) {
        KcArray<void*> curves;
        // Each call must add exactly one line lying 2 away, with its ends kept in the original
        // order.
        ASSERT_EQ(line.getOffsetCurvesEx(2.0, curves, c.side), Kcad::eOk);
        auto pieces = takeCurves(curves);
        ASSERT_EQ(pieces.size(), 1u);
        expectLine(pieces[0].get(), c.start, c.end);
    }

    // The offset runs in the XY plane whatever the line's slope in z.
    const KcDbLine sloped(kOrigin, KcGePoint3d(10, 0, 10));
    KcArray<void*> curves;
    // With the line rising from z 0 to z 10, each end keeps its own z and moves 2 toward -y within
    // XY.
    ASSERT_EQ(sloped.getOffsetCurvesEx(2.0, curves, KcGePoint3d(5, -1, 5)), Kcad::eOk);
    auto pieces = takeCurves(curves);
    ASSERT_EQ(pieces.size(), 1u);
    expectLine(pieces[0].get(), KcGePoint3d(0, -2, 0), KcGePoint3d(10, -2, 10));

    // Neither line has any extent in XY, one having zero length and one being vertical, so there
    // is no offset direction: the status is eOffsetNotPossible and nothing is appended.
    for (const KcDbLine& degenerate : {KcDbLine(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0)),
                                       KcDbLine(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 5))}) {
        EXPECT_EQ(degenerate.getOffsetCurvesEx(2.0, curves, KcGePoint3d(5, 5, 0)), Kcad::eOffsetNotPossible);
        EXPECT_TRUE(curves.isEmpty());
    }
}

TEST_F(Line, GripsSnapsAndTransforms)
{
    KcDbLine line(kOrigin, KcGePoint3d(10, 0, 0));
    KcArray<KcGePoint3d> points;
    KcArray<int> ids;
    // The same ids array receives both the modes and the ids output; only the points are checked,
    // namely the two ends followed by the midpoint as grip 2.
    line.getGripPoints(points, ids, ids);
    ASSERT_EQ(points.length(), 3);
    EXPECT_EQ(points[2], KcGePoint3d(5, 0, 0));

    struct Move
    {
        int index;
        KcGePoint3d start, end;
    } moves[] = {
        {2, {1, 1, 0}, {11, 1, 0}}, {3, {1, 1, 0}, {11, 1, 0}}, {0, {2, 2, 0}, {11, 1, 0}}, {1, {2, 2, 0}, {12, 2, 0}}};
    // Moves of (1, 1) chain on the same line: grip 2 shifts both ends, grip 3, past the three
    // grips, leaves the line as it was, grip 0 takes only the start from (1, 1) to (2, 2), and
    // grip 1 takes only the end from (11, 1) to (12, 2).
    for (const Move& m : moves) {
        KcArray<int> indices;
        indices.append(m.index);
        EXPECT_EQ(line.moveGripPointsAt(indices, KcGeVector3d(1, 1, 0)), Kcad::eOk);
        EXPECT_EQ(line.startPoint(), m.start) << m.index;
        EXPECT_EQ(line.endPoint(), m.end) << m.index;
    }

    line.setStartPoint(kOrigin);
    line.setEndPoint(KcGePoint3d(10, 0, 0));
    struct Snap
    {
        KcDb::OsnapMode mode;
        std::vector<KcGePoint3d> points;
    } snaps[] = {
        {KcDb::kOsModeEnd, {kOrigin, {10, 0, 0}}},
        {KcDb::kOsModeMid, {{5, 0, 0}}},
        {KcDb::kOsModeNode, {}},
        {KcDb::kOsModeNear, {{3, 0, 0}}},
        {KcDb::kOsModePerp, {{4, 0, 0}}},
    };
    for (const Snap& s : snaps) {
        KcArray<KcGePoint3d> found;
        // The pick point (3, 2) gives the near snap (3, 0), and the last point (4, 7) gives the
        // perpendicular foot (4, 0); end and mid snaps ignore both points, and node snaps find
        // nothing on a line.
        EXPECT_EQ(line.getOsnapPoints(s.mode, 0, KcGePoint3d(3, 2, 0), KcGePoint3d(4, 7, 0), KcGeMatrix3d(), found, ids),
                  Kcad::eOk);
        ASSERT_EQ(found.length(), int32_t(s.points.size())) << s.mode;
        for (size_t i = 0; i < s.points.size(); ++i)
            EXPECT_EQ(found[int32_t(i)], s.points[i]) << s.mode;
    }
    // Past the end the foot is the end point, which is not perpendicular.
    KcArray<KcGePoint3d> found;
    // The status is left unchecked here; only the empty result matters.
    line.getOsnapPoints(KcDb::kOsModePerp, 0, kOrigin, KcGePoint3d(14, 7, 0), KcGeMatrix3d(), found, ids);
    EXPECT_TRUE(found.isEmpty());

    // Two equal points give no mirror axis, so the call fails and the line keeps its end point.
    EXPECT_EQ(line.Mirror(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(line.endPoint(), KcGePoint3d(10, 0, 0));
    line.setStartPoint(KcGePoint3d(1, 2, 0));
    // Mirroring across y = x swaps the coordinates: the start (1, 2) becomes (2, 1) and the end
    // (10, 0) becomes (0, 10).
    ASSERT_EQ(line.Mirror(kOrigin, KcGePoint3d(1, 1, 0)), Kcad::eOk);
    EXPECT_EQ(line.startPoint(), KcGePoint3d(2, 1, 0));
    EXPECT_EQ(line.endPoint(), KcGePoint3d(0, 10, 0));

    // Translating by (1, 1, 1) gives the ends (3, 2, 1) and (1, 11, 1), whose per-axis minima and
    // maxima are the extents checked next.
    ASSERT_EQ(line.transformBy(KcGeMatrix3d::translation(KcGeVector3d(1, 1, 1))), Kcad::eOk);
    EXPECT_EQ(line.startPoint(), KcGePoint3d(3, 2, 1));
    KcDbExtents extents;
    EXPECT_EQ(line.getGeomExtents(extents, true), Kcad::eOk);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(1, 2, 1));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(3, 11, 1));
}

TEST_F(Line, AConstructionLineAnswersThroughALongFiniteLine)
{
    // A default construction line lies along +x through the origin. Its start and end answer as
    // points 1e6 to either side of the base, and parameters map onto that span, so (0, 5), which
    // projects onto the base, has parameter 0.5.
    KcDbXline xline;
    EXPECT_EQ(xline.unitDir(), KcGeVector3d(1, 0, 0));
    KcGePoint3d point;
    EXPECT_EQ(xline.getStartPoint(point), Kcad::eOk);
    EXPECT_EQ(point, KcGePoint3d(-1000000, 0, 0));
    EXPECT_EQ(xline.getEndPoint(point), Kcad::eOk);
    EXPECT_EQ(point, KcGePoint3d(1000000, 0, 0));
    double param = 0.0;
    EXPECT_EQ(xline.getParamAtPoint(KcGePoint3d(0, 5, 0), param), Kcad::eOk);
    EXPECT_DOUBLE_EQ(param, 0.5);

    // Closest points always use the extended line.
    KcGePoint3d closest;
    // (5e6, 3) lies far beyond the reported end at x = 1e6, yet with extension off the foot is
    // still near x = 5e6 on the x axis.
    EXPECT_EQ(xline.getClosestPointTo(KcGePoint3d(5e6, 3, 0), closest, false), Kcad::eOk);
    EXPECT_NEAR(closest.x, 5e6, 0.1);
    EXPECT_EQ(closest.y, 0.0);

    KcArray<double> params;
    params.append(0.5);
    KcArray<void*> curves;
    // Splitting at 0.5 gives two ordinary lines, of runtime class KcDbLine, that meet at the base
    // point.
    ASSERT_EQ(xline.getSplitCurves(params, curves), Kcad::eOk);
    auto pieces = takeCurves(curves);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_STREQ(pieces[0]->isA()->name(), "KcDbLine");
    expectLine(pieces[0].get(), KcGePoint3d(-1000000, 0, 0), kOrigin);
    expectLine(pieces[1].get(), kOrigin, KcGePoint3d(1000000, 0, 0));

    // Scaling by 2 scales the stored direction to (2, 0, 0) without bringing it back to unit
    // length, and it leaves the base at the origin. The direction is reset before the translation,
    // which then moves only the base.
    ASSERT_EQ(xline.transformBy(KcGeMatrix3d::scaling(2.0)), Kcad::eOk);
    EXPECT_EQ(xline.unitDir(), KcGeVector3d(2, 0, 0));
    EXPECT_EQ(xline.basePoint(), kOrigin);
    xline.setUnitDir(KcGeVector3d(1, 0, 0));
    ASSERT_EQ(xline.transformBy(KcGeMatrix3d::translation(KcGeVector3d(0, 3, 0))), Kcad::eOk);
    EXPECT_EQ(xline.basePoint(), KcGePoint3d(0, 3, 0));
    EXPECT_EQ(xline.unitDir(), KcGeVector3d(1, 0, 0));
}

TEST_F(Line, AConstructionLineOffsetReportsWhetherThisCallAddedALine)
{
    // A construction line through (1, 1) along +y, offset by 2 toward (5, 0), moves to x = 3.
    KcDbXline xline;
    xline.setBasePoint(KcGePoint3d(1, 1, 0));
    xline.setUnitDir(KcGeVector3d(0, 1, 0));
    KcDbLine earlier;
    KcArray<void*> curves;
    // The array starts with a stack entity that must not be deleted. The offset is appended after
    // it at index 1, and only that entry is taken into a unique_ptr.
    curves.append(static_cast<KcDbEntity*>(&earlier));
    ASSERT_EQ(xline.getOffsetCurvesEx(2.0, curves, KcGePoint3d(5, 0, 0)), Kcad::eOk);
    ASSERT_EQ(curves.length(), 2);
    std::unique_ptr<KcDbEntity> offset(static_cast<KcDbEntity*>(curves[1]));
    const KcDbXline* moved = KcDbXline::cast(offset.get());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->basePoint(), KcGePoint3d(3, 1, 0));
    EXPECT_EQ(moved->unitDir(), KcGeVector3d(0, 1, 0));

    // A construction line without direction has no offset, and the curves the
    // array already held do not count as one.
    curves.setLogicalLength(1);
    xline.setUnitDir(KcGeVector3d(0, 0, 0));
    // The call fails even though the array is not empty, and the earlier entry stays in place.
    EXPECT_EQ(xline.getOffsetCurvesEx(2.0, curves, KcGePoint3d(5, 0, 0)), Kcad::eInvalidInput);
    ASSERT_EQ(curves.length(), 1);
    EXPECT_EQ(curves[0], static_cast<KcDbEntity*>(&earlier));
}
} // namespace
