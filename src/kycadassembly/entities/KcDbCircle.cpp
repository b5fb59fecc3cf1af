/*
 * Holds a circle entity as a center and a radius, and stores a normal only when one other than +Z
 * is given. Most curve queries build a temporary full turn in XY from the center (circle2d) and
 * pass it to the KyCurveGeometry helpers. Those queries work in the XY plane only. Grips, object
 * snaps, moves, transforms and mirroring change the center and radius directly. Offsetting and
 * splitting make new circles and arcs that the caller receives in the output array.
 */
#include "KcDbCircle.h"

#include <cmath>

#include "KcDbArc.h"
#include "KcDbDwgFiler.h"
#include "KcGeCircArc2d.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"
#include "KyBase.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"
#include "entities/KyCurveGeometry.h"

using namespace KyCurveGeometry;

namespace
{
KcRxObject* newCircle()
{
    return new KcDbCircle();
}

// An offset that would shrink the radius to nothing or less keeps this
// fraction of it.
constexpr double kShrunkRadiusFactor = 1e-6;

// A full turn from angle 0 to 2π, measured from the X axis, at the center's XY. The center's z is
// dropped.
KcGeCircArc2d circle2d(const KcGePoint3d& center, double radius)
{
    return KcGeCircArc2d(xy(center), radius, 0.0, KyMath::kTwoPi, KcGeVector2d::kXAxis, false);
}

// Each component must be within kDblEpsilon of +Z, so a normal of (0,0,-1) still counts as tilted.
bool isZAxis(const KcGeVector3d& normal)
{
    return KyT::IsZeroInline(normal.x, KyBase::kDblEpsilon) && KyT::IsZeroInline(normal.y, KyBase::kDblEpsilon) &&
           KyT::IsEqualInline(normal.z, 1.0, KyBase::kDblEpsilon);
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbCircle, "KcDbCurve", &newCircle, true)

KcDbCircle::KcDbCircle() : KcDbCurve(&m_imp), m_imp(this) {}

KcDbCircle::KcDbCircle(const KcGePoint3d& center, const KcGeVector3d& normal, double radius)
    : KcDbCurve(&m_imp), m_radius(radius), m_center(center), m_imp(this)
{
    // For a +Z normal setNormal is skipped, so the entity keeps its default normal.
    if (!isZAxis(normal))
        setNormal(normal);
}

KcDbCircle::~KcDbCircle()
{
    releaseEmbeddedImpObject();
}

KcGePoint3d KcDbCircle::center() const
{
    assertReadEnabled();
    return m_center;
}

double KcDbCircle::radius() const
{
    assertReadEnabled();
    return m_radius;
}

Kcad::ErrorStatus KcDbCircle::setCenter(const KcGePoint3d& center)
{
    assertWriteEnabled();
    m_center = center;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::setRadius(double radius)
{
    assertWriteEnabled();
    m_radius = radius;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::dwgInFields(KcDbDwgFiler* filer)
{
    // The base curve fields come first. Radius then center must match the order in dwgOutFields.
    const Kcad::ErrorStatus status = KcDbCurve::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->readReal(&m_radius);
    filer->readPoint3d(&m_center);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->writeReal(m_radius);
    filer->writePoint3d(m_center);
    return Kcad::eOk;
}

bool KcDbCircle::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    // Outside 2D this returns true without drawing anything.
    if (!is2d())
        return true;
    // In 2D the circle is drawn with a +Z normal, even if the entity has a stored normal.
    if (KcGiWorldGeometryImp* geometry = KcGiWorldGeometryImp::cast(&worldDraw->geometry()))
        geometry->circle(m_center, m_radius, KcGeVector3d::kZAxis);
    return false;
}

// Grip indices are 0 for +X, 1 for −X, 2 for +Y, 3 for −Y and 4 for the center. These match
// moveGripPointsAt. A zero radius gives no center grip, so only indices 0 to 3 exist then.
Kcad::ErrorStatus KcDbCircle::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    gripPoints.append(m_center + KcGeVector3d(m_radius, 0.0, 0.0));
    gripPoints.append(m_center - KcGeVector3d(m_radius, 0.0, 0.0));
    gripPoints.append(m_center + KcGeVector3d(0.0, m_radius, 0.0));
    gripPoints.append(m_center - KcGeVector3d(0.0, m_radius, 0.0));
    if (m_radius != 0.0)
        gripPoints.append(m_center);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    if (indices.isEmpty())
        return Kcad::eOk;
    // Only the first index is used. An index above 4 or below 0 is treated like grip 0.
    const int index = indices[0];
    if (index == 4) {
        m_center += offset;
        return Kcad::eOk;
    }
    KcGeVector3d toGrip(m_radius, 0.0, 0.0);
    if (index == 1)
        toGrip = KcGeVector3d(-m_radius, 0.0, 0.0);
    else if (index == 2)
        toGrip = KcGeVector3d(0.0, m_radius, 0.0);
    else if (index == 3)
        toGrip = KcGeVector3d(0.0, -m_radius, 0.0);
    // The new radius is the distance from the center to the moved grip. For example, with r = 2
    // and grip 0 moved by (1,1,0), the grip goes to (3,1) and the radius becomes √10 ≈ 3.16.
    m_radius = (m_center + toGrip + offset).distanceTo(m_center);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    // The box is flat at the center's z.
    extents.set(KcGePoint3d(m_center.x - m_radius, m_center.y - m_radius, m_center.z),
                KcGePoint3d(m_center.x + m_radius, m_center.y + m_radius, m_center.z));
    return Kcad::eOk;
}

// The radius is the distance between the moved center and the moved point at +X on the circle.
// Only the X direction sets it: scaling x by 2 and y by 1 doubles the radius.
Kcad::ErrorStatus KcDbCircle::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    KcGePoint3d center = m_center;
    KcGePoint3d onCircle = m_center + KcGeVector3d::kXAxis * m_radius;
    center.transformBy(transform);
    onCircle.transformBy(transform);
    m_center = center;
    m_radius = center.distanceTo(onCircle);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::getOsnapPoints(KcDb::OsnapMode mode, int, const KcGePoint3d& pickPoint,
                                             const KcGePoint3d& lastPoint, const KcGeMatrix3d&,
                                             KcArray<KcGePoint3d>& snapPoints, KcArray<int>&) const
{
    assertReadEnabled();
    switch (mode) {
    case KcDb::kOsModeCen:
        snapPoints.append(m_center);
        break;
    case KcDb::kOsModeQuad:
        snapPoints.append(m_center + KcGeVector3d(m_radius, 0.0, 0.0));
        snapPoints.append(m_center + KcGeVector3d(0.0, m_radius, 0.0));
        snapPoints.append(m_center - KcGeVector3d(m_radius, 0.0, 0.0));
        snapPoints.append(m_center - KcGeVector3d(0.0, m_radius, 0.0));
        break;
    case KcDb::kOsModePerp:
        appendPerpendicularFoot(*this, lastPoint, snapPoints);
        break;
    case KcDb::kOsModeTan: {
        double first = 0.0;
        double second = 0.0;
        if (!tangentAngles(m_center, m_radius, lastPoint, first, second))
            break;
        for (double angle : {first, second}) {
            // Tangent points are placed at z = 0, whatever the center's z.
            snapPoints.append(KcGePoint3d(m_center.x + m_radius * std::cos(angle),
                                          m_center.y + m_radius * std::sin(angle), 0.0));
        }
        break;
    }
    case KcDb::kOsModeNear: {
        KcGePoint3d nearest;
        if (getClosestPointTo(pickPoint, nearest, false) == Kcad::eOk)
            snapPoints.append(nearest);
        break;
    }
    default:
        break;
    }
    return Kcad::eOk;
}

// Only the center is mirrored, and the radius stays as it is. Two coincident points give
// eInvalidInput.
Kcad::ErrorStatus KcDbCircle::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    assertWriteEnabled();
    if (first.isEqualTo(second, KcGeContext::gTol))
        return Kcad::eInvalidInput;
    m_center.transformBy(KcGeMatrix3d::mirroring(first, second));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::getStartParam(double& param) const
{
    assertReadEnabled();
    param = 0.0;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::getEndParam(double& param) const
{
    assertReadEnabled();
    param = KyMath::kTwoPi;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::getStartPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    return startPoint(circle2d(m_center, m_radius), point);
}

Kcad::ErrorStatus KcDbCircle::getEndPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    return endPoint(circle2d(m_center, m_radius), point);
}

Kcad::ErrorStatus KcDbCircle::getPointAtParam(double param, KcGePoint3d& point) const
{
    assertReadEnabled();
    return pointAtParam(circle2d(m_center, m_radius), param, point);
}

Kcad::ErrorStatus KcDbCircle::getParamAtPoint(const KcGePoint3d& point, double& param) const
{
    assertReadEnabled();
    return paramAtPoint(circle2d(m_center, m_radius), point, param);
}

Kcad::ErrorStatus KcDbCircle::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    return distAtParam(circle2d(m_center, m_radius), param, dist);
}

