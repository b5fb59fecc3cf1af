#pragma once

#include <vector>

#include "KcArray.h"
#include "KcGeInterval.h"
#include "KcGeKnotVector.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "KyExport.h"

class MyGePolyline2d;

// A public 2D polyline of straight and bulge-arc segments. It is not a
// KcGeCurve2d: it owns a polyline kernel curve, through which it is measured,
// offset and split. Its parameter is neither a vertex index nor an arc length:
// a straight segment spans 1 and an arc its included angle.
class KYCAD_API KcGePolyline2d
{
public:
    KcGePolyline2d();
    // All segments straight.
    explicit KcGePolyline2d(const KcArray<KcGePoint2d>& vertices);
    // The knot vector's values are the bulges, one per vertex.
    KcGePolyline2d(const KcGeKnotVector& bulges, const KcArray<KcGePoint2d>& vertices);
    KcGePolyline2d(const KcGePolyline2d& src);
    KcGePolyline2d& operator=(const KcGePolyline2d& src);
    virtual ~KcGePolyline2d();

    void GetData(KcArray<KcGePoint2d>& vertices, KcArray<double>& bulges) const;
    // The offset by `distance` towards the side of `sidePoint` (the other side
    // with `flip`). Each piece is appended as a new polyline the caller deletes.
    // False on failure, with every polyline `out` held deleted and `out` emptied.
    bool GetOffsetCurves(double distance, const KcGePoint3d& sidePoint, std::vector<KcGePolyline2d*>& out,
                         bool flip) const;
    // The pieces between the given parameters, appended as new polylines the
    // caller deletes. On failure every polyline in `out` is deleted and `out`
    // is emptied.
    bool GetSplitCurves(const KcArray<double>& params, std::vector<KcGePolyline2d*>& out) const;

    // The nearest of the segments' feet and the vertices (on a tie, the one met
    // first along the polyline); `tol` is not used; (0, 0) with ok false when the
    // polyline has no vertex.
    KcGePoint2d closestPointTo(const KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol,
                               bool* ok = nullptr) const;
    KcGePoint2d evalPoint(double param, bool* ok = nullptr) const;
    KcGeVector2d getFirstDeriv(double param, bool* ok = nullptr) const;
    // The parameter of the point that closestPointTo answers; `tol` is not used.
    double paramOf(const KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol, bool* ok = nullptr) const;
    double paramOfDis(double length, bool* ok = nullptr) const;
    double distanceOfParam(double param, bool* ok = nullptr) const;
    // Length along the polyline from its start to its point closest to `pnt`;
    // `tol` is not used; 0 with ok false when the polyline has no segment.
    double distanceTo(const KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol, bool* ok = nullptr) const;
    // Writes the bounds; the bounded flags are left as they were.
    void getInterval(KcGeInterval& interval) const;
    // True and the point when the polyline has one; else false, point untouched.
    bool hasStartPoint(KcGePoint2d& pnt) const;
    bool hasEndPoint(KcGePoint2d& pnt) const;

    MyGePolyline2d* curve() const { return m_curve; }

protected:
    KcGePoint2d closestPointToImp(const KcGePoint2d& pnt, bool& ok) const;

private:
    MyGePolyline2d* m_curve;
};

namespace KyT
{
// The bulge of the circular arc from `start` through `middle` to `end`: the
// tangent of a quarter of its included angle, negated when the arc runs
// clockwise. Three collinear points give the half circle on start-end (bulge 1),
// as the three-point arc construction does. Returns false with bulge 0 when
// any two of the points are equal under KcGeContext::gTol.
KYCAD_API bool GetArcBulge(KcGePoint2d start, KcGePoint2d middle, KcGePoint2d end, double& bulge);
} // namespace KyT
