// KcDbEllipse and KcDbEllipseImp, the ellipse entity: centre, major axis,
// radius ratio and start and end angles, with the record, drawing, grips,
// extents, transform, mirror, snaps and the curve queries over its 2D form
// (arc2d, see KyCurveGeometry.h for the plane rules).
//
// The start and end angles are geometric angles from the major axis (the 2D
// form turns them into parameters), counter-clockwise about +Z, or about -Z
// for a flipped ellipse, whose drawn start is the point of its end angle.
// Ends a whole turn apart make it closed, wherever they start. The record
// writes the major axis as a vector; a file of an entity file version before
// that holds a rotation angle in its place, which reading turns into an axis.
// A transform keeps the ellipse in its XY plane.
#include "KcDbEllipse.h"

#include <algorithm>
#include <cmath>

#include "KcDbDwgFiler.h"
#include "KcDbEllipseImp.h"
#include "KcGeEllipArc2d.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KcRxClass.h"
#include "KyBase.h"
#include "KyNumeric.h"
#include "entities/KyCurveGeometry.h"
#include "KyMathConstants.h"

using namespace KyCurveGeometry;

namespace
{
// Factory registered with the class below; the default constructor it calls creates a fresh
// KcDbEllipseImp.
KcRxObject* newEllipse()
{
    return new KcDbEllipse();
}

// Angles this close to a whole turn apart make a closed ellipse.
constexpr double kClosedTolerance = 0.00001;
// The smallest radius a grip can drag an axis to.
constexpr double kSmallestRadius = 1e-10;
// Filers of entity file versions below this one carry a rotation angle in
// place of the major axis.
constexpr int kMajorAxisFileVersion = 9;

// The counter-clockwise angle of the major axis from the X axis.
double majorRotation(const KcGeVector3d& majorAxis)
{
    return majorAxis.angleTo(KcGeVector3d::kXAxis, -KcGeVector3d::kZAxis);
}

// Returns unit X turned by angle about the origin: 0 gives (1,0) and a quarter turn gives (0,1).
// arc2d uses it for the major direction and, a quarter turn further on, for the minor one.
KcGeVector2d turnedXAxis(double angle)
{
    KcGeVector2d direction = KcGeVector2d::kXAxis;
    direction.rotateBy(angle);
    return direction;
}
} // namespace

// Registers the ellipse with "KcDbCurve" as its parent class and newEllipse as its factory.
KCRX_DEFINE_MEMBERS(KcDbEllipse, "KcDbCurve", &newEllipse, true)

KcDbEllipseImp::KcDbEllipseImp(KcDbEllipse* ellipse) : KcDbEntityImp(ellipse) {}

KcDbEllipseImp::~KcDbEllipseImp() = default;

// Creates its own KcDbEllipseImp and hands it up through KcDbCurve to the entity base; every
// member below reaches its fields through getKcDbEllipsemp.
KcDbEllipse::KcDbEllipse() : KcDbCurve(new KcDbEllipseImp(this)) {}

KcDbEllipse::KcDbEllipse(const KcGePoint3d& center, const KcGeVector3d& normal, const KcGeVector3d& majorAxis,
                         double radiusRatio, double startAngle, double endAngle)
    : KcDbEllipse()
{
    set(center, majorAxis, radiusRatio, startAngle, endAngle);
    // The normal is set after the shape, through the entity base; it alone decides whether the
    // ellipse counts as flipped.
    setNormal(normal);
}

KcDbEllipse::~KcDbEllipse() = default;

KcDbEllipseImp* KcDbEllipse::getKcDbEllipsemp() const
{
    return static_cast<KcDbEllipseImp*>(getImpObject());
}

// The axis vector is kept as given, not normalised, because readers scale its direction by
// m_majorRadius. Example: axis (3,4,0) with ratio 0.5 gives major radius 5 and minor radius 2.5.
Kcad::ErrorStatus KcDbEllipse::set(const KcGePoint3d& center, const KcGeVector3d& majorAxis, double radiusRatio,
                                   double startAngle, double endAngle)
{
    assertWriteEnabled();
    KcDbEllipseImp* imp = getKcDbEllipsemp();
    imp->m_center = center;
    imp->m_majorAxis = majorAxis;
    imp->m_majorRadius = majorAxis.length();
    imp->m_minorRadius = imp->m_majorRadius * radiusRatio;
    imp->m_startAngle = startAngle;
    imp->m_endAngle = endAngle;
    return Kcad::eOk;
}

