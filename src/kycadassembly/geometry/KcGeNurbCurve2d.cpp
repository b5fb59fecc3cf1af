/*
 * Wraps a NURBS implementation object (KgeNurbCurve) held in the base class's m_imp, and forwards
 * queries and edits to it, so the curve's data lives in that object. Copy construction and
 * assignment deep-copy the implementation, while the void* constructor adopts an existing one.
 * setFitData checks the input for finite values, then either refits through the kernel spline
 * fitter and replaces the definition, or leaves the definition alone. Both paths then store the
 * fit data, passing along which path was taken.
 */
#include "KcGeNurbCurve2d.h"

#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeKnotVector.h"
#include "geometry/KgeNurbCurve.h"
#include "geometry/KgeSplineFit.h"

namespace
{
// Unchecked downcast. Every constructor and the assignment here put a KgeNurbCurve into m_imp, and
// this cast relies on that.
KgeNurbCurve& nurbOf(KgeCurve* imp)
{
    return *static_cast<KgeNurbCurve*>(imp);
}
} // namespace

KcGeNurbCurve2d::KcGeNurbCurve2d() : KcGeCurve2d(new KgeNurbCurve()) {}

KcGeNurbCurve2d::KcGeNurbCurve2d(const KcGeNurbCurve2d& src) : KcGeCurve2d(new KgeNurbCurve(nurbOf(src.m_imp))) {}

// Takes the given pointer as the implementation without copying it, so it must point to a
// KgeNurbCurve.
KcGeNurbCurve2d::KcGeNurbCurve2d(void* imp) : KcGeCurve2d(static_cast<KgeNurbCurve*>(imp)) {}

KcGeNurbCurve2d& KcGeNurbCurve2d::operator=(const KcGeNurbCurve2d& src)
{
    // Self-assignment is skipped. Otherwise a fresh copy of the source implementation replaces
    // this one through setImpObject.
    if (this != &src)
        setImpObject(new KgeNurbCurve(nurbOf(src.m_imp)));
    return *this;
}

KcGeNurbCurve2d::~KcGeNurbCurve2d() = default;

// Returns a new, separate copy of the implementation.
KgeCurve* KcGeNurbCurve2d::cloneImpObject() const
{
    return new KgeNurbCurve(nurbOf(m_imp));
}

KcGeBoundBlock2d KcGeNurbCurve2d::orthoBoundBlock() const
{
    KcGeBoundBlock2d block;
    const KgeNurbCurve& curve = nurbOf(m_imp);
    // A curve with no control points gets an inverted block (min 1e20, max -1e20), so its minimum
    // exceeds its maximum on both axes.
    if (curve.numControlPoints() == 0)
        return block.set(KcGePoint2d(1e20, 1e20), KcGePoint2d(-1e20, -1e20));
    KcGeInterval interval;
    curve.getInterval(interval);
    KgeBox2d box;
    // Bounds are taken over the curve's whole parameter interval.
    curve.boundBlock(box, interval, nullptr);
    return block.set(box.minX, box.minY, box.maxX, box.maxY);
}

double KcGeNurbCurve2d::startParam() const
{
    return nurbOf(m_imp).startParam();
}

double KcGeNurbCurve2d::endParam() const
{
    return nurbOf(m_imp).endParam();
}

KcGePoint2d KcGeNurbCurve2d::startPoint() const
{
    return nurbOf(m_imp).startPoint();
}

KcGePoint2d KcGeNurbCurve2d::endPoint() const
{
    return nurbOf(m_imp).endPoint();
}

int KcGeNurbCurve2d::numControlPoints() const
{
    return nurbOf(m_imp).numControlPoints();
}

bool KcGeNurbCurve2d::hasFitData() const
{
    return nurbOf(m_imp).hasFitData();
}

KcGePoint2d KcGeNurbCurve2d::getControlPointAt(int index) const
{
    return nurbOf(m_imp).getControlPointAt(index);
}

void KcGeNurbCurve2d::setControlPointAt(int index, const KcGePoint2d& pnt)
{
    nurbOf(m_imp).setControlPointAt(index, pnt);
}

bool KcGeNurbCurve2d::isClosed() const
{
    // Closedness uses a fixed 1e-10 for both point and vector equality rather than the global
    // tolerance.
    KcGeTol tol;
    tol.setEqualPoint(1e-10);
    tol.setEqualVector(1e-10);
    return nurbOf(m_imp).isClosed(tol);
}

void KcGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic, KcArray<double>& knots,
                                        KcArray<KcGePoint2d>& controlPoints, KcArray<double>& weights,
                                        double& knotTol) const
{
    // The output arrays are appended to, not cleared, so pass them in empty to get only this
    // curve's data. knotTol reports the knot vector's own tolerance, which starts at 1e-9.
    KgeKnotVector knotVector(1e-9);
    KcArray<KcGePoint2d> points;
    KcArray<double> pointWeights;
    nurbOf(m_imp).getDefinitionData(degree, rational, periodic, knotVector, points, pointWeights);
    knotTol = knotVector.tolerance();
    for (int i = 0; i < knotVector.length(); ++i)
        knots.append(knotVector[i]);
    controlPoints.append(points);
    weights.append(pointWeights);
}

bool KcGeNurbCurve2d::getFitData(KcArray<KcGePoint2d>& fitPoints, KcGeTol& tol, bool& tangentsExist,
                                 KcGeVector2d& startTangent, KcGeVector2d& endTangent) const
{
    // The implementation's tolerance, starting at 1e-10, is copied back into tol. The tangent
    // outputs are filled from locals after the call.
    KcGeTol fitTol(1e-10);
    KcGeVector2d start;
    KcGeVector2d end;
    bool exist = false;
    nurbOf(m_imp).getFitData(fitPoints, fitTol, exist, start, end);
    tol = fitTol;
    startTangent = start;
    endTangent = end;
    tangentsExist = exist;
    return true;
}

KcGeNurbCurve2d& KcGeNurbCurve2d::set(int degree, const KcArray<double>& knots,
                                      const KcArray<KcGePoint2d>& controlPoints, const KcArray<double>& weights,
                                      bool periodic)
{
    // The knots are wrapped in a knot vector with tolerance 1e-9 before the implementation takes
    // the definition.
    const KgeKnotVector knotVector(knots.length(), knots.asArrayPtr(), 1e-9);
    nurbOf(m_imp).setDefinition(degree, knotVector, controlPoints, weights, periodic);
    return *this;
}

bool KcGeNurbCurve2d::set(const KcArray<KcGePoint2d>&)
{
    return false;
}

KcGeNurbCurve2d& KcGeNurbCurve2d::setFitData(const KcArray<KcGePoint2d>& fitPoints, const KcGeVector2d& startTangent,
                                             const KcGeVector2d& endTangent, const KcGeTol& tol, bool,
                                             bool useKernelFit)
{
    KgeNurbCurve& curve = nurbOf(m_imp);
    // Refused before the definition is reset or refitted: it stays as it was.
    if (!isFiniteVector2d(startTangent) || !isFiniteVector2d(endTangent))
        return *this;
    for (int i = 0; i < fitPoints.length(); ++i)
        if (!isFinitePoint2d(fitPoints[i]))
            return *this;
    // Kernel path: the points are lifted to z = 0 and fitted with tol's point tolerance. The
    // control points' x and y then form a degree-3, non-periodic definition with empty weights. A
    // failed fit returns with the curve unchanged.
    if (useKernelFit) {
        KcArray<KcGePoint3d> points(0, 8);
        for (int i = 0; i < fitPoints.length(); ++i)
            points.append(KcGePoint3d(fitPoints[i].x, fitPoints[i].y, 0.0));
        KcArray<KcGePoint3d> controlPoints;
        KcArray<double> knots;
        if (!fitKernelSpline(points, tol.equalPoint(), KcGeVector3d(startTangent.x, startTangent.y, 0.0),
                             KcGeVector3d(endTangent.x, endTangent.y, 0.0), false, controlPoints, knots))
            return *this;
        const KgeKnotVector knotVector(knots.length(), knots.asArrayPtr(), 1e-9);
        KcArray<KcGePoint2d> planar;
        for (int i = 0; i < controlPoints.length(); ++i)
            planar.append(KcGePoint2d(controlPoints[i].x, controlPoints[i].y));
        curve.setDefinition(3, knotVector, planar, KcArray<double>(), false);
    }
    // Fit data is stored on both paths; the last flag is true only when no kernel fit was done.
    curve.storeFitData(fitPoints, startTangent, endTangent, tol, !useKernelFit);
    return *this;
}

bool KcGeNurbCurve2d::getPointAtDist_NurbCurve2d(double, KcGePoint2d&) const
{
    return false;
}
