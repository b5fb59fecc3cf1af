#pragma once

#include "KcArray.h"
#include "KcGeInterval.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint3d.h"
#include "KcGeTol.h"
#include "KcGeVector3d.h"
#include "geometry/KgeCurve3d.h"
#include "geometry/KgeKnotVector.h"

struct KgeNurbData;

// The implementation NURBS curve: a degree, a clamped knot vector, control
// points with optional weights, a periodic flag and a parameter interval, and
// beside that definition optional fit data (fit points, end tangents, a fit
// tolerance and a knot parameterization code). Nothing here computes control
// points from fit data; most changes of the fit data clear the definition, and
// the public 2D facade stores both after fitting. Every definition is stored
// normalised and clamped.
//
// The dimension (2 or 3) decides how a non-rational curve is transformed: in 2D
// only x and y move, by the affine part of the matrix.
//
// A curve has a usable definition when its counts agree (knots = control points
// + degree + 1, at least degree + 1 control points, weights absent or one per
// point). A curve without one is never read outside its arrays: it evaluates to
// the origin, boxes empty, is not closed, cannot be projected onto, has length 0
// and its knot bounds are 0.
class KgeNurbCurve3d : public KgeCurve3d
{
public:
    // The knot parameterization code of knots that came with the fit data and
    // outlive changes of it.
    static constexpr int kCustomFitKnots = 15;

    explicit KgeNurbCurve3d(int dimension);
    KgeNurbCurve3d(const KgeNurbCurve3d&) = default;
    KgeNurbCurve3d& operator=(const KgeNurbCurve3d&) = default;

    KgeCurve3d* copy() const override { return new KgeNurbCurve3d(*this); }