KcGePoint3d KcDbEllipse::center() const
{
    assertReadEnabled();
    return getKcDbEllipsemp()->m_center;
}

Kcad::ErrorStatus KcDbEllipse::setCenter(const KcGePoint3d& center)
{
    assertWriteEnabled();
    getKcDbEllipsemp()->m_center = center;
    return Kcad::eOk;
}

KcGeVector3d KcDbEllipse::majorAxis() const
{
    assertReadEnabled();
    const KcDbEllipseImp* imp = getKcDbEllipsemp();
    // The stored vector may have any length (set keeps it as given), so only its direction is used
    // and the length comes from the major radius.
    return imp->m_majorAxis.normal(KcGeContext::gTol) * imp->m_majorRadius;
}

KcGeVector3d KcDbEllipse::minorAxis() const
{
    assertReadEnabled();
    const KcDbEllipseImp* imp = getKcDbEllipsemp();
    return (imp->m_majorAxis.normal(KcGeContext::gTol) * imp->m_minorRadius).perpVector();
}

Kcad::ErrorStatus KcDbEllipse::setMajorAxis(const KcGeVector3d& majorAxis)
{
    assertWriteEnabled();
    KcDbEllipseImp* imp = getKcDbEllipsemp();
    // Unlike set, this stores the unit direction. The radius comes from the given vector's length,
    // and the minor radius is left as it was, so the ratio changes.
    imp->m_majorAxis = majorAxis.normal(KcGeContext::gTol);
    imp->m_majorRadius = majorAxis.length();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::setMinorAxis(const KcGeVector3d& minorAxis)
{
    assertWriteEnabled();
    KcDbEllipseImp* imp = getKcDbEllipsemp();
    imp->m_minorRadius = minorAxis.length();
    // The major direction is the minor axis turned a quarter turn clockwise in XY. For example, a
    // minor axis (0,2,0) gives major direction (1,0,0) and minor radius 2, while the major radius
    // stays as it was.
    imp->m_majorAxis = KcGeVector3d(minorAxis.y, -minorAxis.x, minorAxis.z).normal(KcGeContext::gTol);
    return Kcad::eOk;
}

double KcDbEllipse::radiusRatio() const
{
    assertReadEnabled();
    const KcDbEllipseImp* imp = getKcDbEllipsemp();
    // With no major radius the ratio is reported as 1 instead of dividing by zero.
    if (KyT::IsZeroInline(imp->m_majorRadius, KyBase::kDblEpsilon))
        return 1.0;
    return imp->m_minorRadius / imp->m_majorRadius;
}

Kcad::ErrorStatus KcDbEllipse::setRadiusRatio(double ratio)
{
    assertWriteEnabled();
    KcDbEllipseImp* imp = getKcDbEllipsemp();
    // The ratio applies to the current major radius, so the major axis must be set before the
    // ratio.
    imp->m_minorRadius = ratio * imp->m_majorRadius;
    return Kcad::eOk;
}

double KcDbEllipse::startAngle() const
{
    assertReadEnabled();
    return getKcDbEllipsemp()->m_startAngle;
}

double KcDbEllipse::endAngle() const
{
    assertReadEnabled();
    return getKcDbEllipsemp()->m_endAngle;
}

Kcad::ErrorStatus KcDbEllipse::setStartAngle(double angle)
{
    assertWriteEnabled();
    getKcDbEllipsemp()->m_startAngle = angle;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::setEndAngle(double angle)
{
    assertWriteEnabled();
    getKcDbEllipsemp()->m_endAngle = angle;
    return Kcad::eOk;
}

bool KcDbEllipse::isClosed() const
{
    assertReadEnabled();
    const KcDbEllipseImp* imp = getKcDbEllipsemp();
    // Any span of one whole turn counts within kClosedTolerance, so start π with end 3π is as
    // closed as 0 with 2π.
    return KyT::IsWholeTurnSpan(imp->m_startAngle, imp->m_endAngle, kClosedTolerance);
}

bool KcDbEllipse::isFlipped() const
{
    // Only a normal of -Z within kDblEpsilon counts as flipped; a normal tilted any other way does
    // not.
    return KyT::IsEqualInline(normal().z, -1.0, KyBase::kDblEpsilon);
}

KcGeEllipArc2d KcDbEllipse::arc2d(bool followNormal) const
{
    const KcDbEllipseImp* imp = getKcDbEllipsemp();
    double from = imp->m_startAngle;
    double to = imp->m_endAngle;
    // A flipped ellipse runs clockwise in XY, so its span is reflected and reversed. For example,
    // start 0 and end π/2 become 3π/2 to 2π.
    if (followNormal && isFlipped()) {
        from = KyMath::kTwoPi - imp->m_endAngle;
        to = KyMath::kTwoPi - imp->m_startAngle;
    }
    const double rotation = majorRotation(imp->m_majorAxis);
    double startParam = 0.0;
    double endParam = 0.0;
    // ComputerEllipseArcAng turns each geometric angle into a parameter for these radii, and the
    // pair then goes through NormalizerAng before the whole-turn check.
    KyT::ComputerEllipseArcAng(from, startParam, imp->m_majorRadius, imp->m_minorRadius, 0);
    KyT::ComputerEllipseArcAng(to, endParam, imp->m_majorRadius, imp->m_minorRadius, 0);
    KyT::NormalizerAng(&startParam, &endParam);
    // A whole turn that does not start at 0 brings both ends to one parameter;
    // it is still the whole ellipse.
    if (endParam - startParam <= kClosedTolerance && KyT::IsWholeTurnSpan(from, to, kClosedTolerance))
        endParam = startParam + KyMath::kTwoPi;
    // The 2D arc sits at the centre's XY, with its major direction at the axis's rotation and its
    // minor direction a quarter turn further on, so its parameters run counter-clockwise in that
    // frame.
    return KcGeEllipArc2d(xy(imp->m_center), turnedXAxis(rotation), turnedXAxis(rotation + KyMath::kHalfPi),
                          imp->m_majorRadius, imp->m_minorRadius, startParam, endParam);
}

Kcad::ErrorStatus KcDbEllipse::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbEllipseImp* imp = getKcDbEllipsemp();
    // Fields are read in the order dwgOutFields writes them: centre, axis, major radius, minor
    // radius, start angle, end angle. Changing one side means changing the other.
    filer->readPoint3d(&imp->m_center);
    if (filer->getEntityFileVersion() >= kMajorAxisFileVersion) {
        filer->readVector3d(&imp->m_majorAxis);
    } else {
        // An older record holds the axis's rotation, which becomes a unit axis in XY; rotation π/2
        // gives about (0,1,0). The radii read next supply the size.
        double rotation = 0.0;
        filer->readReal(&rotation);
        imp->m_majorAxis = KcGeVector3d(std::cos(rotation), std::sin(rotation), 0.0);
    }
    filer->readReal(&imp->m_majorRadius);
    filer->readReal(&imp->m_minorRadius);
    filer->readReal(&imp->m_startAngle);
    filer->readReal(&imp->m_endAngle);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    const KcDbEllipseImp* imp = getKcDbEllipsemp();
    filer->writePoint3d(imp->m_center);
    // The axis is written as a vector whatever entity file version the filer reports.
    filer->writeVector3d(imp->m_majorAxis);
    filer->writeReal(imp->m_majorRadius);
    filer->writeReal(imp->m_minorRadius);
    filer->writeReal(imp->m_startAngle);
    filer->writeReal(imp->m_endAngle);
    return Kcad::eOk;
}

bool KcDbEllipse::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    const KcDbEllipseImp* imp = getKcDbEllipsemp();
    KcGiWorldGeometry& geometry = worldDraw->geometry();
    // Bit 1 of the draw flag adds a line from the current position to the centre before the
    // ellipse is drawn.
    if (worldDraw->flag() & 1)
        geometry.line(worldDraw->getCurrentPostion(), imp->m_center);
    // An entity that is not 2D returns success without drawing the ellipse.
    if (!is2d())
        return true;
    double from = imp->m_startAngle;
    double to = imp->m_endAngle;
    // Uses the same reflection as arc2d(true), so the drawn arc matches the grips and the curve
    // queries.
    if (isFlipped()) {
        from = KyMath::kTwoPi - imp->m_endAngle;
        to = KyMath::kTwoPi - imp->m_startAngle;
    }
    geometry.Ellipse(imp->m_center, imp->m_majorRadius, imp->m_minorRadius, majorRotation(imp->m_majorAxis), from,
                     to);
    return true;
}

