#include "KyExtents.h"

namespace
{
// The high end is tried first, and only one end moves: on a box whose ends
// were set in reverse order, a value between them moves the high end alone.
void widen(double value, double& low, double& high, bool& valid)
{
    if (!valid) {
        low = high = value;
        valid = true;
    } else if (value > high) {
        high = value;
    } else if (value < low) {
        low = value;
    }
}
} // namespace

void KyExtents::set(const KcGePoint2d& minPoint, const KcGePoint2d& maxPoint)
{
    m_minX = minPoint.x;
    m_minY = minPoint.y;
    m_maxX = maxPoint.x;
    m_maxY = maxPoint.y;
    m_xValid = true;
    m_yValid = true;
}

void KyExtents::addPoint(const KcGePoint2d& point)
{
    addX(point.x);
    addY(point.y);
}

void KyExtents::addPoint(const KcGePoint3d& point)
{
    addX(point.x);
    addY(point.y);
}

void KyExtents::addX(double x)
{
    widen(x, m_minX, m_maxX, m_xValid);
}

void KyExtents::addY(double y)
{
    widen(y, m_minY, m_maxY, m_yValid);
}

void KyExtents::addExt(const KyExtents& other)
{
    if (!other.isValid())
        return;
    addX(other.m_minX);
    addY(other.m_minY);
    addX(other.m_maxX);
    addY(other.m_maxY);
}

void KyExtents::setInValid()
{
    m_xValid = false;
    m_yValid = false;
}

KcGePoint2d KyExtents::minPoint() const
{
    return KcGePoint2d(m_minX, m_minY);
}

KcGePoint2d KyExtents::maxPoint() const
{
    return KcGePoint2d(m_maxX, m_maxY);
}
