/*
 * Exercises KyT's plane geometry helpers against hand-worked answers: clipping segments and
 * polygons to an axis-aligned rectangle, testing lines and points against segments, arc bulge and
 * arc middle points, matrix conversion to and from ky_cocos2d::Mat4, and bounding boxes of points
 * and render records. A final test covers KyNewText::ParseUnicodeEscape. Table-driven tests label
 * each row with SCOPED_TRACE, so a failure names its case. Output variables are pre-filled with
 * marker values, so a call that must fail can also be shown to leave them untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "KcGeMatrix3d.h"
#include "KyClipFunctions.h"
#include "KyCocosMat4.h"
#include "KyGeometryFunctions.h"
#include "KyNewText.h"
#include "SpaceData.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"

namespace
{
TEST(KyTClip, SegmentsAgainstTheRectangle)
{
    // One row holds the segment's two ends and whether Clip should keep it. It also holds the
    // expected clipped ends, which are compared only when kept is true.
    struct Case
    {
        const char* what;
        double x1, y1, x2, y2;
        bool kept;
        double ox1, oy1, ox2, oy2;
    };
    // The rectangle (0, 0) - (10, 5).
    const std::vector<Case> cases = {
        {"on the border", 0, 5, 10, 5, true, 0, 5, 10, 5},
        {"inside", 1, 1, 2, 2, true, 1, 1, 2, 2},
        {"both ends left", -3, 1, -1, 4, false, 0, 0, 0, 0},
        {"across", -5, 2, 15, 2, true, 0, 2, 10, 2},
        {"diagonal through a corner", -1, -1, 1, 1, true, 0, 0, 1, 1},
        {"from below to above", 4, -5, 6, 10, true, 4 + 2.0 * 5 / 15, 0, 4 + 2.0 * 10 / 15, 5},
        {"missing a corner", 9, -2, 12, 1, false, 0, 0, 0, 0},
        {"on the left border", 0, -3, 0, 9, true, 0, 0, 0, 5},
    };
    // In the row "from below to above", (4, -5) to (6, 10) rises 15 while moving 2 in x. It meets
    // y = 0 a third of the way along, at x = 4 + 2 * 5 / 15, and y = 5 two thirds along, at x = 4
    // + 2 * 10 / 15. The row "missing a corner" lies on y = x - 11, which is at y = -1 at x = 10
    // and at x = 11 at y = 0, so it never enters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double o[4] = {-99, -99, -99, -99};
        // Clip takes the rectangle's corners, then the segment's ends, and writes the clipped ends
        // through the last four references. A rejected segment must leave the -99 markers in
        // place.
        EXPECT_EQ(KyT::Clip(0, 0, 10, 5, c.x1, c.y1, c.x2, c.y2, o[0], o[1], o[2], o[3]), c.kept);
        const std::vector<double> expected =
            c.kept ? std::vector<double>{c.ox1, c.oy1, c.ox2, c.oy2} : std::vector<double>{-99, -99, -99, -99};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(o[i], expected[size_t(i)], 1e-12) << i;
    }

    // Degenerate rectangles keep what crosses or runs along them.
    double o[4] = {-99, -99, -99, -99};
    // The rectangle shrunk to the point (3, 3) still keeps the horizontal segment through it, cut
    // down to that point.
    ASSERT_TRUE(KyT::Clip(3, 3, 3, 3, 0, 3, 6, 3, o[0], o[1], o[2], o[3])) << "a point";
    EXPECT_EQ(std::vector<double>(o, o + 4), std::vector<double>({3, 3, 3, 3}));
    ASSERT_TRUE(KyT::Clip(3, 0, 3, 5, 3, -2, 3, 9, o[0], o[1], o[2], o[3])) << "along a rectangle without width";
    EXPECT_EQ(std::vector<double>(o, o + 4), std::vector<double>({3, 0, 3, 5}));
    // A parallel segment one unit beside the zero-width rectangle is rejected.
    EXPECT_FALSE(KyT::Clip(3, 0, 3, 5, 4, -2, 4, 9, o[0], o[1], o[2], o[3])) << "beside it";
}

TEST(KyTClip, LinesAndPointsOnLines)
{
    // Infinite lines against the rectangle (0, 0) - (10, 5), corners in any order.
    EXPECT_TRUE(KyT::LineIntersectsRectangle(0, 0, 10, 5, -1, 6, 1, 4)) << "through the corner (0, 5)";
    // The two points only fix an infinite line, here y = 2, so lying far left of the rectangle
    // does not matter.
    EXPECT_TRUE(KyT::LineIntersectsRectangle(10, 5, 0, 0, -100, 2, -99, 2)) << "crossing far away";
    // The line through (-100, 6) and (100, 7) is near y = 6.5 across x 0 to 10, above the top edge
    // at 5.
    EXPECT_FALSE(KyT::LineIntersectsRectangle(0, 0, 10, 5, -100, 6, 100, 7));
    // Two equal points count as intersecting even though (50, 50) lies outside the rectangle.
    EXPECT_TRUE(KyT::LineIntersectsRectangle(0, 0, 10, 5, 50, 50, 50, 50)) << "a degenerate line";

    struct Case
    {
        const char* what;
        double x, y, tolerance;
        bool on;
    };
    // PointOnLine treats (0, 0)-(4, 2) as a bounded segment, so (6, 3) fails although it lies on
    // the segment's extension. The point (2, 1.05) sits 0.05 above the midpoint (2, 1) and passes
    // a 0.1 tolerance, while (2, 1.5) does not.
    for (const Case& c : {Case{"end point, tolerance 0", 0, 0, 0, true}, Case{"other end", 4, 2, 0, true},
                          Case{"middle", 2, 1, 1e-12, true}, Case{"beside, within", 2, 1.05, 0.1, true},
                          Case{"beside, beyond", 2, 1.5, 0.1, false}, Case{"past the end", 6, 3, 0.1, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KyT::PointOnLine(0, 0, 4, 2, c.x, c.y, c.tolerance), c.on);
    }

    // PointOnXLine uses the infinite line through (1, 1) and (3, 2), with slope 1/2. At x = 101
    // that line passes y = 1 + 100 / 2 = 51, so (101, 51) is on it and (101, 52) is not.
    EXPECT_TRUE(KyT::PointOnXLine(1, 1, 3, 2, 1, 1));
    EXPECT_TRUE(KyT::PointOnXLine(1, 1, 3, 2, 101, 51)) << "beyond the two points";
    EXPECT_FALSE(KyT::PointOnXLine(1, 1, 3, 2, 101, 52));
    // With both points equal, only that point itself counts as on the line.
    EXPECT_TRUE(KyT::PointOnXLine(1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(KyT::PointOnXLine(1, 1, 1, 1, 2, 2));
}

TEST(KyTClip, PolygonsAgainstTheRectangle)
{
    std::vector<KcGePoint2d> triangle{{20, 20}, {30, 20}, {25, 30}};
    const std::vector<KcGePoint2d> before = triangle;
    // RegionClip clips the polygon in place. A polygon wholly outside returns false and is left
    // unchanged.
    EXPECT_FALSE(KyT::RegionClip(triangle, 0, 0, 10, 10));
    EXPECT_EQ(triangle, before);

    std::vector<KcGePoint2d> square{{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
    // A square enclosing the rectangle comes back as exactly the rectangle's four corners, in an
    // order the test does not fix.
    ASSERT_TRUE(KyT::RegionClip(square, 0, 0, 10, 10));
    ASSERT_EQ(square.size(), 4u);
    for (const KcGePoint2d& corner : {KcGePoint2d(0, 0), KcGePoint2d(10, 0), KcGePoint2d(10, 10), KcGePoint2d(0, 10)})
        EXPECT_NE(std::find(square.begin(), square.end(), corner), square.end()) << corner.x << ", " << corner.y;

    std::vector<KcGePoint2d> halfIn{{-5, 2}, {5, 2}, {5, 8}};
    // Only the left edge x = 0 is crossed here, so the check is just that no vertex stays left of
    // it.
    ASSERT_TRUE(KyT::RegionClip(halfIn, 0, 0, 10, 10));
    for (const KcGePoint2d& p : halfIn)
        EXPECT_GE(p.x, 0.0);

    // The border counts as outside: nothing is inside a rectangle without width.
    std::vector<KcGePoint2d> across{{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
    // Even the enclosing square is rejected by the zero-width rectangle and keeps its four points.
    EXPECT_FALSE(KyT::RegionClip(across, 3, 0, 3, 10));
    EXPECT_EQ(across.size(), 4u);

    std::vector<KcGePoint2d> two{{1, 1}, {2, 2}};
    // Two points make no polygon, so the call returns false and the input is kept.
    EXPECT_FALSE(KyT::RegionClip(two, 0, 0, 10, 10));
    EXPECT_EQ(two.size(), 2u);

    // The SpaceData member clips against the store's own extent. Corners at ±1e12 check that huge
    // coordinates come back with x ≥ 0 and y ≤ SpaceData::c_uiY2.
    SpaceData store(nullptr);
    std::vector<KcGePoint2d> large{{-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}};
    ASSERT_TRUE(store.RegionClip(large));
    for (const KcGePoint2d& p : large) {
        EXPECT_GE(p.x, 0.0);
        EXPECT_LE(p.y, double(SpaceData::c_uiY2));
    }
}

TEST(KyTArcs, BulgeAndMiddlePoint)
{
    double bulge = 0;
    // All three points share z = 4. The arc from (-1, 0) through (0, -1) to (1, 0) is a half
    // circle, so the bulge has magnitude 1 and its sign gives the direction.
    EXPECT_TRUE(KyT::GetArcBulge(KcGePoint3d(-1, 0, 4), KcGePoint3d(0, -1, 4), KcGePoint3d(1, 0, 4), bulge));
    EXPECT_NEAR(bulge, 1.0, 1e-12) << "counter-clockwise";
    EXPECT_TRUE(KyT::GetArcBulge(KcGePoint3d(-1, 0, 4), KcGePoint3d(0, 1, 4), KcGePoint3d(1, 0, 4), bulge));
    EXPECT_NEAR(bulge, -1.0, 1e-12) << "clockwise";
    // The first two points differ only in z, so no arc is found. The bulge is overwritten with 0,
    // not left at the previous -1.
    EXPECT_FALSE(KyT::GetArcBulge(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1, 9), KcGePoint3d(3, 0, 0), bulge));
    EXPECT_EQ(bulge, 0.0);

    KcGePoint3d middle;
    // A zero-length chord is accepted, and its middle is the common point.
    EXPECT_TRUE(KyT::GetAtArcCenPt(KcGePoint3d(1, 2, 3), KcGePoint3d(1, 2, 3), 0.5, middle));
    EXPECT_TRUE(middle.isEqualTo(KcGePoint3d(1, 2, 3)));

    struct Case
    {
        double bulge;
        KcGePoint2d middle;
    };
    // For the chord (0, 0)-(2, 0), the middle sits bulge times the half chord away from (1, 0).
    // Bulge 1 gives (1, -1), -1 gives (1, 1), and tan(pi / 8) = sqrt(2) - 1 gives y = 1 - sqrt(2).
    // A positive bulge puts the middle on the negative-y side of this left-to-right chord.
    for (const Case& c : {Case{1.0, {1, -1}}, Case{-1.0, {1, 1}}, Case{std::tan(3.14159265358979 / 8), {1, 1 - std::sqrt(2.0)}}}) {
        SCOPED_TRACE(c.bulge);
        KcGePoint2d m;
        EXPECT_TRUE(KyT::GetAtArcCenPt(KcGePoint2d(0, 0), KcGePoint2d(2, 0), c.bulge, m));
        EXPECT_NEAR(m.x, c.middle.x, 1e-9);
        EXPECT_NEAR(m.y, c.middle.y, 1e-9);
    }
    EXPECT_TRUE(KyT::GetAtArcCenPt(KcGePoint3d(0, 0, 7), KcGePoint3d(2, 0, 7), 1.0, middle));
    EXPECT_NEAR(middle.y, -1.0, 1e-9);
    // The 3D form returns z = 0 even though both ends lie at z = 7.
    EXPECT_EQ(middle.z, 0.0);
}

TEST(KyTMatrices, ConversionsKeepEveryElementInItsPlace)
{
    const KcGeMatrix3d translation = KcGeMatrix3d::translation(KcGeVector3d(1, 2, 3));
    ky_cocos2d::Mat4 converted;
    // KcGeMatrix3d keeps translation in column 3 of entry[row][column], while Mat4 lays its 16
    // floats out column by column. The translation therefore lands in m[12] to m[14], and m[3]
    // stays 0.
    KyT::KcGeMatrix3dToCoscoMat4(translation, converted);
    EXPECT_EQ(converted.m[12], 1.0f);
    EXPECT_EQ(converted.m[13], 2.0f);
    EXPECT_EQ(converted.m[14], 3.0f);
    EXPECT_EQ(converted.m[3], 0.0f);
    KcGeMatrix3d general;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            general.entry[r][c] = r * 4 + c + 0.5;
    KyT::KcGeMatrix3dToCoscoMat4(general, converted);
    // Because the layout is column-major, m[1] is row 1, column 0, filled with 1 * 4 + 0 + 0.5.
    EXPECT_EQ(converted.m[1], 4.5f) << "row 1, column 0";
    KcGeMatrix3d back;
    // Every value r * 4 + c + 0.5 is exact in float, so the round trip can be compared with
    // EXPECT_EQ.
    KyT::CoscoMat4ToKcGeMatrix3d(converted, back);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(back.entry[r][c], general.entry[r][c]);
}

TEST(KyTBounds, FourPointsAndCachedRenderRecords)
{
    KcGePoint2d low, high;
    // low and high take the per-axis minimum and maximum of the four points: x runs from -2 to 7
    // and y from -4 to 5.
    KyT::GetOrthoBound(KcGePoint2d(3, 1), KcGePoint2d(-2, 5), KcGePoint2d(0, -4), KcGePoint2d(7, 2), low, high);
    EXPECT_TRUE(low.isEqualTo(KcGePoint2d(-2, -4)));
    EXPECT_TRUE(high.isEqualTo(KcGePoint2d(7, 5)));

    KcGePoint3d triangle[3] = {KcGePoint3d(100, 100, 0), KcGePoint3d(101, 100, 0), KcGePoint3d(100, 101, 0)};
    KcGePoint3d lines[12];
    for (int i = 0; i < 12; ++i)
        lines[i].set(i, -i, 0);
    uint16_t indices[3] = {0, 1, 2};
    ODDRAWING::stuODDrawingEntityGLExchangeData full;
    full.points = triangle;
    full.pointCount = 3;
    full.linePoints = lines;
    full.linePointCount = 12;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool started = false;
    // Line point i is (i, -i). With the last argument true and no indices, the triangle is left
    // out and only points 0 to 9 of the twelve count, giving x 0 to 9 and y -9 to 0.
    EXPECT_TRUE(KyT::GetODDrawingEntityGLExchangeDataBound(full, minX, minY, maxX, maxY, started, true));
    EXPECT_TRUE(started);
    EXPECT_EQ(std::vector<double>({minX, minY, maxX, maxY}), std::vector<double>({0, -9, 9, 0}))
        << "triangles without indices are not in use; ten line points sampled";
    full.indices = indices;
    full.indexCount = 3;
    // started is already true, so this call widens the previous box rather than replacing it. All
    // twelve line points now reach (11, -11), and the indexed triangle reaches (101, 101).
    KyT::GetODDrawingEntityGLExchangeDataBound(full, minX, minY, maxX, maxY, started, false);
    EXPECT_EQ(std::vector<double>({minX, minY, maxX, maxY}), std::vector<double>({0, -11, 101, 101}));

    float offsets[4] = {1.5f, 2.0f, -1.0f, 0.5f};
    ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d compact;
    compact.baseX = 1000;
    compact.baseY = 2000;
    compact.linePoints = offsets;
    compact.linePointCount = 2;
    started = false;
    // The compact record stores float offsets from (baseX, baseY). The offsets (1.5, 2.0) and
    // (-1.0, 0.5) give the points (1001.5, 2002) and (999, 2000.5).
    EXPECT_TRUE(KyT::GetODDrawingEntityGLExchangeDataBound(compact, minX, minY, maxX, maxY, started, false));
    EXPECT_EQ(std::vector<double>({minX, minY, maxX, maxY}), std::vector<double>({999, 2000.5, 1001.5, 2002}));
    ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d empty;
    started = false;
    // A record with nothing in it returns false and leaves started false.
    EXPECT_FALSE(KyT::GetODDrawingEntityGLExchangeDataBound(empty, minX, minY, maxX, maxY, started, false));
    EXPECT_FALSE(started);
}

TEST(KyNewText, UnicodeEscapes)
{
    struct Case
    {
        const char16_t* text;
        bool escape;
        uint16_t code;
    };
    // The accepted form is a backslash, u or U, a plus sign, then four hex digits, and text after
    // them is allowed. A bad digit, a missing plus, too few digits, a missing backslash or a null
    // pointer is rejected.
    for (const Case& c : {Case{u"\\u+00e9", true, 0x00E9}, Case{u"\\U+4E2Dabc", true, 0x4E2D},
                          Case{u"\\u+00G9", false, 0x1234}, Case{u"\\u00e9", false, 0x1234},
                          Case{u"\\u+00", false, 0x1234}, Case{u"u+00e9", false, 0x1234},
                          Case{nullptr, false, 0x1234}}) {
        // 0x1234 is a marker, so a rejected text must leave code as it was.
        uint16_t code = 0x1234;
        EXPECT_EQ(KyNewText::ParseUnicodeEscape(c.text, code), c.escape);
        EXPECT_EQ(code, c.code);
    }
}
} // namespace
