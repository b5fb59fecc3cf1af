// KyZx, the kernel's straight segment P(t) = P0 + t (P1 - P0) over [0, 1]
// (see KyZx.h), answering the curve interface in closed form: evaluation,
// box, length and area, closest point, hits along a direction,
// tessellation, trimming, transforms, offsets, bulge vertices, projection
// onto a plane and length-parameter conversions. The ray (KySx.cpp) and the
// unbounded line (KyUndX.cpp) derive from it.
//
// The ray and the line keep their origin in the P0 field and their
// direction, not a second point, in the P1 field. Code here that serves all
// three goes through basePoint() and direction(), which they override; a
// member that reads m_p1 as the second end point is right for the segment
// only, and the ray and the line must override it. P(t) weights both ends,
// so P(0) and P(1) are the end points exactly. Only an affine transform is
// applied in place.
#include "curvekernel/KyZx.h"

#include <cmath>
#include <new>

#include "curvekernel/KyBianH.h"
#include "curvekernel/KyByteImage.h"
#include "curvekernel/KyCcq.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyHC.h"
#include "curvekernel/KyJhJd.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyPm.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyUndX.h"
#include "curvekernel/KyXxHs.h"
#include "curvekernel/KyYsQx.h"

using KyKernel::kFailed;
using KyKernel::kNoResult;
using KyKernel::kOk;
using KyKernel::kParamTol;

KyZx::KyZx(const KcGePoint3d& p0, const KcGePoint3d& p1) : m_p0(p0), m_p1(p1) {}

KyZx::KyZx(const KyZx& other) = default;

KyZx::~KyZx() = default;

// Returns null instead of throwing when memory runs out; hitAlongDirection, toSpline and
// offsetCurve test for it.
KyZx* KyZx::clone() const
{
    return new (std::nothrow) KyZx(*this);
}

double KyZx::startParam() const
{
    return 0.0;
}

double KyZx::endParam() const
{
    return 1.0;
}

double KyZx::period() const
{
    return 0.0;
}

// out must hold order + 1 vectors: out[0] is P(t) as a vector, out[1] the constant P1 - P0, and
// each higher derivative the zero vector, since the curve is linear in t.
int KyZx::evalDerivatives(double t, int order, KcGeVector3d* out) const
{
    out[0] = (m_p1.asVector() * t + m_p0.asVector() * (1.0 - t));
    for (int i = 1; i <= order; ++i)
        out[i] = i == 1 ? m_p1 - m_p0 : KcGeVector3d();
    return kOk;
}

// The first derivative is P1 - P0 for every t, not normalised, so its length is the segment's
// length.
int KyZx::evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const
{
    evalPoint(t, point);
    firstDeriv = m_p1 - m_p0;
    return kOk;
}

int KyZx::evalPoint(double t, KcGePoint3d& point) const
{
    // Weighting both ends keeps P(0) and P(1) exactly on the end points.
    point = (m_p1.asVector() * t + m_p0.asVector() * (1.0 - t)).asPoint();
    return kOk;
}

int KyZx::kind() const
{
    return KyCurveKind::kSegment;
}

int KyZx::complexity() const
{
    return 1;
}

bool KyZx::canTransformInPlace() const
{
    return true;
}

// Tests the Euclidean length against kParamTol; isZeroLength instead tests each coordinate against
// kLengthTol.
bool KyZx::isDegenerate() const
{
    return pointDistance3(m_p0, m_p1) < kParamTol;
}

// -1 selects the start; every other value of which moves the end.
int KyZx::setEndPoint(int which, const KcGePoint3d& point)
{
    if (which == -1)
        m_p0 = point;
    else
        m_p1 = point;
    return kOk;
}

// skipFirst lets a caller chaining curves leave out a point it already added as the previous
// curve's end; the first failing add stops and its status is returned.
int KyZx::addTwoPoints(KyFw& box, const KcGePoint3d& first, const KcGePoint3d& second, bool skipFirst,
                       const KyBianH* transform)
{
    if (!skipFirst) {
        const int status = box.addPointTransformed(first, transform);
        if (status != kOk)
            return status;
    }
    return box.addPointTransformed(second, transform);
}

// The mode argument is not read: the box of a straight segment is the box of its two end points.
int KyZx::addToExtents(int, bool skipStart, KyFw& box, const KyBianH* transform) const
{
    return addTwoPoints(box, m_p0, m_p1, skipStart, transform);
}

int KyZx::length(double& length) const
{
    length = (m_p1 - m_p0).length();
    return kOk;
}

