/*
 * Computes the XY-plane crossings between lines, arcs, circles and polylines for
 * KcDbEntity::intersectWithImp, which picks a handler from the runtime classes of both entities.
 * Points are flattened to 2D, collected in a scratch array of KcGePoint2d, then raised to z = 0
 * and appended to the caller's array. Arcs are widened by the vector tolerance and segments
 * lengthened by the point tolerance, so touches right at an end still count. Extending an arc
 * means replacing it with its full circle. A pair this side cannot handle is handed to the other
 * entity with the mode and extension mask reversed.
 */
#include <cmath>
#include <memory>

#include "CKyGeometry.h"
#include "KcDbArc.h"
#include "KcDbCircle.h"
#include "KcDbEntity.h"
#include "KcDbLine.h"
#include "KcDbPolyline.h"
#include "KcDbPolylineImp.h"
#include "KcGeCircArc2d.h"
#include "KcGeLineSeg2d.h"
#include "KcGeLinearEnt2d.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "editor/KyIntersectDirections.h"
#include "entities/KyEntityIntersection.h"
#include "entities/KyEntityTolerances.h"
#include "KyMathConstants.h"

namespace
{

using KyIntersection::appendCrossings;
using KyIntersection::flat;
using KyIntersection::raised;
using KyIntersection::widenedArc;

// Raises every found point to z = 0 and appends it. An empty input returns eInvalidInput, which is
// how every helper here reports no intersection; points already in the caller's array are left in
// place.
Kcad::ErrorStatus appendAll(const KcArray<KcGePoint2d>& found, KcArray<KcGePoint3d>& points)
{
    for (int32_t i = 0; i < found.length(); ++i)
        points.append(raised(found[i]));
    return found.isEmpty() ? Kcad::eInvalidInput : Kcad::eOk;
}

// Appends the points on the infinite line through the line entity's ends
// that its own extension bits (1 and 2) allow; 0 when any was appended. The
// other entity's bits are left out: with both set, the keep test would keep
// every point whatever the line's own bits say.
Kcad::ErrorStatus appendKept(const KcArray<KcGePoint2d>& found, const KcDbLine* line, int extendMask,
                             KcArray<KcGePoint3d>& points)
{
    bool kept = false;
    for (int32_t i = 0; i < found.length(); ++i) {
        if (!CKyGeometry::IsAddIntersectPoint(flat(line->startPoint()), flat(line->endPoint()), found[i],
                                              extendMask & 3))
            continue;
        points.append(raised(found[i]));
        kept = true;
    }
    return kept ? Kcad::eOk : Kcad::eInvalidInput;
}

// The arc's XY projection, with its angular span grown at both ends by the intersect vector
// tolerance.
KcGeCircArc2d widenedArcOf(const KcDbArc* arc)
{
    return widenedArc(flat(arc->center()), arc->radius(), arc->startAngle(), arc->endAngle());
}

// The arc's whole circle: its angles are dropped, as used when the arc counts as extended.
KcGeCircArc2d fullCircleOf(const KcDbArc* arc)
{
    return KcGeCircArc2d(flat(arc->center()), arc->radius());
}

KcGeCircArc2d fullCircleOf(const KcDbCircle* circle)
{
    return KcGeCircArc2d(flat(circle->center()), circle->radius());
}

// A heap circle with the arc's centre at z = 0, normal Z and the arc's radius. Callers use the
// returned temporary within one full-expression, so it lives until that call returns.
std::unique_ptr<KcDbCircle> circleOf(const KcDbArc* arc)
{
    const KcGePoint3d centre = arc->center();
    return std::make_unique<KcDbCircle>(KcGePoint3d(centre.x, centre.y, 0.0), KcGeVector3d::kZAxis, arc->radius());
}

// Both shapes go in as 2D arcs, so the crossings come from the arc-arc overload of
// appendCrossings.
Kcad::ErrorStatus arcsMeet(const KcGeCircArc2d& first, const KcGeCircArc2d& second, KcArray<KcGePoint3d>& points)
{
    KcArray<KcGePoint2d> found;
    appendCrossings(first, nullptr, &second, found);
    return appendAll(found, points);
}
} // namespace

