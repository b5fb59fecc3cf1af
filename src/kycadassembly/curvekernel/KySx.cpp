/*
 * Ray built on the segment KyZx. The origin sits in m_p0 and the direction in m_p1, stored as a
 * point, so direction() reinterprets m_p1 and every sample is m_p0 + t * direction(). Extents and
 * tessellation stand in for the missing far end with kInfinity. Operations that need a finite end,
 * such as length, reversal, division and visiting, report failure.
 */
#include "curvekernel/KySx.h"

#include <cmath>
#include <new>

#include "curvekernel/KyBianH.h"
#include "curvekernel/KyHC.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyPm.h"

using KyKernel::kFailed;
using KyKernel::kInfinity;
using KyKernel::kNoResult;
using KyKernel::kOk;

KySx::KySx(const KcGePoint3d& origin, const KcGeVector3d& direction) : KyZx(origin, direction.asPoint()) {}

KySx::KySx(const KySx& other) = default;

KySx::~KySx() = default;

KySx* KySx::clone() const
{
    return new (std::nothrow) KySx(*this);
}

double KySx::endParam() const
{
    return kInfinity;
}

int KySx::evalDerivatives(double t, int order, KcGeVector3d* out) const
{
    // Parameters at or beyond kInfinity in magnitude are refused before any arithmetic is done.
    if (std::fabs(t) >= kInfinity)
        return KyKernel::kInvalidInput;
    out[0] = (m_p0 + direction() * t).asVector();
    // P is linear in t, so the first derivative is the constant direction and every higher order
    // is zero; `out` must hold order + 1 entries, e.g. order 2 fills {P(t), d, 0}.
    for (int i = 1; i <= order; ++i)
        out[i] = i == 1 ? direction() : KcGeVector3d();
    return kOk;
}

int KySx::evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const
{
    const int status = evalPoint(t, point);
    // The derivative is written only when the point could be evaluated.
    if (status == kOk)
        firstDeriv = direction();
    return status;
}

int KySx::evalPoint(double t, KcGePoint3d& point) const
{
    if (std::fabs(t) >= kInfinity)
        return KyKernel::kInvalidInput;
    point = m_p0 + direction() * t;
    return kOk;
}

int KySx::kind() const
{
    return KyCurveKind::kRay;
}

bool KySx::normalizeParam(double& t) const
{
    // t is never wrapped or clamped, so a negative parameter, which lies before the origin, is
    // simply rejected.
    return t >= 0.0;
}

bool KySx::isDegenerate() const
{
    return false;
}

int KySx::setEndPoint(int which, const KcGePoint3d& point)
{
    // Only the start can move; because m_p1 holds d rather than an end point, moving the origin
    // keeps the direction.
    if (which != -1)
        return kFailed;
    m_p0 = point;
    return kOk;
}

int KySx::addToExtents(int, bool skipStart, KyFw& box, const KyBianH* transform) const
{
    // The unbounded end is approximated by the point at parameter kInfinity.
    return addTwoPoints(box, m_p0, m_p0 + direction() * kInfinity, skipStart, transform);
}

int KySx::addToExtentsQuick(bool skipStart, KyFw& box, const KyBianH* transform) const
{
    // The quick box uses the point at parameter 1 instead of the far end.
    return addTwoPoints(box, m_p0, m_p0 + direction(), skipStart, transform);
}

int KySx::length(double&) const
{
    return kFailed;
}

int KySx::addSignedArea2(double&, const KcGeVector3d*) const
{
    return kFailed;
}

int KySx::tessellate(double, const KyBianH* transform, KyHC& sink) const
{
    // The sink decides whether the start sample at parameter 0 is emitted; the unbounded part is
    // always handed to addRayMapped.
    if (!sink.skipsFirstPoint(0.0, kInfinity)) {
        const int status = addPointMapped(sink, m_p0, 0.0, transform);
        if (status != kOk)
            return status;
    }
    return addRayMapped(sink, m_p0, direction(), transform);
}

int KySx::tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const
{
    // A finite upper bound is tessellated as a segment piece by the base; an unbounded range emits
    // the whole ray from the origin, whatever t0 is.
    if (t1 < kInfinity)
        return KyZx::tessellateRange(t0, t1, tol, transform, sink);
    return tessellate(tol, transform, sink);
}

