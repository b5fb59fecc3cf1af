/*
 * Geometry helpers for drawing: conversion between KcGeMatrix3d and the float Mat4, the middle
 * point of an arc given by a bulge, axis-aligned bounds of four points or of cached render
 * records, and dropping an end point of a discretised curve. The record bound functions share a
 * running box through minX..maxY and `started`. Passing the same variables to several calls widens
 * one box over many records, and starting with `started` false lets the first point read set the
 * box. With `sample` set, only the first ten points of each list are read, so the box is cheaper
 * and may be smaller than the true one.
 */
#include "KyGeometryFunctions.h"

#include <algorithm>
#include <cmath>

#include "KcGeCircArc2d.h"
#include "KcGeMatrix3d.h"
#include "KcGePolyline2d.h"
#include "KcGeTol.h"
#include "KyCocosMat4.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"
#include "KyMathConstants.h"

namespace
{
constexpr int kSampledPoints = 10;

// Widens (or starts) the box by one point.
void widen(double x, double y, double& minX, double& minY, double& maxX, double& maxY, bool& started)
{
    if (!started) {
        minX = maxX = x;
        minY = maxY = y;
        started = true;
        return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

// With sampling, a list of 250 points visits 10 and a list of 4 visits all 4.
int visitedCount(int count, bool sample)
{
    return sample ? std::min(count, kSampledPoints) : count;
}

// Widens the box by a cached render record's triangle points, when it has
// triangles, and by its line points; `read` gives point i of either list.
template <typename Record, typename Read>
bool widenByRecord(const Record& record, Read read, double& minX, double& minY, double& maxX, double& maxY,
                   bool& started, bool sample)
{
    // Triangle points count only when the record also has indices; a record with points but no
    // indices adds just its line points, and one with neither leaves the box untouched and returns
    // false.
    const bool trianglesInUse = record.points && record.pointCount > 0 && record.indexCount > 0;
    const bool hasLines = record.linePoints && record.linePointCount > 0;
    double x = 0.0, y = 0.0;
    if (trianglesInUse)
        for (int i = 0; i < visitedCount(record.pointCount, sample); ++i) {
            read(record.points, i, x, y);
            widen(x, y, minX, minY, maxX, maxY, started);
        }
    if (hasLines)
        for (int i = 0; i < visitedCount(record.linePointCount, sample); ++i) {
            read(record.linePoints, i, x, y);
            widen(x, y, minX, minY, maxX, maxY, started);
        }
    return trianglesInUse || hasLines;
}
} // namespace

namespace KyT
{
// Mat4 stores column by column, so entry[row][column] goes to m[column*4 + row]; for example
// entry[0][3] lands in m[12]. Values are narrowed to float.
void KcGeMatrix3dToCoscoMat4(const KcGeMatrix3d& matrix, ky_cocos2d::Mat4& out)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.m[column * 4 + row] = float(matrix.entry[row][column]);
}

// The inverse layout of the function above, widening each float back to double.
void CoscoMat4ToKcGeMatrix3d(const ky_cocos2d::Mat4& matrix, KcGeMatrix3d& out)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.entry[row][column] = double(matrix.m[column * 4 + row]);
}

bool GetArcBulge(KcGePoint3d start, KcGePoint3d middle, KcGePoint3d end, double& bulge)
{
    return GetArcBulge(KcGePoint2d(start.x, start.y), KcGePoint2d(middle.x, middle.y), KcGePoint2d(end.x, end.y),
                       bulge);
}

bool GetAtArcCenPt(KcGePoint2d start, KcGePoint2d end, double bulge, KcGePoint2d& middle)
{
    // A closed or empty arc has no middle, so the start point is returned and the call still
    // succeeds.
    if (start.isEqualTo(end)) {
        middle = start;
        return true;
    }
    const KcGeCircArc2d arc(start, end, bulge, false);
    const double a = arc.startAng();
    const double b = arc.endAng();
    const double c = arc.refVec().angle();
    // Start and end angles are offset by the reference vector's angle c; clockwise arcs run from
    // c-b to c-a. For a counter-clockwise arc with a=0, b=π/2, c=0, angle is π/4 and the middle
    // lies at the centre plus radius·(cos π/4, sin π/4).
    const double from = arc.isClockWise() ? c - b : a + c;
    const double to = arc.isClockWise() ? c - a : b + c;
    const double angle = (from + to) / 2.0;
    const KcGePoint2d center = arc.center();
    const double radius = arc.radius();
    middle.set(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
    return true;
}

// Works in the XY plane only: equal XY ends return the start with its own z, otherwise the result
// has z 0.
bool GetAtArcCenPt(KcGePoint3d start, KcGePoint3d end, double bulge, KcGePoint3d& middle)
{
    const KcGePoint2d start2d(start.x, start.y), end2d(end.x, end.y);
    if (start2d.isEqualTo(end2d)) {
        middle = start;
        return true;
    }
    KcGePoint2d middle2d;
    GetAtArcCenPt(start2d, end2d, bulge, middle2d);
    middle.set(middle2d.x, middle2d.y, 0.0);
    return true;
}

void GetOrthoBound(const KcGePoint2d& p1, const KcGePoint2d& p2, const KcGePoint2d& p3, const KcGePoint2d& p4,
                   KcGePoint2d& minPoint, KcGePoint2d& maxPoint)
{
    const KcGePoint2d* points[4] = {&p1, &p2, &p3, &p4};
    // The box starts at p1, so the loop's first pass over p1 changes nothing.
    double minX = p1.x, minY = p1.y, maxX = p1.x, maxY = p1.y;
    for (const KcGePoint2d* p : points) {
        if (p->x < minX)
            minX = p->x;
        if (p->x > maxX)
            maxX = p->x;
        if (p->y < minY)
            minY = p->y;
        if (p->y > maxY)
            maxY = p->y;
    }
    minPoint.x = minX;
    minPoint.y = minY;
    maxPoint.x = maxX;
    maxPoint.y = maxY;
}

bool GetODDrawingEntityGLExchangeDataBound(const ODDRAWING::stuODDrawingEntityGLExchangeData& record,
                                           double& minX, double& minY, double& maxX, double& maxY, bool& started,
                                           bool sample)
{
    // Reads each 3D point's x and y; z does not affect the box.
    return widenByRecord(
        record,
        [](const KcGePoint3d* points, int i, double& x, double& y) {
            x = points[i].x;
            y = points[i].y;
        },
        minX, minY, maxX, maxY, started, sample);
}

bool GetODDrawingEntityGLExchangeDataBound(const ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d& record,
                                           double& minX, double& minY, double& maxX, double& maxY, bool& started,
                                           bool sample)
{
    return widenByRecord(
        record,
        [&record](const float* offsets, int i, double& x, double& y) {
            // Points are float offset pairs from the record's base, so point i is (baseX +
            // offsets[2i], baseY + offsets[2i+1]); with baseX 1000 and offset 0.5, x is 1000.5.
            x = record.baseX + offsets[2 * i];
            y = record.baseY + offsets[2 * i + 1];
        },
        minX, minY, maxX, maxY, started, sample);
}

bool ProcNurbCurveDispersePoint(int start, KcArray<KcGePoint2d>& points, KcArray<double>& params)
{
    // Four points from `start` are needed to judge the bend at the two inner ones.
    if (start < 0 || start + 3 >= points.length())
        return false;
    const KcGePoint2d p0 = points[start], p1 = points[start + 1], p2 = points[start + 2], p3 = points[start + 3];
    const KcGeVector2d v10 = p0 - p1, v12 = p2 - p1, v23 = p3 - p2, v21 = p1 - p2;
    // A repeated point leaves an angle undefined, so nothing is removed.
    if (v10.isZeroLength() || v12.isZeroLength() || v23.isZeroLength() || v21.isZeroLength())
        return false;
    // Each bend is how far the turn at p1 or p2 is from a straight line: 0 for collinear points.
    const double bendAt1 = std::fabs(v10.angleTo(v12) - KyMath::kPi);
    const double bendAt2 = std::fabs(v21.angleTo(v23) - KyMath::kPi);
    const double middleChord = v12.length();
    if (start == 0) {
        // At the curve's start, the first point is dropped when the bend at p1 is over three times
        // the bend at p2 and the first segment is over twenty times the middle chord; with a
        // middle chord of 2, a first segment of 50 passes, since 50 > 40. The matching parameter
        // is dropped too when the list is non-empty.
        if (bendAt1 > 3.0 * bendAt2 && v10.length() > 20.0 * middleChord) {
            points.removeAt(0);
            if (params.length() > 0)
                params.removeAt(0);
            return true;
        }
        return false;
    }
    // Any other `start` tests the mirror case at p2 and removes the array's last point and last
    // parameter.
    if (bendAt2 > 3.0 * bendAt1 && v23.length() > 20.0 * middleChord) {
        points.removeLast();
        if (params.length() > 0)
            params.removeLast();
        return true;
    }
    return false;
}
} // namespace KyT