Kcad::ErrorStatus KcDbEllipse::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    // Grip 0 is always the centre, and moveGripPointsAt reads grip indices in the same order this
    // method appends them.
    gripPoints.append(getKcDbEllipsemp()->m_center);
    if (isClosed()) {
        double start = 0.0;
        double end = 0.0;
        getStartParam(start);
        getEndParam(end);
        // A closed ellipse gets grips 1 to 4 at the start, half way, a quarter and three quarters.
        // For 0 to 2π the parameters are 0, π, π/2 and 3π/2, so grips 1 and 2 end the major axis
        // and 3 and 4 the minor one.
        const double quarter = (end - start) * 0.25;
        for (double param : {start, start + 2.0 * quarter, start + quarter, start + 3.0 * quarter}) {
            KcGePoint3d grip;
            getPointAtParam(param, grip);
            gripPoints.append(grip);
        }
        return Kcad::eOk;
    }
    // The ends of the arc as drawn: with the normal -Z the angles run clockwise.
    const KcGeEllipArc2d arc = arc2d(true);
    KcGePoint2d start, end;
    // An open ellipse gets grips 1 and 2 at its drawn start and end, and no end grips when the two
    // ends fall together.
    if (arc.hasStartPoint(start) && arc.hasEndPoint(end) && !start.isEqualTo(end, KcGeContext::gTol)) {
        gripPoints.append(onXYPlane(start));
        gripPoints.append(onXYPlane(end));
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    // Only the first index is used, so a drag of several grips moves just that one.
    if (indices.isEmpty())
        return Kcad::eOk;
    const int index = indices[0];
    KcDbEllipseImp* imp = getKcDbEllipsemp();
    if (index == 0) {
        imp->m_center += offset;
        return Kcad::eOk;
    }
    if (isClosed()) {
        if (index < 1 || index > 4)
            return Kcad::eOk;
        KcArray<KcGePoint3d> grips;
        KcArray<int> unused;
        getGripPoints(grips, unused, unused);
        // The grips are rebuilt before any change so the index refers to the current shape. The
        // dragged grip's distance from the centre, never below kSmallestRadius, becomes the new
        // radius.
        const double reach = std::max((grips[index] + offset).distanceTo(imp->m_center), kSmallestRadius);
        // Grips 1 and 2 resize the major axis and keep its direction, while 3 and 4 change only
        // the minor radius. Example: a major grip 5 from the centre dragged 1 further out gives
        // major radius 6.
        if (index <= 2) {
            imp->m_majorAxis = imp->m_majorAxis.normal(KcGeContext::gTol) * reach;
            imp->m_majorRadius = reach;
        } else {
            imp->m_minorRadius = reach;
        }
        return Kcad::eOk;
    }
    // An open ellipse has only grips 1 and 2, so other indices change nothing.
    if (index != 1 && index != 2)
        return Kcad::eOk;
    const KcGeEllipArc2d arc = arc2d(true);
    KcGePoint2d end;
    if (index == 1 ? !arc.hasStartPoint(end) : !arc.hasEndPoint(end))
        return Kcad::eOk;
    // The angle is measured in XY, about +Z, or about -Z for a flipped ellipse,
    // whose drawn start is the point of its end angle.
    const bool flipped = isFlipped();
    const KcGePoint3d moved = onXYPlane(end) + offset;
    const KcGeVector3d toMoved =
        KcGeVector3d(moved.x - imp->m_center.x, moved.y - imp->m_center.y, 0.0).normal(KcGeContext::gTol);
    const double angle = imp->m_majorAxis.normal(KcGeContext::gTol)
                             .angleTo(toMoved, flipped ? -KcGeVector3d::kZAxis : KcGeVector3d::kZAxis);
    // When unflipped, grip 1 sets the start angle and grip 2 the end angle; when flipped, the two
    // are swapped.
    if ((index == 1) != flipped)
        imp->m_startAngle = angle;
    else
        imp->m_endAngle = angle;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    KcGePoint2d low, high;
    // Extents are the axis-aligned box of the drawn 2D arc, so an open arc's box covers only its
    // sweep.
    arc2d(true).orthoBoundBlock().getMinMaxPoints(low, high);
    extents.set(onXYPlane(low), onXYPlane(high));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    // The unflipped arc is moved by the matrix that convertToLocal derives for normal +Z and
    // elevation 0.
    KcGeEllipArc2d arc = arc2d(false);
    KcGeVector3d normal = KcGeVector3d::kZAxis;
    double elevation = 0.0;
    arc.transformBy(transform.convertToLocal(normal, elevation));
    KcDbEllipseImp* imp = getKcDbEllipsemp();
    // Only the centre, the radii and the axis direction are taken back. The start and end angles
    // and the normal stay as they were, and the axis gets Z 0.
    writeXY(arc.center(), imp->m_center);
    imp->m_majorRadius = arc.majorRadius();
    imp->m_minorRadius = arc.minorRadius();
    imp->m_majorAxis = KcGeVector3d(arc.majorAxis().x, arc.majorAxis().y, 0.0);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::getOsnapPoints(KcDb::OsnapMode, int, const KcGePoint3d&, const KcGePoint3d&,
                                              const KcGeMatrix3d&, KcArray<KcGePoint3d>&, KcArray<int>&) const
{
    assertReadEnabled();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    assertWriteEnabled();
    // Mirroring needs two distinct points; equal ones give eInvalidInput and change nothing.
    if (first.isEqualTo(second, KcGeContext::gTol))
        return Kcad::eInvalidInput;
    const KcGeMatrix3d mirror = KcGeMatrix3d::mirroring(first, second);
    KcDbEllipseImp* imp = getKcDbEllipsemp();
    // The axis is rebuilt from the mirrored axis end and the mirrored centre, so its length is the
    // major radius.
    KcGePoint3d axisEnd = imp->m_center + imp->m_majorAxis.normal(KcGeContext::gTol) * imp->m_majorRadius;
    axisEnd.transformBy(mirror);
    imp->m_center.transformBy(mirror);
    imp->m_majorAxis = axisEnd - imp->m_center;
    // Only an exact 0 to 2π span is kept. Any other span is reflected and reversed; for example,
    // start π/6 and end π/2 become start 3π/2 and end 11π/6.
    const bool fullTurn = KyT::IsZeroInline(imp->m_startAngle, KyBase::kDblEpsilon) &&
                          KyT::IsEqualInline(imp->m_endAngle, KyMath::kTwoPi, KyBase::kDblEpsilon);
    if (!fullTurn) {
        const double start = imp->m_startAngle;
        imp->m_startAngle = KyMath::kTwoPi - imp->m_endAngle;
        imp->m_endAngle = KyMath::kTwoPi - start;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::getStartParam(double& param) const
{
    assertReadEnabled();
    double end = 0.0;
    // range fills both ends, and each of these two methods keeps only the end it needs.
    range(arc2d(true), param, end);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::getEndParam(double& param) const
{
    assertReadEnabled();
    double start = 0.0;
    range(arc2d(true), start, param);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::getStartPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    return startPoint(arc2d(true), point);
}

Kcad::ErrorStatus KcDbEllipse::getEndPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    return endPoint(arc2d(true), point);
}

Kcad::ErrorStatus KcDbEllipse::getPointAtParam(double param, KcGePoint3d& point) const
{
    assertReadEnabled();
    bool ok = false;
    // evalPoint reports through ok whether the parameter could be evaluated. A failure returns
    // eInvalidInput, with point still set from the result.
    point = onXYPlane(arc2d(true).evalPoint(param, &ok));
    return ok ? Kcad::eOk : Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbEllipse::getParamAtPoint(const KcGePoint3d& point, double& param) const
{
    assertReadEnabled();
    return paramAtPoint(arc2d(true), point, param);
}

Kcad::ErrorStatus KcDbEllipse::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    return distAtParam(arc2d(true), param, dist);
}

Kcad::ErrorStatus KcDbEllipse::getParamAtDist(double dist, double& param) const
{
    assertReadEnabled();
    const KcGeEllipArc2d arc = arc2d(true);
    // The arc walks its lengths from parameter 0; the length from 0 to the
    // start parameter is added so that the distance counts from the start.
    double startToZero = 0.0;
    const Kcad::ErrorStatus status = distAtParam(arc, 0.0, startToZero);
    if (status != Kcad::eOk)
        return status;
    return paramAtDist(arc, dist - startToZero, param);
}

Kcad::ErrorStatus KcDbEllipse::getDistAtPoint(const KcGePoint3d& point, double& dist) const
{
    assertReadEnabled();
    return distAtPoint(arc2d(true), point, dist);
}

Kcad::ErrorStatus KcDbEllipse::getPointAtDist(double dist, KcGePoint3d& point) const
{
    // Goes through getParamAtDist so the distance counts from the start, then evaluates that
    // parameter; both calls assert read access.
    double param = 0.0;
    const Kcad::ErrorStatus status = getParamAtDist(dist, param);
    if (status != Kcad::eOk)
        return status;
    return getPointAtParam(param, point);
}

Kcad::ErrorStatus KcDbEllipse::getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return firstDerivAtPoint(arc2d(true), point, deriv);
}

Kcad::ErrorStatus KcDbEllipse::getFirstDeriv(double param, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    return firstDeriv(arc2d(true), param, deriv);
}

// The direction and extend are ignored, and the closest point is found in XY on the drawn arc.
Kcad::ErrorStatus KcDbEllipse::getClosestPointTo(const KcGePoint3d& given, const KcGeVector3d&, KcGePoint3d& closest,
                                                 bool extend) const
{
    return getClosestPointTo(given, closest, extend);
}

Kcad::ErrorStatus KcDbEllipse::getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool) const
{
    assertReadEnabled();
    return closestPoint(arc2d(true), given, closest);
}

Kcad::ErrorStatus KcDbEllipse::getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const
{
    assertReadEnabled();
    const KcGeEllipArc2d arc = arc2d(true);
    bool ok = false;
    // The side point's foot on the arc, its parameter and the tangent there decide which side the
    // point lies on; any failed step gives eOffsetNotPossible.
    const KcGePoint2d foot = arc.closestPointTo(xy(sidePoint), KcGeContext::gTol, &ok);
    if (!ok)
        return Kcad::eOffsetNotPossible;
    const double param = arc.paramOf(foot, KcGeContext::gTol, &ok);
    if (!ok)
        return Kcad::eOffsetNotPossible;
    const KcGeVector2d tangent = arc.getFirstDeriv(param, &ok);
    if (!ok)
        return Kcad::eOffsetNotPossible;
    const KcDbEllipseImp* imp = getKcDbEllipsemp();
    double major = imp->m_majorRadius + dist;
    double minor = imp->m_minorRadius + dist;
    // The arc runs counter-clockwise in its plane, so the left normal of its
    // tangent points inward.
    if ((xy(sidePoint) - foot).dotProduct(tangent.perpVector()) >= 0.0) {
        // An inward offset must be smaller than both radii. Radii 5 and 2 with distance 3 fail
        // inward, while outward they give 8 and 5.
        if (dist >= imp->m_majorRadius || dist >= imp->m_minorRadius)
            return Kcad::eOffsetNotPossible;
        major = imp->m_majorRadius - dist;
        minor = imp->m_minorRadius - dist;
    }
    // The new ellipse is created with new and passed to the caller through curves, with its start
    // and end angles copied unchanged.
    auto* offset = new KcDbEllipse();
    KcDbEllipseImp* copy = offset->getKcDbEllipsemp();
    copy->m_center = imp->m_center;
    copy->m_majorAxis = imp->m_majorAxis;
    copy->m_majorRadius = major;
    copy->m_minorRadius = minor;
    copy->m_startAngle = imp->m_startAngle;
    copy->m_endAngle = imp->m_endAngle;
    // The normal decides which way the angles run, so the offset keeps it.
    copy->setNormal(normal());
    curves.append(offset);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::getArea(double& area) const
{
    assertReadEnabled();
    const KcDbEllipseImp* imp = getKcDbEllipsemp();
    if (isClosed()) {
        // A closed ellipse has area π times the two radii, so radii 2 and 1 give 2π.
        area = KyMath::kPi * imp->m_minorRadius * imp->m_majorRadius;
        return Kcad::eOk;
    }
    double start = 0.0;
    double end = 0.0;
    range(arc2d(false), start, end);
    const double sweep = end - start;
    // An open arc uses the unflipped parameter sweep s, with area equal to the product of the
    // radii over 2 times (s minus sin s). Radii 2 and 1 over s = π give π, half the ellipse.
    area = imp->m_majorRadius * imp->m_minorRadius / 2.0 * (sweep - std::sin(sweep));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEllipse::getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                               KcArray<double>& params) const
{
    assertReadEnabled();
    return samplePoints(arc2d(true), approxEps, points, params);
}
