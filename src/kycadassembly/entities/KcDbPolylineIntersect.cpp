// The crossings of a lightweight polyline with a line, a 2D arc or another
// polyline (itself included): KcDbPolylineImp::intersectWithLine,
// intersectWithArc2d and intersectWithPolyline, segment by segment, with
// the extension rules of each intersect mode. The rest of the class lives
// in KcDbPolylineImp.cpp and its neighbours; the generic entity
// intersection in KcDbEntityIntersect.cpp.
//
// Work is in the XY plane. An open polyline's first and last segments may
// be extended as the mode and extend mask allow, an arc segment only where
// its own mask bits say; pieces whose widened boxes do not meet are not
// tested. Against itself, the true ends of each piece keep shared vertices
// out of the crossings. A polyline against a polyline answers eInvalidInput
// when no point was added. Nearly flat arcs the arc test may miss are taken
// as their chord or their circle.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CKyGeometry.h"
#include "KcDbLine.h"
#include "KcDbPolylineImp.h"
#include "KcGeCircArc2d.h"
#include "KcGeLinearEnt2d.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "KyNumeric.h"
#include "KyWorldGeometryFunctions.h"
#include "complexentities/KyCircleSegmentIntersection.h"
#include "editor/KyIntersectDirections.h"
#include "entities/KyEntityIntersection.h"
#include "entities/KyEntityTolerances.h"
#include "KyMathConstants.h"

namespace
{
// Vertices this close in x and in y carry no arc; distances this close are equal.
constexpr double kSameCoordinate = 1e-10;
// Nearly flat arcs the arc test may miss: below this sweep they are taken as
// their chord (below one degree), below this bulge as their circle near the arc.
constexpr double kFlatSweep = KyMath::kDegreesToRadians;
constexpr double kFlatBulge = 0.01;
constexpr double kNearArc = 1e-6;

using KyIntersection::appendCrossings;
using KyIntersection::flat;
using KyIntersection::raised;

struct Segment
{
    KcGePoint2d start;
    KcGePoint2d end;
    double bulge;
    bool arc;
    // The open polyline's first (last) segment, which may be extended.
    bool first;
    bool last;

    bool endsDiffer() const
    {
        return !KyT::IsEqual(start.x, end.x, kSameCoordinate) || !KyT::IsEqual(start.y, end.y, kSameCoordinate);
    }
    // Arc segments may be extended when first (last) and mask bit 1 (2) is set.
    bool arcExtendable(int mask) const { return (first && (mask & 1)) || (last && (mask & 2)); }
};

// The segments in order, the closing one last; empty below two vertices.
std::vector<Segment> segmentsOf(const KcDbPolylineImp& polyline)
{
    std::vector<Segment> segments;
    const auto* first = polyline.firstVertex();
    if (!first || !first->next)
        return segments;
    const bool closed = polyline.isClosed();
    for (const auto* d = first; d; d = d->next) {
        const auto* next = d->next ? d->next : (closed ? first : nullptr);
        if (!next)
            break;
        segments.push_back({d->point2d(), next->point2d(), d->bulge(), d->hasBulge(), false, false});
    }
    if (!closed) {
        segments.front().first = true;
        segments.back().last = true;
    }
    return segments;
}

// The mode one segment is intersected in, from the requested one and the
// extension facts of both curves (`otherExtendable`: the other curve may be
// extended at some end).
int segmentMode(int type, const Segment& segment, bool otherExtendable)
{
    const bool outer = segment.first || segment.last;
    switch (type) {
    case KcDb::kExtendThis:
        return outer ? 1 : 0;
    case KcDb::kExtendArg:
        return otherExtendable ? 2 : 0;
    case KcDb::kExtendBoth: {
        const int mode = outer ? 3 : 2;
        if (!otherExtendable)
            return mode == 3 ? 1 : 0;
        return mode;
    }
    default:
        return type;
    }
}

// An arc segment is extended only where its own mask bits allow: mode 1
// falls back to 0, mode 3 to 2.
int arcSegmentMode(int mode, const Segment& segment, int mask)
{
    const bool extendable = segment.arcExtendable(mask);
    if (mode == 1)
        return extendable ? 1 : 0;
    if (mode == 3)
        return extendable ? 3 : 2;
    return mode;
}

// Collects the points of one call and answers whether it appended any.
class Collector
{
public:
    // `selfEnds`: the ends of the other piece when it belongs to this polyline.
    Collector(KcArray<KcGePoint3d>& points, const KcGePoint2d* selfEnds) : m_points(points), m_selfEnds(selfEnds) {}