// Adds the triple product of P0, P1 - P0 and the normal from vecNormalOrZ3; summed over a closed
// chain this is twice the signed enclosed area. With normal Z, P0 = (1, 0, 0) and P1 = (0, 1, 0)
// give P0 x d = (0, 0, 1), adding 1, twice the area of the triangle with the origin.
int KyZx::addSignedArea2(double& accumulator, const KcGeVector3d* normal) const
{
    accumulator += vecTriple3(m_p0.asVector(), m_p1 - m_p0, vecNormalOrZ3(normal));
    return kOk;
}

// Projects onto the carrying line with t = d.(point - base) / d.d. Example: base (0, 0, 0), d =
// (2, 0, 0), point (1, 5, 0) gives t = 2 / 4 = 0.5, foot (1, 0, 0), distance 5. normalizeParam
// decides whether t lies in the curve's range, so the same code serves the ray and the line.
int KyZx::closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance, double,
                             double excluded) const
{
    const KcGePoint3d& base = basePoint();
    const KcGeVector3d d = direction();
    const double dd = d.dotProduct(d);
    double param = 0.0;
    if (dd > kParamTol) {
        param = d.dotProduct(point - base) / dd;
        if (!normalizeParam(param))
            return kNoResult;
    }
    const KcGePoint3d foot = base + d * param;
    // The exclusion is tested on the final parameter, so a direction too short to project still
    // answers t = 0 and is refused when excluded is 0.
    if (std::fabs(param - excluded) <= KyKernel::kLengthTol)
        return kNoResult;
    closest = foot;
    t = param;
    distance = (point - foot).length();
    return kOk;
}

bool KyZx::hitAlongDirection(const KcGePoint3d& point, const KcGeVector3d& direction, double tol, double& t) const
{
    // The copy is moved into view space so this curve stays untouched; once made, it is deleted
    // before any return below.
    KyZx* copy = clone();
    if (copy == nullptr)
        return false;
    KcGePoint3d target = point;
    bool ok = true;
    // A direction with no X or Y part beyond kUnitNormalTol already looks down Z, so no view
    // transform is needed and XY distances are measured as they stand.
    if (std::fabs(direction.x) > KyKernel::kUnitNormalTol || std::fabs(direction.y) > KyKernel::kUnitNormalTol) {
        // Into the view of the sight direction, where the sight line is the Z
        // axis and the pick becomes a distance in XY.
        const KyFS frame{Ky3X(direction)};
        KyFS toView;
        ok = toView.setInverse(frame) == kOk && toView.transformPoint(point, target) == kOk &&
             copy->transformBy(toView) == kOk;
        copy->flattenZ();
    }
    KcGePoint3d foot;
    double param = 0.0;
    double distance = 0.0;
    if (ok)
        ok = copy->closestPointExcept(target, foot, param, distance, kParamTol, KyKernel::kInfinity) == kOk;
    delete copy;
    if (!ok)
        return false;
    t = param;
    const double dx = foot.x - target.x;
    const double dy = foot.y - target.y;
    // Compares squared XY distances, so tol is a pick radius in the view plane and any gap along
    // the sight line is ignored.
    return tol * tol >= dx * dx + dy * dy;
}

int KyZx::tessellate(double tol, const KyBianH* transform, KyHC& sink) const
{
    return tessellateRange(0.0, 1.0, tol, transform, sink);
}

// Two points describe a straight piece exactly, so the tolerance is not read. The sink decides
// whether t0 is left out, for instance when it already holds that point from the previous curve.
int KyZx::tessellateRange(double t0, double t1, double, const KyBianH* transform, KyHC& sink) const
{
    KcGePoint3d point;
    int status = kOk;
    if (!sink.skipsFirstPoint(t0, t1)) {
        status = evalPoint(t0, point);
        if (status == kOk)
            status = addPointMapped(sink, point, t0, transform);
        if (status != kOk)
            return status;
    }
    status = evalPoint(t1, point);
    if (status != kOk)
        return status;
    return addPointMapped(sink, point, t1, transform);
}

// One seed suffices for a curve without turns.
int KyZx::sampleParams(KySxXz& params, const double*, const double*) const
{
    return params.append(0.0);
}

// Evaluates on the current segment and then moves P0, which re-parameterises it: on (0, 0)-(10,
// 0), setStartParam(0.2) gives P0 = (2, 0), and a following setEndParam(0.8) then lands at (8.4,
// 0), not (8, 0). trimTo evaluates both ends before storing either.
int KyZx::setStartParam(double t)
{
    KcGePoint3d point;
    const int status = evalPoint(t, point);
    if (status == kOk)
        m_p0 = point;
    return status;
}

