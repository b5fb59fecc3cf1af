/*
 * 2D line, segment and ray facades over linear implementation objects. Intersection and parallel
 * tests accept another curve only when its implementation is one of the linear kinds; otherwise
 * they return false. Lines and rays are cloned from a point and a direction, and segments are
 * cloned by copy. Line2d::set replaces its implementation, while the segment set changes its
 * implementation in place.
 */
#include "KcGeLinearEnt2d.h"

#include "KcGePoint3d.h"
#include "geometry/KgeLine.h"
#include "geometry/KgeLineSeg.h"
#include "geometry/KgeRay.h"

namespace
{
// The implementation of a line, ray or segment facade read as a straight curve;
// null for any other curve.
const KgeLinear* linearOf(const KcGeCurve2d* curve)
{
    // A null curve, a null implementation or a non-linear kind all give null.
    if (curve == nullptr || curve->impObject() == nullptr || !Kge::isLinearKind(curve->impObject()->kind()))
        return nullptr;
    return static_cast<const KgeLinear*>(curve->impObject());
}

bool intersectLinear(const KcGeCurve2d& self, const KcGeCurve2d* other, KcGePoint2d& pnt, const KcGeTol& tol)
{
    const KgeLinear* a = linearOf(&self);
    const KgeLinear* b = linearOf(other);
    // pnt is written only by the implementation's intersection, so it is left unchanged when
    // either side is not linear.
    return a != nullptr && b != nullptr && a->intersectWith(*b, pnt, tol);
}

// Lines and rays cannot copy themselves, so the clone is built from the
// defining origin and step.
template <class Line>
Line* cloneLine(const KgeCurve* imp)
{
    const KgeLinear& line = *static_cast<const KgeLinear*>(imp);
    const KcGePoint2d origin = line.pointOnLine();
    // The second point is one raw direction step from the origin, which rebuilds the same line or
    // ray.
    return new Line(origin, origin + line.rawDirection());
}
} // namespace

KcGeLine2d::KcGeLine2d() : KcGeCurve2d(new KgeLine()) {}

KcGeLine2d::KcGeLine2d(const KcGePoint2d& pnt1, const KcGePoint2d& pnt2) : KcGeCurve2d(new KgeLine(pnt1, pnt2)) {}

// The z values are dropped.
KcGeLine2d::KcGeLine2d(const KcGePoint3d& pnt1, const KcGePoint3d& pnt2)
    : KcGeCurve2d(new KgeLine(KcGePoint2d(pnt1.x, pnt1.y), KcGePoint2d(pnt2.x, pnt2.y)))
{
}

KgeCurve* KcGeLine2d::cloneImpObject() const
{
    return cloneLine<KgeLine>(m_imp);
}

bool KcGeLine2d::intersectWith(const KcGeCurve2d* curve, KcGePoint2d& pnt, const KcGeTol& tol) const
{
    return intersectLinear(*this, curve, pnt, tol);
}

bool KcGeLine2d::intersectWith(const KcGeLine2d& line, KcGePoint2d& pnt, const KcGeTol& tol) const
{
    return intersectLinear(*this, &line, pnt, tol);
}

bool KcGeLine2d::isParallelTo(const KcGeCurve2d* curve, const KcGeTol& tol) const
{
    const KgeLinear* other = linearOf(curve);
    // A non-linear or null curve is never reported as parallel.
    return other != nullptr && static_cast<const KgeLinear*>(m_imp)->isParallelTo(*other, tol);
}

KcGeLine2d& KcGeLine2d::set(const KcGePoint2d& pnt1, const KcGePoint2d& pnt2)
{
    // The old implementation is deleted and a new line takes its place.
    setImpObject(new KgeLine(pnt1, pnt2));
    return *this;
}

KcGeLine2d& KcGeLine2d::set(const KcGePoint3d& pnt1, const KcGePoint3d& pnt2)
{
    return set(KcGePoint2d(pnt1.x, pnt1.y), KcGePoint2d(pnt2.x, pnt2.y));
}

KcGePoint2d KcGeLine2d::pointOnLine() const
{
    return static_cast<const KgeLinear*>(m_imp)->pointOnLine();
}

KcGeVector2d KcGeLine2d::direction() const
{
    return static_cast<const KgeLinear*>(m_imp)->rawDirection();
}

KcGeLineSeg2d::KcGeLineSeg2d() : KcGeCurve2d(new KgeLineSeg()) {}

KcGeLineSeg2d::KcGeLineSeg2d(const KcGePoint2d& startPoint, const KcGePoint2d& endPoint)
    : KcGeCurve2d(new KgeLineSeg(startPoint, endPoint))
{
}

KcGeLineSeg2d::KcGeLineSeg2d(void* imp) : KcGeCurve2d(static_cast<KgeLineSeg*>(imp)) {}

KgeCurve* KcGeLineSeg2d::cloneImpObject() const
{
    return new KgeLineSeg(*static_cast<const KgeLineSeg*>(m_imp));
}

KcGeBoundBlock2d KcGeLineSeg2d::orthoBoundBlock() const
{
    KcGeBoundBlock2d block;
    // set sorts the two end points per axis, so the segment's direction has no effect on the box.
    return block.set(startPoint(), endPoint());
}

KcGePoint2d KcGeLineSeg2d::startPoint() const
{
    return static_cast<const KgeLineSeg*>(m_imp)->startPoint();
}

KcGePoint2d KcGeLineSeg2d::endPoint() const
{
    return static_cast<const KgeLineSeg*>(m_imp)->endPoint();
}

KcGePoint2d KcGeLineSeg2d::midPoint() const
{
    // The point halfway along the segment's parameter range.
    return m_imp->pointAtFraction(0.5);
}

KcGeLineSeg2d& KcGeLineSeg2d::set(const KcGePoint2d& startPoint, const KcGePoint2d& endPoint)
{
    // Changes the existing implementation instead of replacing it.
    static_cast<KgeLineSeg*>(m_imp)->set(startPoint, endPoint);
    return *this;
}

bool KcGeLineSeg2d::intersectWith(const KcGeLineSeg2d& seg, KcGePoint2d& pnt, const KcGeTol& tol) const
{
    return intersectLinear(*this, &seg, pnt, tol);
}

KcGeRay2d::KcGeRay2d() : KcGeCurve2d(new KgeRay()) {}

// The ray starts at basePoint and passes through pnt.
KcGeRay2d::KcGeRay2d(const KcGePoint2d& basePoint, const KcGePoint2d& pnt) : KcGeCurve2d(new KgeRay(basePoint, pnt)) {}

KgeCurve* KcGeRay2d::cloneImpObject() const
{
    // Rebuilt from its base point and one direction step, like a line.
    return cloneLine<KgeRay>(m_imp);
}

bool KcGeRay2d::intersectWith(const KcGeCurve2d* curve, KcGePoint2d& pnt, const KcGeTol& tol) const
{
    return intersectLinear(*this, curve, pnt, tol);
}
