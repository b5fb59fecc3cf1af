// KcDbArc, the circular arc entity: centre, radius and start and end
// angles, the arc through three points (computeArc), the record, drawing,
// grips, extents, transform, mirror, snaps, and the curve queries (params,
// distances, derivatives, closest point, offset, split, area, samples).
// Its shared fields sit in a KcDbEntityImp embedded in the object (m_imp),
// not allocated; the plane rules and 2D curve queries come from
// KyCurveGeometry.h.
//
// Angles are radians, counter-clockwise in the arc's plane, kept in
// [0, 2pi] by every setter (arcAngleInOneTurn); the sweep runs from start
// to end, over 0 when the end is smaller. Queries work on the XY form
// (arc2d) and put their points at z = 0. The record is the curve's fields,
// then radius, centre, start and end angle.
#include "KcDbArc.h"

#include <cmath>
#include <map>

#include "KcDbCircle.h"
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
// Factory passed to class registration to create empty arcs.
KcRxObject* newArc()
{
    return new KcDbArc();
}

// An offset that would shrink the radius to nothing or less keeps this
// fraction of it.
constexpr double kShrunkRadiusFactor = 1e-6;

bool sameInPlane(const KcGePoint3d& a, const KcGePoint3d& b)
{
    // Compares only x and y within the global tolerance; z is ignored.
    return xy(a).isEqualTo(xy(b), KcGeContext::gTol);
}

// Three points that can carry a circular arc: pairwise apart in the XY plane
// and not on one line.
bool spanAnArc(const KcGePoint3d& start, const KcGePoint3d& mid, const KcGePoint3d& end)
{
    // Coincident pairs or collinear points have no finite circle through them, so they are
    // rejected.
    return !sameInPlane(start, end) && !sameInPlane(start, mid) && !sameInPlane(mid, end) &&
           !slopesCollinear(start, mid, end);
}

KcGePoint3d pointAtAngle(const KcGePoint3d& center, double radius, double angle)
{
    // z is always 0, whatever center.z is, matching the queries that work in XY.
    return KcGePoint3d(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle), 0.0);
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbArc, "KcDbCurve", &newArc, true)

KcDbArc::KcDbArc() : KcDbCurve(&m_imp), m_imp(this) {}

// Angles are wrapped into one turn, but the radius is stored as given, without a sign check.
KcDbArc::KcDbArc(const KcGePoint3d& center, double radius, double startAngle, double endAngle)
    : KcDbCurve(&m_imp),
      m_radius(radius),
      m_center(center),
      m_startAngle(arcAngleInOneTurn(startAngle)),
      m_endAngle(arcAngleInOneTurn(endAngle)),
      m_imp(this)
{
}

KcDbArc::~KcDbArc()
{
    // The imp is embedded, so it is released rather than deleted.
    releaseEmbeddedImpObject();
}

KcGePoint3d KcDbArc::center() const
{
    assertReadEnabled();
    return m_center;
}

double KcDbArc::radius() const
{
    assertReadEnabled();
    return m_radius;
}

double KcDbArc::startAngle() const
{
    assertReadEnabled();
    return m_startAngle;
}

double KcDbArc::endAngle() const
{
    assertReadEnabled();
    return m_endAngle;
}

Kcad::ErrorStatus KcDbArc::setCenter(const KcGePoint3d& center)
{
    assertWriteEnabled();
    m_center = center;
    return Kcad::eOk;
}

