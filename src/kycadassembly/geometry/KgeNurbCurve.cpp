/*
 * Adapts a three-dimensional NURBS implementation to the plane. Each method lifts its 2D arguments
 * to points and vectors at z = 0, forwards them to the inner KgeNurbCurve3d m_curve, and turns the
 * results back into (x, y) by dropping z. Plane matrices are lifted to space by spaceMatrix before
 * the inner transform, and the optional coordinate system of the ranged box is rebuilt as a space
 * frame. Array results go through appendAs2d, which adds after what the caller's array already
 * holds; only getDefinitionData clears its output first. Status results mostly pass straight
 * through, but the start and end evaluators report true whatever the inner curve answers.
 */
#include "geometry/KgeNurbCurve.h"

#include <cmath>

#include "geometry/KgeGeometryHelpers.h"

namespace
{
// Lifts a plane point to the z = 0 plane; to2d below reverses it by discarding z, so a round trip
// keeps x and y exactly.
KcGePoint3d to3d(const KcGePoint2d& pnt)
{
    return KcGePoint3d(pnt.x, pnt.y, 0.0);
}

KcGeVector3d to3d(const KcGeVector2d& vec)
{
    return KcGeVector3d(vec.x, vec.y, 0.0);
}

KcGePoint2d to2d(const KcGePoint3d& pnt)
{
    return KcGePoint2d(pnt.x, pnt.y);
}

KcGeVector2d to2d(const KcGeVector3d& vec)
{
    return KcGeVector2d(vec.x, vec.y);
}

// Appends the lifted points in input order; the input array is not changed.
KcArray<KcGePoint3d> to3d(const KcArray<KcGePoint2d>& points)
{
    KcArray<KcGePoint3d> converted(points.length());
    for (const KcGePoint2d& pnt : points)
        converted.append(to3d(pnt));
    return converted;
}

// Appends rather than replaces, so a caller that wants only the new points must pass an empty
// array or clear it first, as getDefinitionData does.
void appendAs2d(const KcArray<KcGePoint3d>& points, KcArray<KcGePoint2d>& out)
{
    for (const KcGePoint3d& pnt : points)
        out.append(to2d(pnt));
}

// The plane transform acting on z = 0. The z axis is scaled by the square root
// of the determinant's size, so that a similarity of the plane stays one in
// space and the fit data survives it.
KcGeMatrix3d spaceMatrix(const KcGeMatrix2d& mat)
{
    KcGeMatrix3d space;
    space.entry[0][0] = mat.entry[0][0];
    space.entry[0][1] = mat.entry[0][1];
    // Column 2 of the plane matrix (its translation) goes to column 3 of the space matrix, and row
    // 2 (its projective row) goes to row 3, which leaves z out of both.
    space.entry[0][3] = mat.entry[0][2];
    space.entry[1][0] = mat.entry[1][0];
    space.entry[1][1] = mat.entry[1][1];
    space.entry[1][3] = mat.entry[1][2];
    // The z scale is the square root of |det| of the 2x2 linear part. Example: a uniform scale by
    // 2 has det 4, so z is also scaled by 2 and the space map stays a uniform scale; a mirror has
    // det -1, and the absolute value gives a z scale of 1.
    space.entry[2][2] = std::sqrt(std::fabs(mat.entry[0][0] * mat.entry[1][1] - mat.entry[0][1] * mat.entry[1][0]));
    space.entry[3][0] = mat.entry[2][0];
    space.entry[3][1] = mat.entry[2][1];
    space.entry[3][3] = mat.entry[2][2];
    return space;
}
} // namespace

// Dimension 2 tells the inner curve that it lies in the plane. Its transform then moves a
// non-rational curve in x and y only, and its sampler zeroes z of the shift it applies to far
// curves.
KgeNurbCurve::KgeNurbCurve() : m_curve(2)
{
    setKind(Kge::kKindNurbCurve);
}

// Copies the base curve state and the whole inner curve, fit data included.
KgeNurbCurve::KgeNurbCurve(const KgeNurbCurve& other) : KgeCurve(other), m_curve(other.m_curve) {}

KgeCurve* KgeNurbCurve::transformBy(const KcGeMatrix2d& mat)
{
    // Transforms in place and returns this object, not a copy.
    m_curve.transformBy(spaceMatrix(mat));
    return this;
}

void KgeNurbCurve::getInterval(KcGeInterval& interval) const
{
    m_curve.getInterval(interval);
}

bool KgeNurbCurve::isClosed(const KcGeTol& tol) const
{
    return m_curve.isClosed(tol);
}

double KgeNurbCurve::length(double fromParam, double toParam) const
{
    return m_curve.length(fromParam, toParam);
}

double KgeNurbCurve::totalLength() const
{
    return m_curve.totalLength();
}

double KgeNurbCurve::paramAtLength(double fromParam, double length, bool forward) const
{
    return m_curve.paramAtLength(fromParam, length, forward);
}