    void add(const KcGePoint2d& point, const Segment& segment)
    {
        if (m_selfEnds && KcDbPolylineImp::isPointAtEnds(m_selfEnds[0], m_selfEnds[1], point) &&
            KcDbPolylineImp::isPointAtEnds(segment.start, segment.end, point))
            return;
        m_points.append(raised(point));
        m_added = true;
    }
    void addAll(const KcArray<KcGePoint2d>& found, const Segment& segment)
    {
        for (int32_t i = 0; i < found.length(); ++i)
            add(found[i], segment);
    }
    Kcad::ErrorStatus status() const { return m_added ? Kcad::eOk : Kcad::eInvalidInput; }

private:
    KcArray<KcGePoint3d>& m_points;
    const KcGePoint2d* m_selfEnds;
    bool m_added = false;
};

KcGeCircArc2d circleOf(const KcGeCircArc2d& arc)
{
    return KcGeCircArc2d(arc.center(), arc.radius());
}

// Whether the boxes of two bounded pieces, widened far beyond any tolerance
// the crossing test uses, overlap: pieces whose boxes do not cannot meet.
bool boxesMeet(const KcGePoint2d& a0, const KcGePoint2d& a1, const KcGePoint2d& b0, const KcGePoint2d& b1)
{
    const double size = std::max({std::fabs(a0.x), std::fabs(a0.y), std::fabs(a1.x), std::fabs(a1.y),
                                  std::fabs(b0.x), std::fabs(b0.y), std::fabs(b1.x), std::fabs(b1.y)});
    const double margin = 1e-6 * (1.0 + size);
    return std::max(std::min(a0.x, a1.x), std::min(b0.x, b1.x)) <=
               std::min(std::max(a0.x, a1.x), std::max(b0.x, b1.x)) + margin &&
           std::max(std::min(a0.y, a1.y), std::min(b0.y, b1.y)) <=
               std::min(std::max(a0.y, a1.y), std::max(b0.y, b1.y)) + margin;
}

// The segment against the line from `start` to `end` (a, b: it may be
// extended at its start, at its end).
void straightAgainstLine(const Segment& segment, int mode, const KcGePoint2d& start, const KcGePoint2d& end,
                         bool a, bool b, int mask, Collector& collector)
{
    KcGePoint2d point;
    switch (mode) {
    case 0:
        if (!boxesMeet(segment.start, segment.end, start, end))
            return;
        if (CKyGeometry::intersecLineAndLine(start, end, segment.start, segment.end, 0, point, 15))
            collector.add(point, segment);
        return;
    case 1:
        if (CKyGeometry::intersecLineAndLine(segment.start, segment.end, start, end, 1, point, 15) &&
            KcDbPolylineImp::isIntersectPointKept(segment.first, segment.last, point, segment.start, segment.end,
                                                  mask, true))
            collector.add(point, segment);
        return;
    case 2:
        if (CKyGeometry::intersecLineAndLine(start, end, segment.start, segment.end, 1, point, 15) &&
            KcDbPolylineImp::isIntersectPointKept(a, b, point, start, end, mask, false))
            collector.add(point, segment);
        return;
    case 3:
        if (CKyGeometry::intersecLineAndLine(start, end, segment.start, segment.end, 3, point, 15) &&
            KcDbPolylineImp::isIntersectPointKept(segment.first, segment.last, point, segment.start, segment.end,
                                                  mask, true) &&
            KcDbPolylineImp::isIntersectPointKept(a, b, point, start, end, mask, false))
            collector.add(point, segment);
        return;
    }
}

void arcAgainstLine(const Segment& segment, int mode, const KcGePoint2d& start, const KcGePoint2d& end, bool a,
                    bool b, int mask, Collector& collector)
{
    const std::unique_ptr<KcGeCircArc2d> arc = KcDbPolylineImp::segmentArc2d(segment.start, segment.end,
                                                                             segment.bulge);
    const KcGeCircArc2d circle = circleOf(*arc);
    const std::unique_ptr<KcGeCurve2d> bounded(KyIntersection::lengthenedSegment(start, end));
    const KcGeLine2d carrier(start, end);
    KcArray<KcGePoint2d> found;
    const auto keepOnLine = [&] {
        for (int32_t i = 0; i < found.length(); ++i)
            if (KcDbPolylineImp::isIntersectPointKept(a, b, found[i], start, end, mask, false))
                collector.add(found[i], segment);
    };
    switch (arcSegmentMode(mode, segment, mask)) {
    case 1:
        appendCrossings(circle, bounded.get(), nullptr, found);
        collector.addAll(found, segment);
        return;
    case 2:
        appendCrossings(*arc, &carrier, nullptr, found);
        keepOnLine();
        return;
    case 3:
        appendCrossings(circle, &carrier, nullptr, found);
        keepOnLine();
        return;
    case 0:
        break;
    default:
        return;
    }
    if (appendCrossings(*arc, bounded.get(), nullptr, found) > 0) {
        collector.addAll(found, segment);
        return;
    }
    // A nearly flat arc the arc test missed: as its chord, or as its circle
    // near the arc.
    // The sweep runs counter-clockwise: an arc across angle 0 sweeps as
    // little as it would elsewhere.
    const double startAngle = Ky::WorldDrawAngle(arc->startAng() + KyEntityTolerances::intersectVectorTolerance());
    const double endAngle = Ky::WorldDrawAngle(arc->endAng() - KyEntityTolerances::intersectVectorTolerance());
    const double sweep = endAngle >= startAngle ? endAngle - startAngle : endAngle - startAngle + KyMath::kTwoPi;
    if (sweep < kFlatSweep) {
        KcGePoint2d point;
        if (CKyGeometry::intersecLineAndLine(segment.start, segment.end, start, end, 0, point, 15))
            collector.add(point, segment);
    } else if (segment.bulge < kFlatBulge) {
        Ky::intersectCircleAndSegment2d(start, end, arc->center(), arc->radius(), found);
        for (int32_t i = 0; i < found.length(); ++i)
            if (arc->closestPointTo(found[i]).distanceTo(found[i]) < kNearArc)
                collector.add(found[i], segment);
    }
}

void straightAgainstArc(const Segment& segment, int mode, const KcGeCircArc2d& arc, int mask, Collector& collector)
{
    const KcGeLine2d carrier(segment.start, segment.end);
    const std::unique_ptr<KcGeCurve2d> bounded(KyIntersection::lengthenedSegment(segment.start, segment.end));
    KcArray<KcGePoint2d> found;
    bool keep = false;
    switch (mode) {
    case 0:
        appendCrossings(arc, bounded.get(), nullptr, found);
        break;
    case 1:
        appendCrossings(arc, &carrier, nullptr, found);
        keep = true;
        break;
    case 2:
        appendCrossings(circleOf(arc), bounded.get(), nullptr, found);
        break;
    case 3:
        appendCrossings(circleOf(arc), &carrier, nullptr, found);
        keep = true;
        break;
    default:
        return;
    }
    for (int32_t i = 0; i < found.length(); ++i)
        if (!keep || KcDbPolylineImp::isIntersectPointKept(segment.first, segment.last, found[i], segment.start,
                                                           segment.end, mask, true))
            collector.add(found[i], segment);
}

void arcAgainstArc(const Segment& segment, int mode, const KcGeCircArc2d& given, int mask, Collector& collector)
{
    const std::unique_ptr<KcGeCircArc2d> arc = KcDbPolylineImp::segmentArc2d(segment.start, segment.end,
                                                                             segment.bulge);
    const KcGeCircArc2d givenCircle = circleOf(given);
    KcArray<KcGePoint2d> found;
    switch (arcSegmentMode(mode, segment, mask)) {
    case 0:
        appendCrossings(*arc, nullptr, &given, found);
        break;
    case 1:
        appendCrossings(circleOf(*arc), nullptr, &given, found);
        break;
    case 2:
        appendCrossings(*arc, nullptr, &givenCircle, found);
        break;
    case 3:
        appendCrossings(circleOf(*arc), nullptr, &givenCircle, found);
        break;
    default:
        return;
    }
    collector.addAll(found, segment);
}

// The polyline's segments against the line from ends[0] to ends[1] (it may
// be extended at its start, at its end); `self`: the line is a piece of
// this polyline.
Kcad::ErrorStatus againstLine(const std::vector<Segment>& segments, const KcGePoint2d (&ends)[2], int type,
                              KcArray<KcGePoint3d>& points, bool self, bool startExtendable, bool endExtendable,
                              int mask)
{
    Collector collector(points, self ? ends : nullptr);
    for (const Segment& segment : segments) {
        const int mode = segmentMode(type, segment, startExtendable || endExtendable);
        if (segment.arc) {
            if (segment.endsDiffer())
                arcAgainstLine(segment, mode, ends[0], ends[1], startExtendable, endExtendable, mask, collector);
            continue;
        }
        if (self && (KcDbPolylineImp::isPointAtEnds(ends[0], ends[1], segment.start) ||
                     KcDbPolylineImp::isPointAtEnds(ends[0], ends[1], segment.end)))
            continue;
        straightAgainstLine(segment, mode, ends[0], ends[1], startExtendable, endExtendable, mask, collector);
    }
    return collector.status();
}

// The polyline's segments against `arc`; `selfEnds`: the ends of the piece
// of this polyline the arc was made from.
Kcad::ErrorStatus againstArc(const std::vector<Segment>& segments, const KcGeCircArc2d& arc, int type,
                             KcArray<KcGePoint3d>& points, const KcGePoint2d* selfEnds, bool extendable, int mask)
{
    Collector collector(points, selfEnds);
    for (const Segment& segment : segments) {
        const int mode = segmentMode(type, segment, extendable);
        if (!segment.arc) {
            straightAgainstArc(segment, mode, arc, mask, collector);
            continue;
        }
        if (!segment.endsDiffer())
            continue;
        if (selfEnds && KcDbPolylineImp::isPointAtEnds(selfEnds[0], selfEnds[1], segment.start) &&
            KcDbPolylineImp::isPointAtEnds(selfEnds[0], selfEnds[1], segment.end))
            continue;
        arcAgainstArc(segment, mode, arc, mask, collector);
    }
    return collector.status();
}
} // namespace

