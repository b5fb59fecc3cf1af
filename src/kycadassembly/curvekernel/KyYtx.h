#pragma once

#include <cstdint>

#include "curvekernel/KyQx.h"

class KyCZSz;
class KyDSz;
class KyKzDXz;
class KySxXz;

// The kernel's B-spline and NURBS curve: an owned knot vector of N knots and
// degree p, exactly N control points and, for a rational curve, N weights.
// A rational curve stores every control point multiplied by its weight;
// controlPointAt divides it again, and every operation that moves control
// points works on the Cartesian point and weights it again. Control points
// and weights are read cyclically (index i means i modulo N), which lets
// periodic curves use the spans past the last knot.
//
// A spline exists only with valid members: every constructor validates, and
// one that fails has deleted its members; its status tells the caller to
// delete the spline.
class KyYtx : public KyQx
{
public:
    // Takes ownership of both arrays in every case (on failure they are
    // deleted). `kInvalidInput` when either is null, else the status of validate.
    KyYtx(KyCZSz* knots, KyKzDXz* points, int& status);
    // `kInvalidInput` when the knots or the points are null, taking nothing over.
    // Otherwise takes ownership of all three (weights may be null for a
    // non-rational curve) and validates; on failure the members are deleted.
    KyYtx(KyCZSz* knots, KyDSz* points, KySxXz* weights, int& status);
    // The same with an explicit start, end and period, which stand until a
    // successful validation replaces them by the knot vector's range.
    KyYtx(KyCZSz* knots, KyDSz* points, KySxXz* weights, double start, double end, double period, int& status);
    // Deep copy, keeping a narrowed range; `kNoMemory` when storage cannot be had (the
    // partial copy's members are then deleted).
    KyYtx(const KyYtx& other, int& status);
    // A cubic spline within `tol` of the bounded curve `curve`, on the knots
    // of its approximationKnots: `kInvalidInput` for an unbounded curve, else the
    // status of the knot placement, the fit or the validation. A clamped fit
    // keeps the curve's end points and end tangents exactly.
    KyYtx(const KyQx* curve, double tol, int& status);
    ~KyYtx() override;

    KyYtx& operator=(const KyYtx&) = delete;

    // Checks and normalises the members: `kInvalidInput` without knots or points; `kBadSizeOrDegree`
    // for counts that differ from the knot count, a knot vector that fails its
    // own validation or a weight below 1e-9. Takes start, end and period from
    // the knots, drops weights that are all equal (dividing the points by
    // them) and compacts the storage (2 when that fails).
    int validate();
    // Deletes points, knots and weights and nulls the pointers.
    void release();
    // Cartesian control point i (cyclic).
    void controlPointAt(KcGePoint3d& point, int32_t i) const;
    // Weight i (cyclic); 1 for a non-rational curve.
    double weightAt(int32_t i) const;

    int32_t degree() const;
    // The knot vector's span search (which moves its span cache).
    int findSpan(double t, int32_t& span) const;
    int32_t controlPointCount() const;
    const KyCZSz* knots() const { return m_knots; }
    const KyDSz* points() const { return m_points; }
    const KySxXz* weights() const { return m_weights; }

    KyQx* clone() const override;
    double startParam() const override { return m_start; }
    double endParam() const override { return m_end; }
    double period() const override { return m_period; }
    // Point, first and second derivative, all three whatever the order: `out`
    // must hold 3 vectors. -1 for an order above 2; `kZeroVector` where the blended
    // weight is below 1e-9.
    int evalDerivatives(double t, int order, KcGeVector3d* out) const override;
    int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const override;
    int evalPoint(double t, KcGePoint3d& point) const override;
    int kind() const override;
    // 12 p^2 N.
    int complexity() const override;
    bool isPlanar() const override { return m_planar != 0; }
    bool canTransformInPlace() const override;
    bool isRational() const override { return m_weights != nullptr; }
    // The homogeneous point (the stored weighted coordinates blended) and the
    // blended weight, by de Boor's algorithm.
    int evalPointWeight(double t, KcGePoint3d& point, double& weight) const override;
    // Moves the first (which = -1) or the last control point onto `point`.
    int setEndPoint(int which, const KcGePoint3d& point) override;
    // Mode 0 adds the control points; any other mode the true extremes in X
    // and Y, found by tessellation and Newton refinement. skipStart is not
    // read.
    int addToExtents(int mode, bool skipStart, KyFw& box, const KyBianH* transform) const override;
    // Tessellation within d into a near-point detector.
    bool isOn(const KcGePoint3d& point, double tol) const override;
    // Span by span, with the segment count of each span from its control
    // polygon and the inner points of a span from forward differences. The
    // knots where the curve is only C0 are always among the points. The sink
    // is asked nothing about the start point.
    int tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const override;
    // Periodic: true. Otherwise whether the first and the last Cartesian
    // control points agree within 1e-9 per coordinate (false for fewer than 2).
    bool isClosed() const override;
    // p parameters evenly inside each knot span of [from, to]; a clamped
    // spline adds seeds before its start and past its end when the range
    // reaches there.
    int sampleParams(KySxXz& params, const double* from, const double* to) const override;
    // -1 unless start < end - 1e-6. The knots do not change.
    int setParamRange(double start, double end) override;
    // -1 when t lies beyond the end.
    int setStartParam(double t) override;
    // -1 when t lies before the start.
    int setEndParam(double t) override;
    // As extractRange; on success `result` is the new piece and this spline
    // has deleted itself. On failure this spline is unchanged.
    int trimTo(double start, double end, KyQx*& result) override;
    int transformBy(const KyBianH& transform) override;
    // Parameter t becomes A - t (A the knot at N + p); a narrowed range stays
    // narrowed.
    int reverse() override;
    // Byte image: int32 kind 5, doubles start, end and period, the knot
    // vector's image, then the stored (weighted) control points. Weights are
    // not written: a rational spline does not round-trip through it.
    int writeTo(unsigned char*& cursor) const override;
    int writeSize() const override;
    int translateBy(const KcGeVector3d& offset) override;
    // A clone; 2 when it cannot be had.
    int toSpline(double tol, KyQx*& spline) const override;
    int accept(KyCcq& visitor) override;
    int acceptTyped(KyCcq& visitor) override;