Kcad::ErrorStatus KcDbCircle::getParamAtDist(double dist, double& param) const
{
    assertReadEnabled();
    return paramAtDist(circle2d(m_center, m_radius), dist, param);
}

Kcad::ErrorStatus KcDbCircle::getDistAtPoint(const KcGePoint3d& point, double& dist) const
{
    assertReadEnabled();
    return distAtPoint(circle2d(m_center, m_radius), point, dist);
}

// Turns the distance into a parameter first, and returns the first error from either step.
Kcad::ErrorStatus KcDbCircle::getPointAtDist(double dist, KcGePoint3d& point) const
{
    double param = 0.0;
    const Kcad::ErrorStatus status = getParamAtDist(dist, param);
    if (status != Kcad::eOk)
        return status;
    return getPointAtParam(param, point);
}

Kcad::ErrorStatus KcDbCircle::getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return firstDerivAtPoint(circle2d(m_center, m_radius), point, deriv);
}

Kcad::ErrorStatus KcDbCircle::getFirstDeriv(double param, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return firstDeriv(circle2d(m_center, m_radius), param, deriv);
}

Kcad::ErrorStatus KcDbCircle::getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool) const
{
    assertReadEnabled();
    return closestPoint(circle2d(m_center, m_radius), given, closest);
}

