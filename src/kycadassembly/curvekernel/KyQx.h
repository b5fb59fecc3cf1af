#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "curvekernel/KyJhDx.h"

class KyBianH;
class KyCcq;
class KyCZSz;
class KyDSz;
class KyFw;
class KyHC;
class KyPm;
class KySxHs;
class KySxXz;
class KyZx;

// Kind codes answered by KyQx::kind.
namespace KyCurveKind
{
constexpr int kSegment = 0;
constexpr int kRay = 1;
constexpr int kLine = 2;
constexpr int kEllipse = 4;
constexpr int kSpline = 5;
constexpr int kTransformed = 8;
constexpr int kReparametrised = 10;
constexpr int kOther = 11;
} // namespace KyCurveKind

// The kernel's parametric curve: a map from [startParam, endParam] to 3-D
// points. A subclass supplies the range and evaluation; the defaults here are
// general algorithms built on evaluation alone (lengths, area, closest points,
// division, curvature), which exact curves replace by closed forms.
//
// Conventions: a `normal` pointer may be null, meaning the Z axis; a
// `transform` pointer may be null, meaning none. Statuses are those of
// KyKernelConstants.h. Every object handed back through an out-argument
// belongs to the caller; creating operations leave it null on failure.
class KyQx : public KyJhDx
{
public:
    KyQx();
    // Copies the plane-coordinates flag and the marker, not the cached box.
    KyQx(const KyQx& other);
    KyQx& operator=(const KyQx&) = delete;
    ~KyQx() override;