// Takes any value, including zero or negative.
Kcad::ErrorStatus KcDbArc::setRadius(double radius)
{
    assertWriteEnabled();
    m_radius = radius;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::setStartAngle(double angle)
{
    assertWriteEnabled();
    m_startAngle = arcAngleInOneTurn(angle);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::setEndAngle(double angle)
{
    assertWriteEnabled();
    m_endAngle = arcAngleInOneTurn(angle);
    return Kcad::eOk;
}

KcGeCircArc2d KcDbArc::arc2d() const
{
    // Uses the centre's x and y only, so the 2D queries ignore the arc's z.
    return KcGeCircArc2d(xy(m_center), m_radius, m_startAngle, m_endAngle, KcGeVector2d::kXAxis, false);
}

void KcDbArc::setFromArc2d(const KcGeCircArc2d& arc)
{
    double startAngle = 0.0;
    double endAngle = 0.0;
    // Rewrites the arc's angles counter-clockwise, so a clockwise result of a transform, mirror or
    // three-point fit is stored as the same span.
    counterClockwiseAngles(arc, startAngle, endAngle);
    m_radius = arc.radius();
    m_center = onXYPlane(arc.center());
    m_startAngle = arcAngleInOneTurn(startAngle);
    m_endAngle = arcAngleInOneTurn(endAngle);
}

void KcDbArc::threeGrips(KcGePoint3d& start, KcGePoint3d& end, KcGePoint3d& mid) const
{
    // For example, start 3pi/2 and end pi/2 give sweepEnd 5pi/2, so mid is at angle 2pi, the
    // rightmost point.
    const double sweepEnd = m_startAngle < m_endAngle ? m_endAngle : m_endAngle + KyMath::kTwoPi;
    start = pointAtAngle(m_center, m_radius, m_startAngle);
    end = pointAtAngle(m_center, m_radius, m_endAngle);
    mid = pointAtAngle(m_center, m_radius, m_startAngle + (sweepEnd - m_startAngle) / 2.0);
}

Kcad::ErrorStatus KcDbArc::computeArc(KcGePoint3d p1, KcGePoint3d p2, KcGePoint3d p3)
{
    assertWriteEnabled();
    // On rejected points the arc is left unchanged.
    if (!spanAnArc(p1, p2, p3))
        return Kcad::eInvalidInput;
    setFromArc2d(KcGeCircArc2d(xy(p1), xy(p2), xy(p3)));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    // Read order must match dwgOutFields: radius, centre, start, end. The values read are not
    // re-wrapped into one turn.
    filer->readReal(&m_radius);
    filer->readPoint3d(&m_center);
    filer->readReal(&m_startAngle);
    filer->readReal(&m_endAngle);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->writeReal(m_radius);
    filer->writePoint3d(m_center);
    filer->writeReal(m_startAngle);
    filer->writeReal(m_endAngle);
    return Kcad::eOk;
}

bool KcDbArc::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    // Returns false only without worldDraw. A geometry that is not a KcGiWorldGeometryImp draws
    // nothing but still reports success.
    if (!worldDraw)
        return false;
    KcGiWorldGeometryImp* geometry = KcGiWorldGeometryImp::cast(&worldDraw->geometry());
    if (!geometry)
        return true;
    const KcGeVector3d normal = this->normal();
    KcGeVector3d startVector;
    double sweep = 0.0;
    // An arc with a Z normal uses the plain Arc call with its stored angles. Any other normal
    // takes a world start vector and sweep.
    if (!inPlaneOf(normal, startVector, sweep)) {
        geometry->Arc(m_center, m_radius, m_startAngle, m_endAngle);
        return true;
    }
    geometry->circularArc(m_center, m_radius, normal, startVector, sweep);
    return true;
}

bool KcDbArc::inPlaneOf(const KcGeVector3d& normal, KcGeVector3d& startVector, double& sweep) const
{
    // Returns false for a Z normal, leaving startVector and sweep untouched.
    if (normal.isEqualTo(KcGeVector3d::kZAxis, KcGeContext::gTol))
        return false;
    startVector.set(std::cos(m_startAngle), std::sin(m_startAngle), 0.0);
    startVector.transformBy(KcGeMatrix3d::planeToWorld(normal));
    // For example, start 3pi/2 and end pi/2 give -pi, which becomes pi. Equal angles give 0.
    sweep = m_endAngle - m_startAngle;
    if (sweep < 0.0)
        sweep += KyMath::kTwoPi;
    if (std::fabs(sweep) > KyMath::kTwoPi)
        sweep = KyMath::kTwoPi;
    return true;
}

Kcad::ErrorStatus KcDbArc::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    KcGePoint3d start, end, mid;
    threeGrips(start, end, mid);
    // Order start, end, mid fixes the indices that moveGripPointsAt reads.
    gripPoints.append(start);
    gripPoints.append(end);
    gripPoints.append(mid);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    if (indices.isEmpty())
        return Kcad::eOk;
    KcGePoint3d start, end, mid;
    threeGrips(start, end, mid);
    // Only the first index counts: 0 is start, 1 is end, and anything else is mid. The arc is
    // refitted through the three points, so any move can change the centre and radius.
    KcGePoint3d& moved = indices[0] == 0 ? start : (indices[0] == 1 ? end : mid);
    moved += offset;
    if (!spanAnArc(start, mid, end))
        return Kcad::eInvalidInput;
    return computeArc(start, mid, end);
}