int KyZx::setEndParam(double t)
{
    KcGePoint3d point;
    const int status = evalPoint(t, point);
    if (status == kOk)
        m_p1 = point;
    return status;
}

// Both ends are evaluated on the unchanged segment before either is stored. The segment is trimmed
// in place and returned as result, so no new curve is made; start equal to end leaves a degenerate
// segment.
int KyZx::trimTo(double start, double end, KyQx*& result)
{
    result = nullptr;
    if (start > end)
        return KyKernel::kInvalidInput;
    KcGePoint3d p0;
    KcGePoint3d p1;
    evalPoint(start, p0);
    evalPoint(end, p1);
    m_p0 = p0;
    m_p1 = p1;
    result = this;
    return kOk;
}

// The mapping runs from arc length 0 to |d| (b - a) onto parameters a to b, linear because the
// speed is constant: |d| = 10, a = 0.2, b = 0.6 maps [0, 4] onto [0.2, 0.6]. If the wrapper cannot
// be made, the mapping is freed and curve stays null.
int KyZx::arcLengthCurve(double a, double b, KyQx*& curve)
{
    curve = nullptr;
    KyXxHs* byLength = new (std::nothrow) KyXxHs(0.0, direction().length() * (b - a), a, b);
    if (byLength == nullptr)
        return KyKernel::kNoMemory;
    curve = new (std::nothrow) KyYsQx(this, byLength);
    if (curve == nullptr) {
        delete byLength;
        return KyKernel::kNoMemory;
    }
    return kOk;
}

// Both points are mapped into temporaries first, so a failure on either leaves the segment
// unchanged.
int KyZx::transformBy(const KyBianH& transform)
{
    if (!transform.canApplyDirectly())
        return kFailed;
    KcGePoint3d p0;
    KcGePoint3d p1;
    int status = transform.transformPoint(m_p0, p0);
    if (status == kOk)
        status = transform.transformPoint(m_p1, p1);
    if (status != kOk)
        return status;
    m_p0 = p0;
    m_p1 = p1;
    return kOk;
}

// After the swap the new P(t) is the old P(1 - t).
int KyZx::reverse()
{
    const KcGePoint3d p0 = m_p0;
    m_p0 = m_p1;
    m_p1 = p0;
    return kOk;
}

int KyZx::selfIntersectionParams(KySxXz&, double) const
{
    return kOk;
}

int KyZx::selfIntersectionParamsProjected(KySxXz&, double, const KcGeVector3d&, const KcGePoint3d*) const
{
    return kFailed;
}

// The leading Int32 is always 0; writeSize must stay in step with what is written here.
int KyZx::writeTo(unsigned char*& cursor) const
{
    KyKernel::writeInt32(cursor, 0);
    writePoint3(m_p0, cursor);
    writePoint3(m_p1, cursor);
    return kOk;
}

int KyZx::writeSize() const
{
    return 4 + 2 * pointWriteSize();
}

int KyZx::translateBy(const KcGeVector3d& offset)
{
    m_p0 += offset;
    m_p1 += offset;
    return kOk;
}

int KyZx::toSpline(double, KyQx*& spline) const
{
    spline = clone();
    return spline != nullptr ? kOk : KyKernel::kNoMemory;
}

// The shift is normal x unit direction times distance: with d along +X and normal Z, Z x X = +Y,
// so a positive distance moves the copy to the left of its direction. The clone keeps its dynamic
// type, so a ray or line is offset as itself.
int KyZx::offsetCurve(double distance, KyQx*& curve, const KcGeVector3d* normal) const
{
    curve = nullptr;
    KcGeVector3d along = direction();
    if (along.length() <= KyKernel::kLengthTol)
        return KyKernel::kZeroVector;
    vecNormalize3(along);
    KyZx* moved = clone();
    if (moved == nullptr)
        return KyKernel::kNoMemory;
    moved->translateBy(vecCross3(vecNormalOrZ3(normal), along) * distance);
    curve = moved;
    return kOk;
}

int KyZx::acceptTyped(KyCcq& visitor)
{
    return visitor.visitSegment(*this);
}

// A horizontal direction answers true whatever verticalOff is; a vertical line on neither X = 0
// nor X = x answers false.
bool KyZx::isAxisParallel(bool verticalOff, double x) const
{
    const KcGeVector3d d = direction();
    const KcGePoint3d& base = basePoint();
    if (std::fabs(d.y) <= kParamTol)
        return true;
    if (!verticalOff && std::fabs(d.x) <= kParamTol)
        return std::fabs(base.x) <= kParamTol || std::fabs(base.x - x) <= kParamTol;
    return false;
}

int KyZx::checkOffset(double, const KcGeVector3d*) const
{
    return kOk;
}