    virtual KyQx* clone() const = 0;
    virtual double startParam() const = 0;
    virtual double endParam() const = 0;
    // 0: not periodic.
    virtual double period() const = 0;
    // Point, unit tangent, curvature signed about the normal and speed at t.
    // Where the speed is at most 1e-9 the curvature is 1e30 and the tangent
    // follows the second derivative; `kZeroVector` when that vanishes too (speed then
    // unwritten). Evaluation errors are returned.
    virtual int evalCurvature(double t, KcGePoint3d& point, KcGeVector3d& unitTangent, double& curvature,
                              double* speed, const KcGeVector3d* normal) const;
    // out[0] the point (as a vector), out[i] the i-th derivative, i <= order.
    // The B-spline fills out[0..2] whatever the order: callers pass three
    // vectors. -1 in the base.
    virtual int evalDerivatives(double t, int order, KcGeVector3d* out) const;
    // -1 in the base.
    virtual int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const;
    // -1 in the base.
    virtual int evalPoint(double t, KcGePoint3d& point) const;
    virtual int kind() const;
    // Weight of the curve in the pair solvers: lines 1, ellipses 4, others more.
    virtual int complexity() const;
    // Brings t into the range: a periodic curve wraps (false when t lies 1000
    // periods or more from the start), then t snaps to an end within 1e-9.
    // True, with t written back, when the result lies within the range.
    virtual bool normalizeParam(double& t) const;
    virtual bool isPlanar() const;
    virtual bool canTransformInPlace() const;
    virtual bool isRational() const;
    // end < start + 1e-9.
    virtual bool isDegenerate() const;
    // Weight 1 and the point.
    virtual int evalPointWeight(double t, KcGePoint3d& point, double& weight) const;
    // which = -1 the start, anything else the end. 0 and no change in the base.
    virtual int setEndPoint(int which, const KcGePoint3d& point);
    // Adds the curve's points (mapped by the transform) to the box, leaving out
    // the start point when `skipStart` is set. -1 in the base.
    virtual int addToExtents(int mode, bool skipStart, KyFw& box, const KyBianH* transform) const;
    virtual int addToExtentsQuick(bool skipStart, KyFw& box, const KyBianH* transform) const;
    // Gauss-Legendre over ten pieces of the range.
    virtual int length(double& length) const;
    // Adds twice the signed area swept about the normal by the radius from the
    // origin; summed over a closed loop, twice its area (positive
    // counter-clockwise about the normal).
    virtual int addSignedArea2(double& accumulator, const KcGeVector3d* normal) const;
    // Closest point to `point` at a parameter more than 1e-6 from `excluded`
    // (1e30 for a plain closest point), from the break parameters and Newton
    // searches from the sample parameters. When nothing qualifies the status
    // is still 0, `closest` and `t` are left unwritten and `distance` is the
    // square root of the largest double: callers initialise their outputs and
    // read the distance first.
    virtual int closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance,
                                   double tol, double excluded) const;
    // Newton search from t0; on success the closest point, its parameter and
    // the SQUARED distance.
    virtual int closestPointNear(const KcGePoint3d& point, double t0, KcGePoint3d& closest, double& t,
                                 double& squaredDistance, double tol) const;
    // closestPointExcept with the end points as fall-back candidates; the start
    // is left out with `skipStart` (curves chained end to start compare each
    // joint once).
    virtual int closestPointTo(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance,
                               bool skipStart) const;
    virtual bool isOn(const KcGePoint3d& point, double tol) const;
    // Whether the sight line through `point` along `direction` passes within
    // tol of the curve; t is the curve parameter there. Seen along the
    // direction, the XY two-curve distance solver runs from every pair of
    // sample parameters of the curve and the line.
    virtual bool hitAlongDirection(const KcGePoint3d& point, const KcGeVector3d& direction, double tol,
                                   double& t) const;
    // tessellateRange over the whole range.
    virtual int tessellate(double tol, const KyBianH* transform, KyHC& sink) const;
    // Chords from t0 to t1 whose deviation in the XY projection, tested at
    // pseudo-random probes, stays within tol. Reseeds the engine generator
    // with 0 first, so runs repeat. At most 4095 pieces (it may then stop
    // short of t1); nothing and 0 for t1 < t0 + 1e-6. Evaluation and sink
    // statuses stop it and are returned.
    virtual int tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const;
    // False when an end point cannot be evaluated; else whether the end
    // points agree within 1e-9 per coordinate.
    virtual bool isClosed() const;
    // Appends 5 parameters from..to in quarter steps (null: start, end).
    virtual int sampleParams(KySxXz& params, const double* from, const double* to) const;
    virtual int setParamRange(double start, double end);
    virtual int setStartParam(double t);
    virtual int setEndParam(double t);
    // Restricts the curve to [start, end]. The caller continues with `result`:
    // this curve, or a new one when the curve hands itself over (it then
    // deletes itself); null on failure.
    virtual int trimTo(double start, double end, KyQx*& result);
    // A new array of the parameters where the curve may be only C^(c-1): start
    // and end for a non-periodic curve, none for a periodic one.
    virtual int breakParams(int c, KySxXz*& params) const;
    // A new curve whose parameter is the arc length from `a` (range [0, L],
    // L the length from a to b), interpolating the parameter at 33 samples.
    // -1 when the speed vanishes at a sample. The curve must outlive it.
    virtual int arcLengthCurve(double a, double b, KyQx*& curve);
    // next := end, 14: no corner.
    virtual int nextCornerParam(double t, double& next) const;
    // A new cubic knot vector for a spline approximation within tol, placed by
    // fourth-difference deviation tests; clamped ends unless the curve closes
    // smoothly. `kDegenerate` for a tolerance or a range within 1e-9 of 0; -1 after ten
    // attempts, each loosening the deviation limit fourfold.
    virtual int approximationKnots(double tol, KyCZSz*& knots) const;
    // Fourth-difference deviation of the piece t0..t0+dt against `limit`:
    // points[i] is the point at t0 + i dt / 8, points[0] supplied by the
    // caller. 14 as soon as the deviation passes the limit.
    virtual int chordDeviation(double t0, double dt, double limit, KcGePoint3d* points, double& deviation) const;
    virtual int transformBy(const KyBianH& transform);
    // A transformed clone when the curve and the transform allow it, else a
    // KyBianHQx over this curve and `transform`, which must then outlive it.
    virtual int transformedCopy(const KyBianH& transform, KyQx*& copy) const;
    virtual int reverse();
    // Adds the parameters where the curve meets itself: a Newton search of
    // the curve against itself from every pair of its sample parameters,
    // keeping pairs of distinct parameters (sorted, none within 1e-6).
    virtual int selfIntersectionParams(KySxXz& params, double tol) const;
    // The same seen along `direction`: the output is emptied and the curve
    // projected onto the plane of the negated direction (through `origin` or
    // the world origin); -1 when no projection can be made.
    virtual int selfIntersectionParamsProjected(KySxXz& params, double tol, const KcGeVector3d& direction,
                                                const KcGePoint3d* origin) const;
    // 6-point Gauss-Legendre rule of f over [a, b] (negative for b < a).
    virtual int integrate(const KySxHs& f, double a, double b, double& value) const;
    virtual int writeTo(unsigned char*& cursor) const;
    virtual int writeSize() const;
    // evalCurvature's curvature alone.
    virtual int curvatureAt(double t, double& curvature, const KcGeVector3d* normal) const;
    virtual int translateBy(const KcGeVector3d& offset);
    // A new cubic B-spline within tol of this curve, on the knots of
    // approximationKnots; the exact curves hand back a clone of themselves.
    virtual int toSpline(double tol, KyQx*& spline) const;
    // The curve offset by `distance` about the normal: a new KyPyQx over this
    // curve, which must outlive it.
    virtual int offsetCurve(double distance, KyQx*& curve, const KcGeVector3d* normal) const;
    // visitCurve(this).
    virtual int accept(KyCcq& visitor);
    // -1 in the base.
    virtual int acceptTyped(KyCcq& visitor);
    virtual bool isAxisParallel(bool verticalOff, double x) const;
    // `kOffsetBeyondRadius` when an offset by `distance` would pass a centre of curvature. -1
    // in the base.
    virtual int checkOffset(double distance, const KcGeVector3d* normal) const;
    virtual int startPoint(KcGePoint3d& point) const;
    virtual int endPoint(KcGePoint3d& point) const;
    // start > -1e30 and end < 1e30.
    virtual bool isBounded() const;
    // A parameter whose tangent line passes through `point` in the XY
    // projection, by Newton's method from t0.
    virtual int tangentParamFrom(const KcGePoint3d& point, double t0, double& t) const;
    // A foot of the perpendicular from `point`, near `nearPoint` when one is
    // given. 0 with nothing written in the base.
    virtual int perpendicularFoot(const KcGePoint3d& point, const KcGePoint3d* nearPoint, KcGePoint3d& foot,
                                  double& t) const;
    // Narrows the four slots (see updateHitRanges) by every line parameter
    // where `line` meets this curve (curve-pair intersection, tolerance
    // 1e-9); returns the intersection status.
    virtual int lineHitRanges(const KyZx& line, bool keepZero, double* nearestAhead, double* farthestAhead,
                              double* nearestBehind, double* farthestBehind) const;
    // Adds 1 to `count` when `line` crosses the curve in the XY projection; 14
    // when a crossing cannot be counted reliably. -1 in the base.
    virtual int countLineCrossing(const KyZx& line, int& count) const;
    // The curve as up to two polyline vertices with bulges. -1 in the base.
    virtual int toBulgeVertex(KcGePoint3d* points, double* bulges, int& count) const;
    // curve := this, count + 1, 14.
    virtual int toUnboundedLine(int& count, KyQx*& curve);
    // Absorbs `next` when it continues this curve; the caller deletes next.
    virtual bool mergeCollinear(const KyQx& next);
    // A new curve projected onto the plane (along `direction`, or down the
    // normal); null in the base.
    virtual KyQx* projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const;
    // Arc length from a to b (negative when b < a).
    virtual int lengthBetween(double a, double b, double& length) const;
    // Parameter and point at arc length s from the start, by Newton steps. -1
    // for s outside [0, length], a curve without length or a vanishing speed;
    // after 50 steps without convergence 0 with the last values.
    virtual int paramAtLength(double s, double& t, KcGePoint3d& point) const;
    // n - 1 interior points at equal parameter steps, plus the end point on a
    // closed curve. The outputs are emptied first.
    virtual int divideByParam(int n, KyDSz& points, KySxXz* params) const;
    // The same at equal arc lengths.
    virtual int divideByLength(int n, KyDSz& points, KySxXz* params) const;
    // Arc length from the start to t.
    virtual int lengthAtParam(double t, double& length) const;
    // 14: no closed form.
    virtual int paramAtLengthFast(double s, double& t) const;

    // Copies the cached box (computed on the first call) into `box`.
    void getExtents(KyFw& box) const;
    // A point and derivative at a pseudo-random parameter between 8 % and
    // 88 % of the range; -1 for a range within 1e-9 of nothing.
    int evalAtRandomParam(double& t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const;
    // Whether the arc from a to t is at most `limit` long by the speed at its
    // middle; if so t := a.
    bool isShortStep(double a, double limit, double& t) const;
    // One piece of the knot placement: lengthens or shortens `step` from t
    // until the piece's deviation lies between 0.7 and 1 times `limit` (at
    // most 100 trials, never below `minStep`), then moves t to the end of the
    // longest piece that passed, or to the end parameter when that was
    // reached. points[0] is the point at t on entry and on return.
    int adaptiveKnotStep(double limit, double minStep, double& t, KcGePoint3d* points, double& step,
                         bool& reachedEnd) const;
    // The local model of the curve at t: point P, unit tangent T, speed s,
    // and the osculating circle's centre C and signed radius R (1e30 when
    // straight, C unwritten; 0 when the curve stands still, C = P).
    int evalOsculatingCircle(double t, KcGePoint3d& point, KcGeVector3d& unitTangent, KcGePoint3d& centre,
                             double& speed, double& radius) const;

    // 1 when the coordinates are 2-D coordinates within a plane (set on
    // curves made by projectOnPlane).
    bool inPlaneCoords() const { return m_inPlaneCoords != 0; }
    void setInPlaneCoords(bool on) { m_inPlaneCoords = on ? 1 : 0; }
    int32_t marker() const { return m_marker; }
    void setMarker(int32_t marker) { m_marker = marker; }

protected:
    // Shared body of the two division operations.
    int divide(int n, bool byLength, KyDSz& points, KySxXz* params) const;
    // Ten-piece Gauss-Legendre sum of the speed over [a, b].
    int speedIntegral(double a, double b, double& length) const;

private:
    unsigned char m_inPlaneCoords;
    int32_t m_marker;
    mutable KyFw* m_extents;
};

// One line parameter u of KyQx::lineHitRanges: u >= 0 narrows the nearest
// and farthest hits ahead, u <= 0 those behind (0 counts on both sides). With
// `keepZero` a slot already within 1e-9 of 0 is kept. Null slots are skipped.
void updateHitRanges(double u, bool keepZero, double* nearestAhead, double* farthestAhead, double* nearestBehind,
                     double* farthestBehind);