Kcad::ErrorStatus KcDbPolylineImp::intersectWithLine(const KcDbLine* line, KcDb::Intersect type,
                                                     KcArray<KcGePoint3d>& points, int, int, bool self,
                                                     bool startExtendable, bool endExtendable, int extendMask) const
{
    if (!line)
        return Kcad::eInvalidInput;
    const KcGePoint2d ends[2] = {flat(line->startPoint()), flat(line->endPoint())};
    return againstLine(segmentsOf(*this), ends, type, points, self, startExtendable, endExtendable, extendMask);
}

Kcad::ErrorStatus KcDbPolylineImp::intersectWithArc2d(const KcGeCircArc2d& arc, KcDb::Intersect type,
                                                      KcArray<KcGePoint3d>& points, int, int, bool self,
                                                      bool extendable, int extendMask) const
{
    const KcGePoint2d ends[2] = {arc.startPoint(), arc.endPoint()};
    return againstArc(segmentsOf(*this), arc, type, points, self ? ends : nullptr, extendable, extendMask);
}

Kcad::ErrorStatus KcDbPolylineImp::intersectWithPolyline(const KcDbPolylineImp* other, KcDb::Intersect type,
                                                         KcArray<KcGePoint3d>& points, int, int,
                                                         int extendMask) const
{
    if (!other)
        return Kcad::eInvalidInput;
    // Each piece of this polyline against the other one, the roles
    // exchanged; the other's segments are listed once.
    const bool self = other == this;
    const KcDb::Intersect reversedType = Ky::ReverseIntersectType(type);
    const int reversedMask = Ky::ReverseExtendDirection(extendMask);
    const std::vector<Segment> otherSegments = segmentsOf(*other);
    const int32_t before = points.length();
    for (const Segment& segment : segmentsOf(*this)) {
        // The true ends of the piece, not those of its widened arc, keep
        // shared vertices out of a polyline's crossings with itself.
        const KcGePoint2d ends[2] = {segment.start, segment.end};
        if (!segment.arc)
            againstLine(otherSegments, ends, reversedType, points, self, segment.first, segment.last, reversedMask);
        else if (segment.endsDiffer())
            againstArc(otherSegments, *segmentArc2d(segment.start, segment.end, segment.bulge), reversedType, points,
                       self ? ends : nullptr, segment.first || segment.last, reversedMask);
    }
    return points.length() > before ? Kcad::eOk : Kcad::eInvalidInput;
}