bool KgeNurbCurve::getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                                   KcArray<double>* params) const
{
    KcArray<KcGePoint3d> samples;
    // Sampling into an empty local array means only this call's samples are converted; the
    // parameters go straight into the caller's params array.
    if (!m_curve.getSamplePoints(fromParam, toParam, approxEps, samples, params))
        return false;
    appendAs2d(samples, points);
    return true;
}

int KgeNurbCurve::numFitPoints() const
{
    return m_curve.numFitPoints();
}

bool KgeNurbCurve::getFitPointAt(int index, KcGePoint2d& pnt) const
{
    KcGePoint3d inner;
    // pnt is written even when the index is out of range; it then receives the default-constructed
    // inner point.
    const bool found = m_curve.getFitPointAt(index, inner);
    pnt = to2d(inner);
    return found;
}

bool KgeNurbCurve::getFitTolerance(KcGeTol& tol) const
{
    return m_curve.getFitTolerance(tol);
}

bool KgeNurbCurve::getFitTangents(KcGeVector2d& startTangent, KcGeVector2d& endTangent) const
{
    KcGeVector3d start, end;
    // Both tangents are copied whatever the answer, so with no tangent defined the caller still
    // receives the stored vectors.
    const bool defined = m_curve.getFitTangents(start, end);
    startTangent = to2d(start);
    endTangent = to2d(end);
    return defined;
}

bool KgeNurbCurve::getFitDataAndKnotParam(KcArray<KcGePoint2d>& points, KcGeTol& tol, bool& tangentsExist,
                                          KcGeVector2d& startTangent, KcGeVector2d& endTangent, int& knotParam) const
{
    KcArray<KcGePoint3d> fitPoints;
    KcGeVector3d start, end;
    // On failure the inner call writes nothing, so every output stays as the caller left it.
    if (!m_curve.getFitDataAndKnotParam(fitPoints, tol, tangentsExist, start, end, knotParam))
        return false;
    appendAs2d(fitPoints, points);
    startTangent = to2d(start);
    endTangent = to2d(end);
    return true;
}

bool KgeNurbCurve::getFitData(KcArray<KcGePoint2d>& points, KcGeTol& tol, bool& tangentsExist,
                              KcGeVector2d& startTangent, KcGeVector2d& endTangent) const
{
    KcArray<KcGePoint3d> fitPoints;
    KcGeVector3d start, end;
    // Unlike getFitDataAndKnotParam, the outputs are written even when there are no fit points and
    // the answer is false.
    const bool found = m_curve.getFitData(fitPoints, tol, tangentsExist, start, end);
    appendAs2d(fitPoints, points);
    startTangent = to2d(start);
    endTangent = to2d(end);
    return found;
}

void KgeNurbCurve::getDefinitionData(int& degree, bool& rational, bool& periodic, KgeKnotVector& knots,
                                     KcArray<KcGePoint2d>& points, KcArray<double>& weights) const
{
    KcArray<KcGePoint3d> controlPoints;
    // Cleared before appending, so points ends up holding exactly the control points as (x, y).
    m_curve.getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
    points.removeAll();
    appendAs2d(controlPoints, points);
}

int KgeNurbCurve::numWeights() const
{
    return m_curve.numWeights();
}

double KgeNurbCurve::weightAt(int index) const
{
    return m_curve.weightAt(index);
}

bool KgeNurbCurve::setFitPointAt(int index, const KcGePoint2d& pnt)
{
    return m_curve.setFitPointAt(index, to3d(pnt));
}

bool KgeNurbCurve::addFitPointAt(int index, const KcGePoint2d& pnt)
{
    return m_curve.addFitPointAt(index, to3d(pnt));
}

bool KgeNurbCurve::addControlPointAt(double param, const KcGePoint2d& pnt, double weight)
{
    return m_curve.addControlPointAt(param, to3d(pnt), weight);
}

bool KgeNurbCurve::deleteControlPointAt(int index)
{
    return m_curve.deleteControlPointAt(index);
}

bool KgeNurbCurve::deleteFitPointAt(int index)
{
    return m_curve.deleteFitPointAt(index);
}

bool KgeNurbCurve::setFitKnotParam(int knotParam)
{
    return m_curve.setFitKnotParam(knotParam);
}

bool KgeNurbCurve::setFitTolerance(const KcGeTol& tol)
{
    return m_curve.setFitTolerance(tol);
}

bool KgeNurbCurve::setFitTangents(const KcGeVector2d& startTangent, const KcGeVector2d& endTangent)
{
    return m_curve.setFitTangents(to3d(startTangent), to3d(endTangent));
}

KgeNurbCurve* KgeNurbCurve::setFitData(const KcArray<KcGePoint2d>& points, const KcGeVector2d& startTangent,
                                       const KcGeVector2d& endTangent, int knotParam, const KcGeTol& tol)
{
    m_curve.setFitData(to3d(points), to3d(startTangent), to3d(endTangent), knotParam, tol);
    return this;
}

KgeNurbCurve* KgeNurbCurve::setFitPoints(int degree, const KcArray<KcGePoint2d>& points, const KcGeTol& tol)
{
    m_curve.setFitPoints(degree, to3d(points), tol);
    return this;
}

