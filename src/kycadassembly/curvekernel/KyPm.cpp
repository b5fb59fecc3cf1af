/*
 * Represents a plane by an origin and an orthonormal normal and X axis, and maps between world and
 * plane coordinates through two frames. planeToWorld builds the forward frame from the axes on
 * each call. Its inverse is cached in m_toPlane and rebuilt lazily once transformBy clears
 * m_frameValid. Evaluation, projection and ray distance all go through these frames. axisPlane
 * recognises the three coordinate planes through the origin, and projectOntoAxisPlane projects
 * onto them by dropping a coordinate.
 */
#include "curvekernel/KyPm.h"

#include <cmath>
#include <new>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyZx.h"

namespace
{
bool isUnitAxis(const KcGeVector3d& a, const KcGeVector3d& axis)
{
    // For unit vectors, a dot product of 1 within kLengthTol means the two vectors coincide.
    return std::fabs(a.dotProduct(axis) - 1.0) <= KyKernel::kLengthTol;
}
} // namespace

KyPm::KyPm(const KcGePoint3d& origin, const KcGeVector3d& normal, const KcGeVector3d& xAxis) : m_frameValid(false)
{
    setUp(origin, normal, xAxis);
}

KyPm::KyPm(const KcGePoint3d& origin, const KcGeVector3d& normal, const KcGeVector3d* xAxis) : m_frameValid(false)
{
    setUp(origin, normal, xAxis != nullptr ? *xAxis : KcGeVector3d(1.0, 0.0, 0.0));
}

KyPm::KyPm(const KcGeVector3d& normal) : m_frameValid(false)
{
    setUp(KcGePoint3d(0.0, 0.0, 0.0), normal, KcGeVector3d(1.0, 0.0, 0.0));
}

KyPm::KyPm(const KyPm& other)
    : KySufe(other), m_origin(other.m_origin), m_normal(other.m_normal), m_xAxis(other.m_xAxis),
      m_toPlane(other.m_toPlane), m_frameValid(other.m_frameValid)
{
}

KyPm::~KyPm() = default;

void KyPm::setUp(const KcGePoint3d& origin, const KcGeVector3d& normal, const KcGeVector3d& xDirection)
{
    m_origin = origin;
    m_normal = Ky3X(normal);
    m_normal.normalize();
    m_xAxis = Ky3X(xDirection);
    m_xAxis.normalize();
    if (m_xAxis.equals(m_normal))
        m_xAxis = Ky3X(0.0, 1.0, 0.0);
    // An X direction still parallel to the normal (its negation, or the normal
    // (0, 1, 0) itself) or of no length would leave a zero X axis and a
    // singular frame; the arbitrary-axis frame of the normal supplies one.
    if (std::fabs(std::fabs(m_xAxis.dot(m_normal)) - 1.0) <= KyKernel::kUnitNormalTol ||
        m_xAxis.length() <= KyKernel::kLengthTol) {
        m_xAxis = Ky3X(KyFS(m_normal).column(0));
    }
    const Ky3X y = m_normal.cross(m_xAxis);
    // Any part of x along n is removed by x = (n x x) x n. Example: n = (0, 0, 1) and x = (1, 0,
    // 1)/sqrt 2 give n x x = (0, 0.707, 0), then (0.707, 0, 0), normalised to (1, 0, 0).
    if (std::fabs(m_xAxis.dot(m_normal)) > KyKernel::kUnitNormalTol) {
        m_xAxis = y.cross(m_normal);
        m_xAxis.normalize();
    }
    // Fills the cache here, because every constructor starts with m_frameValid false.
    worldToPlane();
}

KyFS KyPm::planeToWorld() const
{
    const KcGeVector3d n = m_normal.asVector();
    const KcGeVector3d x = m_xAxis.asVector();
    return KyFS(m_origin, x, vecCross3(n, x), &n);
}

const KyFS& KyPm::worldToPlane() const
{
    if (!m_frameValid) {
        m_toPlane = KyFS();
        // The cache is the inverse of the plane-to-world frame, so it must be rebuilt whenever the
        // origin or an axis changes.
        m_toPlane.setInverse(planeToWorld());
        m_frameValid = true;
    }
    return m_toPlane;
}

KySufe* KyPm::clone() const
{
    return new (std::nothrow) KyPm(*this);
}

int KyPm::kind() const
{
    return 0;
}

int KyPm::transformBy(const KyBianH& transform)
{
    m_frameValid = false;
    KcGePoint3d origin;
    KcGeVector3d normal;
    KcGeVector3d xAxis;
    // Each part is replaced only when its own transformation succeeds. A failed part keeps its old
    // value and the first failing status is returned, so the plane can end up partly transformed.
    int first = transform.transformPoint(m_origin, origin);
    if (first == KyKernel::kOk)
        m_origin = origin;
    int status = transform.transformVector(m_normal.asVector(), normal);
    if (status == KyKernel::kOk)
        m_normal = Ky3X(normal);
    else if (first == KyKernel::kOk)
        first = status;
    status = transform.transformVector(m_xAxis.asVector(), xAxis);
    if (status == KyKernel::kOk)
        m_xAxis = Ky3X(xAxis);
    else if (first == KyKernel::kOk)
        first = status;
    return first;
}

int KyPm::transformedCopy(const KyBianH& transform, KySufe*& copy) const
{
    copy = nullptr;
    auto* plane = new (std::nothrow) KyPm(*this);
    if (plane == nullptr)
        return KyKernel::kNoMemory;
    const int status = plane->transformBy(transform);
    if (status != KyKernel::kOk) {
        delete plane;
        return status;
    }
    copy = plane;
    return KyKernel::kOk;
}

int KyPm::evalPoint(double u, double v, KcGePoint3d& point) const
{
    return planeToWorld().transformPoint(KcGePoint3d(u, v, 0.0), point);
}

