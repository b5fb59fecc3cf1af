#pragma once

#include "KcArray.h"
#include "KcDbEntity.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"

class KcDbArc;
class KcDbCircle;
class KcDbLine;
class KcGeCircArc2d;
class KcGeCurve2d;

// The pair functions behind KcDbEntity::intersectWithImp. Work is done in the
// XY plane; points found by the 2D library come back with z 0. Each answers
// eOk when it found (for the filtered infinite-line cases: kept) a point,
// else eInvalidInput.
namespace Ky
{
// `line` takes the place of this entity in `type` and `extendMask`.
Kcad::ErrorStatus intersectLineAndArc(const KcDbLine* line, const KcDbArc* arc, KcDb::Intersect type,
                                      KcArray<KcGePoint3d>& points, int extendMask);
Kcad::ErrorStatus intersectLineAndCircle(const KcDbLine* line, const KcDbCircle* circle, KcDb::Intersect type,
                                         KcArray<KcGePoint3d>& points, int extendMask);
} // namespace Ky

namespace KyIntersection
{
KcGePoint2d flat(const KcGePoint3d& point);
KcGePoint3d raised(const KcGePoint2d& point);
// The arc of an arc entity, counter-clockwise from its start angle, widened
// at each end by the engine's angle tolerance; the full circle when that
// reaches a whole turn.
KcGeCircArc2d widenedArc(const KcGePoint2d& centre, double radius, double startAngle, double endAngle);
// The segment lengthened at each end by the engine's length tolerance.
KcGeCurve2d* lengthenedSegment(const KcGePoint2d& start, const KcGePoint2d& end);
// Appends what `arc` and the line, ray or segment `curve` (or the arc
// `otherArc` when `curve` is null) have in common; the number found.
int appendCrossings(const KcGeCircArc2d& arc, const KcGeCurve2d* curve, const KcGeCircArc2d* otherArc,
                    KcArray<KcGePoint2d>& found);
} // namespace KyIntersection