KgeNurbCurve* KgeNurbCurve::setFitDataWithKnots(const KgeKnotVector& knots, const KcArray<KcGePoint2d>& points,
                                                const KcGeVector2d& startTangent, const KcGeVector2d& endTangent,
                                                const KcGeTol& tol, bool periodic)
{
    m_curve.setFitDataWithKnots(knots, to3d(points), to3d(startTangent), to3d(endTangent), tol, periodic);
    return this;
}

KgeNurbCurve* KgeNurbCurve::storeFitData(const KcArray<KcGePoint2d>& points, const KcGeVector2d& startTangent,
                                         const KcGeVector2d& endTangent, const KcGeTol& tol, bool reset)
{
    m_curve.storeFitData(to3d(points), to3d(startTangent), to3d(endTangent), tol, reset);
    return this;
}

bool KgeNurbCurve::purgeFitData()
{
    return m_curve.purgeFitData();
}

KgeNurbCurve* KgeNurbCurve::insertKnot(double param)
{
    m_curve.insertKnot(param);
    return this;
}

KgeNurbCurve* KgeNurbCurve::knotInsertionHook(double param)
{
    m_curve.knotInsertionHook(param);
    return this;
}

KgeNurbCurve* KgeNurbCurve::makeRational(double weight)
{
    m_curve.makeRational(weight);
    return this;
}

KgeNurbCurve* KgeNurbCurve::makeOpen()
{
    m_curve.makeOpen();
    return this;
}

KgeNurbCurve* KgeNurbCurve::periodicHook()
{
    m_curve.periodicHook();
    return this;
}

KgeNurbCurve* KgeNurbCurve::applyPeriodicHook()
{
    m_curve.applyPeriodicHook();
    return this;
}

bool KgeNurbCurve::projectToCurveNoRange(const KcGePoint2d& pnt, double& param, const KcGeTol& tol) const
{
    // The inner projection ignores its curve argument; m_curve is passed only to fill that
    // parameter.
    return m_curve.projectToCurveNoRange(m_curve, to3d(pnt), param, tol);
}

KcGePoint2d KgeNurbCurve::evalPointAt(double param) const
{
    return to2d(m_curve.evalPointAt(param));
}

KcGePoint2d KgeNurbCurve::closestPointTo(const KcGePoint2d& pnt) const
{
    // The inner search runs over the whole knot range, not over an interval narrowed by
    // setInterval.
    return to2d(m_curve.closestPointTo(m_curve, to3d(pnt)));
}

KgeBox2d& KgeNurbCurve::boundBlock(KgeBox2d& box, const KcGeInterval& range, const KcGeMatrix2d* coordSystem) const
{
    KgeBox3d inner;
    // Columns 0 and 1 of the 2D system become the x and y axes, and column 2 becomes the origin,
    // all at z = 0; the z axis is their cross product. The inner box maps each control point
    // through the inverse of this frame, so a singular frame gives the empty box. Row 2 of the
    // plane matrix is not read.
    if (coordSystem) {
        const KcGeMatrix2d& m = *coordSystem;
        const KcGeVector3d xAxis(m.entry[0][0], m.entry[1][0], 0.0);
        const KcGeVector3d yAxis(m.entry[0][1], m.entry[1][1], 0.0);
        KcGeMatrix3d system;
        system.setCoordSystem(KcGePoint3d(m.entry[0][2], m.entry[1][2], 0.0), xAxis, yAxis,
                              xAxis.crossProduct(yAxis));
        inner = m_curve.boundBlockInRange(range, &system);
    } else {
        inner = m_curve.boundBlockInRange(range, nullptr);
    }
    // Only x and y of the inner box are kept.
    box.minX = inner.minX;
    box.minY = inner.minY;
    box.maxX = inner.maxX;
    box.maxY = inner.maxY;
    return box;
}

bool KgeNurbCurve::evalStartPoint(KcGePoint2d& pnt) const
{
    KcGePoint3d inner;
    // The inner answer is not checked, so true is reported even for a curve without a usable
    // definition.
    m_curve.evalStartPoint(inner);
    pnt = to2d(inner);
    return true;
}

bool KgeNurbCurve::evalEndPoint(KcGePoint2d& pnt) const
{
    KcGePoint3d inner;
    m_curve.evalEndPoint(inner);
    pnt = to2d(inner);
    return true;
}

KcGePoint2d KgeNurbCurve::startPoint() const
{
    return to2d(m_curve.startPoint());
}

KcGePoint2d KgeNurbCurve::endPoint() const
{
    return to2d(m_curve.endPoint());
}

KcGePoint2d KgeNurbCurve::getControlPointAt(int index) const
{
    return to2d(m_curve.getControlPointAt(index));
}

void KgeNurbCurve::setControlPointAt(int index, const KcGePoint2d& pnt)
{
    m_curve.setControlPointAt(index, to3d(pnt));
}

void KgeNurbCurve::setDefinition(int degree, const KgeKnotVector& knots, const KcArray<KcGePoint2d>& points,
                                 const KcArray<double>& weights, bool periodic)
{
    m_curve.setDefinition(degree, knots, to3d(points), weights, periodic);
}
