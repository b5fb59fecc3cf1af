#include "entities/KyCurveGeometry.h"

#include <cmath>

#include "KcDbCurve.h"
#include "KcDbDwgFiler.h"
#include "KyBase.h"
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
void appendOnXYPlane(const KcArray<KcGePoint2d>& points, KcArray<KcGePoint3d>& out)
{
    for (int32_t i = 0; i < points.length(); ++i)
        out.append(onXYPlane(points[i]));
}

void dropCurvesAfter(KcArray<void*>& curves, int32_t keep)
{
    for (int32_t i = keep; i < curves.length(); ++i)
        delete static_cast<KcDbEntity*>(curves[i]);
    curves.setLogicalLength(keep);
}

double arcAngleInOneTurn(double angle)
{
    if (angle > kTwoPi)
        return std::fmod(angle, kTwoPi);
    if (angle < 0.0)
        return std::fmod(angle, kTwoPi) + kTwoPi;
    return angle;
}

void counterClockwiseAngles(const KcGeCircArc2d& arc, double& startAngle, double& endAngle)
{
    const double reference = arc.refVec().angle();
    if (arc.isClockWise()) {
        startAngle = reference - arc.endAng();
        endAngle = reference - arc.startAng();
    } else {
        startAngle = reference + arc.startAng();
        endAngle = reference + arc.endAng();
    }
}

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

double polarAngle(const KcGePoint3d& center, const KcGePoint3d& point)
{
    double angle = std::atan2(point.y - center.y, point.x - center.x);
    if (angle < 0.0)
        angle += kTwoPi;
    // A tiny negative angle can round up to a whole turn.
    return angle >= kTwoPi ? 0.0 : angle;
}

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

void appendPerpendicularFoot(const KcDbCurve& curve, const KcGePoint3d& lastPoint, KcArray<KcGePoint3d>& out)
{
    KcGePoint3d foot;
    KcGeVector3d deriv;
    if (curve.getClosestPointTo(lastPoint, foot, false) != Kcad::eOk || curve.getFirstDeriv(foot, deriv) != Kcad::eOk)
        return;
    if (KyT::IsEqualInline((lastPoint - foot).angleTo(deriv), KyBase::kPIDiv2, KyBase::kDblEpsilon))
        out.append(foot);
}

void writePointAndDirection(KcDbDwgFiler* filer, const KcGePoint3d& point, const KcGeVector3d& direction)
{
    filer->writePoint3d(point);
    filer->writeVector3d(direction);
}

void readPointAndDirection(KcDbDwgFiler* filer, KcGePoint3d& point, KcGeVector3d& direction)
{
    filer->readPoint3d(&point);
    filer->readVector3d(&direction);
}
} // namespace KyCurveGeometry
