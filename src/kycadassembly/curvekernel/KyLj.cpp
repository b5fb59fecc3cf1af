/*
 * Tracks the signed side of each successive point against a line in the XY projection. When two
 * consecutive points lie on opposite sides, it places the crossing by linear interpolation in
 * their side values.
 */
#include "curvekernel/KyLj.h"

#include <cmath>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyZx.h"

using namespace KyKernel;

KyLj::KyLj(const KyZx& line, int& status)
    : m_line(&line), m_offset(0.0), m_previousSide(0.0), m_divisor(0.0), m_first(1)
{
    const KcGeVector3d direction = line.direction();
    m_normal = KcGeVector3d(-direction.y, direction.x, 0.0);
    m_offset = m_normal.dotProduct(line.basePoint().asVector());
    m_divisor = direction.dotProduct(direction);
    status = m_divisor < kParamTol ? kZeroVector : kOk;
}

bool KyLj::crossing(const KcGePoint3d& point, double& u, double& w)
{
    const double side = m_normal.dotProduct(point.asVector()) - m_offset;
    bool found = false;
    u = 0.0;
    w = 0.0;
    // A side of exactly 0 makes the product 0, so touching the line is not a crossing. Example:
    // previous side -1 and current side 3 give weights 3/4 and 1/4, which puts x a quarter of the
    // way from the previous point.
    if (m_first == 0 && side * m_previousSide < 0.0) {
        const double sum = std::fabs(side) + std::fabs(m_previousSide);
        double wPrevious = 0.5;
        double wCurrent = 0.5;
        if (sum > kParamTol) {
            wPrevious = std::fabs(side) / sum;
            wCurrent = std::fabs(m_previousSide) / sum;
        }
        const KcGePoint3d x = (m_previous.asVector() * wPrevious + point.asVector() * wCurrent).asPoint();
        // The projection onto the direction divided by its squared length gives 0 at the base
        // point and 1 at base point plus direction.
        u = (x - m_line->basePoint()).dotProduct(m_line->direction()) / m_divisor;
        w = wPrevious;
        found = true;
    }
    m_first = 0;
    m_previous = point;
    m_previousSide = side;
    return found;
}
