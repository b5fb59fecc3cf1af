#pragma once

#include "KcArray.h"
#include "KcGeInterval.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "geometry/KgeCurve.h"
#include "geometry/KgeKnotVector.h"
#include "geometry/KgeNurbCurve3d.h"

// The 2D implementation NURBS curve behind the public NURBS facade: one
// KgeNurbCurve3d of dimension 2, to which points and vectors go with z = 0 and
// from which they come back as (x, y).
//
// Of the common 2D curve operations it answers the interval, closedness,
// lengths, sampling and transforms; evalPoint, evalDeriv, closestParam and
// paramOf report false and write nothing, copy gives null and boundBlock the
// empty box. Callers reach the curve through the NURBS operations instead
// (evalPointAt, closestPointTo, the ranged boundBlock). Kind code 25.
class KgeNurbCurve : public KgeCurve
{
public:
    KgeNurbCurve();
    KgeNurbCurve(const KgeNurbCurve& other);
    KgeNurbCurve& operator=(const KgeNurbCurve&) = default;

    // Control points and fit points move as points, fit tangents turn as vectors;
    // weights, knots and the parametrisation stay (a mirror does not reverse the
    // curve). Fit data survives a similarity and is dropped otherwise.
    KgeCurve* transformBy(const KcGeMatrix2d& mat) override;
    // The empty box of KgeCurve; the ranged boundBlock below is the curve's box.
    using KgeCurve::boundBlock;
    void getInterval(KcGeInterval& interval) const override;
    bool isClosed(const KcGeTol& tol) const override;
    double length(double fromParam, double toParam) const override;
    double totalLength() const override;
    double paramAtLength(double fromParam, double length, bool forward) const override;
    // Appends (x, y) of the inner curve's samples, and their parameters; false,
    // appending nothing, when the inner sampling fails.
    bool getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                         KcArray<double>* params) const override;

    virtual int numFitPoints() const;
    // (0, 0) when out of range.
    virtual bool getFitPointAt(int index, KcGePoint2d& pnt) const;
    virtual bool getFitTolerance(KcGeTol& tol) const;
    virtual bool getFitTangents(KcGeVector2d& startTangent, KcGeVector2d& endTangent) const;
    // Appends the fit points after what `points` holds.
    virtual bool getFitDataAndKnotParam(KcArray<KcGePoint2d>& points, KcGeTol& tol, bool& tangentsExist,
                                        KcGeVector2d& startTangent, KcGeVector2d& endTangent, int& knotParam) const;
    // Appends the fit points after what `points` holds; `tangentsExist` is
    // always true.
    virtual bool getFitData(KcArray<KcGePoint2d>& points, KcGeTol& tol, bool& tangentsExist,
                            KcGeVector2d& startTangent, KcGeVector2d& endTangent) const;
    // Replaces `points` by the control points as (x, y).
    virtual void getDefinitionData(int& degree, bool& rational, bool& periodic, KgeKnotVector& knots,
                                   KcArray<KcGePoint2d>& points, KcArray<double>& weights) const;
    virtual int numWeights() const;
    virtual double weightAt(int index) const;
    virtual bool setFitPointAt(int index, const KcGePoint2d& pnt);
    virtual bool addFitPointAt(int index, const KcGePoint2d& pnt);
    virtual bool addControlPointAt(double param, const KcGePoint2d& pnt, double weight);
    virtual bool deleteControlPointAt(int index);
    virtual bool deleteFitPointAt(int index);
    virtual bool setFitKnotParam(int knotParam);
    virtual bool setFitTolerance(const KcGeTol& tol);
    virtual bool setFitTangents(const KcGeVector2d& startTangent, const KcGeVector2d& endTangent);
    virtual KgeNurbCurve* setFitData(const KcArray<KcGePoint2d>& points, const KcGeVector2d& startTangent,
                                     const KcGeVector2d& endTangent, int knotParam, const KcGeTol& tol);
    virtual KgeNurbCurve* setFitPoints(int degree, const KcArray<KcGePoint2d>& points, const KcGeTol& tol);
    virtual KgeNurbCurve* setFitDataWithKnots(const KgeKnotVector& knots, const KcArray<KcGePoint2d>& points,
                                              const KcGeVector2d& startTangent, const KcGeVector2d& endTangent,
                                              const KcGeTol& tol, bool periodic);
    virtual KgeNurbCurve* storeFitData(const KcArray<KcGePoint2d>& points, const KcGeVector2d& startTangent,
                                       const KcGeVector2d& endTangent, const KcGeTol& tol, bool reset);
    virtual bool purgeFitData();
    // Changes nothing (see KgeNurbCurve3d::insertKnot).
    virtual KgeNurbCurve* insertKnot(double param);
    virtual KgeNurbCurve* knotInsertionHook(double param);
    virtual KgeNurbCurve* makeRational(double weight);
    virtual KgeNurbCurve* makeOpen();
    virtual KgeNurbCurve* periodicHook();
    virtual KgeNurbCurve* applyPeriodicHook();
    // The parameter of the nearest point over the whole interval; false only for
    // a curve without a usable definition.
    virtual bool projectToCurveNoRange(const KcGePoint2d& pnt, double& param, const KcGeTol& tol) const;
    virtual KcGePoint2d evalPointAt(double param) const;
    // The nearest point of the curve over its knot domain; (0, 0) for a curve
    // without a usable definition.
    virtual KcGePoint2d closestPointTo(const KcGePoint2d& pnt) const;
    // The box {min x, min y, max x, max y} of the control points of the piece
    // over `range`, in the coordinates of the system `coordSystem` (origin column
    // 2, axes columns 0 and 1); world coordinates when null.
    virtual KgeBox2d& boundBlock(KgeBox2d& box, const KcGeInterval& range, const KcGeMatrix2d* coordSystem) const;
    virtual bool evalStartPoint(KcGePoint2d& pnt) const;
    virtual bool evalEndPoint(KcGePoint2d& pnt) const;

    double startParam() const { return m_curve.startParam(); }
    double endParam() const { return m_curve.endParam(); }
    KcGePoint2d startPoint() const;
    KcGePoint2d endPoint() const;
    // (0, 0) when out of range.
    KcGePoint2d getControlPointAt(int index) const;
    void setControlPointAt(int index, const KcGePoint2d& pnt);
    int numControlPoints() const { return m_curve.numControlPoints(); }
    bool hasFitData() const { return m_curve.hasFitData(); }
    // The inner setDefinition with the points at z = 0.
    void setDefinition(int degree, const KgeKnotVector& knots, const KcArray<KcGePoint2d>& points,
                       const KcArray<double>& weights, bool periodic);

    const KgeNurbCurve3d& curve3d() const { return m_curve; }

private:
    KgeNurbCurve3d m_curve;
};
