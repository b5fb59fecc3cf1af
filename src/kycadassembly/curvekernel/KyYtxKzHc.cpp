/*
 * Finds the true X and Y extremes of a tessellated curve for its bounding box. KyYtxKzYs measures
 * the curve's slope along a probe direction: the first derivative dotted with it, with the second
 * derivative as the Newton derivative. KyYtxKzHc adds every tessellation point to the box. It
 * remembers, per axis, the last coordinate and the last non-zero step between addPoint calls. When
 * a step's sign is opposite to the remembered one, refineExtreme runs Newton on the slope from
 * that sample's parameter and adds the curve point it finds.
 */
#include "curvekernel/KyYtxKzHc.h"

#include "curvekernel/KyFw.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQx.h"

KyYtxKzYs::KyYtxKzYs(const KyQx& curve, const KcGeVector3d& direction) : m_curve(curve), m_direction(direction)
{
    const double period = curve.period();
    // For a curve whose period is 0 this is just the curve's own range.
    setRange(curve.startParam() - 3.0 * period, curve.endParam() + 3.0 * period);
    m_stepTol = 1e-12;
}

KyYtxKzYs::~KyYtxKzYs() = default;

int KyYtxKzYs::evaluateWithDerivative(double s, double& value, double& derivative) const
{
    KcGeVector3d d[3];
    // d[0] is the point, d[1] and d[2] the first and second derivatives; only the derivatives are
    // read.
    const int status = m_curve.evalDerivatives(s, 2, d);
    if (status != KyKernel::kOk)
        return status;
    value = d[1].dotProduct(m_direction);
    derivative = d[2].dotProduct(m_direction);
    return KyKernel::kOk;
}

int KyYtxKzYs::evaluate(double s, double& value) const
{
    double derivative = 0.0;
    return evaluateWithDerivative(s, value, derivative);
}

KyYtxKzHc::KyYtxKzHc(const KyQx& curve, const KcGeVector3d& xProbe, const KcGeVector3d& yProbe,
                     const KyBianH* transform, KyFw& box)
    : m_curve(curve), m_xProbe(xProbe), m_yProbe(yProbe), m_transform(transform), m_box(box), m_previousX(0.0),
      m_previousDx(0.0), m_previousY(0.0), m_previousDy(0.0)
{
}

KyYtxKzHc::~KyYtxKzHc() = default;

int KyYtxKzHc::addPoint(const KcGePoint3d& point, double t)
{
    m_box.addPoint(point);
    // A step without change keeps the direction of the step before: two
    // samples level about the top of a symmetric bulge would otherwise hide
    // the turn.
    const double dx = point.x - m_previousX;
    // The remembered step starts at 0, so the first point never triggers a search. Example: X
    // values 1, 2, 2, 1 give steps +1, 0 (the +1 is kept) and -1; the product -1 < 0 at the fourth
    // point starts Newton there.
    if (dx * m_previousDx < 0.0)
        refineExtreme(m_xProbe, t);
    m_previousX = point.x;
    if (dx != 0.0)
        m_previousDx = dx;
    const double dy = point.y - m_previousY;
    if (dy * m_previousDy < 0.0)
        refineExtreme(m_yProbe, t);
    m_previousY = point.y;
    if (dy != 0.0)
        m_previousDy = dy;
    return KyKernel::kOk;
}

bool KyYtxKzHc::skipsFirstPoint(double, double)
{
    return false;
}

void KyYtxKzHc::refineExtreme(const KcGeVector3d& direction, double t)
{
    const KyYtxKzYs slope(m_curve, direction);
    double root = t;
    // A root outside the curve's range (normalizeParam fails) or a Newton failure adds nothing.
    if (slope.solveNewton(t, root) != KyKernel::kOk || !m_curve.normalizeParam(root))
        return;
    KcGePoint3d point;
    if (m_curve.evalPoint(root, point) == KyKernel::kOk)
        m_box.addPointTransformed(point, m_transform);
}
