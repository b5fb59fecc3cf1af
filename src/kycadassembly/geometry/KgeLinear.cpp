/*
 * Implements the 2D line-like curve as an origin plus an unnormalised direction, where parameter t
 * gives origin + t * direction. Evaluation, projection, the box and sampling all go through
 * evalPoint and paramOf. The bounded checks use the range that ownInterval reports. Comparisons
 * read the other line's fields directly, so both sides are taken to have the same representation.
 */
#include "geometry/KgeLinear.h"

#include <cmath>

#include "geometry/KgeGeometryHelpers.h"

KgeLinear::KgeLinear() : m_origin(0.0, 0.0), m_direction(1.0, 0.0)
{
    setKind(Kge::kKindLinear);
}

KgeLinear::KgeLinear(const KcGePoint2d& origin, const KcGeVector2d& direction)
    : m_origin(origin), m_direction(direction)
{
    setKind(Kge::kKindLinear);
}

KgeCurve* KgeLinear::transformBy(const KcGeMatrix2d& mat)
{
    m_origin.transformBy(mat);
    m_direction.transformBy(mat);
    return this;
}

KgeBox2d& KgeLinear::boundBlock(KgeBox2d& box, const KcGeInterval*) const
{
    // The optional range argument is ignored; the box spans the ends of the curve's own interval,
    // using its stored bounds as they are.
    const KcGeInterval interval = ownInterval();
    KcGePoint2d lower, upper;
    evalPoint(interval.lowerBound(), lower);
    evalPoint(interval.upperBound(), upper);
    box = KgeBox2d();
    box.addPoint(lower.x, lower.y);
    box.addPoint(upper.x, upper.y);
    return box;
}

bool KgeLinear::evalPoint(double param, KcGePoint2d& pnt) const
{
    pnt = m_origin + m_direction * param;
    return true;
}

bool KgeLinear::evalDeriv(double, int order, KcGeVector2d& deriv) const
{
    // Only order 1 gives the direction; every other order, 0 included, gives the zero vector.
    deriv = order == 1 ? m_direction : KcGeVector2d();
    return true;
}

bool KgeLinear::closestParam(const KcGePoint2d& pnt, const KcGeInterval* range, double& param) const
{
    // A failed paramOf is not checked. A directionless line gets parameter 0, which is then
    // clamped.
    paramOf(pnt, param);
    param = clampToInterval(param, range ? *range : ownInterval());
    return true;
}

bool KgeLinear::paramOf(const KcGePoint2d& pnt, double& param) const
{
    const double lengthSqrd = m_direction.lengthSqrd();
    // A line without direction has no parameter to project onto; dividing would
    // hand every caller a NaN.
    if (lengthSqrd == 0.0) {
        param = 0.0;
        return false;
    }
    // Projects onto the raw direction and divides by its squared length. Example: origin (0, 0),
    // direction (2, 0) and point (3, 5) give 6 / 4 = 1.5.
    param = (pnt - m_origin).dotProduct(m_direction) / lengthSqrd;
    return true;
}

bool KgeLinear::sameLine(const KgeLinear& other, const KcGeTol& tol) const
{
    // The kinds must match, so a line and a segment with the same origin and direction are not the
    // same line.
    return kind() == other.kind() && pointsEqual2d(m_origin, other.m_origin, tol) &&
           vectorsEqual2d(m_direction, other.m_direction, tol);
}

bool KgeLinear::isEqualTo(const KgeCurve& other, const KcGeTol& tol) const
{
    const KgeLinear* line = dynamic_cast<const KgeLinear*>(&other);
    return line && sameLine(*line, tol);
}

double KgeLinear::length(double, double) const
{
    return 0.0;
}

double KgeLinear::totalLength() const
{
    return 0.0;
}

double KgeLinear::paramAtLength(double fromParam, double length, bool forward) const
{
    const double speed = safeLength2d(m_direction);
    if (speed == 0.0)
        return fromParam;
    // Speed is the direction's length, so a distance becomes a parameter step by division.
    // Example: direction (3, 4), length 10 forward from 1 gives 3.
    return forward ? fromParam + length / speed : fromParam - length / speed;
}

bool KgeLinear::getSamplePoints(double fromParam, double toParam, double, KcArray<KcGePoint2d>& points,
                                KcArray<double>* params) const
{
    // Two end points describe a straight piece, so the sampling tolerance is ignored.
    KcGePoint2d from, to;
    evalPoint(fromParam, from);
    evalPoint(toParam, to);
    if (!isFinitePoint2d(from) || !isFinitePoint2d(to))
        return false;
    points.append(from);
    points.append(to);
    if (params) {
        params->append(fromParam);
        params->append(toParam);
    }
    return true;
}

double KgeLinear::closestParamToCurve(const KgeCurve&, const KcGeTol&, void*, void*) const
{
    return 0.0;
}