int KyZx::startPoint(KcGePoint3d& point) const
{
    point = m_p0;
    return kOk;
}

int KyZx::endPoint(KcGePoint3d& point) const
{
    point = m_p1;
    return kOk;
}

// Unlike closestPointExcept, a parameter outside the range still writes the foot on the carrying
// line, and t holds the value normalizeParam left, before kNoResult is returned.
int KyZx::perpendicularFoot(const KcGePoint3d& point, const KcGePoint3d*, KcGePoint3d& foot, double& t) const
{
    const KcGePoint3d& base = basePoint();
    const KcGeVector3d d = direction();
    const double dd = d.dotProduct(d);
    double distance = 0.0;
    // A point on the line (or a line without direction) is its own foot.
    if (dd <= kParamTol || pointNearLineXY(base, base + unitDirection(), point, KyKernel::kLengthTol))
        return closestPointExcept(point, foot, t, distance, kParamTol, KyKernel::kInfinity);
    double param = d.dotProduct(point - base) / dd;
    foot = base + d * param;
    const bool inRange = normalizeParam(param);
    t = param;
    return inRange ? kOk : kNoResult;
}

// Solves base + s d = line.base + u e with the Z components of cross products, Cramer's rule in
// XY. Example: this from (0, 0) to (2, 0), line from (1, -1) along (0, 2): den = 4, between = (1,
// -1), s = 2 / 4 = 0.5, u = 2 / 4 = 0.5, an interior crossing that adds one to count.
int KyZx::countLineCrossing(const KyZx& line, int& count) const
{
    const KcGeVector3d d = direction();
    const KcGeVector3d e = line.direction();
    const double den = vecTripleZ3(d, e, nullptr);
    if (std::fabs(den) <= kParamTol)
        return kNoResult;
    const KcGeVector3d between = line.basePoint() - basePoint();
    double s = vecTripleZ3(between, e, nullptr) / den;
    double u = vecTripleZ3(between, d, nullptr) / den;
    if (!line.normalizeParam(u) || !normalizeParam(s))
        return kOk;
    // A crossing at an end of this curve is also an end of its neighbour, so its parity is
    // unclear; kNoResult sends the caller to another line.
    if (std::fabs(s - startParam()) <= kParamTol || std::fabs(s - endParam()) <= kParamTol)
        return kNoResult;
    ++count;
    return kOk;
}

// points and bulges receive the vertex even when count stays 0, which tells the caller to drop a
// zero-length piece.
int KyZx::toBulgeVertex(KcGePoint3d* points, double* bulges, int& count) const
{
    KcGePoint3d first;
    KcGePoint3d second;
    const int status = endPoints(first, second);
    if (status != kOk)
        return status;
    points[0] = first;
    bulges[0] = 0.0;
    count = (second - first).length() > KyKernel::kLengthTol ? 1 : 0;
    return kOk;
}

// After a successful call the segment no longer exists; kNoResult tells a caller that loops over
// pieces, such as KyZzJj::addCurve, that this is the last piece and the old pointer must not be
// used. count goes up by one for the piece produced.
int KyZx::toUnboundedLine(int& count, KyQx*& curve)
{
    KyUndX* line = new (std::nothrow) KyUndX(m_p0, m_p1 - m_p0, 0.0, 1.0);
    if (line == nullptr) {
        curve = nullptr;
        return KyKernel::kNoMemory;
    }
    curve = line;
    ++count;
    delete this;
    return kNoResult;
}

// Only next's end point is tested against this line in XY, and a negative dot product rejects a
// curve running backwards; on success P1 takes next's end and next itself is unchanged.
bool KyZx::mergeCollinear(const KyQx& next)
{
    const int k = next.kind();
    if (k != KyCurveKind::kSegment && k != KyCurveKind::kRay && k != KyCurveKind::kLine)
        return false;
    KcGePoint3d start;
    KcGePoint3d end;
    if (next.startPoint(start) != kOk || next.endPoint(end) != kOk)
        return false;
    if (!pointNearLineXY(m_p0, m_p1, end, KyKernel::kLengthTol) || (m_p1 - m_p0).dotProduct(end - start) < 0.0)
        return false;
    m_p1 = end;
    return true;
}