Kcad::ErrorStatus KcDbArc::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    // The box of the arc costs a few comparisons more than that of its end
    // points, so the quick form gives it too: a box of the ends alone would
    // cut off the part of the arc that bulges past them.
    KcGeVector3d startVector;
    double sweep = 0.0;
    KcGePoint3d low, high;
    // For a Z normal inPlaneOf is false, so the XY bounding block of arc2d is used at z 0.
    if (inPlaneOf(normal(), startVector, sweep) &&
        Ky::CircularArcBox(m_center, m_radius, normal(), startVector, sweep, low, high)) {
        extents.set(low, high);
        return Kcad::eOk;
    }
    KcGePoint2d low2d, high2d;
    arc2d().orthoBoundBlock().getMinMaxPoints(low2d, high2d);
    extents.set(onXYPlane(low2d), onXYPlane(high2d));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    KcGeCircArc2d arc = arc2d();
    // The arc goes through its 2D form, and setFromArc2d stores the result back with
    // counter-clockwise angles.
    arc.transformBy(transform.convertToLocalXYPlane());
    setFromArc2d(arc);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::getOsnapPoints(KcDb::OsnapMode mode, int, const KcGePoint3d& pickPoint,
                                          const KcGePoint3d& lastPoint, const KcGeMatrix3d&,
                                          KcArray<KcGePoint3d>& snapPoints, KcArray<int>&) const
{
    assertReadEnabled();
    KcGePoint3d start, end, mid;
    threeGrips(start, end, mid);
    // pickPoint is used only by the nearest mode, and lastPoint only by perpendicular and tangent.
    switch (mode) {
    case KcDb::kOsModeEnd:
        snapPoints.append(start);
        snapPoints.append(end);
        break;
    case KcDb::kOsModeMid:
        snapPoints.append(mid);
        break;
    case KcDb::kOsModeCen:
        snapPoints.append(m_center);
        break;
    case KcDb::kOsModePerp:
        appendPerpendicularFoot(*this, lastPoint, snapPoints);
        break;
    case KcDb::kOsModeTan: {
        double first = 0.0;
        double second = 0.0;
        if (!tangentAngles(m_center, m_radius, lastPoint, first, second))
            break;
        // The end is unwrapped past 2pi when the sweep crosses 0, so the test compares angles
        // against one increasing range.
        const double sweepEnd = m_startAngle > m_endAngle ? m_endAngle + KyMath::kTwoPi : m_endAngle;
        for (double angle : {first, second}) {
            if (m_startAngle <= angle && angle <= sweepEnd)
                snapPoints.append(pointAtAngle(m_center, m_radius, angle));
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

Kcad::ErrorStatus KcDbArc::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    assertWriteEnabled();
    // A mirror line through two coincident points is undefined.
    if (first.isEqualTo(second, KcGeContext::gTol))
        return Kcad::eInvalidInput;
    const KcGeMatrix3d mirror = KcGeMatrix3d::mirroring(first, second);
    KcGePoint3d start, end, mid;
    threeGrips(start, end, mid);
    start.transformBy(mirror);
    end.transformBy(mirror);
    mid.transformBy(mirror);
    if (!spanAnArc(start, mid, end))
        return Kcad::eInvalidInput;
    // Mirroring reverses the direction from start through mid to end, and setFromArc2d stores it
    // counter-clockwise again.
    setFromArc2d(KcGeCircArc2d(xy(start), xy(mid), xy(end)));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::getStartParam(double& param) const
{
    assertReadEnabled();
    double end = 0.0;
    // Both params come from arc2d's range; the unused end is discarded.
    range(arc2d(), param, end);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::getEndParam(double& param) const
{
    assertReadEnabled();
    double start = 0.0;
    range(arc2d(), start, param);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::getStartPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    return startPoint(arc2d(), point);
}

Kcad::ErrorStatus KcDbArc::getEndPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    return endPoint(arc2d(), point);
}

Kcad::ErrorStatus KcDbArc::getPointAtParam(double param, KcGePoint3d& point) const
{
    assertReadEnabled();
    return pointAtParam(arc2d(), param, point);
}

Kcad::ErrorStatus KcDbArc::getParamAtPoint(const KcGePoint3d& point, double& param) const
{
    assertReadEnabled();
    return paramAtPoint(arc2d(), point, param);
}

Kcad::ErrorStatus KcDbArc::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    const KcGeCircArc2d arc = arc2d();
    double start = 0.0;
    double end = 0.0;
    range(arc, start, end);
    // A param outside the range by more than the tiny epsilon slack is rejected.
    if (param < start - KyBase::kDblEpsilon || param > end + KyBase::kDblEpsilon)
        return Kcad::eInvalidInput;
    return distAtParam(arc, param, dist);
}

Kcad::ErrorStatus KcDbArc::getParamAtDist(double dist, double& param) const
{
    assertReadEnabled();
    if (dist < 0.0)
        return Kcad::eInvalidInput;
    const KcGeCircArc2d arc = arc2d();
    double fromZero = 0.0;
    const Kcad::ErrorStatus status = paramAtDist(arc, dist, fromZero);
    if (status != Kcad::eOk)
        return status;
    double start = 0.0;
    double end = 0.0;
    range(arc, start, end);
    // paramAtDist measures from param zero, so the start is added. For example, fromZero 0.5 with
    // range [pi/2, pi] gives about 2.07, which is within the end.
    param = fromZero + start;
    return param > end ? Kcad::eInvalidInput : Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::getDistAtPoint(const KcGePoint3d& point, double& dist) const
{
    // Read access is checked by the two callees.
    double param = 0.0;
    const Kcad::ErrorStatus status = getParamAtPoint(point, param);
    if (status != Kcad::eOk)
        return status;
    return getDistAtParam(param, dist);
}

Kcad::ErrorStatus KcDbArc::getPointAtDist(double dist, KcGePoint3d& point) const
{
    double param = 0.0;
    const Kcad::ErrorStatus status = getParamAtDist(dist, param);
    if (status != Kcad::eOk)
        return status;
    return getPointAtParam(param, point);
}

Kcad::ErrorStatus KcDbArc::getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return firstDerivAtPoint(arc2d(), point, deriv);
}

Kcad::ErrorStatus KcDbArc::getFirstDeriv(double param, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return firstDeriv(arc2d(), param, deriv);
}

Kcad::ErrorStatus KcDbArc::getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const
{
    assertReadEnabled();
    // Extending means the full circle around the same centre with a Z normal.
    if (extend)
        return KcDbCircle(m_center, KcGeVector3d::kZAxis, m_radius).getClosestPointTo(given, closest, false);
    return closestPoint(arc2d(), given, closest);
}

Kcad::ErrorStatus KcDbArc::getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const
{
    assertReadEnabled();
    KcGePoint3d foot;
    KcGeVector3d tangent;
    if (getClosestPointTo(sidePoint, foot, false) != Kcad::eOk || getFirstDeriv(foot, tangent) != Kcad::eOk)
        return Kcad::eOffsetNotPossible;
    // The tangent runs counter-clockwise, so its left normal points to the centre.
    const KcGeVector3d inward = tangent.perpVector();
    // For example, radius 5 and dist 2 give 7 outward and 3 inward. dist 6 inward gives 5e-6. The
    // caller owns the appended arc.
    double radius = m_radius + dist;
    // A non-negative dot puts the side point on the centre's side, or on the curve itself, so the
    // inner offset is taken.
    if ((sidePoint - foot).dotProduct(inward) >= 0.0)
        radius = dist < m_radius ? m_radius - dist : m_radius * kShrunkRadiusFactor;
    curves.append(new KcDbArc(m_center, radius, m_startAngle, m_endAngle));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const
{
    assertReadEnabled();
    const KcGeCircArc2d arc = arc2d();
    KcArray<double> params;
    // Any point off the arc fails before any curve is appended.
    for (int32_t i = 0; i < points.length(); ++i) {
        double param = 0.0;
        if (paramAtPoint(arc, points[i], param) != Kcad::eOk)
            return Kcad::eInvalidInput;
        params.append(param);
    }
    return getSplitCurves(params, curves);
}

Kcad::ErrorStatus KcDbArc::getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const
{
    assertReadEnabled();
    const KcGeCircArc2d arc = arc2d();
    std::map<double, KcGePoint2d> cuts;
    for (int32_t i = 0; i < params.length(); ++i) {
        bool ok = false;
        const KcGePoint2d cut = arc.evalPoint(params[i], &ok);
        if (!ok)
            return Kcad::eInvalidInput;
        // The map sorts cuts by param. emplace keeps the first of any duplicate params, so a cut
        // at an end param wins over the stored end point.
        cuts.emplace(params[i], cut);
    }
    double startParam = 0.0;
    double endParam = 0.0;
    range(arc, startParam, endParam);
    KcGePoint2d start, end;
    if (!arc.hasStartPoint(start) || !arc.hasEndPoint(end))
        return Kcad::eInvalidInput;
    cuts.emplace(startParam, start);
    cuts.emplace(endParam, end);

    // Remembered so that a failure drops only the pieces appended by this call.
    const int32_t before = curves.length();
    auto previous = cuts.begin();
    for (auto next = std::next(previous); next != cuts.end(); previous = next++) {
        bool ok = false;
        const KcGePoint2d mid = arc.evalPoint((previous->first + next->first) / 2.0, &ok);
        if (!ok) {
            dropCurvesAfter(curves, before);
            return Kcad::eInvalidInput;
        }
        const KcGePoint2d& from = previous->second;
        const KcGePoint2d& to = next->second;
        // Zero-length pieces, such as those between coincident cuts, are skipped.
        if (from.isEqualTo(mid, KcGeContext::gTol) || from.isEqualTo(to, KcGeContext::gTol) ||
            mid.isEqualTo(to, KcGeContext::gTol))
            continue;
        const KcGeCircArc2d piece(from, mid, to);
        // A piece through three points whose radius differs from the arc's, beyond kDblEpsilon, is
        // skipped rather than failing the call.
        if (!KyT::IsEqualInline(piece.radius(), m_radius, KyBase::kDblEpsilon))
            continue;
        auto* arcPiece = new KcDbArc();
        arcPiece->setFromArc2d(piece);
        curves.append(arcPiece);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::getArea(double& area) const
{
    assertReadEnabled();
    if (KyT::IsZeroInline(m_radius, KyBase::kDblEpsilon)) {
        area = 0.0;
        return Kcad::eOk;
    }
    double start = 0.0;
    double end = 0.0;
    range(arc2d(), start, end);
    const double sweep = end - start;
    // Area between the arc and its chord, r²/2 (sweep - sin sweep). For example, r 2 and sweep pi
    // give 2pi, a half disc.
    area = m_radius * m_radius / 2.0 * (sweep - std::sin(sweep));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbArc::getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                           KcArray<double>& params) const
{
    assertReadEnabled();
    return samplePoints(arc2d(), approxEps, points, params);
}
