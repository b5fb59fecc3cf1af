/*
 * Converts curves into point polylines with their bounding boxes, for drawing tools. Circular arcs
 * and circles are walked at the degree step from DisperseStepOfViewRadius, reading the cos/sin
 * tables at whole degrees and computing other angles exactly. Elliptical arcs and NURBS curves are
 * handed to their own sampling, with a chord tolerance r(1 - cos(step/2)), and NURBS samples get
 * their end spikes removed. ToolLineClip clips a segment in logical coordinates through the space
 * data and maps the ends back.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcGeBoundBlock2d.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeNurbCurve2d.h"
#include "KyGeometryFunctions.h"
#include "KyNumeric.h"
#include "KyViewData.h"
#include "entities/KyCurveGeometry.h"
#include "graphics/KyDisperseAngles.h"
#include "KyMathConstants.h"

namespace
{
using KyDisperseAngles::firstVertexAngle;
using KyDisperseAngles::kDegree;
using KyDisperseAngles::kWholeDegreeSlack;
using KyDisperseAngles::tableIndex;
// Sweeps within this of 2π count as a full circle.
constexpr double kFullTurnTolerance = 1e-6;
constexpr double kZeroRadius = 1e-10;
// The fixed step of the view-less NURBS sampling, in degrees.
constexpr double kStaticNurbStep = 5.0;
// The least number of samples the end clean-up of a NURBS curve looks at.
constexpr int32_t kCleanUpPoints = 4;
// The walk of ToolDisperseArc from a0 to a1 (radians, counter-clockwise).
// Whole-degree steps read the tables; any other step is computed exactly.
void walkToolArc(const KcGePoint2d& center, double radius, double a0, double a1, double step,
                 std::vector<KcGePoint2d>& out)
{
    auto at = [&](double cosine, double sine) {
        out.emplace_back(center.x + radius * cosine, center.y + radius * sine);
    };
    // The start point is always emitted, even when the angles or step are invalid and nothing more
    // follows.
    at(std::cos(a0), std::sin(a0));
    const double d0 = a0 / kDegree;
    double d1 = a1 / kDegree;
    if (!std::isfinite(d0) || !std::isfinite(d1) || !(step > 0.0))
        return;
    // A sweep across 0° is unwrapped: 350° to 10° becomes 350° to 370°.
    if (d0 > d1)
        d1 += 360.0;
    const bool wholeDegrees = step == std::floor(step);
    // At most one turn is walked: the angles come in within [0, 2pi].
    const size_t limit = size_t(std::ceil(std::min(d1 - d0, 720.0) / step)) + 2;
    double t = firstVertexAngle(d0, step);
    for (size_t count = 0; t <= d1 + step && count < limit; ++count) {
        // The last point lies exactly on the end angle, even when it falls between grid steps.
        if (t >= d1) {
            at(std::cos(d1 * kDegree), std::sin(d1 * kDegree));
            break;
        }
        // With whole-degree steps the tables are used, except for a first-turn vertex whose whole
        // degree lies before the start angle, which is computed exactly.
        if (wholeDegrees && !(std::floor(t + kWholeDegreeSlack) < d0 && t <= 360.0)) {
            // Vertices past 360° are looked up one turn back, so 365° reads the entry for 5°.
            const int index = tableIndex(t > 360.0 ? t - 360.0 : t);
            at(GraphUnitOpt::c_aryCosValue[index], GraphUnitOpt::c_arySinValue[index]);
        } else {
            at(std::cos(t * kDegree), std::sin(t * kDegree));
        }
        t += step;
    }
}

void boxOf(const KcGeCurve2d& curve, KcGePoint2d& minPoint, KcGePoint2d& maxPoint)
{
    curve.orthoBoundBlock().getMinMaxPoints(minPoint, maxPoint);
}

// Samples a NURBS curve at `tolerance` and removes the spikes at its ends;
// true when an end point was dropped.
bool sampleNurb(const KcGeNurbCurve2d& curve, double tolerance, KcArray<KcGePoint2d>& points)
{
    KcArray<KcGePoint2d> sampled;
    KcArray<double> params;
    curve.getSamplePoints(tolerance, sampled, params);
    bool dropped = false;
    if (sampled.length() > kCleanUpPoints) {
        dropped = KyT::ProcNurbCurveDispersePoint(sampled.length() - kCleanUpPoints, sampled, params);
        // The `|| dropped` comes after the call, so the start is cleaned even when the end already
        // dropped a point.
        dropped = KyT::ProcNurbCurveDispersePoint(0, sampled, params) || dropped;
    }
    points.append(sampled);
    return dropped;
}
} // namespace

bool GraphUnitOpt::ToolDisperseArc(const KcGeCircArc2d& arc, KcArray<KcGePoint2d>& points, KcGePoint2d& minPoint,
                                   KcGePoint2d& maxPoint, double radiusScale, double step)
{
    double a0 = arc.startAng();
    double a1 = arc.endAng();
    // A full turn is rewritten to exactly 0..2π so that the walk and the box cover the whole
    // circle.
    const bool full = KyT::IsEqual(a1 - a0, KyMath::kTwoPi, kFullTurnTolerance);
    if (full) {
        a0 = 0.0;
        a1 = KyMath::kTwoPi;
    }
    const double radius = arc.radius();
    const KcGePoint2d center = arc.center();
    // A zero-radius arc becomes its centre alone, with an empty box on it.
    if (KyT::IsZero(radius, kZeroRadius)) {
        minPoint = maxPoint = center;
        points.append(center);
        return true;
    }
    const bool clockwise = arc.isClockWise();
    if (!full) {
        KyCurveGeometry::counterClockwiseAngles(arc, a0, a1);
        a0 = KyCurveGeometry::arcAngleInOneTurn(a0);
        a1 = KyCurveGeometry::arcAngleInOneTurn(a1);
        boxOf(arc, minPoint, maxPoint);
    } else {
        minPoint.set(center.x - radius, center.y - radius);
        maxPoint.set(center.x + radius, center.y + radius);
    }
    // A positive step overrides the view-based step. Otherwise radiusScale adjusts the radius
    // before the view radius is computed.
    const double s = step > 0.0 ? step : DisperseStepOfViewRadius(CalcDisperseViewRadius(radius * radiusScale));
    std::vector<KcGePoint2d> walk;
    walkToolArc(center, radius, a0, a1, s, walk);
    // The walk always runs counter-clockwise, so clockwise arcs are reversed to follow their own
    // direction.
    if (clockwise)
        std::reverse(walk.begin(), walk.end());
    for (const KcGePoint2d& point : walk)
        points.append(point);
    return true;
}

bool GraphUnitOpt::ToolDisperseArc(const KcGePoint2d& start, const KcGePoint2d& end, double bulge,
                                   KcArray<KcGePoint2d>& points, KcGePoint2d& minPoint, KcGePoint2d& maxPoint,
                                   double step)
{
    const KcGeCircArc2d arc(start, end, bulge, false);
    // The bulge arc uses the view step at scale 1 unless a step is given.
    return ToolDisperseArc(arc, points, minPoint, maxPoint, 1.0, step);
}

bool GraphUnitOpt::ToolDisperseCircle(KcGePoint2d center, double radius, KcArray<KcGePoint2d>& points,
                                      KcGePoint2d& minPoint, KcGePoint2d& maxPoint, int viewRadius)
{
    // -1 means the view radius is computed from this radius.
    if (viewRadius == -1)
        viewRadius = CalcDisperseViewRadius(radius);
    const int step = DisperseStepOfViewRadius(viewRadius);
    minPoint.set(center.x - radius, center.y - radius);
    maxPoint.set(center.x + radius, center.y + radius);
    for (int k = 0; k <= 360; k += step)
        points.append(KcGePoint2d(center.x + radius * c_aryCosValue[k], center.y + radius * c_arySinValue[k]));
    // Checks the whole array, so points appended earlier also count.
    return points.length() > 0;
}

bool GraphUnitOpt::ToolDisperseEllipArc(const KcGeEllipArc2d& arc, KcArray<KcGePoint2d>& points,
                                        KcGePoint2d& minPoint, KcGePoint2d& maxPoint, double radius)
{
    boxOf(arc, minPoint, maxPoint);
    const double larger = std::max(arc.minorRadius(), arc.majorRadius());
    // A non-positive radius means the larger semi-axis. It only chooses the step, while the
    // tolerance below always uses the larger semi-axis.
    if (radius <= 0.0)
        radius = larger;
    // The box computed above is replaced by the centre alone.
    if (KyT::IsZero(radius, kZeroRadius)) {
        minPoint = maxPoint = arc.center();
        points.append(arc.center());
        return true;
    }
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(radius));
    // Chord tolerance for the step, measured on the larger semi-axis but never below one view
    // unit.
    const double tolerance = (1.0 - std::cos(step * kDegree / 2.0)) * std::max(m_dViewUnitLength, larger);
    KcArray<double> params;
    arc.getSamplePoints(tolerance, points, params);
    return true;
}

bool GraphUnitOpt::ToolDisperseEllipArc2(const KcGeEllipArc2d& arc, std::vector<KcGePoint2d>& points, double radius)
{
    const double larger = std::max(arc.minorRadius(), arc.majorRadius());
    if (radius <= 0.0)
        radius = larger;
    if (KyT::IsZero(radius, kZeroRadius)) {
        points.push_back(arc.center());
        return true;
    }
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(radius));
    const double tolerance = (1.0 - std::cos(step * kDegree / 2.0)) * std::max(m_dViewUnitLength, larger);
    arc.getSamplePoints(tolerance, points);
    return true;
}

bool GraphUnitOpt::ToolDisperseNurbCurve(const KcGeNurbCurve2d& curve, KcArray<KcGePoint2d>& points,
                                         KcGePoint2d& minPoint, KcGePoint2d& maxPoint)
{
    boxOf(curve, minPoint, maxPoint);
    // The longer side of the box is used as the radius that picks the step.
    const double size = std::max(maxPoint.x - minPoint.x, maxPoint.y - minPoint.y);
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(size));
    sampleNurb(curve, (1.0 - std::cos(step * kDegree / 2.0)) * std::max(m_dViewUnitLength, size), points);
    return true;
}

bool GraphUnitOpt::ToolDisperseNurbCurveStatic(const KcGeNurbCurve2d& curve, KcArray<KcGePoint2d>& points,
                                               KcGePoint2d& minPoint, KcGePoint2d& maxPoint, bool& dropped)
{
    boxOf(curve, minPoint, maxPoint);
    const double size = std::max(maxPoint.x - minPoint.x, maxPoint.y - minPoint.y);
    // Fixed 5° step with no view-unit floor. Example: size 1000 gives 1000 × (1 - cos 2.5°) ≈
    // 0.95, and a zero-size box gives tolerance 0.
    dropped = sampleNurb(curve, (1.0 - std::cos(kStaticNurbStep * kDegree / 2.0)) * size, points);
    return true;
}

bool GraphUnitOpt::ToolLineClip(double& x1, double& y1, double& x2, double& y2)
{
    // Clipping needs both the view and the space data.
    if (!m_pSpaceData || !m_pViewData)
        return false;
    x1 = m_pViewData->DxToLxDouble(x1);
    y1 = m_pViewData->DyToLyDouble(y1);
    x2 = m_pViewData->DxToLxDouble(x2);
    y2 = m_pViewData->DyToLyDouble(y2);
    double ox1 = 0.0, oy1 = 0.0, ox2 = 0.0, oy2 = 0.0;
    uint8_t code1 = 0, code2 = 0;
    // When clipping rejects the segment, the arguments are left holding logical coordinates.
    if (!m_pSpaceData->LineClipDouble(x1, y1, x2, y2, ox1, oy1, ox2, oy2, code1, code2))
        return false;
    x1 = m_pViewData->LxToDxDouble(ox1);
    y1 = m_pViewData->LyToDyDouble(oy1);
    x2 = m_pViewData->LxToDxDouble(ox2);
    y2 = m_pViewData->LyToDyDouble(oy2);
    return true;
}