// Returns a new plain KyZx owned by the caller, or null when a projection or the allocation fails.
// With no direction given, an axisPlane() other than 3 projects each point onto that plane; 3
// projects along the negated plane normal.
KyQx* KyZx::projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const
{
    KcGePoint3d p0;
    KcGePoint3d p1;
    KcGeVector3d along;
    if (direction == nullptr) {
        const int axis = plane.axisPlane();
        if (axis != 3) {
            p0 = projectOntoAxisPlane(axis, m_p0, planeCoords);
            p1 = projectOntoAxisPlane(axis, m_p1, planeCoords);
        } else {
            along = vecNegate3(plane.normal());
            direction = &along;
        }
    }
    if (direction != nullptr && (plane.projectAlong(m_p0, *direction, p0, planeCoords) != kOk ||
                                 plane.projectAlong(m_p1, *direction, p1, planeCoords) != kOk))
        return nullptr;
    KyZx* projected = new (std::nothrow) KyZx(p0, p1);
    if (projected != nullptr)
        projected->setInPlaneCoords(planeCoords);
    return projected;
}

// a and b are not clamped, so parameters beyond [0, 1] measure along the extended line.
int KyZx::lengthBetween(double a, double b, double& length) const
{
    KcGePoint3d pa;
    KcGePoint3d pb;
    if (evalPoint(a, pa) != kOk || evalPoint(b, pb) != kOk)
        return kFailed;
    length = (pb - pa).length();
    return kOk;
}

// Both limits are excluded: with length 10, s = 2.5 gives t = 0.25 and the point a quarter of the
// way along, while s = 0 or s = 10 fails; a zero-length segment always fails.
int KyZx::paramAtLength(double s, double& t, KcGePoint3d& point) const
{
    double total = 0.0;
    length(total);
    if (!(s > 0.0 && s < total))
        return kFailed;
    const double fraction = s / total;
    t = fraction;
    point = m_p0 + (m_p1 - m_p0) * fraction;
    return kOk;
}

// On a straight segment equal parameter steps are equal length steps.
int KyZx::divideByLength(int n, KyDSz& points, KySxXz* params) const
{
    return divideByParam(n, points, params);
}

// Snapping first lets values a rounding error outside [0, 1] through: t = 1 plus a tiny amount is
// taken as exactly 1 and gives the full length.
int KyZx::lengthAtParam(double t, double& length) const
{
    const KyJhJd& precision = KyJhJd::instance();
    if (precision.isEqual(t, 0.0))
        t = 0.0;
    else if (precision.isEqual(t, 1.0))
        t = 1.0;
    if (t < 0.0 || t > 1.0)
        return kFailed;
    double total = 0.0;
    this->length(total);
    length = t * total;
    return kOk;
}

// No range check: s beyond the length gives t above 1, and a negative s gives a negative t.
int KyZx::paramAtLengthFast(double s, double& t) const
{
    double total = 0.0;
    const int status = length(total);
    if (status == kFailed)
        return status;
    t = std::fabs(total) <= kParamTol ? 0.0 : s / total;
    return kOk;
}

void KyZx::setBasePoint(const KcGePoint3d& point)
{
    m_p0 = point;
}

const KcGePoint3d& KyZx::basePoint() const
{
    return m_p0;
}

// A degenerate segment still yields a unit vector, so callers get a usable direction without
// testing for failure.
KcGeVector3d KyZx::unitDirection() const
{
    KcGeVector3d d = m_p1 - m_p0;
    if (vecNormalize3(d) != kOk)
        return KcGeVector3d(1.0, 0.0, 0.0);
    return d;
}

int KyZx::endPoints(KcGePoint3d& first, KcGePoint3d& second) const
{
    first = m_p0;
    second = m_p1;
    return kOk;
}

KcGeVector3d KyZx::direction() const
{
    return m_p1 - m_p0;
}

void KyZx::setStartPoint(const KcGePoint3d& point)
{
    m_p0 = point;
}

void KyZx::setThroughPoint(const KcGePoint3d& point)
{
    m_p1 = point;
}

// point is written even when normalising fails with kZeroVector.
int KyZx::evalPointUnitTangent(double t, KcGePoint3d& point, KcGeVector3d& tangent, double& zero) const
{
    int status = evalPoint(t, point);
    if (status != kOk)
        return status;
    KcGeVector3d d = direction();
    status = vecNormalize3(d);
    if (status != kOk)
        return status;
    tangent = d;
    zero = 0.0;
    return kOk;
}

// hitAlongDirection calls this after moving a copy into view space, so that distances become plain
// XY distances.
int KyZx::flattenZ()
{
    m_p0.z = 0.0;
    m_p1.z = 0.0;
    return 1;
}

bool KyZx::isZeroLength() const
{
    const KcGeVector3d d = m_p1 - m_p0;
    return std::fabs(d.x) <= KyKernel::kLengthTol && std::fabs(d.y) <= KyKernel::kLengthTol &&
           std::fabs(d.z) <= KyKernel::kLengthTol;
}
