/*
 * Implements a straight line P(t) = m_p0 + t direction() over [m_start, m_end], on the origin and
 * direction held by KySx. An infinite bound is stored as ±kInfinity; most queries test isBounded()
 * or the single bound first and answer kNoResult or kFailed for an open end. pointAt skips that
 * test, so extents still get far-off points. clone and projectOnPlane allocate with nothrow new
 * and return null when that fails.
 */
#include "curvekernel/KyUndX.h"

#include <cmath>
#include <new>

#include "curvekernel/KyCcq.h"
#include "curvekernel/KyHC.h"
#include "curvekernel/KyJhJd.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"

using KyKernel::kFailed;
using KyKernel::kInfinity;
using KyKernel::kNoResult;
using KyKernel::kOk;
using KyKernel::kParamTol;

// The range [0, 1] makes P(0) the base point and P(1) the base point plus the direction.
KyUndX::KyUndX(const KyZx& line) : KySx(line.basePoint(), line.direction()), m_start(0.0), m_end(1.0) {}

KyUndX::KyUndX(const KcGePoint3d& origin, const KcGeVector3d& direction, double start, double end)
    : KySx(origin, direction), m_start(start), m_end(end)
{
}

KyUndX::KyUndX(const KyUndX& other) = default;

KyUndX::~KyUndX() = default;

KyUndX* KyUndX::clone() const
{
    return new (std::nothrow) KyUndX(*this);
}

double KyUndX::startParam() const
{
    return m_start;
}

double KyUndX::endParam() const
{
    return m_end;
}

int KyUndX::kind() const
{
    return KyCurveKind::kLine;
}

bool KyUndX::normalizeParam(double& t) const
{
    return KyQx::normalizeParam(t);
}

bool KyUndX::isDegenerate() const
{
    return KyQx::isDegenerate();
}

int KyUndX::setEndPoint(int which, const KcGePoint3d& point)
{
    if (which == -1)
        return KySx::setEndPoint(which, point);
    if (m_end >= kInfinity)
        return kNoResult;
    KcGePoint3d first;
    const int status = startPoint(first);
    if (status != kOk)
        return status;
    if (m_end - m_start <= kParamTol)
        return KyKernel::kDegenerate;
    // Example: a = 1, b = 3, P(a) = (1,0,0), point = (5,0,0) gives along = (2,0,0) and origin
    // (-1,0,0), so P(1) is unchanged and P(3) = (5,0,0).
    const KcGeVector3d along = (point - first) / (m_end - m_start);
    m_p0 = first - along * m_start;
    m_p1 = along.asPoint();
    return kOk;
}

int KyUndX::addToExtents(int, bool, KyFw& box, const KyBianH* transform) const
{
    // An unbounded end adds the point kInfinity times d from the origin, so the box grows to
    // match.
    return addTwoPoints(box, pointAt(m_end), pointAt(m_start), false, transform);
}

int KyUndX::length(double& length) const
{
    if (!isBounded()) {
        length = kInfinity;
        return kNoResult;
    }
    length = (pointAt(m_end) - pointAt(m_start)).length();
    return kOk;
}

int KyUndX::addSignedArea2(double& accumulator, const KcGeVector3d* normal) const
{
    if (!isBounded()) {
        accumulator = kInfinity;
        return kNoResult;
    }
    const KcGePoint3d first = pointAt(m_start);
    // Adds the triple product of P(a), the chord and the normal; summed over a closed loop of
    // pieces, these terms give twice the enclosed area, with the sign convention of vecTriple3.
    accumulator += vecTriple3(first.asVector(), pointAt(m_end) - first, vecNormalOrZ3(normal));
    return kOk;
}

int KyUndX::tessellate(double tol, const KyBianH* transform, KyHC& sink) const
{
    if (isBounded())
        return KyZx::tessellateRange(m_start, m_end, tol, transform, sink);
    // Even a finite end is ignored here: both rays from the origin are emitted, covering the whole
    // carrying line.
    const int status = addRayMapped(sink, m_p0, direction(), transform);
    if (status != kOk)
        return status;
    return addRayMapped(sink, m_p0, -direction(), transform);
}