void KgeLinear::evaluate(double param, int n, KcGeVector2d* values) const
{
    if (!values || n < 0)
        return;
    KcGePoint2d pnt;
    evalPoint(param, pnt);
    // values[0] holds the point as a vector and the derivatives follow it, so the array needs n +
    // 1 slots.
    values[0] = KcGeVector2d(pnt.x, pnt.y);
    if (n >= 1)
        values[1] = m_direction;
    for (int i = 2; i <= n; ++i)
        values[i] = KcGeVector2d();
}

bool KgeLinear::isParallelTo(const KgeLinear& other, const KcGeTol& tol) const
{
    const double e = tol.equalVector();
    KcGeVector2d d1 = m_direction;
    KcGeVector2d d2 = other.m_direction;
    normalise2d(d1, e);
    normalise2d(d2, e);
    // Comparing the sum as well as the difference counts opposite directions as parallel.
    return safeLength2d(d1 - d2) <= e || safeLength2d(d1 + d2) <= e;
}

bool KgeLinear::isPerpendicularTo(const KgeLinear& other, const KcGeTol& tol) const
{
    const KcGeVector2d& d1 = m_direction;
    const KcGeVector2d& d2 = other.m_direction;
    // Dividing by both lengths gives the absolute cosine of the angle between the directions.
    return std::fabs(d1.dotProduct(d2)) / (safeLength2d(d1) * safeLength2d(d2)) <= tol.equalVector();
}

bool KgeLinear::isParallelToLinear(const KgeLinear& other, const KcGeTol& tol) const
{
    return isParallelTo(other, tol);
}

void KgeLinear::getPerpLine(const KcGePoint2d& pnt, KgeLinear& line) const
{
    line.m_origin = pnt;
    // Turns the direction a quarter turn clockwise at the same length. The origin becomes pnt.
    line.m_direction = KcGeVector2d(m_direction.y, -m_direction.x);
}

KcGePoint2d KgeLinear::pointOnLine() const
{
    return m_origin;
}

KcGeVector2d KgeLinear::direction() const
{
    KcGeVector2d unit = m_direction;
    return normalise2d(unit, 1e-300);
}

void KgeLinear::getLine(KgeLinear& line) const
{
    line.m_origin = m_origin;
    line.m_direction = m_direction;
}

KcGePoint2d KgeLinear::closestPointTo(const KgeCurve& curve, const KcGeTol& tol, double& param, void* passA,
                                      void* passB) const
{
    param = closestParamToCurve(curve, tol, passA, passB);
    KcGePoint2d pnt;
    evalPoint(param, pnt);
    return pnt;
}

bool KgeLinear::isOn(const KcGePoint2d& pnt, const KcGeTol& tol) const
{
    KcGeVector2d unit = m_direction;
    // With no direction the line is a single point, so only the distance to the origin counts.
    if (normaliseGetLength2d(unit, 1e-300) == 0.0)
        return pointsEqual2d(pnt, m_origin, tol);
    // The cross product with the unit direction is the signed distance from the line.
    const double offLine = std::fabs((pnt - m_origin).crossProduct(unit));
    return offLine <= tol.equalPoint() && isOnInterval(pnt, tol);
}

bool KgeLinear::intersectWith(const KgeLinear& other, KcGePoint2d& pnt, const KcGeTol& tol) const
{
    const KcGeVector2d& d1 = m_direction;
    const KcGeVector2d& d2 = other.m_direction;
    const double c = d2.x * d1.y - d2.y * d1.x;
    const double e = tol.equalVector();
    // c is the cross product of the directions. c² > |d1|²|d2|²e² asks that the sine of the angle
    // between them exceed e, without square roots.
    if (!(c * c > d1.lengthSqrd() * d2.lengthSqrd() * e * e))
        return false;
    const KcGeVector2d between = other.m_origin - m_origin;
    // Solves origin + t * d1 = other.origin + s * d2 for t. Example: d1 (1, 0), d2 (0, 1), origins
    // (0, 0) and (2, -1) give c = -1 and t = 2, so the point is (2, 0).
    const double t = (between.y * d2.x - between.x * d2.y) / c;
    pnt = m_origin + d1 * t;
    // pnt is written even when it falls outside an interval and false is returned.
    return isOnInterval(pnt, tol) && other.isOnInterval(pnt, tol);
}

bool KgeLinear::isOnInterval(const KcGePoint2d& pnt, const KcGeTol& tol) const
{
    const KcGeInterval interval = ownInterval();
    double param = 0.0;
    paramOf(pnt, param);
    const bool aboveLower = !interval.isBoundedBelow() || param >= interval.lowerBound();
    const bool belowUpper = !interval.isBoundedAbove() || param <= interval.upperBound();
    // A parameter inside the range is accepted at once; distance from the line is not checked
    // here.
    if (aboveLower && belowUpper)
        return true;
    KcGePoint2d end;
    // Outside the range, a point within equalPoint of a bounded end still counts, so points just
    // past an end pass.
    if (interval.isBoundedBelow()) {
        evalPoint(interval.lowerBound(), end);
        if (pnt.distanceTo(end) <= tol.equalPoint())
            return true;
    }
    if (interval.isBoundedAbove()) {
        evalPoint(interval.upperBound(), end);
        if (pnt.distanceTo(end) <= tol.equalPoint())
            return true;
    }
    return false;
}
