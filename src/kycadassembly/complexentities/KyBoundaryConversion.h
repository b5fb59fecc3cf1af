#pragma once

#include <cstdint>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"

class KcDbEntity;
class KcDbHatch;
class KyCZSz;
class KyQx;
class KyXlLj;
class KyXlLjLb;
class KyYtx;

// Statuses of the boundary conversions besides 0 and the kernel's own.
namespace KyBoundaryStatus
{
// The entity cannot be opened, is not an entity, is of a class without a
// conversion, or a kernel curve of a kind without an edge.
constexpr int kNotConvertible = -1;
constexpr int kNoMemory = 2;
// A polyline of fewer than two vertices, spline data the kernel cannot take.
constexpr int kBadCurveData = 2100;
} // namespace KyBoundaryStatus

// One drawing entity as one chain of curve-kernel curves in the XY plane
// (z, normals and elevations are not used; arcs and ellipses run counter-
// clockwise from their start to their end angle). Only the exact classes
// line, arc, lightweight polyline, circle, ellipse and spline convert.
class XXXCDWGToGeo
{
public:
    XXXCDWGToGeo() = default;
    virtual ~XXXCDWGToGeo();

    // Opens the entity for read and appends its chain to `chains`: 0, or a
    // status of KyBoundaryStatus or of the kernel (nothing appended then).
    // A spline whose NURBS data cannot be had gives no chain and -1.
    virtual int Convert(const KcDbObjectId& id, KyXlLjLb& chains);
    // The same for an entity already open.
    int ConvertEntity(const KcDbEntity& entity, KyXlLjLb& chains);

    // The kernel spline of the NURBS data: 2100 with at least as many control
    // points as knots or a degree outside 1 to 9; the first n knots are
    // stored (n the control-point count) and knot n sets the period, the
    // control points are weighted when weights are given. 2 without memory
    // or the kernel's status; `spline` is null on failure.
    static int MakeNurbs(int degree, const KcArray<KcGePoint3d>& controlPoints, const KcArray<double>& knots,
                         const KcArray<double>& weights, KyYtx*& spline);
    // A segment from `start` to `end` with the bulge of `start`: a circular
    // arc, or a straight segment for bulge 0 or one that forms no arc (no
    // sweep, no finite centre); appended joined to `chain`. 2 without memory.
    static int AddBulgeSegment(const KcGePoint3d& start, const KcGePoint3d& end, double bulge, KyXlLj& chain);

private:
    // A KyTyQx ellipse arc of the ellipse's centre and axes; -1 for angles
    // that are not finite.
    static int ConvertEllipse(const KcDbEntity& entity, KyXlLj& chain);
};

// One traced loop (a chain of kernel curves) as one loop of a hatch.
class XXXCGeoToDWG
{
public:
    XXXCGeoToDWG() = default;
    virtual ~XXXCGeoToDWG();

    // Polyline form, loop type `loopType` + 2, when every curve is a bounded
    // straight curve or a circular arc; otherwise edge form with `loopType`,
    // one edge per curve (line 1, circular arc 2, elliptical arc 3, spline
    // 4). On success the hatch holds the loop and owns its edge curves; on
    // failure nothing is added and every curve made is freed: -1 for a curve
    // without an edge form or an ellipse axis of 1e-6 or less, the kernel's
    // status for a spline that cannot be cut to its range, the hatch's status
    // when it refuses the loop.
    int Convert(const KyXlLj& chain, int32_t loopType, KcDbHatch& hatch) const;

    static bool IsPolylineChain(const KyXlLj& chain);
    // The vertices and bulges the curves give of themselves; an open chain
    // adds the end point of its last curve with bulge 0.
    static int ChainToPolyline(const KyXlLj& chain, KcArray<KcGePoint2d>& vertices, KcArray<double>& bulges);
};
