/*
 * Finds where a 2D segment meets a circle by building a kernel circle and segment at z 0 and
 * asking the kernel's curve-pair solver. At most two points are appended to `points`, after
 * whatever it holds, in order of segment parameter, and a touching point reported twice is kept
 * once. The result is true only when a point was appended. Non-finite values, a radius that is not
 * positive, or a segment no longer than the tolerance return false before the kernel is asked.
 */
#include "complexentities/KyCircleSegmentIntersection.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "curvekernel/KyQxPair.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyZx.h"

namespace
{
// Serves as the shortest segment length, the solver's tolerance and the distance for duplicate
// points.
constexpr double kCircleSegmentTolerance = 1e-8;
}

namespace Ky
{
bool intersectCircleAndSegment2d(const KcGePoint2d& start, const KcGePoint2d& end, const KcGePoint2d& centre,
                                 double radius, KcArray<KcGePoint2d>& points)
{
    // Values the kernel must not see: it has no answer for them.
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y) ||
        !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius) || !(radius > 0.0) ||
        start.distanceTo(end) <= kCircleSegmentTolerance)
        return false;
    int status = 0;
    const KyTyQx circle(KcGePoint3d(centre.x, centre.y, 0.0), radius, status);
    if (status != 0)
        return false;
    const KyZx segment(KcGePoint3d(start.x, start.y, 0.0), KcGePoint3d(end.x, end.y, 0.0));
    KySxXz onCircle;
    KySxXz onSegment;
    if (intersectCurvePair(&circle, &segment, onCircle, onSegment, kCircleSegmentTolerance) != 0)
        return false;
    // The first two answers, in their order along the segment.
    double along[2] = {0.0, 0.0};
    const int32_t answers = std::min<int32_t>(onSegment.count(), 2);
    for (int32_t i = 0; i < answers; ++i)
        along[i] = onSegment[i];
    // Sorting by segment parameter keeps the output in order along the segment whatever order the
    // solver used.
    if (answers == 2 && along[1] < along[0])
        std::swap(along[0], along[1]);
    bool found = false;
    KcGePoint2d first;
    for (int32_t i = 0; i < answers; ++i) {
        KcGePoint3d point;
        // A parameter the segment cannot evaluate is skipped rather than failing the call.
        if (segment.evalPoint(along[i], point) != 0)
            continue;
        const KcGePoint2d planar(point.x, point.y);
        // The solver may report one touching point twice.
        if (found && planar.distanceTo(first) <= kCircleSegmentTolerance)
            continue;
        if (!found)
            first = planar;
        points.append(planar);
        found = true;
    }
    return found;
}
} // namespace Ky