// A side point closer than the radius in XY shrinks the circle; any other point grows it by dist.
// For example, with r = 5 a point inside and dist = 2 gives 3. With dist = 7 it gives 5 × 1e-6,
// because the radius would otherwise reach zero or less. The new circle always has a +Z normal.
Kcad::ErrorStatus KcDbCircle::getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const
{
    assertReadEnabled();
    double radius = m_radius + dist;
    if (xy(sidePoint).distanceTo(xy(m_center)) < m_radius)
        radius = dist < m_radius ? m_radius - dist : m_radius * kShrunkRadiusFactor;
    curves.append(new KcDbCircle(m_center, KcGeVector3d::kZAxis, radius));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const
{
    assertReadEnabled();
    if (points.isEmpty())
        return Kcad::eInvalidInput;
    // Angles are kept in the order the points are given, with no sorting.
    KcArray<double> angles;
    for (int32_t i = 0; i < points.length(); ++i) {
        // A point at the centre has no direction to cut at.
        if (KyT::IsZeroInline(xy(points[i]).distanceTo(xy(m_center)), KyBase::kDblEpsilon))
            return Kcad::eInvalidInput;
        angles.append(polarAngle(m_center, points[i]));
    }
    const int32_t count = angles.length();
    if (count == 1) {
        // One cut leaves one piece: the whole turn from the point, its end
        // kept above a whole turn so that the range is not empty.
        auto* piece = new KcDbArc(m_center, m_radius, angles[0], angles[0]);
        piece->m_endAngle = angles[0] + KyMath::kTwoPi;
        curves.append(piece);
        return Kcad::eOk;
    }
    // Pieces run from each angle to the one before it, last pair first, and the final piece runs
    // from angles[0] to angles[count−1]. For example, angles 0, π/2, π give arcs (π, π/2), (π/2,
    // 0), (0, π).
    for (int32_t i = count - 1; i >= 1; --i)
        curves.append(new KcDbArc(m_center, m_radius, angles[i], angles[i - 1]));
    curves.append(new KcDbArc(m_center, m_radius, angles[0], angles[count - 1]));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const
{
    // Each parameter becomes a point and the split then goes by angle. The first parameter that
    // fails stops everything with its error, before any curve is made.
    KcArray<KcGePoint3d> points;
    for (int32_t i = 0; i < params.length(); ++i) {
        KcGePoint3d point;
        const Kcad::ErrorStatus status = getPointAtParam(params[i], point);
        if (status != Kcad::eOk)
            return status;
        points.append(point);
    }
    return getSplitCurves(points, curves);
}

Kcad::ErrorStatus KcDbCircle::getArea(double& area) const
{
    assertReadEnabled();
    // The area is πr². It is computed from the radius alone, so a negative radius still gives a
    // positive area.
    area = m_radius * KyBase::kPI * m_radius;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbCircle::getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                              KcArray<double>& params) const
{
    assertReadEnabled();
    return samplePoints(circle2d(m_center, m_radius), approxEps, points, params);
}