    // With fit points and a similarity without perspective, fit points and
    // control points move as points and each tangent turns with the matrix while
    // keeping its length. Otherwise the fit data is dropped and the control points
    // move (x and y only, by the affine part, for a non-rational 2D curve).
    // Weights and knots never change.
    KgeCurve3d* transformBy(const KcGeMatrix3d& mat) override;
    // The control-point box of the piece over the own interval: it encloses the
    // curve, not tightly.
    KgeBox3d& boundBlock(KgeBox3d& box) const override;
    // evalPointAt; true.
    bool evalPoint(double param, KcGePoint3d& pnt) const override;
    // Orders 1 to 3 (above 3: the third) at the parameter as evalPointAt reads
    // it; order 0 or below writes nothing. True.
    bool evalDeriv(double param, int order, KcGeVector3d& deriv) const override;
    // projectToCurve over `range`, or over the own interval when it is null.
    bool closestParam(const KcGePoint3d& pnt, const KcGeInterval* range, double& param) const override;
    // projectToCurveNoRange.
    bool paramOf(const KcGePoint3d& pnt, double& param) const override;
    // [startParam, endParam], both bounded; the tolerance is not written.
    void getInterval(KcGeInterval& interval) const override;
    // Needs both bounds, and the knot domain to hold them unless the curve is
    // closed within the fit tolerance; the whole interval value is stored.
    bool setInterval(const KcGeInterval& interval) override;
    bool isEqualTo(const KgeCurve3d& other, const KcGeTol& tol) const override;
    bool isClosed(const KcGeTol& tol) const override;
    // Signed arc length: the speed integrated by 6-point Gauss-Legendre on ten
    // equal pieces of each knot span between the parameters; negative when
    // `toParam` is the smaller. Parameters outside the knot domain wrap by whole
    // periods on a curve closed within the fit tolerance and are clamped on others.
    double length(double fromParam, double toParam) const override;
    // The parameter reached by walking `length` along the sampled curve from
    // `fromParam`; the interval's upper bound (lower bound backwards) when the
    // curve is shorter.
    double paramAtLength(double fromParam, double length, bool forward) const override;
    // Appends points (and parameters) that follow the curve. A negative
    // `approxEps` is the tolerance itself; otherwise it is at least 1e-8 of the
    // largest side of the control-point box (0 means 1/1000 of it), never below
    // 5e-10. All control points coinciding give the two end points. False,
    // appending nothing, for a NaN or infinite `approxEps` and when a sample
    // point is not finite (control points whose differences overflow).
    bool getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint3d>& points,
                         KcArray<double>* params) const override;

    // First and last knot of a periodic curve, else the knot domain.
    virtual double knotStart() const;
    virtual double knotEnd() const;
    // The parameter of the point of this curve nearest to `pnt`, searched over
    // `range` (the own interval when null): seeds from a coarse sampling, then
    // Newton steps on (C(u) - P) . C'(u) = 0 kept inside the range. The curve
    // argument is this curve at every call and is not read. False, with `param`
    // untouched, only for a curve without a usable definition.
    virtual bool projectToCurve(const KgeCurve3d& curve, const KcGePoint3d& pnt, double& param,
                                const KcGeInterval* range, const KcGeTol& tol) const;
    virtual bool projectToCurveNoRange(const KgeCurve3d& curve, const KcGePoint3d& pnt, double& param,
                                       const KcGeTol& tol) const;

    virtual int numFitPoints() const;
    virtual bool getFitPointAt(int index, KcGePoint3d& pnt) const;
    // True when there are fit points; the tolerance is written in any case.
    virtual bool getFitTolerance(KcGeTol& tol) const;
    virtual bool getFitTangentsAndFlags(KcGeVector3d& startTangent, KcGeVector3d& endTangent, bool& startDefined,
                                        bool& endDefined) const;
    // Result: either tangent is defined.
    virtual bool getFitTangents(KcGeVector3d& startTangent, KcGeVector3d& endTangent) const;
    // False, nothing written, without fit points; otherwise replaces `points`.
    virtual bool getFitDataAndKnotParam(KcArray<KcGePoint3d>& points, KcGeTol& tol, bool& tangentsExist,
                                        KcGeVector3d& startTangent, KcGeVector3d& endTangent, int& knotParam) const;
    // Replaces `points` (empty without fit points); `tangentsExist` is always
    // true. Result: there are fit points.
    virtual bool getFitData(KcArray<KcGePoint3d>& points, KcGeTol& tol, bool& tangentsExist,
                            KcGeVector3d& startTangent, KcGeVector3d& endTangent) const;
    // Replaces the arrays by copies of the definition. Without knots: degree 0,
    // not rational and empty arrays (`knots` keeps its tolerance).
    virtual void getDefinitionData(int& degree, bool& rational, bool& periodic, KgeKnotVector& knots,
                                   KcArray<KcGePoint3d>& points, KcArray<double>& weights) const;
    virtual int numWeights() const;
    // 0.0 for a non-rational curve or an index out of range.
    virtual double weightAt(int index) const;
    // False in every object.
    virtual bool reservedFlag() const;
    virtual bool setFitPointAt(int index, const KcGePoint3d& pnt);
    // Also true, with nothing inserted, for a point that equals its neighbour
    // within the fit tolerance.
    virtual bool addFitPointAt(int index, const KcGePoint3d& pnt);
    // Adds a control point near `param` and the knot `param`: the shape changes
    // (this is not a shape-preserving knot insertion).
    virtual bool addControlPointAt(double param, const KcGePoint3d& pnt, double weight);
    virtual bool deleteControlPointAt(int index);
    // Custom fit knots are not adjusted.
    virtual bool deleteFitPointAt(int index);
    virtual bool setFitTolerance(const KcGeTol& tol);
    virtual bool setFitKnotParam(int knotParam);
    virtual bool setFitTangentsAndFlags(const KcGeVector3d& startTangent, const KcGeVector3d& endTangent,
                                        bool startDefined, bool endDefined);
    // Each flag: that tangent is longer than 1e-10.
    virtual bool setFitTangents(const KcGeVector3d& startTangent, const KcGeVector3d& endTangent);
    virtual KgeNurbCurve3d* setFitData(const KcArray<KcGePoint3d>& points, const KcGeVector3d& startTangent,
                                       const KcGeVector3d& endTangent, int knotParam, const KcGeTol& tol);
    // `degree` is not used: no curve is fitted here.
    virtual KgeNurbCurve3d* setFitPoints(int degree, const KcArray<KcGePoint3d>& points, const KcGeTol& tol);
    // Only when there are six knots more than points; the knots then outlive
    // changes of the fit data (code 15).
    virtual KgeNurbCurve3d* setFitDataWithKnots(const KgeKnotVector& knots, const KcArray<KcGePoint3d>& points,
                                                const KcGeVector3d& startTangent, const KcGeVector3d& endTangent,
                                                const KcGeTol& tol, bool periodic);
    // Empties the fit points and tangents; the fit tolerance and code stay.
    virtual bool purgeFitData();
    // Kept as an extension point: the definition does not change.
    virtual KgeNurbCurve3d* insertKnot(double param);
    // Changes nothing.
    virtual KgeNurbCurve3d* knotInsertionHook(double param);
    virtual KgeNurbCurve3d* setWeightAt(int index, double weight);
    virtual KgeNurbCurve3d* makeRational(double weight);
    virtual KgeNurbCurve3d* makeOpen();
    // Changes nothing; setDefinition calls it after storing a periodic definition.
    virtual KgeNurbCurve3d* periodicHook();
    virtual KgeNurbCurve3d* applyPeriodicHook();
    // The point at closestParam over the knot domain; the curve argument is not
    // read. The origin for a curve without a usable definition.
    virtual KcGePoint3d closestPointTo(const KgeCurve3d& curve, const KcGePoint3d& pnt) const;
    virtual bool evalStartPoint(KcGePoint3d& pnt) const;
    virtual bool evalEndPoint(KcGePoint3d& pnt) const;

    // knots[degree] and knots[n] (n control points); 0.0 when the knots are too
    // short or there are no control points.
    double lowerKnot() const;
    double upperKnot() const;
    // The interval's bound when set, otherwise the knot bound.
    double startParam() const;
    double endParam() const;
    // The point at `param`: outside the knots it wraps by whole periods on a
    // curve closed within the fit tolerance, then it is clamped to the knots.
    KcGePoint3d evalPointAt(double param) const;
    KcGePoint3d startPoint() const { return evalPointAt(startParam()); }
    KcGePoint3d endPoint() const { return evalPointAt(endParam()); }
    // The point and the derivatives up to `order` (order + 1 entries of `out`) at
    // `param`, which is not clamped. Nothing is written without knots; a curve
    // without a usable definition writes zeros.
    void evaluate(double param, int order, KcGePoint3d* out) const;

    int numControlPoints() const { return m_points.length(); }
    // The origin when out of range.
    KcGePoint3d getControlPointAt(int index) const;
    // Out of range: nothing. Otherwise the fit data is dropped first.
    void setControlPointAt(int index, const KcGePoint3d& pnt);
    bool hasFitData() const { return !m_fitPoints.isEmpty(); }

    // Stores a definition of n control points with n = knots - degree - 1, or
    // n = knots (the knots then mark the points' parameters and are clamped), or
    // periodic with n = knots - 1 (unwrapped into a clamped curve of n + degree
    // points), or none at all (the knots are kept alone). Anything else, a
    // negative degree, weights not one per point or decreasing knots leave the
    // definition as it was (decreasing knots still drop the fit data and the set
    // interval). The result is normalised, clamped and its interval is its domain.
    void setDefinition(int degree, const KgeKnotVector& knots, const KcArray<KcGePoint3d>& points,
                       const KcArray<double>& weights, bool periodic);
    // Empties control points and weights, and the knots (with the interval)
    // unless they are custom fit knots; periodic becomes false.
    void resetDefinition();
    KgeNurbCurve3d* storeFitData(const KcArray<KcGePoint3d>& points, const KcGeVector3d& startTangent,
                                 const KcGeVector3d& endTangent, const KcGeTol& tol, bool reset);
    // Periodic with the interval on the knot domain, or first and last control
    // points within tol.equalPoint.
    bool isClosedWithin(const KcGeTol& tol) const;

    // The box of the piece over `range` intersected with the own interval, in the
    // coordinates of the system `coordSystem` (world when null): the control
    // points of that piece mapped by the system's inverse.
    KgeBox3d boundBlockInRange(const KcGeInterval& range, const KcGeMatrix3d* coordSystem) const;

    int degree() const { return m_degree; }
    int dimension() const { return m_dimension; }
    bool isPeriodic() const { return m_periodic; }
    int knotParam() const { return m_knotParam; }
    const KgeKnotVector& knots() const { return m_knots; }
    bool hasUsableDefinition() const;

