/*
 * Elliptical arc facade over a KgeEllipArcReal implementation. It reads centre, axes, radii,
 * angles and turning sense straight from the implementation, and it bounds the arc with the
 * implementation's own box computation over its parameter interval.
 */
#include "KcGeEllipArc2d.h"

#include "geometry/KcGeArcFacadeRules.h"
#include "geometry/KgeEllipArcReal.h"

namespace
{
const KgeEllipArcReal& arcOf(const KgeCurve* imp)
{
    // Every constructor stores a KgeEllipArcReal, so the cast is unchecked.
    return *static_cast<const KgeEllipArcReal*>(imp);
}
} // namespace

KcGeEllipArc2d::KcGeEllipArc2d() : KcGeCurve2d(new KgeEllipArcReal()) {}

KcGeEllipArc2d::KcGeEllipArc2d(const KcGePoint2d& cent, const KcGeVector2d& majorAxis, const KcGeVector2d& minorAxis,
                               double majorRadius, double minorRadius, double startAngle, double endAngle)
    : KcGeCurve2d(new KgeEllipArcReal(cent, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle))
{
}

// Takes ownership of the given pointer, which must point to a KgeEllipArcReal.
KcGeEllipArc2d::KcGeEllipArc2d(void* imp) : KcGeCurve2d(static_cast<KgeEllipArcReal*>(imp)) {}

KgeCurve* KcGeEllipArc2d::cloneImpObject() const
{
    return new KgeEllipArcReal(arcOf(m_imp));
}

KcGeBoundBlock2d KcGeEllipArc2d::orthoBoundBlock() const
{
    // The tolerance is set before getInterval fills the bounds, the same way the base facade's
    // startInterval prepares it.
    KcGeInterval interval;
    interval.setTolerance(1e-12);
    m_imp->getInterval(interval);
    KgeBox2d box;
    // The box is limited to the arc's own interval rather than the whole ellipse.
    m_imp->boundBlock(box, &interval);
    KcGeBoundBlock2d block;
    return block.set(box.minX, box.minY, box.maxX, box.maxY);
}

KcGePoint2d KcGeEllipArc2d::center() const
{
    return arcOf(m_imp).centre();
}

double KcGeEllipArc2d::majorRadius() const
{
    return arcOf(m_imp).majorRadius();
}

double KcGeEllipArc2d::minorRadius() const
{
    // The implementation keeps the minor radius in radius(), and majorRadius() holds the other
    // one.
    return arcOf(m_imp).radius();
}

KcGeVector2d KcGeEllipArc2d::majorAxis() const
{
    return arcOf(m_imp).majorAxis();
}

KcGeVector2d KcGeEllipArc2d::minorAxis() const
{
    return arcOf(m_imp).minorAxis();
}

double KcGeEllipArc2d::startAng() const
{
    // An absolute angle, offset plus parameter. startPoint evaluates at the bare parameter
    // instead.
    return arcOf(m_imp).angleOffset() + arcOf(m_imp).startAngle();
}

double KcGeEllipArc2d::endAng() const
{
    return arcOf(m_imp).angleOffset() + arcOf(m_imp).endAngle();
}

KcGePoint2d KcGeEllipArc2d::startPoint() const
{
    return KcGeArcFacadeRules::pointAt(arcOf(m_imp), arcOf(m_imp).startAngle());
}

KcGePoint2d KcGeEllipArc2d::endPoint() const
{
    return KcGeArcFacadeRules::pointAt(arcOf(m_imp), arcOf(m_imp).endAngle());
}

bool KcGeEllipArc2d::isClockWise() const
{
    // Clockwise means the major axis crossed with the minor axis is negative, not anything stored
    // as a flag.
    return KcGeArcFacadeRules::isClockWise(arcOf(m_imp));
}
