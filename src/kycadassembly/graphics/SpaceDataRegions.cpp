// Grid geometry and region tests on plain rectangles: the pane range of a box
// on a level (CalcPosAtSearchSpace), clamping a box to a level or to the
// whole range, ordering a region's corners, and whether two regions, a
// region and the range, or a point and a region cross or lie inside one
// another, also through a rotation matrix.
// Invariants: all coordinates are the store's logical ones; the Region* and
// Point* tests take corners low then high (ProcRegionCoord orders them), and
// the pane range is the one filing uses (KySpaceDataGrid::paneRange).
// The per-unit hit tests are in SpaceDataHitTests.cpp, the store's core in
// SpaceData.cpp.
#include <algorithm>
#include <cstdint>

#include "KcGeMatrix2d.h"
#include "SpaceData.h"
#include "SpaceDataGrid.h"

using KySpaceDataGrid::paneRange;

// ---------------------------------------------------------------- grid geometry

void SpaceData::CalcPosAtSearchSpace(double& x1, double& y1, double& x2, double& y2, uint32_t& levelX1,
                                     uint32_t& levelY1, uint32_t& levelX2, uint32_t& levelY2, uint32_t& byteNum,
                                     uint32_t& firstRow, uint32_t& firstColumn, uint32_t& lastRow,
                                     uint32_t& lastColumn)
{
    // Packs the loose level bounds and byte count into a stuSearchSpaceUnit, so the pane range
    // comes from the same paneRange that filing uses; firstRow, firstColumn, lastRow and
    // lastColumn receive the result.
    stuSearchSpaceUnit level{};
    level.uiX1 = levelX1;
    level.uiY1 = levelY1;
    level.uiX2 = levelX2;
    level.uiY2 = levelY2;
    level.uiByteNum = byteNum;
    paneRange(x1, y1, x2, y2, level, firstRow, firstColumn, lastRow, lastColumn);
}

void SpaceData::CalcPosAtSearchSpace(float& x1, float& y1, float& x2, float& y2, uint32_t& levelX1,
                                     uint32_t& levelY1, uint32_t& levelX2, uint32_t& levelY2, uint32_t& byteNum,
                                     uint32_t& firstRow, uint32_t& firstColumn, uint32_t& lastRow,
                                     uint32_t& lastColumn)
{
    // Widens the float corners to double and forwards them to the double overload; anything
    // paneRange writes back into the corners stays in these local copies and does not reach the
    // float arguments.
    double dx1 = x1, dy1 = y1, dx2 = x2, dy2 = y2;
    CalcPosAtSearchSpace(dx1, dy1, dx2, dy2, levelX1, levelY1, levelX2, levelY2, byteNum, firstRow, firstColumn,
                         lastRow, lastColumn);
}

void SpaceData::GetCorrectionRangeNew(double x1, double y1, double x2, double y2, uint32_t levelX1,
                                      uint32_t levelY1, uint32_t levelX2, uint32_t levelY2, uint32_t& outX1,
                                      uint32_t& outX2, uint32_t& outY1, uint32_t& outY2)
{
    // Gives low for a value at or below low (NaN too, since both comparisons are then false) and
    // high for a value at or above high; anything else is truncated toward zero. Example with a
    // level 10..100: 55.7 gives 55, -3 gives 10 and 250 gives 100.
    auto clamp = [](double value, uint32_t low, uint32_t high) {
        if (!(value > low))
            return low;
        if (!(value < high))
            return high;
        return uint32_t(value);
    };
    // Each coordinate is clamped on its own axis and the corners are not reordered, so x1 > x2
    // comes out as outX1 > outX2; note the outputs run X1, X2, Y1, Y2, unlike the inputs.
    outX1 = clamp(x1, levelX1, levelX2);
    outX2 = clamp(x2, levelX1, levelX2);
    outY1 = clamp(y1, levelY1, levelY2);
    outY2 = clamp(y2, levelY1, levelY2);
}

int SpaceData::CorrectionRange(double& x1, double& y1, double& x2, double& y2, double levelX1, double levelY1,
                               double levelX2, double levelY2)
{
    // Moves x1 back to the level's right edge only when x1 lies past that edge, and x2 up to the
    // left edge only when x2 lies before it, and the same for y; the other corner is left where it
    // is. Example with a level 0..100: x1 = 150, x2 = 200 becomes x1 = 100, x2 = 200. Always
    // returns 0.
    if (x1 > levelX2)
        x1 = levelX2;
    if (x2 < levelX1)
        x2 = levelX1;
    if (y1 > levelY2)
        y1 = levelY2;
    if (y2 < levelY1)
        y2 = levelY1;
    return 0;
}

void SpaceData::ProcRangeToMaxSpace(double& x1, double& y1, double& x2, double& y2)
{
    // Clamps every coordinate into 0..c_uiX2; the y values are clamped against c_uiX2 as well.
    // Example: -5 becomes 0.
    auto clamp = [](double& value) { value = std::min(std::max(value, 0.0), double(c_uiX2)); };
    clamp(x1);
    clamp(y1);
    clamp(x2);
    clamp(y2);
}

namespace
{
// A reversed x swaps whole corners, x and y together, so each corner keeps its pairing; a y still
// reversed after that swaps y alone, and only that second swap is reported through swappedY, which
// may be null. Example: (10,2)-(4,8) becomes (4,8)-(10,2), then (4,2)-(10,8) with swappedY true.
template <typename T>
void orderRegion(T& x1, T& y1, T& x2, T& y2, bool* swappedY)
{
    if (swappedY)
        *swappedY = false;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
        if (swappedY)
            *swappedY = true;
    }
}
} // namespace