int KyPm::projectPoint(const KcGePoint3d& point, KcGePoint3d& foot, double& u, double& v, double& w) const
{
    KcGePoint3d local;
    worldToPlane().transformPoint(point, local);
    u = local.x;
    v = local.y;
    w = local.z;
    return planeToWorld().transformPoint(KcGePoint3d(u, v, 0.0), foot);
}

int KyPm::projectAlong(const KcGePoint3d& point, const KcGeVector3d& direction, KcGePoint3d& result,
                       bool planeCoords) const
{
    if (std::fabs(m_normal.asVector().dotProduct(direction)) <= KyKernel::kParamTol)
        return KyKernel::kFailed;
    const KyFS& toPlane = worldToPlane();
    KcGePoint3d local;
    toPlane.transformPoint(point, local);
    KcGePoint3d onPlane(local.x, local.y, 0.0);
    // theta is the angle between the direction and -n. The foot below the point is shifted along
    // the in-plane part of the direction by tan(theta) times the height w. Example: w = 2 with
    // plane direction (1, 0, -1) gives theta 45 degrees, reach 2 and the hit at u + 2. Direction
    // (1, 0, 1) gives 135 degrees and reach -2, following the line backwards.
    const double theta = Ky3X(direction).angleTo(m_normal.negated());
    if (std::fabs(theta) > KyKernel::kUnitNormalTol) {
        KcGeVector3d inPlane;
        toPlane.transformVector(direction, inPlane);
        inPlane.z = 0.0;
        vecNormalizeAbove3(inPlane, 0.0);
        const double reach = std::tan(theta) * local.z;
        onPlane.x += reach * inPlane.x;
        onPlane.y += reach * inPlane.y;
    }
    if (planeCoords) {
        result = onPlane;
        return KyKernel::kOk;
    }
    return planeToWorld().transformPoint(onPlane, result);
}

int KyPm::projectVectorAlong(const KcGeVector3d& vector, const KcGeVector3d& direction, KcGeVector3d& result,
                             bool planeCoords) const
{
    KcGePoint3d tip;
    KcGePoint3d base;
    // Projecting both the tip and the origin along the same direction gives the vector's image
    // under that parallel projection; either failure yields kFailed.
    if (projectAlong(KcGePoint3d(vector.x, vector.y, vector.z), direction, tip, planeCoords) != KyKernel::kOk ||
        projectAlong(KcGePoint3d(0.0, 0.0, 0.0), direction, base, planeCoords) != KyKernel::kOk)
        return KyKernel::kFailed;
    result = KcGeVector3d(tip.x - base.x, tip.y - base.y, tip.z - base.z);
    return KyKernel::kOk;
}

bool KyPm::isEqual(const KySufe& other) const
{
    if (other.kind() != kind())
        return false;
    const KyPm& plane = static_cast<const KyPm&>(other);
    return vecIsEqual3(m_origin, plane.m_origin) && m_normal.equals(plane.m_normal) && m_xAxis.equals(plane.m_xAxis);
}

double KyPm::heightBelow(const KcGePoint3d& point) const
{
    return m_normal.asVector().dotProduct(
        KcGeVector3d(m_origin.x - point.x, m_origin.y - point.y, m_origin.z - point.z));
}

bool KyPm::lineHitDistance(const KyZx& line, double& distance, const void*) const
{
    return hitDistanceAlong(line.basePoint(), line.unitDirection(), distance);
}

bool KyPm::hitDistanceAlong(const KcGePoint3d& start, const KcGeVector3d& unitDirection, double& distance) const
{
    if (std::fabs(m_normal.asVector().dotProduct(unitDirection)) <= KyKernel::kParamTol)
        return false;
    KcGePoint3d hit;
    if (projectAlong(start, unitDirection, hit, false) != KyKernel::kOk)
        return false;
    // The distance is unsigned, so a plane lying behind `start` along the direction also gives a
    // positive value.
    distance = pointDistance3(start, hit);
    return true;
}

void KyPm::getFrame(KyFS& out) const
{
    out = worldToPlane();
}

int KyPm::axisPlane() const
{
    const double tol = KyKernel::kParamTol;
    // A plane off the origin is never reported as a coordinate plane, whatever its axes.
    if (std::fabs(m_origin.x) > tol || std::fabs(m_origin.y) > tol || std::fabs(m_origin.z) > tol)
        return 3;
    const KcGeVector3d n = m_normal.asVector();
    const KcGeVector3d x = m_xAxis.asVector();
    const KcGeVector3d xAxis(1.0, 0.0, 0.0), yAxis(0.0, 1.0, 0.0), zAxis(0.0, 0.0, 1.0);
    if (isUnitAxis(n, zAxis) && isUnitAxis(x, xAxis))
        return 0;
    if (isUnitAxis(n, xAxis) && isUnitAxis(x, yAxis))
        return 1;
    if (isUnitAxis(n, yAxis) && isUnitAxis(x, zAxis))
        return 2;
    return 3;
}

KcGePoint3d projectOntoAxisPlane(int axisPlane, const KcGePoint3d& p, bool planeCoords)
{
    // YZ gives plane coordinates (y, z) and ZX gives (z, x), matching the X axes axisPlane
    // requires. Any other value, 3 included, drops z as for the XY plane.
    switch (axisPlane) {
    case 1:
        return planeCoords ? KcGePoint3d(p.y, p.z, 0.0) : KcGePoint3d(0.0, p.y, p.z);
    case 2:
        return planeCoords ? KcGePoint3d(p.z, p.x, 0.0) : KcGePoint3d(p.x, 0.0, p.z);
    default:
        return KcGePoint3d(p.x, p.y, 0.0);
    }
}
