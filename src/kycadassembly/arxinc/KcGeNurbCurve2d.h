#pragma once

#include "KcArray.h"
#include "KcGeCurve2d.h"
#include "KcGePoint2d.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "KyExport.h"

// A public 2D NURBS curve over a KgeNurbCurve implementation, whose fit data
// can rebuild the curve by the kernel's cubic spline fit.
class KYCAD_API KcGeNurbCurve2d : public KcGeCurve2d
{
public:
    KcGeNurbCurve2d();
    KcGeNurbCurve2d(const KcGeNurbCurve2d& src);
    // Adopts `imp`, which must be a KgeNurbCurve made with new.
    explicit KcGeNurbCurve2d(void* imp);
    KcGeNurbCurve2d& operator=(const KcGeNurbCurve2d& src);
    ~KcGeNurbCurve2d() override;

    // The box of the control points of the curve's piece over its interval, which
    // encloses the curve; (-1e20, -1e20)..(1e20, 1e20) for a curve without points.
    KcGeBoundBlock2d orthoBoundBlock() const override;
    KgeCurve* cloneImpObject() const override;

    double startParam() const;
    double endParam() const;
    KcGePoint2d startPoint() const;
    KcGePoint2d endPoint() const;
    int numControlPoints() const;
    bool hasFitData() const;
    // (0, 0) when out of range.
    KcGePoint2d getControlPointAt(int index) const;
    void setControlPointAt(int index, const KcGePoint2d& pnt);
    // End points equal within (1e-10, 1e-10).
    bool isClosed() const;

    // Appends the knots, control points and weights after what the arrays hold.
    void getDefinitionData(int& degree, bool& rational, bool& periodic, KcArray<double>& knots,
                           KcArray<KcGePoint2d>& controlPoints, KcArray<double>& weights, double& knotTol) const;
    // Appends the fit points after what `fitPoints` holds; true in every case.
    bool getFitData(KcArray<KcGePoint2d>& fitPoints, KcGeTol& tol, bool& tangentsExist, KcGeVector2d& startTangent,
                    KcGeVector2d& endTangent) const;
    // The definition with knot tolerance 1e-9; empty weights: not rational.
    // A NaN or infinite knot, point or weight leaves the definition as it was.
    KcGeNurbCurve2d& set(int degree, const KcArray<double>& knots, const KcArray<KcGePoint2d>& controlPoints,
                         const KcArray<double>& weights, bool periodic);
    // Not supported: false, nothing changed.
    bool set(const KcArray<KcGePoint2d>& points);
    // Stores the fit data. With `useKernelFit` the curve first becomes the
    // kernel's cubic fit through the points; when that fit fails, or a fit
    // point or tangent is NaN or infinite, nothing changes. `unused` is not read.
    KcGeNurbCurve2d& setFitData(const KcArray<KcGePoint2d>& fitPoints, const KcGeVector2d& startTangent,
                                const KcGeVector2d& endTangent, const KcGeTol& tol, bool unused, bool useKernelFit);
    // Not supported: false, `pnt` untouched.
    bool getPointAtDist_NurbCurve2d(double dist, KcGePoint2d& pnt) const;
};
