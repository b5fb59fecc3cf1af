/*
 * Keeps an exact cursor position alongside integer view points. SetCursorPos stores the exact
 * value with its integer forms, and while the mouse stays on those integers, the exact value
 * answers in place of the integer one. A move off them drops the exact value.
 */
#include "KyCursorPosPrecisionMag.h"

#include "KyNumeric.h"

void KyCursorPosPrecisionMag::SetCursorPos(const KcGePoint2d& point)
{
    SetCursorPos(KcGePoint3d(point.x, point.y, 0.0));
}

void KyCursorPosPrecisionMag::SetCursorPos(const KcGePoint3d& point)
{
    m_exactX = point.x;
    m_exactY = point.y;
    m_exactZ = point.z;
    m_intX = KyT::TruncatedInt32(point.x);
    m_intY = KyT::TruncatedInt32(point.y);
    // The last point is set to the same integers, so GetReal3dPoint answers the exact value before
    // any mouse move.
    m_lastX = m_intX;
    m_lastY = m_intY;
    m_exactSet = true;
}

void KyCursorPosPrecisionMag::OnViewMouseMove(const KyPoint& point)
{
    // Once cleared, the exact value stays unused until the next SetCursorPos, even if the mouse
    // comes back.
    if (m_exactSet && !onIntegerPoint(point.x, point.y))
        m_exactSet = false;
    m_lastX = point.x;
    m_lastY = point.y;
}

KcGePoint2d KyCursorPosPrecisionMag::GetRealPoint(const KyPoint& point) const
{
    if (m_exactSet && onIntegerPoint(point.x, point.y))
        return {m_exactX, m_exactY};
    return {double(point.x), double(point.y)};
}

KcGePoint3d KyCursorPosPrecisionMag::GetReal3dPoint() const
{
    if (m_exactSet && onIntegerPoint(m_lastX, m_lastY))
        return {m_exactX, m_exactY, m_exactZ};
    return {double(m_lastX), double(m_lastY), 0.0};
}
