#pragma once

#include "KcArray.h"
#include "KcGeCircArc2d.h"
#include "KcGeCurve2d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "KcadErrorStatus.h"
#include "KyMathConstants.h"
#include "KyWorldGeometryFunctions.h"

class KcDbCurve;
class KcDbDwgFiler;

// The plane rules the curve entities share: their queries work on the XY
// projection, put evaluated points at z = 0 and write only x and y of a
// caller's point or vector.
namespace KyCurveGeometry
{

inline KcGePoint2d xy(const KcGePoint3d& point)
{
    return KcGePoint2d(point.x, point.y);
}

inline KcGePoint3d onXYPlane(const KcGePoint2d& point)
{
    return KcGePoint3d(point.x, point.y, 0.0);
}

// Copies x and y into `out`; its z stays as the caller had it.
inline void writeXY(const KcGePoint2d& point, KcGePoint3d& out)
{
    out.x = point.x;
    out.y = point.y;
}

inline void writeXY(const KcGeVector2d& vector, KcGeVector3d& out)
{
    out.x = vector.x;
    out.y = vector.y;
}

// Deletes the curves appended to `curves` after its first `keep` entries and
// shortens it back to `keep`.
void dropCurvesAfter(KcArray<void*>& curves, int32_t keep);

// An arc angle kept in [0, 2pi]: above 2pi fmod by 2pi, below 0 fmod plus
// 2pi; 2pi itself stays.
inline double arcAngleInOneTurn(double angle)
{
    return Ky::WorldDrawAngle(angle);
}

// The counter-clockwise angles of a 2D circular arc: the angle of its
// reference vector plus its range, or, for a clockwise arc, that angle minus
// the range taken backwards. Neither is brought into one turn.
inline void counterClockwiseAngles(const KcGeCircArc2d& arc, double& startAngle, double& endAngle)
{
    Ky::CounterClockwiseArcAngles(arc, startAngle, endAngle);
}

// True when the three points are taken as collinear by comparing the slopes
// p1-p3 and p1-p2 within 1.1920928955078125e-6; a vertical line (both x
// differences within 1e-10) is collinear.
bool slopesCollinear(const KcGePoint3d& p1, const KcGePoint3d& p2, const KcGePoint3d& p3);

// The polar angle of `point` about `center` in [0, 2pi), counter-clockwise from +X.
double polarAngle(const KcGePoint3d& center, const KcGePoint3d& point);

// The two angles about `center` at which the tangents from `from` touch the
// circle of `radius`: the polar angle of `from` minus, then plus,
// acos(radius / distance) (0 when the distance equals the radius within
// 1e-10). False when the radius is within 1e-10 of 0 or `from` lies inside.
bool tangentAngles(const KcGePoint3d& center, double radius, const KcGePoint3d& from, double& first,
                   double& second);

// Appends the point F of `curve` nearest to `lastPoint` (z = 0) when
// lastPoint - F is perpendicular to the curve's derivative at F within 1e-10.
void appendPerpendicularFoot(const KcDbCurve& curve, const KcGePoint3d& lastPoint, KcArray<KcGePoint3d>& out);

// The curve queries the entities answer from their 2D form. Each answers
// eInvalidInput, leaving its output untouched, when the 2D curve reports a
// failure.
// The point at `param`, at z = 0.
Kcad::ErrorStatus pointAtParam(const KcGeCurve2d& curve, double param, KcGePoint3d& point);
Kcad::ErrorStatus paramAtPoint(const KcGeCurve2d& curve, const KcGePoint3d& point, double& param);
// The length from the start of the curve's range to `param`, signed.
Kcad::ErrorStatus distAtParam(const KcGeCurve2d& curve, double param, double& dist);
// The parameter `dist` along the curve from parameter 0.
Kcad::ErrorStatus paramAtDist(const KcGeCurve2d& curve, double dist, double& param);
// The length from the start of the range to the curve point nearest to
// `point`, which may be an end of the range.
Kcad::ErrorStatus distAtPoint(const KcGeCurve2d& curve, const KcGePoint3d& point, double& dist);
// Only x and y of `deriv` are written.
Kcad::ErrorStatus firstDeriv(const KcGeCurve2d& curve, double param, KcGeVector3d& deriv);
// The derivative at the parameter of `point`.
Kcad::ErrorStatus firstDerivAtPoint(const KcGeCurve2d& curve, const KcGePoint3d& point, KcGeVector3d& deriv);
// The curve point nearest to `given` within the range; only x and y of
// `closest` are written.
Kcad::ErrorStatus closestPoint(const KcGeCurve2d& curve, const KcGePoint3d& given, KcGePoint3d& closest);
// The points at the ends of the range; only x and y are written; 3 for an
// unbounded end.
Kcad::ErrorStatus startPoint(const KcGeCurve2d& curve, KcGePoint3d& point);
Kcad::ErrorStatus endPoint(const KcGeCurve2d& curve, KcGePoint3d& point);
// The two ends of the curve's parameter range.
void range(const KcGeCurve2d& curve, double& start, double& end);
// The curve's own sample points, appended at z = 0 with their parameters;
// 291 when `points` is still empty afterwards.
Kcad::ErrorStatus samplePoints(const KcGeCurve2d& curve, double approxEps, KcArray<KcGePoint3d>& points,
                               KcArray<double>& params);

// The fields of a base point and a direction, as the ray and the
// construction line file them; the read statuses are not looked at.
void readPointAndDirection(KcDbDwgFiler* filer, KcGePoint3d& point, KcGeVector3d& direction);
void writePointAndDirection(KcDbDwgFiler* filer, const KcGePoint3d& point, const KcGeVector3d& direction);
// The grip move of a curve whose one grip is its base point: the first index
// counts, 0 moves the point, others nothing.
void moveBaseGrip(const KcArray<int>& indices, const KcGeVector3d& offset, KcGePoint3d& point);
} // namespace KyCurveGeometry