int KyUndX::tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const
{
    // If either requested bound is infinite, the requested range is dropped and the whole line is
    // tessellated.
    if (t0 > -kInfinity && t1 < kInfinity)
        return KyZx::tessellateRange(t0, t1, tol, transform, sink);
    return tessellate(tol, transform, sink);
}

int KyUndX::setParamRange(double start, double end)
{
    // The negated form also refuses NaN.
    if (!(start < end - kParamTol))
        return kFailed;
    m_start = start;
    m_end = end;
    return kOk;
}

int KyUndX::setStartParam(double t)
{
    // Equality with the other end is accepted, so these setters can leave a zero-length range that
    // setParamRange refuses.
    if (!(t <= m_end))
        return kFailed;
    m_start = t;
    return kOk;
}

int KyUndX::setEndParam(double t)
{
    if (!(t >= m_start))
        return kFailed;
    m_end = t;
    return kOk;
}

int KyUndX::trimTo(double start, double end, KyQx*& result)
{
    return KyQx::trimTo(start, end, result);
}

int KyUndX::reverse()
{
    // The origin stays and d is negated, so P'(t) = O - t d, which gives P'(-b) = P(b) and P'(-a)
    // = P(a).
    m_p1 = (-direction()).asPoint();
    const double start = m_start;
    m_start = -m_end;
    m_end = -start;
    return kOk;
}

int KyUndX::accept(KyCcq& visitor)
{
    return isBounded() ? visitor.visitCurve(*this) : kOk;
}

int KyUndX::acceptTyped(KyCcq& visitor)
{
    KcGePoint3d first;
    KcGePoint3d second;
    if (endPoints(first, second) == kOk) {
        // The segment is a local that lives only for the visit call, so the visitor must not keep
        // it.
        KyZx segment(first, second);
        return visitor.visitSegment(segment);
    }
    return visitor.visitLine(*this);
}

int KyUndX::startPoint(KcGePoint3d& point) const
{
    if (m_start <= -kInfinity)
        return kNoResult;
    return evalPoint(m_start, point);
}

int KyUndX::endPoint(KcGePoint3d& point) const
{
    if (m_end >= kInfinity)
        return kNoResult;
    return evalPoint(m_end, point);
}

int KyUndX::toBulgeVertex(KcGePoint3d* points, double* bulges, int& count) const
{
    return KyZx::toBulgeVertex(points, bulges, count);
}

KyQx* KyUndX::projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const
{
    KcGePoint3d origin;
    KcGeVector3d along;
    if (!projectFields(plane, direction, planeCoords, origin, along))
        return nullptr;
    // The result is unbounded whatever this range was; the caller owns it.
    KyUndX* projected = new (std::nothrow) KyUndX(origin, along, -kInfinity, kInfinity);
    if (projected != nullptr)
        projected->setInPlaneCoords(planeCoords);
    return projected;
}

int KyUndX::paramAtLength(double s, double& t, KcGePoint3d& point) const
{
    const double speed = direction().length();
    // Both limits are strict, so s = 0 and the full length fail. Example: |d| = 2 over [1, 4]
    // gives length 6, and s = 3 yields t = 2.5.
    if (!isBounded() || !(s > 0.0 && s < speed * (m_end - m_start)))
        return kFailed;
    t = m_start + s / speed;
    return evalPoint(t, point);
}

int KyUndX::lengthAtParam(double t, double& length) const
{
    if (!isBounded())
        return kFailed;
    const KyJhJd& precision = KyJhJd::instance();
    // Snapping lets a parameter that rounding put just outside the range pass the check below.
    if (precision.isEqual(t, m_start))
        t = m_start;
    else if (precision.isEqual(t, m_end))
        t = m_end;
    if (t < m_start || t > m_end)
        return kFailed;
    length = (t - m_start) * direction().length();
    return kOk;
}

int KyUndX::endPoints(KcGePoint3d& first, KcGePoint3d& second) const
{
    const int startStatus = startPoint(first);
    const int endStatus = endPoint(second);
    return startStatus == kOk && endStatus == kOk ? kOk : kNoResult;
}

bool KyUndX::isZeroLength() const
{
    // Compares the parameter span, not the distance, so a huge d can still count as zero length.
    return std::fabs(m_start - m_end) <= KyKernel::kLengthTol;
}
