/*
 * Helpers shared by curve entities. They delete surplus curves from result arrays, run
 * collinearity and angle tests in the XY plane, and turn KcGeCurve2d queries, which report success
 * through a bool, into Kcad statuses with 3D points taken to or from the XY plane. On a kernel
 * failure each wrapper returns eInvalidInput and leaves its output untouched.
 */
#include "entities/KyCurveGeometry.h"

#include <cmath>

#include "KcDbCurve.h"
#include "KcDbDwgFiler.h"
#include "KyBase.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"

namespace
{
// Slopes that differ by no more than this are one line.
constexpr double kSlopeTolerance = 1.1920928955078125e-6;
// What a vanishing x difference is replaced by before dividing.
constexpr double kVerticalRun = 1e-8;
} // namespace

namespace KyCurveGeometry
{
// Entries from keep onward are deleted as KcDbEntity and the array shrinks to keep, so every entry
// past keep must be an entity allocated with new. With keep 0, every curve is freed and the array
// is emptied.
void dropCurvesAfter(KcArray<void*>& curves, int32_t keep)
{
    for (int32_t i = keep; i < curves.length(); ++i)
        delete static_cast<KcDbEntity*>(curves[i]);
    curves.setLogicalLength(keep);
}

// Compares the slope from p1 to p3 with the slope from p1 to p2. A vertical pair gets run 1e-8, so
// its slope becomes huge instead of dividing by zero. When both pairs are vertical, the points
// share x and count as collinear. Example: (0,0), (1,2), (2,4) give -4/-2 and -2/-1, both 2, so
// the result is true.
bool slopesCollinear(const KcGePoint3d& p1, const KcGePoint3d& p2, const KcGePoint3d& p3)
{
    double run13 = p1.x - p3.x;
    double run12 = p1.x - p2.x;
    const bool vertical13 = KyT::IsZeroInline(run13, KyBase::kDblEpsilon);
    const bool vertical12 = KyT::IsZeroInline(run12, KyBase::kDblEpsilon);
    if (vertical13 && vertical12)
        return true;
    if (vertical13)
        run13 = kVerticalRun;
    if (vertical12)
        run12 = kVerticalRun;
    return KyT::IsEqualInline((p1.y - p3.y) / run13, (p1.y - p2.y) / run12, kSlopeTolerance);
}

// The result lies in [0, 2π). Example: a point straight below center gives atan2 = −π/2, returned
// as 3π/2.
double polarAngle(const KcGePoint3d& center, const KcGePoint3d& point)
{
    double angle = std::atan2(point.y - center.y, point.x - center.x);
    if (angle < 0.0)
        angle += KyMath::kTwoPi;
    // A tiny negative angle can round up to a whole turn.
    return angle >= KyMath::kTwoPi ? 0.0 : angle;
}

// Gives the angles of the two tangent points seen from `from`, in XY: the angle toward `from`
// minus and plus acos(radius/distance). A zero radius or a point inside the circle fails; a point
// on the circle gives two equal angles. Example: radius 1 and from at distance 2 along +x give
// opening π/3, so first is −π/3, which is not wrapped.
bool tangentAngles(const KcGePoint3d& center, double radius, const KcGePoint3d& from, double& first,
                   double& second)
{
    if (KyT::IsZeroInline(radius, KyBase::kDblEpsilon))
        return false;
    const double distance = xy(from).distanceTo(xy(center));
    if (distance < radius)
        return false;
    const double opening = KyT::IsEqualInline(distance, radius, KyBase::kDblEpsilon) ? 0.0 : std::acos(radius / distance);
    const double toPoint = polarAngle(center, from);
    first = toPoint - opening;
    second = toPoint + opening;
    return true;
}

// The closest point on the unextended curve is appended only when the direction from it to
// lastPoint is perpendicular to the tangent there within kDblEpsilon. A foot reached at an angle,
// such as an end point, is left out.
void appendPerpendicularFoot(const KcDbCurve& curve, const KcGePoint3d& lastPoint, KcArray<KcGePoint3d>& out)
{
    KcGePoint3d foot;
    KcGeVector3d deriv;
    if (curve.getClosestPointTo(lastPoint, foot, false) != Kcad::eOk || curve.getFirstDeriv(foot, deriv) != Kcad::eOk)
        return;
    if (KyT::IsEqualInline((lastPoint - foot).angleTo(deriv), KyBase::kPIDiv2, KyBase::kDblEpsilon))
        out.append(foot);
}

Kcad::ErrorStatus pointAtParam(const KcGeCurve2d& curve, double param, KcGePoint3d& point)
{
    bool ok = false;
    const KcGePoint2d found = curve.evalPoint(param, &ok);
    if (!ok)
        return Kcad::eInvalidInput;
    point = onXYPlane(found);
    return Kcad::eOk;
}

Kcad::ErrorStatus paramAtPoint(const KcGeCurve2d& curve, const KcGePoint3d& point, double& param)
{
    bool ok = false;
    const double found = curve.paramOf(xy(point), KcGeContext::gTol, &ok);
    if (!ok)
        return Kcad::eInvalidInput;
    param = found;
    return Kcad::eOk;
}

Kcad::ErrorStatus distAtParam(const KcGeCurve2d& curve, double param, double& dist)
{
    bool ok = false;
    const double found = curve.distanceOfParam(param, &ok);
    if (!ok)
        return Kcad::eInvalidInput;
    dist = found;
    return Kcad::eOk;
}

Kcad::ErrorStatus paramAtDist(const KcGeCurve2d& curve, double dist, double& param)
{
    bool ok = false;
    const double found = curve.paramOfDis(dist, &ok);
    if (!ok)
        return Kcad::eInvalidInput;
    param = found;
    return Kcad::eOk;
}

Kcad::ErrorStatus distAtPoint(const KcGeCurve2d& curve, const KcGePoint3d& point, double& dist)
{
    bool ok = false;
    double found = curve.distanceTo(xy(point), KcGeContext::gTol, &ok);
    if (!ok) {
        // The kernel's search answers only feet that lie inside the range, so
        // a point whose nearest curve point is an end is measured here.
        const KcGePoint2d nearest = curve.closestPointTo(xy(point), KcGeContext::gTol, &ok);
        // When closestPointTo fails, ok stays false, and the 0 parameter is never used.
        const double param = ok ? curve.paramOf(nearest, KcGeContext::gTol, &ok) : 0.0;
        if (ok)
            found = curve.distanceOfParam(param, &ok);
    }
    if (!ok)
        return Kcad::eInvalidInput;
    dist = found;
    return Kcad::eOk;
}

Kcad::ErrorStatus firstDeriv(const KcGeCurve2d& curve, double param, KcGeVector3d& deriv)
{
    bool ok = false;
    const KcGeVector2d found = curve.getFirstDeriv(param, &ok);
    if (!ok)
        return Kcad::eInvalidInput;
    writeXY(found, deriv);
    return Kcad::eOk;
}

// A point not on the curve within gTol fails with paramAtPoint's status before any derivative is
// taken.
Kcad::ErrorStatus firstDerivAtPoint(const KcGeCurve2d& curve, const KcGePoint3d& point, KcGeVector3d& deriv)
{
    double param = 0.0;
    const Kcad::ErrorStatus status = paramAtPoint(curve, point, param);
    if (status != Kcad::eOk)
        return status;
    return firstDeriv(curve, param, deriv);
}

Kcad::ErrorStatus closestPoint(const KcGeCurve2d& curve, const KcGePoint3d& given, KcGePoint3d& closest)
{
    bool ok = false;
    const KcGePoint2d found = curve.closestPointTo(xy(given), KcGeContext::gTol, &ok);
    if (!ok)
        return Kcad::eInvalidInput;
    writeXY(found, closest);
    return Kcad::eOk;
}

Kcad::ErrorStatus startPoint(const KcGeCurve2d& curve, KcGePoint3d& point)
{
    KcGePoint2d found;
    if (!curve.hasStartPoint(found))
        return Kcad::eInvalidInput;
    writeXY(found, point);
    return Kcad::eOk;
}

Kcad::ErrorStatus endPoint(const KcGeCurve2d& curve, KcGePoint3d& point)
{
    KcGePoint2d found;
    if (!curve.hasEndPoint(found))
        return Kcad::eInvalidInput;
    writeXY(found, point);
    return Kcad::eOk;
}

void range(const KcGeCurve2d& curve, double& start, double& end)
{
    KcGeInterval interval;
    curve.getInterval(interval);
    start = interval.lowerBound();
    end = interval.upperBound();
}

Kcad::ErrorStatus samplePoints(const KcGeCurve2d& curve, double approxEps, KcArray<KcGePoint3d>& points,
                               KcArray<double>& params)
{
    KcArray<KcGePoint2d> sampled;
    // The kernel appends the parameters directly; only the points are converted to the XY plane.
    curve.getSamplePoints(approxEps, sampled, params);
    for (int32_t i = 0; i < sampled.length(); ++i)
        points.append(onXYPlane(sampled[i]));
    // eNotApplicable comes back only when points is still empty afterwards, so entries already in
    // points make this eOk.
    return points.isEmpty() ? Kcad::eNotApplicable : Kcad::eOk;
}

void readPointAndDirection(KcDbDwgFiler* filer, KcGePoint3d& point, KcGeVector3d& direction)
{
    // Neither read is checked, so a failing filer leaves point or direction as the filer left
    // them.
    filer->readPoint3d(&point);
    filer->readVector3d(&direction);
}

void writePointAndDirection(KcDbDwgFiler* filer, const KcGePoint3d& point, const KcGeVector3d& direction)
{
    filer->writePoint3d(point);
    filer->writeVector3d(direction);
}

void moveBaseGrip(const KcArray<int>& indices, const KcGeVector3d& offset, KcGePoint3d& point)
{
    // Only index 0, the base grip, moves the point; an empty list or any other first index changes
    // nothing.
    if (!indices.isEmpty() && indices[0] == 0)
        point += offset;
}
} // namespace KyCurveGeometry
