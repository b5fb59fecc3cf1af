/*
 * Makes the linear base into a bounded segment by keeping a start and end parameter over the line
 * origin + t * direction. Points, lengths and equality all read those two parameters. set and
 * resetInterval put them back to 0 and 1.
 */
#include "geometry/KgeLineSeg.h"

#include <cmath>

#include "geometry/KgeGeometryHelpers.h"

KgeLineSeg::KgeLineSeg()
{
    setKind(Kge::kKindLineSeg);
}

KgeLineSeg::KgeLineSeg(const KcGePoint2d& p1, const KcGePoint2d& p2) : KgeLinear(p1, p2 - p1)
{
    setKind(Kge::kKindLineSeg);
}

void KgeLineSeg::getInterval(KcGeInterval& interval) const
{
    // Both bounds are always written as set, so callers always see a bounded interval.
    interval.setBounded(m_startParam, m_endParam);
}

KgeCurve* KgeLineSeg::resetInterval()
{
    m_startParam = 0.0;
    m_endParam = 1.0;
    return this;
}

bool KgeLineSeg::setInterval(const KcGeInterval& interval)
{
    m_startParam = interval.lowerBound();
    m_endParam = interval.upperBound();
    return true;
}

bool KgeLineSeg::isEqualTo(const KgeCurve& other, const KcGeTol& tol) const
{
    const KgeLineSeg* seg = dynamic_cast<const KgeLineSeg*>(&other);
    // Parameters are compared exactly, so 0.5 and 0.5 + 1e-15 differ.
    return seg && sameLine(*seg, tol) && m_startParam == seg->m_startParam && m_endParam == seg->m_endParam;
}

double KgeLineSeg::length(double fromParam, double toParam) const
{
    // One unit of parameter covers the whole direction vector. Example: direction (3, 4) from 0 to
    // 2 gives 10.
    return safeLength2d(rawDirection()) * (toParam - fromParam);
}

double KgeLineSeg::totalLength() const
{
    return safeLength2d(rawDirection()) * (m_endParam - m_startParam);
}

KgeLineSeg& KgeLineSeg::set(const KcGePoint2d& p1, const KcGePoint2d& p2)
{
    setOriginDirection(p1, p2 - p1);
    // The interval is reset so that the new end points sit at parameters 0 and 1.
    resetInterval();
    return *this;
}

bool KgeLineSeg::startPoint(KcGePoint2d& pnt) const
{
    pnt = startPoint();
    return true;
}

bool KgeLineSeg::endPoint(KcGePoint2d& pnt) const
{
    pnt = endPoint();
    return true;
}

KcGePoint2d KgeLineSeg::startPoint() const
{
    // At the natural start the stored point itself, free of rounding.
    if (m_startParam == 0.0)
        return pointOnLine();
    KcGePoint2d pnt;
    evalPoint(m_startParam, pnt);
    return pnt;
}

KcGePoint2d KgeLineSeg::endPoint() const
{
    // Adds the direction itself rather than evaluating at 1.0, just as startPoint returns the
    // origin itself.
    if (m_endParam == 1.0)
        return pointOnLine() + rawDirection();
    KcGePoint2d pnt;
    evalPoint(m_endParam, pnt);
    return pnt;
}