namespace KyIntersection
{
KcGePoint2d flat(const KcGePoint3d& point)
{
    return KcGePoint2d(point.x, point.y);
}

KcGePoint3d raised(const KcGePoint2d& point)
{
    return KcGePoint3d(point.x, point.y, 0.0);
}

KcGeCircArc2d widenedArc(const KcGePoint2d& centre, double radius, double startAngle, double endAngle)
{
    // A span that runs through angle zero ends below its start; adding a turn restores end >
    // start. For example, start 6.109 and end 0.175 become 6.109 and 6.458, a span of 0.349.
    if (endAngle < startAngle)
        endAngle += KyMath::kTwoPi;
    const double widening = KyEntityTolerances::intersectVectorTolerance();
    // Widened to a whole turn or more, the span would wrap round to a sliver.
    if (endAngle - startAngle + 2.0 * widening >= KyMath::kTwoPi)
        return KcGeCircArc2d(centre, radius);
    // Angles are measured from the +X axis, given as the reference vector.
    return KcGeCircArc2d(centre, radius, startAngle - widening, endAngle + widening, KcGeVector2d(1.0, 0.0), false);
}

// Returns a new segment the caller owns (both callers wrap it in unique_ptr), with each end pushed
// out by the intersect point tolerance. A zero-length input gets no push and stays a point.
KcGeCurve2d* lengthenedSegment(const KcGePoint2d& start, const KcGePoint2d& end)
{
    KcGeVector2d along = end - start;
    const double length = along.length();
    along = length > 0.0 ? along / length * KyEntityTolerances::intersectPointTolerance() : KcGeVector2d(0.0, 0.0);
    return new KcGeLineSeg2d(start - along, end + along);
}

// Uses curve when it is non-null, otherwise dereferences otherArc, so one of the two must be
// given. Returns how many distinct points were appended, or 0 when intersectWith reports no
// meeting.
int appendCrossings(const KcGeCircArc2d& arc, const KcGeCurve2d* curve, const KcGeCircArc2d* otherArc,
                    KcArray<KcGePoint2d>& found)
{
    int count = 0;
    KcGePoint2d first, second;
    const bool met = curve ? arc.intersectWith(curve, count, first, second)
                           : arc.intersectWith(*otherArc, count, first, second);
    if (!met)
        return 0;
    if (count >= 1)
        found.append(first);
    // Touching circles come back as the same point twice: they meet once.
    if (count >= 2 && !second.isEqualTo(first, KcGeContext::gTol))
        found.append(second);
    else if (count >= 2)
        count = 1;
    return count;
}
} // namespace KyIntersection