std::unique_ptr<KcGeCircArc2d> KcDbPolylineImp::segmentArc2d(const KcGePoint2d& start, const KcGePoint2d& end,
                                                             double bulge, bool isHeight)
{
    const KcGeCircArc2d arc(start, end, bulge, isHeight);
    const KcGePoint2d centre = arc.center();
    // Counter-clockwise from the first point to the second of the two ends.
    const KcGePoint2d& from = bulge >= 0.0 ? start : end;
    const KcGePoint2d& to = bulge >= 0.0 ? end : start;
    const double startAngle = Ky::WorldDrawAngle(std::atan2(from.y - centre.y, from.x - centre.x));
    const double endAngle = Ky::WorldDrawAngle(std::atan2(to.y - centre.y, to.x - centre.x));
    return std::make_unique<KcGeCircArc2d>(KyIntersection::widenedArc(centre, arc.radius(), startAngle, endAngle));
}

bool KcDbPolylineImp::isIntersectPointKept(bool startExtendable, bool endExtendable, const KcGePoint2d& point,
                                           const KcGePoint2d& start, const KcGePoint2d& end, int extendMask,
                                           bool thisBits)
{
    const int startBit = thisBits ? 1 : 4;
    const int endBit = thisBits ? 2 : 8;
    const bool pastStart = startExtendable && (extendMask & startBit) != 0;
    const bool pastEnd = endExtendable && (extendMask & endBit) != 0;
    const double length = start.distanceTo(end);
    const double toStart = point.distanceTo(start);
    const double toEnd = point.distanceTo(end);
    const auto beyond = [length](double distance) {
        return distance >= length && !KyT::IsEqual(distance, length, kSameCoordinate);
    };
    const auto within = [length](double distance) {
        return distance < length || KyT::IsEqual(distance, length, kSameCoordinate);
    };
    if (pastStart && pastEnd)
        return true;
    if (pastStart) {
        if (beyond(toStart))
            return toEnd > toStart;
        return !(beyond(toEnd) && !(toEnd > toStart));
    }
    if (pastEnd) {
        if (beyond(toStart))
            return toEnd < toStart;
        return !(beyond(toEnd) && !(toStart > toEnd));
    }
    return within(toStart) && within(toEnd);
}

bool KcDbPolylineImp::isPointAtEnds(const KcGePoint2d& first, const KcGePoint2d& second, const KcGePoint2d& point)
{
    return point.isEqualTo(first, KcGeContext::gTol) || point.isEqualTo(second, KcGeContext::gTol);
}