void SpaceData::ProcRegionCoord(double& x1, double& y1, double& x2, double& y2, bool* swappedY)
{
    orderRegion(x1, y1, x2, y2, swappedY);
}

void SpaceData::ProcRegionCoord(uint32_t& x1, uint32_t& y1, uint32_t& x2, uint32_t& y2, bool* swappedY)
{
    orderRegion(x1, y1, x2, y2, swappedY);
}

bool SpaceData::RectIntersectSpace(double x1, double y1, double x2, double y2, uint32_t& outX1, uint32_t& outY1,
                                   uint32_t& outX2, uint32_t& outY2)
{
    // Orders each axis on its own, unlike ProcRegionCoord, then needs a strict overlap with
    // 0..c_uiX2 on both axes, y included; a box that only touches an edge returns false and leaves
    // the outputs untouched. Otherwise it clips and truncates. Example: (-5,10)-(20.7,30) gives
    // (0,10)-(20,30).
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const double high = c_uiX2;
    if (!(x2 > 0 && x1 < high && y2 > 0 && y1 < high))
        return false;
    outX1 = uint32_t(std::max(0.0, x1));
    outX2 = uint32_t(std::min(high, x2));
    outY1 = uint32_t(std::max(0.0, y1));
    outY2 = uint32_t(std::min(high, y2));
    return true;
}

bool SpaceData::RectIsCrossOrWithinSpace(double x1, double y1, double x2, double y2)
{
    // Strict overlap with 0..c_uiX2 by 0..c_uiY2, so sharing only an edge counts as no overlap;
    // the corners must already be low then high, which the Ex variant ensures first.
    return x2 > 0 && x1 < c_uiX2 && y2 > 0 && y1 < c_uiY2;
}

bool SpaceData::RectIsCrossOrWithinSpaceEx(double x1, double y1, double x2, double y2)
{
    // After ordering, x1 <= x2 and y1 <= y2 whichever swaps happened.
    orderRegion(x1, y1, x2, y2, nullptr);
    return RectIsCrossOrWithinSpace(x1, y1, x2, y2);
}

bool SpaceData::RectIsCrossSpace(double x1, double y1, double x2, double y2)
{
    // Crossing means overlapping the range while sticking out past at least one edge. With a range
    // of 0..100, (-10,10)-(50,50) gives true and (10,10)-(50,50) gives false.
    return RectIsCrossOrWithinSpace(x1, y1, x2, y2) && (x1 < 0 || x2 > c_uiX2 || y1 < 0 || y2 > c_uiY2);
}

bool SpaceData::RectIswithinSpace(double x1, double y1, double x2, double y2)
{
    // Closed test: a box lying on the range's edges counts as within.
    return x1 >= 0 && x2 <= c_uiX2 && y1 >= 0 && y2 <= c_uiY2;
}

bool SpaceData::RectIswithoutSpace(double x1, double y1, double x2, double y2)
{
    // For ordered corners this is the negation of the strict overlap test, so a box touching an
    // edge from outside counts as without.
    return x2 <= 0 || x1 >= c_uiX2 || y2 <= 0 || y1 >= c_uiY2;
}

bool SpaceData::RegionIsCross(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                              double by2)
{
    // Strict overlap on both axes: regions that share only an edge or a corner do not cross.
    return bx1 < ax2 && ax1 < bx2 && by1 < ay2 && ay1 < by2;
}

bool SpaceData::RegionIsNoCross(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                                double by2)
{
    return !RegionIsCross(ax1, ay1, ax2, ay2, bx1, by1, bx2, by2);
}

bool SpaceData::RegionIswithin(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                               double by2)
{
    // Region a inside region b, edges included.
    return bx1 <= ax1 && ax2 <= bx2 && by1 <= ay1 && ay2 <= by2;
}

bool SpaceData::RegionIswithinForRotation(double ax1, double ay1, double ax2, double ay2, double bx1, double by1,
                                          double bx2, double by2, const KcGeMatrix2d& matrix)
{
    // Maps a's two given corners through the 2x2 linear part of matrix only, with no translation,
    // then reorders them because rotation can reverse an axis. Example with the 90° matrix
    // (0,-1;1,0) and a = (1,2)-(3,4): the corners become (-2,1) and (-4,3), giving (-4,1)-(-2,3).
    const double mx1 = matrix(0, 0) * ax1 + matrix(0, 1) * ay1;
    const double my1 = matrix(1, 0) * ax1 + matrix(1, 1) * ay1;
    const double mx2 = matrix(0, 0) * ax2 + matrix(0, 1) * ay2;
    const double my2 = matrix(1, 0) * ax2 + matrix(1, 1) * ay2;
    return RegionIswithin(std::min(mx1, mx2), std::min(my1, my2), std::max(mx1, mx2), std::max(my1, my2), bx1, by1,
                          bx2, by2);
}

bool SpaceData::PointIswithin(double x, double y, double x1, double y1, double x2, double y2)
{
    // Closed test: a point on the border is within.
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool SpaceData::PointIswithinForRotation(double x, double y, double x1, double y1, double x2, double y2,
                                         const KcGeMatrix2d& matrix)
{
    // The point goes through the same linear 2x2 part and is tested against the region as given.
    return PointIswithin(matrix(0, 0) * x + matrix(0, 1) * y, matrix(1, 0) * x + matrix(1, 1) * y, x1, y1, x2, y2);
}