namespace Ky
{
// The mode is seen from the line as this entity; the arc handler passes its reversed mode and
// mask. Only kExtendThis keeps the arc widened while filtering the line by its bits. Extending the
// arc instead hands the pair to its full circle.
Kcad::ErrorStatus intersectLineAndArc(const KcDbLine* line, const KcDbArc* arc, KcDb::Intersect type,
                                      KcArray<KcGePoint3d>& points, int extendMask)
{
    const KcGePoint2d start = flat(line->startPoint());
    const KcGePoint2d end = flat(line->endPoint());
    KcArray<KcGePoint2d> found;
    switch (type) {
    case KcDb::kOnBothOperands: {
        const std::unique_ptr<KcGeCurve2d> segment(KyIntersection::lengthenedSegment(start, end));
        appendCrossings(widenedArcOf(arc), segment.get(), nullptr, found);
        return appendAll(found, points);
    }
    case KcDb::kExtendThis: {
        const KcGeLine2d carrier(start, end);
        appendCrossings(widenedArcOf(arc), &carrier, nullptr, found);
        return appendKept(found, line, extendMask, points);
    }
    case KcDb::kExtendArg:
        // With the circle as this entity, kOnBothOperands keeps the line bounded while the arc
        // counts in full.
        return circleOf(arc)->intersectWithImp(line, KcDb::kOnBothOperands, points, 0, 0, extendMask);
    case KcDb::kExtendBoth:
        // The circle takes the place of this entity: the line's bits move to 4 and 8.
        return circleOf(arc)->intersectWithImp(line, KcDb::kExtendArg, points, 0, 0,
                                               Ky::ReverseExtendDirection(extendMask));
    }
    // Reached only for a mode outside the four cases.
    return Kcad::eInvalidInput;
}

// A circle is already whole, so extending it changes nothing: kExtendArg works like
// kOnBothOperands and kExtendBoth like kExtendThis.
Kcad::ErrorStatus intersectLineAndCircle(const KcDbLine* line, const KcDbCircle* circle, KcDb::Intersect type,
                                         KcArray<KcGePoint3d>& points, int extendMask)
{
    const KcGePoint2d start = flat(line->startPoint());
    const KcGePoint2d end = flat(line->endPoint());
    KcArray<KcGePoint2d> found;
    if (type == KcDb::kOnBothOperands || type == KcDb::kExtendArg) {
        const std::unique_ptr<KcGeCurve2d> segment(KyIntersection::lengthenedSegment(start, end));
        appendCrossings(fullCircleOf(circle), segment.get(), nullptr, found);
        return appendAll(found, points);
    }
    if (type == KcDb::kExtendThis || type == KcDb::kExtendBoth) {
        const KcGeLine2d carrier(start, end);
        appendCrossings(fullCircleOf(circle), &carrier, nullptr, found);
        return appendKept(found, line, extendMask, points);
    }
    return Kcad::eInvalidInput;
}
} // namespace Ky