private:
    // A view of the own arrays, valid while the curve does not change.
    void viewDefinition(KgeNurbData& data) const;
    // The parameter as evalPointAt reads it (wrapped on closed curves, clamped).
    double readParam(double param) const;
    // Point and derivatives at readParam(param); false without a usable definition.
    bool evaluateAt(double param, int order, KcGePoint3d* out) const;
    void makeIntervalUnbounded();
    // At least one control point and degree + 2 knots: knot[degree] exists and
    // so does knot[n] for an agreeing definition.
    bool knotBoundsReadable() const;
    // The own interval as getInterval writes it.
    KcGeInterval ownInterval() const;
    // Stores the points, skipping one within 1e-10 of the last kept one (and its
    // custom fit knot).
    void storeFitPoints(const KcArray<KcGePoint3d>& points);
    // Arc length over [a, b] inside the knot domain, a <= b.
    double lengthInDomain(double a, double b) const;
    // Arc length from the domain start to `param`, counting whole periods.
    double lengthFromStart(double param, double total) const;
    // Samples with an already settled tolerance (steps 2 to 6 of the sampling);
    // false, appending nothing, at a sample point that is not finite.
    bool sampleWithTolerance(double fromParam, double toParam, double eps, bool farCheck,
                             KcArray<KcGePoint3d>& points, KcArray<double>* params) const;

    int m_degree = 0;
    int m_dimension;
    KcArray<KcGePoint3d> m_points;
    KcArray<double> m_weights;
    bool m_periodic = false;
    bool m_startTangentDefined = false;
    bool m_endTangentDefined = false;
    bool m_reserved = false;
    int m_knotParam = 0;
    KcArray<KcGePoint3d> m_fitPoints;
    KcGeVector3d m_startTangent;
    KcGeVector3d m_endTangent;
    KcGeTol m_fitTol;
    KgeKnotVector m_knots;
    KcGeInterval m_interval;
};