int KySx::setEndParam(double)
{
    return kFailed;
}

int KySx::trimTo(double start, double end, KyQx*& result)
{
    result = nullptr;
    // Only an unbounded end is accepted; the ray is left unchanged otherwise.
    if (end < kInfinity)
        return kFailed;
    // Trimming happens in place, so `result` points at this ray only when the start was moved.
    const int status = setStartParam(start);
    if (status == kOk)
        result = this;
    return status;
}

int KySx::transformBy(const KyBianH& transform)
{
    // Transforms that cannot be applied directly are refused outright.
    if (!transform.canApplyDirectly())
        return kFailed;
    KcGePoint3d origin;
    KcGeVector3d along;
    // Both values are mapped into locals first, so a failure at either step leaves the ray
    // unchanged.
    int status = transform.transformPoint(m_p0, origin);
    if (status == kOk)
        status = transform.transformVector(direction(), along);
    if (status != kOk)
        return status;
    m_p0 = origin;
    // The direction is mapped as a vector, without translation, and stored back into m_p1 as a
    // point.
    m_p1 = along.asPoint();
    return kOk;
}

int KySx::reverse()
{
    return kFailed;
}

int KySx::translateBy(const KcGeVector3d& offset)
{
    // Only the origin moves; the direction is relative and stays as it is.
    m_p0 += offset;
    return kOk;
}

int KySx::accept(KyCcq&)
{
    return kFailed;
}

int KySx::acceptTyped(KyCcq&)
{
    return kFailed;
}

int KySx::endPoint(KcGePoint3d&) const
{
    return kNoResult;
}

int KySx::toBulgeVertex(KcGePoint3d*, double*, int&) const
{
    return kFailed;
}

int KySx::toUnboundedLine(int& count, KyQx*& curve)
{
    return KyQx::toUnboundedLine(count, curve);
}

bool KySx::mergeCollinear(const KyQx&)
{
    return false;
}

bool KySx::projectFields(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords, KcGePoint3d& origin,
                         KcGeVector3d& along) const
{
    // A null direction means projecting along the plane normal; the same vector projects both
    // origin and direction so the result stays a consistent ray.
    const KcGeVector3d v = direction != nullptr ? *direction : plane.normal();
    return plane.projectAlong(m_p0, v, origin, planeCoords) == kOk &&
           plane.projectVectorAlong(this->direction(), v, along, planeCoords) == kOk;
}

KyQx* KySx::projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const
{
    KcGePoint3d origin;
    KcGeVector3d along;
    if (!projectFields(plane, direction, planeCoords, origin, along))
        return nullptr;
    // Null on allocation failure; otherwise the plane-coordinate flag is carried over.
    KySx* projected = new (std::nothrow) KySx(origin, along);
    if (projected != nullptr)
        projected->setInPlaneCoords(planeCoords);
    return projected;
}

int KySx::paramAtLength(double, double&, KcGePoint3d&) const
{
    return kFailed;
}

int KySx::divideByParam(int, KyDSz&, KySxXz*) const
{
    return kFailed;
}

int KySx::divideByLength(int, KyDSz&, KySxXz*) const
{
    return kFailed;
}

int KySx::lengthAtParam(double, double&) const
{
    return kFailed;
}

KcGeVector3d KySx::unitDirection() const
{
    return direction();
}

int KySx::endPoints(KcGePoint3d& first, KcGePoint3d&) const
{
    // Only the origin is written; the second point is left untouched and the status reports that
    // no end exists.
    first = m_p0;
    return kNoResult;
}

KcGeVector3d KySx::direction() const
{
    return m_p1.asVector();
}

void KySx::setThroughPoint(const KcGePoint3d& point)
{
    // Chosen so that P(1) equals the given point, e.g. O = (1, 0, 0) and point (3, 0, 0) give d =
    // (2, 0, 0).
    m_p1 = (point - m_p0).asPoint();
}

bool KySx::isZeroLength() const
{
    return false;
}

int KySx::evalPointDerivInRange(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv, double& zero) const
{
    const int status = evalPointDeriv(t, point, firstDeriv);
    // `zero` is written only when evaluation succeeds.
    if (status == kOk)
        zero = 0.0;
    return status;
}
