#pragma once

#include <vector>

#include "KcArray.h"
#include "KcGeInterval.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector2d.h"
#include "curvekernel/KyQx.h"

class KcGePolyline2d;

// One segment of a polyline as a kernel segment or kernel arc, re-parametrised
// to start at 0 and to run in the polyline's direction whichever way the kernel
// curve runs. Made per query; owns its kernel curve.
class MyGePolyline2dCurveSeg
{
public:
    MyGePolyline2dCurveSeg(KyQx* curve, bool reversed) : m_curve(curve), m_reversed(reversed) {}
    MyGePolyline2dCurveSeg(const MyGePolyline2dCurveSeg&) = delete;
    MyGePolyline2dCurveSeg& operator=(const MyGePolyline2dCurveSeg&) = delete;
    virtual ~MyGePolyline2dCurveSeg();

    virtual double startParam() const;
    // 1 for a straight segment (zero length included), the included angle of an arc.
    virtual double paramLength() const;
    virtual int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& deriv) const;
    virtual int evalPoint(double t, KcGePoint3d& point) const;
    virtual int closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& dist,
                                   double tol, double excluded) const;
    virtual int lengthAtParam(double t, double& len) const;
    virtual int length(double& len) const;
    virtual int paramAtLengthFast(double s, double& t) const;

private:
    double kernelParam(double t) const;
    double localParam(double kernelT) const;

    KyQx* m_curve;
    bool m_reversed;
};

// A 2D polyline of straight and bulge-arc segments as a kernel curve, so that
// the kernel's algorithms work on it. Bulge i belongs to the segment from
// vertex i to vertex i + 1 (missing bulges count as 0). Segment i occupies the
// parameter span of its own segment curve (1 when straight, the included angle
// when an arc), so the parameter is neither a vertex index nor an arc length.
class MyGePolyline2d : public KyQx
{
public:
    MyGePolyline2d();
    MyGePolyline2d(const KcArray<KcGePoint2d>& vertices, const KcArray<double>& bulges);
    // Copies the kernel-curve header fields and both arrays.
    MyGePolyline2d(const MyGePolyline2d& other);
    ~MyGePolyline2d() override;

    // Copies the kernel-curve header fields and both arrays into this one.
    void assignFrom(const MyGePolyline2d& other);

    KyQx* clone() const override;
    double startParam() const override;
    double endParam() const override;
    double period() const override;
    // Not supported: -1, as the polyline's derivatives jump at its vertices.
    int evalDerivatives(double t, int order, KcGeVector3d* out) const override;
    // 1 when t lies beyond the end parameter by more than 1e-10.
    int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const override;
    int evalPoint(double t, KcGePoint3d& point) const override;
    // The nearest answer of the segments' own searches (tolerance 1e-9, nothing
    // excluded); `tol` and `excluded` are not passed on. 1 when none answers.
    int closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance, double tol,
                           double excluded) const override;
    // KyKernel::kNoResult when no segment takes t.
    int lengthAtParam(double t, double& length) const override;
    // KyKernel::kNoResult when no segment takes s.
    int paramAtLengthFast(double s, double& t) const override;
    // closestPointExcept, replaced by a vertex that is strictly nearer, or as
    // near and earlier along the polyline. A segment's own search answers only
    // for a foot inside it, so on the convex side of a corner only this finds
    // the nearest point.
    virtual int closestPointOrVertex(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance,
                                     bool skipFirstVertex) const;

    // A new segment i, owned by the caller; null past the last segment or when
    // the arc cannot be made.
    MyGePolyline2dCurveSeg* segmentAt(int i) const;

    const KcArray<KcGePoint2d>& vertices() const { return m_vertices; }
    const KcArray<double>& bulges() const { return m_bulges; }

    bool getData(KcArray<KcGePoint2d>& vertices, KcArray<double>& bulges) const;
    KcGePoint2d evalPoint2d(double t, bool& ok) const;
    KcGeVector2d getFirstDeriv(double t, bool& ok) const;
    // Writes the bounds only; the bounded flags are left as they are.
    void getInterval(KcGeInterval& interval) const;
    double paramOf(const KcGePoint2d& pnt, bool& ok) const;
    double paramOfDis(double s, bool& ok) const;
    double distanceOfParam(double t, bool& ok) const;
    // Length along the polyline from its start to its point closest to `pnt`.
    double distanceTo(const KcGePoint2d& pnt, bool& ok) const;
    // The pieces between the start, the parameters in ascending order and the
    // end, appended as new polylines. On failure every polyline in `out`, also
    // those it held before the call, is deleted and `out` is emptied.
    bool getSplitCurves(const KcArray<double>& params, std::vector<KcGePolyline2d*>& out) const;
    // The piece from parameter a to b as a new polyline; null when a > b or a
    // parameter cannot be located.
    KcGePolyline2d* subPolyline(double a, double b) const;
    // The offset by `distance` towards the side of `sidePoint` (the other side
    // with `flip`), appended as new polylines. On failure every polyline in
    // `out`, also those it held before the call, is deleted and `out` emptied.
    bool getOffsetCurves(double distance, const KcGePoint3d& sidePoint, std::vector<KcGePolyline2d*>& out,
                         bool flip) const;

private:
    struct Location
    {
        KcGePoint2d point;
        double bulge = 0.0;
        int index = 0;
        bool onVertex = false;
        double local = 0.0;
    };
    double bulgeAt(int i) const;
    // A new segment that takes t (within 1e-10 of its end included) and t's
    // parameter on it; null when none does.
    MyGePolyline2dCurveSeg* segmentTaking(double t, double& local) const;
    bool locate(double t, double start, double end, bool pieceStart, Location& loc) const;
    // The bulge of the part of segment `index` between its local parameters a and b.
    double partialBulge(int index, const KcGePoint2d& from, double a, double b, const KcGePoint2d& to) const;

    KcArray<KcGePoint2d> m_vertices;
    KcArray<double> m_bulges;
};