    // Spline queries.
    // Fewer than 20 control points: the general search. From 20 on: the
    // sample of a 0.012 tessellation nearest the point (the first of equal
    // ones), refined by one Newton run on the piece between its neighbours;
    // tol and excluded are then not read. -1 without control points.
    int closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance, double tol,
                           double excluded) const override;
    // The knot vector's break parameters over the range.
    int breakParams(int c, KySxXz*& params) const override;
    // Knot by knot, p steps each, the lengths by 6-point Gauss.
    int arcLengthCurve(double a, double b, KyQx*& curve) override;
    // The next knot run of multiplicity >= p after t whose middle control
    // point does not lie on the line through its neighbours; 14 for none.
    int nextCornerParam(double t, double& next) const override;
    // Pairs of spans that share no control point and whose control boxes
    // overlap in XY; an open range also lists the start and end parameters.
    int selfIntersectionParams(KySxXz& params, double tol) const override;
    // Knot span by knot span; `kInvalidInput` for a range outside the curve's.
    int integrate(const KySxHs& f, double a, double b, double& value) const override;
    // `kOffsetBeyondRadius` when the curvature radius on the side of the offset, sampled 10 p
    // times per span, is below |distance|; the normal is not read.
    int checkOffset(double distance, const KcGeVector3d* normal) const override;
    // XY Newton from the closest point to `nearPoint` (required): 50 steps at
    // most, -1 when it fails.
    int perpendicularFoot(const KcGePoint3d& point, const KcGePoint3d* nearPoint, KcGePoint3d& foot,
                          double& t) const override;
    // Splits off the smooth piece up to the next corner (this spline keeps
    // the rest); without a corner the spline itself, 14.
    int toUnboundedLine(int& count, KyQx*& curve) override;
    // A new spline over the projected control points with the same knots,
    // weights and range; null when any step fails.
    KyQx* projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const override;

    // Line crossings in the XY projection, found where the spline's samples
    // (3p per knot span) change side of the line and refined by Newton. A
    // crossing exactly at a sample is not seen. `kZeroVector` for a line whose
    // direction is shorter than about 3e-5.
    // Adds to `count` the distinct crossings ahead of the line's base point.
    int countLineCrossing(const KyZx& line, int& count) const override;
    // Narrows the four slots by every crossing.
    int lineHitRanges(const KyZx& line, bool keepZero, double* nearestAhead, double* farthestAhead,
                      double* nearestBehind, double* farthestBehind) const override;

    // Raises the multiplicity at t (snapped onto a knot within 1e-9) to
    // p - r, recomputing only the count + p - 1 control points it touches;
    // index and count as the knot vector's insertKnot reports them. Count 0
    // leaves the spline as it was; `kTooManyEntries` past 1640 knots.
    int insertKnot(double& t, int32_t r, int32_t& index, int32_t& count);
    // Exchanges the whole definition with `other`.
    void swap(KyYtx& other);
    // Forgets the members without freeing them; planar 1, range 0.
    int reset();
    // A new spline over [a, b]: -1 (out null) when [a, b] leaves the range by
    // more than 1e-9; a plain copy when it is the knot range. A piece of a
    // periodic spline is a clamped spline.
    int extractRange(double a, double b, KyYtx*& out) const;

    // The p + 1 stored points of span `span` (control points span - p ..
    // span, cyclic) with their weights, as homogeneous 4-vectors.
    void spanPoints(int32_t span, double (*homogeneous)[4]) const;
    // Segment count for the control triple i, i + 1, i + 2 at tolerance tol.
    int spanSegmentCount(int32_t i, double tol) const;

private:
    friend int fitControlPoints(KyYtx& spline, const KyQx& curve, int32_t first, int32_t n);

    // Every field zero or null, planar 1.
    void clearFields();
    // Runs validate for a constructor: deletes the members on failure.
    void finishConstruction(int& status);
    // Stored control point i multiplied out of / into its weight.
    void setCartesianPoint(int32_t i, const KcGePoint3d& point);

    double m_start;
    double m_end;
    double m_period;
    int32_t m_planar;
    KyCZSz* m_knots;
    KyDSz* m_points;
    KySxXz* m_weights;
};

// de Boor's algorithm over the homogeneous points of one span of degree p:
// `knots` holds the 2p knots around the span (knot index span - p + 1 on, as
// KyCZSz::basisFunctions reads them), `points` the p + 1 homogeneous points,
// which are overwritten. `result` receives the blended point and weight.
void deBoorBlend(int32_t degree, const double* knots, double (*points)[4], double t, double result[4]);

// Point, first and second derivative of a curve from the p + 1 basis values
// and their derivatives and the homogeneous points of one span; a
// derivative array may be null (its output is then zero). Without
// `rational` the weights are not read. `kZeroVector` when the blended weight is below
// 1e-9.
int blendDerivatives(int32_t degree, const double* values, const double* firstDerivs, const double* secondDerivs,
                     const double (*homogeneous)[4], bool rational, KcGeVector3d out[3]);