// Handles line-line, line-arc, line-circle, arc-arc, circle-arc, circle-circle and polyline pairs
// directly. Any other pair is passed to the other entity through swap, which reverses the mode and
// mask so they still describe the same entities.
Kcad::ErrorStatus KcDbEntity::intersectWithImp(const KcDbEntity* other, KcDb::Intersect type,
                                               KcArray<KcGePoint3d>& points, int thisGsMarker, int otherGsMarker,
                                               int extendMask) const
{
    if (!other)
        return Kcad::eInvalidInput;
    const KcRxClass* mine = isA();
    const KcRxClass* theirs = other->isA();
    const KcDb::Intersect reversedType = Ky::ReverseIntersectType(type);
    const int reversedMask = Ky::ReverseExtendDirection(extendMask);
    const auto swap = [&] {
        return other->intersectWith(this, reversedType, points, thisGsMarker, otherGsMarker, reversedMask);
    };
    // Assumes the four modes are numbered in order from kOnBothOperands to kExtendBoth.
    const bool knownMode = type >= KcDb::kOnBothOperands && type <= KcDb::kExtendBoth;
    if (mine == KcDbLine::desc()) {
        if (theirs != KcDbLine::desc())
            return swap();
        if (!knownMode)
            return Kcad::eInvalidInput;
        const auto* line = static_cast<const KcDbLine*>(this);
        const auto* argument = static_cast<const KcDbLine*>(other);
        KcGePoint3d point;
        // Two lines give at most one point; no point, including for an unknown mode, is reported
        // as eInvalidInput.
        if (!CKyGeometry::intersecLineAndLine(line->startPoint(), line->endPoint(), argument->startPoint(),
                                              argument->endPoint(), type, point, extendMask))
            return Kcad::eInvalidInput;
        points.append(point);
        return Kcad::eOk;
    }
    if (mine == KcDbArc::desc()) {
        const auto* arc = static_cast<const KcDbArc*>(this);
        // Here the line is the argument, so the line helper receives the reversed mode and mask,
        // which make the line this entity.
        if (theirs == KcDbLine::desc())
            return Ky::intersectLineAndArc(static_cast<const KcDbLine*>(other), arc, reversedType, points,
                                           reversedMask);
        if (theirs != KcDbArc::desc())
            return swap();
        const auto* argument = static_cast<const KcDbArc*>(other);
        switch (type) {
        case KcDb::kOnBothOperands:
            return arcsMeet(widenedArcOf(arc), widenedArcOf(argument), points);
        case KcDb::kExtendThis:
            // The arc becomes its circle; the other arc stays widened, because the circle branch
            // widens a bounded argument.
            return circleOf(arc)->intersectWithImp(argument, KcDb::kOnBothOperands, points, 0, 0, extendMask);
        case KcDb::kExtendArg:
            return circleOf(argument)->intersectWithImp(arc, KcDb::kOnBothOperands, points, 0, 0, extendMask);
        case KcDb::kExtendBoth:
            // Both arcs become circles; each temporary lives until this call returns.
            return circleOf(arc)->intersectWithImp(circleOf(argument).get(), KcDb::kOnBothOperands, points, 0, 0,
                                                   extendMask);
        }
        return Kcad::eInvalidInput;
    }
    if (mine == KcDbCircle::desc()) {
        const auto* circle = static_cast<const KcDbCircle*>(this);
        // Unknown modes are rejected here only for arc and circle partners: a line partner reaches
        // a helper that rejects them itself, and other classes are passed on through swap.
        if (!knownMode && (theirs == KcDbArc::desc() || theirs == KcDbCircle::desc()))
            return Kcad::eInvalidInput;
        if (theirs == KcDbLine::desc())
            return Ky::intersectLineAndCircle(static_cast<const KcDbLine*>(other), circle, reversedType, points,
                                              reversedMask);
        if (theirs == KcDbArc::desc()) {
            const auto* argument = static_cast<const KcDbArc*>(other);
            // The argument counts in full only when it is the extended operand; the circle itself
            // is already whole.
            const bool whole = type == KcDb::kExtendArg || type == KcDb::kExtendBoth;
            return arcsMeet(fullCircleOf(circle), whole ? fullCircleOf(argument) : widenedArcOf(argument), points);
        }
        if (theirs == KcDbCircle::desc())
            return arcsMeet(fullCircleOf(circle), fullCircleOf(static_cast<const KcDbCircle*>(other)), points);
        return swap();
    }
    if (mine == KcDbPolyline::desc()) {
        // Work goes to the polyline's implementation object. Arcs and circles are passed as 2D
        // arcs, widened or full, instead of as entities.
        const KcDbPolylineImp* polyline = static_cast<const KcDbPolyline*>(this)->getKcDbPolylineImp();
        if (theirs == KcDbLine::desc())
            return polyline->intersectWithLine(static_cast<const KcDbLine*>(other), type, points, thisGsMarker,
                                               otherGsMarker, false, true, true, extendMask);
        if (theirs == KcDbArc::desc())
            return polyline->intersectWithArc2d(widenedArcOf(static_cast<const KcDbArc*>(other)), type, points,
                                                thisGsMarker, otherGsMarker, false, true, extendMask);
        if (theirs == KcDbCircle::desc())
            return polyline->intersectWithArc2d(fullCircleOf(static_cast<const KcDbCircle*>(other)), type, points,
                                                thisGsMarker, otherGsMarker, false, true, extendMask);
        if (theirs == KcDbPolyline::desc())
            return polyline->intersectWithPolyline(static_cast<const KcDbPolyline*>(other)->getKcDbPolylineImp(),
                                                   type, points, thisGsMarker, otherGsMarker, extendMask);
        return swap();
    }
    // Any other class of this entity fails here without asking the other entity.
    return Kcad::eInvalidInput;
}
