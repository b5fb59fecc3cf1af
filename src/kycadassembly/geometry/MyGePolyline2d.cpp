// The 2-D polyline as a kernel curve (MyGePolyline2d) and its segments as
// kernel curves (MyGePolyline2dCurveSeg): the kernel's queries (evaluation,
// closest point, length and parameter at length) answered segment by segment,
// the pieces between parameters (subPolyline, getSplitCurves) and the
// three-point bulge (KyT::GetArcBulge). The offset is in
// MyGePolylineOffset.cpp; KcGePolyline2d is the public face of both.
// Invariants: the parameter runs 0 to the sum of the segments' own spans (1
// for a straight segment, the included angle for an arc), so it is neither a
// vertex index nor an arc length, and a segment's parameter always runs in
// the polyline's direction, whichever way its kernel arc runs. Segments are
// made per query, owned by the caller (SegmentPtr here), never cached; a
// piece's bulges are recomputed for the part of the arc it keeps. Kernel
// statuses are plain ints (KyKernel::kNoResult when no segment takes a value).
#include "geometry/MyGePolyline2d.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>

#include "KcGeCircArc2d.h"
#include "KcGePolyline2d.h"
#include "KyBase.h"
#include "curvekernel/KyZx.h"

namespace
{
// The included angle of the arc through three distinct points and its turning
// sense, as the three-point arc construction finds them: the centre is the
// meeting point of the two chord bisectors; without one (collinear points) the
// arc is the counter-clockwise half circle on the first and last point.
void threePointArcSweep(const KcGePoint2d& p1, const KcGePoint2d& p2, const KcGePoint2d& p3, double& sweep,
                        bool& clockwise)
{
    // o1 and o2 are the midpoints of chords p1p2 and p2p3; d1 and d2 are those chords turned a
    // quarter turn, so each chord's bisector is its midpoint plus a multiple of its d.
    const KcGePoint2d o1((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0);
    const KcGePoint2d o2((p2.x + p3.x) / 2.0, (p2.y + p3.y) / 2.0);
    const KcGeVector2d d1(-(p2.y - p1.y), p2.x - p1.x);
    const KcGeVector2d d2(-(p3.y - p2.y), p3.x - p2.x);
    // c is the cross product of the two bisector directions. It is zero exactly when the chords
    // are parallel, which for two chords sharing p2 means the three points are collinear.
    const double c = d2.x * d1.y - d2.y * d1.x;
    if (c * c <= 0.0) {
        sweep = KyBase::kPI;
        clockwise = false;
        return;
    }
    // Crossing both sides of o1 + t·d1 = o2 + u·d2 with d2 gives this t, so the centre lies on
    // both bisectors.
    const double t = ((o2.y - o1.y) * d2.x - (o2.x - o1.x) * d2.y) / c;
    const KcGePoint2d centre(o1.x + t * d1.x, o1.y + t * d1.y);

    KcGeVector2d u = p1 - centre;
    const double length = std::sqrt(u.x * u.x + u.y * u.y);
    if (length > 1e-300)
        u = KcGeVector2d(u.x / length, u.y / length);
    // s is (p2 − p1) × (p3 − p1): positive when p1, p2, p3 turn counter-clockwise, so clockwise
    // holds only for a negative turn.
    const double s = (p2.y - p1.y) * (p1.x - p3.x) - (p2.x - p1.x) * (p1.y - p3.y);
    const double sense = s > 0.0 ? 1.0 : (s < 0.0 ? -1.0 : 0.0);
    clockwise = sense < 0.0;

    const KcGeVector2d w = p3 - centre;
    const double cross = u.x * w.y - u.y * w.x;
    // The angle between the radii to p1 and p3 lies in 0..π and ignores which way round the arc
    // runs.
    const double angle = std::atan2(std::fabs(cross), u.x * w.x + u.y * w.y);
    // When p3 lies on the opposite side of the radius to p1 from the turning sense, the arc
    // through p2 takes the long way. Example: p1 (1,0), p2 (0,−1), p3 (0,1) turn clockwise about
    // centre (0,0); cross is 1 and angle π/2, sense × cross < 0, so the sweep is 3π/2.
    sweep = sense * cross < 0.0 ? KyBase::k2PI - angle : angle;
}
} // namespace

namespace KyT
{
// The bulge is tan(sweep / 4), negated for a clockwise arc. Example: (1,0), (0,1), (−1,0) turn
// counter-clockwise through a half circle, so the sweep is π and the bulge is tan(π/4) = 1.
bool GetArcBulge(KcGePoint2d start, KcGePoint2d middle, KcGePoint2d end, double& bulge)
{
    bulge = 0.0;
    // Two coincident points define no arc: false, with bulge 0.
    if (start.isEqualTo(middle) || start.isEqualTo(end) || middle.isEqualTo(end))
        return false;
    double sweep = 0.0;
    bool clockwise = false;
    threePointArcSweep(start, middle, end, sweep, clockwise);
    bulge = std::tan(sweep / 4.0);
    if (clockwise)
        bulge = -bulge;
    return true;
}
} // namespace KyT

// ---------------------------------------------------------------------------
// One segment

MyGePolyline2dCurveSeg::~MyGePolyline2dCurveSeg()
{
    // The segment owns its kernel curve, whichever branch of segmentAt made it.
    delete m_curve;
}

double MyGePolyline2dCurveSeg::startParam() const
{
    // Local parameters start at 0, whatever the kernel curve's own start is.
    return 0.0;
}

double MyGePolyline2dCurveSeg::paramLength() const
{
    return m_curve->endParam() - m_curve->startParam();
}

double MyGePolyline2dCurveSeg::kernelParam(double t) const
{
    // Reversed, the local parameter is mirrored within the span. Example: kernel span 1..2.5,
    // reversed: t = 0 gives 1.5 + 1 = 2.5, the kernel end, which is the segment's start in the
    // polyline's direction.
    return (m_reversed ? paramLength() - t : t) + m_curve->startParam();
}

double MyGePolyline2dCurveSeg::localParam(double kernelT) const
{
    const double t = kernelT - m_curve->startParam();
    return m_reversed ? paramLength() - t : t;
}

int MyGePolyline2dCurveSeg::evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& deriv) const
{
    const int status = m_curve->evalPointDeriv(kernelParam(t), point, deriv);
    // Reversed, the kernel's tangent points against the polyline, so it is negated.
    if (status == 0 && m_reversed)
        deriv = -deriv;
    return status;
}

int MyGePolyline2dCurveSeg::evalPoint(double t, KcGePoint3d& point) const
{
    return m_curve->evalPoint(kernelParam(t), point);
}

int MyGePolyline2dCurveSeg::closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t,
                                               double& dist, double tol, double excluded) const
{
    const int status = m_curve->closestPointExcept(point, closest, t, dist, tol, excluded);
    t = localParam(t);
    return status;
}

int MyGePolyline2dCurveSeg::lengthAtParam(double t, double& len) const
{
    const int status = m_curve->lengthAtParam(kernelParam(t), len);
    // The kernel measures from its own start, which is the polyline-direction end when reversed,
    // so the length from the segment's start is the total minus it.
    if (status == 0 && m_reversed) {
        double total = 0.0;
        const int lengthStatus = m_curve->length(total);
        if (lengthStatus != 0)
            return lengthStatus;
        len = total - len;
    }
    return status;
}

int MyGePolyline2dCurveSeg::length(double& len) const
{
    return m_curve->length(len);
}

int MyGePolyline2dCurveSeg::paramAtLengthFast(double s, double& t) const
{
    // Turns a length from the segment's start into one from the kernel's start before the kernel
    // search.
    if (m_reversed) {
        double total = 0.0;
        const int status = m_curve->length(total);
        if (status != 0)
            return status;
        s = total - s;
    }
    const int status = m_curve->paramAtLengthFast(s, t);
    if (status == 0)
        t = localParam(t);
    return status;
}

// ---------------------------------------------------------------------------
// The polyline

namespace
{
// Parameter tolerance, also used by segmentAt for near-zero bulges and coincident vertices.
constexpr double kParamTol = 1e-10;

using SegmentPtr = std::unique_ptr<MyGePolyline2dCurveSeg>;

// The kernel leaves a search without a qualifying point at status 0 with the
// largest distance and its outputs unwritten; such an answer is no answer.
bool searchAnswered(int status, double distance)
{
    return status == 0 && distance < std::sqrt(DBL_MAX);
}
} // namespace

MyGePolyline2d::MyGePolyline2d() : m_vertices(0, 8), m_bulges(0, 8) {}

MyGePolyline2d::MyGePolyline2d(const KcArray<KcGePoint2d>& vertices, const KcArray<double>& bulges)
    : m_vertices(vertices), m_bulges(bulges)
{
}

MyGePolyline2d::MyGePolyline2d(const MyGePolyline2d& other)
    : KyQx(other), m_vertices(other.m_vertices), m_bulges(other.m_bulges)
{
}

MyGePolyline2d::~MyGePolyline2d() = default;

void MyGePolyline2d::assignFrom(const MyGePolyline2d& other)
{
    if (this == &other)
        return;
    // The kernel header's in-plane-coords and marker values are copied here; the copy constructor
    // gets them through KyQx's copy.
    setInPlaneCoords(other.inPlaneCoords());
    setMarker(other.marker());
    m_vertices = other.m_vertices;
    m_bulges = other.m_bulges;
}

KyQx* MyGePolyline2d::clone() const
{
    return new MyGePolyline2d(*this);
}

double MyGePolyline2d::bulgeAt(int i) const
{
    // Out-of-range indices, including those past a bulge array shorter than the segment count,
    // read as 0, a straight segment.
    return i >= 0 && i < m_bulges.length() ? m_bulges[i] : 0.0;
}

MyGePolyline2dCurveSeg* MyGePolyline2d::segmentAt(int i) const
{
    if (i < 0 || i + 1 >= m_vertices.length())
        return nullptr;
    const KcGePoint2d& v0 = m_vertices[i];
    const KcGePoint2d& v1 = m_vertices[i + 1];
    const KcGePoint3d p0(v0.x, v0.y, 0.0);
    const KcGePoint3d p1(v1.x, v1.y, 0.0);
    const double b = bulgeAt(i);
    // An arc is made only for a bulge larger than 1e-10 in size between vertices that differ by
    // more than 1e-10 in x or y. Anything else becomes a straight kernel segment, possibly of zero
    // length.
    if (std::fabs(b) > kParamTol && (std::fabs(v0.x - v1.x) > kParamTol || std::fabs(v0.y - v1.y) > kParamTol)) {
        const KcGeCircArc2d arc(v0, v1, b, false);
        KyQx* curve = arc.makeKernelCurve();
        if (curve == nullptr)
            return nullptr;
        KcGePoint3d start;
        // The kernel arc may run from v1 to v0. It is taken as reversed unless its start is nearer
        // v0 than v1, and also when its start point cannot be read.
        bool reversed = true;
        if (curve->startPoint(start) == 0)
            reversed = !(start.distanceTo(p0) < start.distanceTo(p1));
        return new MyGePolyline2dCurveSeg(curve, reversed);
    }
    return new MyGePolyline2dCurveSeg(new KyZx(p0, p1), false);
}

double MyGePolyline2d::startParam() const
{
    return 0.0;
}

double MyGePolyline2d::endParam() const
{
    double end = 0.0;
    for (int i = 0; i + 1 < m_vertices.length(); ++i) {
        // Segments are rebuilt on every call, so each end-parameter query makes one segment per
        // segment. A segment that cannot be made adds no span.
        const SegmentPtr seg(segmentAt(i));
        if (seg)
            end += seg->paramLength();
    }
    return end;
}

double MyGePolyline2d::period() const
{
    return 0.0;
}

int MyGePolyline2d::evalDerivatives(double, int, KcGeVector3d*) const
{
    return -1;
}

MyGePolyline2dCurveSeg* MyGePolyline2d::segmentTaking(double t, double& local) const
{
    double s = 0.0;
    for (int i = 0; i + 1 < m_vertices.length(); ++i) {
        SegmentPtr seg(segmentAt(i));
        if (!seg)
            continue;
        const double l = seg->paramLength();
        // t belongs to the first segment whose end it does not pass by more than 1e-10. A t at a
        // shared vertex is therefore taken by the earlier segment, at its end, and a t below 0 by
        // the first segment, with a negative local parameter.
        if (t < s + l || std::fabs(t - (s + l)) <= kParamTol) {
            local = t - s;
            // Ownership passes to the caller, who wraps it in a SegmentPtr.
            return seg.release();
        }
        s += l;
    }
    return nullptr;
}

int MyGePolyline2d::evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const
{
    double local = 0.0;
    const SegmentPtr seg(segmentTaking(t, local));
    return seg ? seg->evalPointDeriv(local, point, firstDeriv) : 1;
}

int MyGePolyline2d::evalPoint(double t, KcGePoint3d& point) const
{
    double local = 0.0;
    const SegmentPtr seg(segmentTaking(t, local));
    return seg ? seg->evalPoint(local, point) : 1;
}

int MyGePolyline2d::closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance,
                                       double, double) const
{
    bool found = false;
    double best = 0.0;
    double s = 0.0;
    for (int i = 0; i + 1 < m_vertices.length(); ++i) {
        const SegmentPtr seg(segmentAt(i));
        if (!seg)
            continue;
        KcGePoint3d segClosest;
        double segT = 0.0;
        double segDist = 0.0;
        const int status = seg->closestPointExcept(point, segClosest, segT, segDist, 1e-9, 1e30);
        if (searchAnswered(status, segDist) && (!found || segDist < best)) {
            found = true;
            best = segDist;
            closest = segClosest;
            // The segment's local parameter plus the spans before it gives the polyline parameter.
            t = s + segT;
            distance = segDist;
            // A hit within 1e-10 leaves nothing meaningfully nearer, so later segments are not
            // searched.
            if (std::fabs(segDist) <= kParamTol)
                break;
        }
        s += seg->paramLength();
    }
    return found ? 0 : 1;
}

int MyGePolyline2d::closestPointOrVertex(const KcGePoint3d& point, KcGePoint3d& closest, double& t,
                                         double& distance, bool skipFirstVertex) const
{
    // When no segment answers, distance is reset to 1e30 so that any vertex replaces it.
    distance = 1e30;
    int status = closestPointExcept(point, closest, t, distance, 1e-9, 1e30);
    if (status != 0)
        distance = 1e30;
    double s = 0.0;
    for (int i = 0; i < m_vertices.length(); ++i) {
        // s becomes the parameter of vertex i, the sum of the spans of segments 0..i−1. It is
        // advanced before the skip test.
        if (i > 0) {
            const SegmentPtr seg(segmentAt(i - 1));
            if (seg)
                s += seg->paramLength();
        }
        if (i == 0 && skipFirstVertex)
            continue;
        const KcGePoint3d vertex(m_vertices[i].x, m_vertices[i].y, 0.0);
        const double d = vertex.distanceTo(point);
        // On an exact tie the point met first along the polyline is kept.
        if (d < distance || (status == 0 && d == distance && s < t)) {
            closest = vertex;
            t = s;
            distance = d;
            status = 0;
        }
    }
    // The search's 1 survives only when no vertex is considered (no vertices, or only a skipped
    // first one) or every vertex lies 1e30 or more away.
    return status;
}

int MyGePolyline2d::lengthAtParam(double t, double& length) const
{
    double s = 0.0;
    double passed = 0.0;
    for (int i = 0; i + 1 < m_vertices.length(); ++i) {
        const SegmentPtr seg(segmentAt(i));
        if (!seg)
            continue;
        const double l = seg->paramLength();
        double segLength = 0.0;
        // Strictly inside this segment's span, the length is measured up to t − s. A t below 0
        // reaches this branch in the first segment.
        if (t < s + l) {
            const int status = seg->lengthAtParam(t - s, segLength);
            length = passed + segLength;
            return status;
        }
        // Within 1e-10 of the segment's end, the length is taken at its exact end, so a t slightly
        // past a vertex or past the last end still succeeds.
        if (std::fabs(t - (s + l)) <= kParamTol) {
            const int status = seg->lengthAtParam(l, segLength);
            length = passed + segLength;
            return status;
        }
        const int status = seg->length(segLength);
        if (status != 0)
            return status;
        passed += segLength;
        s += l;
    }
    // 14 when t lies more than 1e-10 past the last segment, or when there are no segments.
    return 14;
}

int MyGePolyline2d::paramAtLengthFast(double s, double& t) const
{
    double start = 0.0;
    double passed = 0.0;
    for (int i = 0; i + 1 < m_vertices.length(); ++i) {
        const SegmentPtr seg(segmentAt(i));
        if (!seg)
            continue;
        double segLength = 0.0;
        // A segment whose length query fails counts as length 0, so only an s within 1e-10 of its
        // start can land on it.
        if (seg->length(segLength) != 0)
            segLength = 0.0;
        // Example: straight segments of lengths 3 and 4. For s = 5, the first is passed (passed 3,
        // start 1) and the second is asked for length 2, giving t = 1 + its local parameter.
        if (s < passed + segLength || std::fabs(s - (passed + segLength)) <= kParamTol) {
            double local = 0.0;
            // If the segment's own search fails, the walk goes on to the next segment.
            if (seg->paramAtLengthFast(s - passed, local) == 0) {
                t = start + local;
                return 0;
            }
        }
        passed += segLength;
        start += seg->paramLength();
    }
    return 14;
}

bool MyGePolyline2d::getData(KcArray<KcGePoint2d>& vertices, KcArray<double>& bulges) const
{
    vertices = m_vertices;
    bulges = m_bulges;
    return true;
}

KcGePoint2d MyGePolyline2d::evalPoint2d(double t, bool& ok) const
{
    KcGePoint3d point;
    ok = evalPoint(t, point) == 0;
    return ok ? KcGePoint2d(point.x, point.y) : KcGePoint2d(0.0, 0.0);
}

KcGeVector2d MyGePolyline2d::getFirstDeriv(double t, bool& ok) const
{
    KcGePoint3d point;
    KcGeVector3d deriv;
    ok = evalPointDeriv(t, point, deriv) == 0;
    return ok ? KcGeVector2d(deriv.x, deriv.y) : KcGeVector2d(0.0, 0.0);
}

void MyGePolyline2d::getInterval(KcGeInterval& interval) const
{
    interval.set(startParam(), endParam());
}

double MyGePolyline2d::paramOf(const KcGePoint2d& pnt, bool& ok) const
{
    KcGePoint3d closest;
    double t = 0.0;
    double distance = 0.0;
    // The vertex check finds the nearest point on the convex side of a corner, where no segment's
    // search answers.
    ok = closestPointOrVertex(KcGePoint3d(pnt.x, pnt.y, 0.0), closest, t, distance, false) == 0;
    return ok ? t : 0.0;
}

double MyGePolyline2d::paramOfDis(double s, bool& ok) const
{
    double t = 0.0;
    ok = paramAtLengthFast(s, t) == 0;
    return ok ? t : 0.0;
}

double MyGePolyline2d::distanceOfParam(double t, bool& ok) const
{
    double length = 0.0;
    ok = lengthAtParam(t, length) == 0;
    return ok ? length : 0.0;
}

double MyGePolyline2d::distanceTo(const KcGePoint2d& pnt, bool& ok) const
{
    ok = false;
    KcGePoint3d closest;
    double t = 0.0;
    double distance = 0.0;
    if (closestPointOrVertex(KcGePoint3d(pnt.x, pnt.y, 0.0), closest, t, distance, false) != 0)
        return 0.0;
    double length = 0.0;
    ok = lengthAtParam(t, length) == 0;
    return ok ? length : 0.0;
}

bool MyGePolyline2d::locate(double t, double start, double end, bool pieceStart, Location& loc) const
{
    const int n = m_vertices.length();
    if (n == 0)
        return false;
    // At the start: vertex 0, on segment 0 at local 0, carrying segment 0's bulge. The result is
    // false when segment 0 cannot be made, as for a single vertex.
    if (std::fabs(t - start) <= kParamTol) {
        const SegmentPtr seg(segmentAt(0));
        loc.point = m_vertices[0];
        loc.bulge = bulgeAt(0);
        loc.index = 0;
        loc.onVertex = true;
        loc.local = 0.0;
        return seg != nullptr;
    }
    if (std::fabs(t - end) <= kParamTol) {
        // At the end: the last vertex as the end of the last segment, at its full span, with bulge
        // 0 since no segment follows it.
        const int index = n - 2 > 0 ? n - 2 : 0;
        const SegmentPtr seg(segmentAt(index));
        if (!seg)
            return false;
        loc.point = m_vertices[n - 1];
        loc.bulge = 0.0;
        loc.index = index;
        loc.onVertex = true;
        loc.local = seg->paramLength();
        return true;
    }
    double s = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const SegmentPtr seg(segmentAt(i));
        if (!seg)
            return false;
        const double l = seg->paramLength();
        // s is now the parameter at vertex i + 1.
        s += l;
        if (std::fabs(t - s) <= kParamTol) {
            loc.point = m_vertices[i + 1];
            loc.bulge = bulgeAt(i + 1);
            loc.onVertex = true;
            // At an inner vertex, a piece start is placed at local 0 on the following segment and
            // a piece end at the full span of the preceding one, so subPolyline neither repeats
            // the vertex nor keeps an empty segment. Example: straight A, B, C with t = 1 gives
            // index 1, local 0 as a start and index 0, local 1 as an end.
            if (pieceStart && i + 1 < n - 1) {
                const SegmentPtr next(segmentAt(i + 1));
                if (!next)
                    return false;
                loc.index = i + 1;
                loc.local = 0.0;
            } else {
                loc.index = i;
                loc.local = l;
            }
            return true;
        }
        // Strictly inside segment i, the point is evaluated and the segment's bulge kept for
        // partialBulge.
        if (t < s) {
            const double local = t - (s - l);
            KcGePoint3d point;
            if (seg->evalPoint(local, point) != 0)
                return false;
            loc.point = KcGePoint2d(point.x, point.y);
            loc.bulge = bulgeAt(i);
            loc.index = i;
            loc.onVertex = false;
            loc.local = local;
            return true;
        }
    }
    return false;
}

double MyGePolyline2d::partialBulge(int index, const KcGePoint2d& from, double a, double b,
                                    const KcGePoint2d& to) const
{
    const SegmentPtr seg(segmentAt(index));
    KcGePoint3d middle;
    // The arc through from, the segment point halfway between a and b in parameter, and to has the
    // bulge of the kept part. The result is 0, a straight piece, when that point or the bulge
    // cannot be found.
    if (!seg || seg->evalPoint((a + b) / 2.0, middle) != 0)
        return 0.0;
    double bulge = 0.0;
    if (!KyT::GetArcBulge(from, KcGePoint2d(middle.x, middle.y), to, bulge))
        return 0.0;
    return bulge;
}

KcGePolyline2d* MyGePolyline2d::subPolyline(double a, double b) const
{
    if (a > b)
        return nullptr;
    const double start = startParam();
    const double end = endParam();
    Location first;
    Location last;
    if (!locate(a, start, end, true, first) || !locate(b, start, end, false, last))
        return nullptr;

    // The records are the located start, each whole vertex after it up to the end's segment, then
    // the located end. Each record but the last starts one segment of the piece.
    std::vector<Location> records;
    records.push_back(first);
    // Starting after first.index and stopping at last.index keeps the start's and the end's own
    // vertices from being listed twice.
    for (int k = first.index + 1; k <= last.index; ++k) {
        Location vertex;
        vertex.point = m_vertices[k];
        vertex.bulge = bulgeAt(k);
        vertex.index = k;
        vertex.onVertex = true;
        records.push_back(vertex);
    }
    records.push_back(last);

    KcArray<KcGePoint2d> vertices(0, 8);
    KcArray<double> bulges(0, 8);
    for (size_t r = 0; r + 1 < records.size(); ++r) {
        const Location& here = records[r];
        const Location& next = records[r + 1];
        double bulge = 0.0;
        // Starting mid-segment, the kept part runs from here.local to next.local in the same
        // segment, or to that segment's end when next is a vertex.
        if (!here.onVertex) {
            if (std::fabs(here.bulge) > 0.0) {
                double e = next.local;
                // A whole-vertex record carries local 0 and the next segment's index, so the end
                // of here's segment is read from the segment itself.
                if (next.onVertex) {
                    const SegmentPtr seg(segmentAt(here.index));
                    e = seg ? seg->paramLength() : next.local;
                }
                bulge = partialBulge(here.index, here.point, here.local, e, next.point);
            }
        } else if (next.onVertex) {
            bulge = here.bulge;
        } else if (std::fabs(next.bulge) > 0.0) {
            bulge = partialBulge(next.index, here.point, 0.0, next.local, next.point);
        }
        vertices.append(here.point);
        bulges.append(bulge);
    }
    // The end point closes the piece with bulge 0, since nothing follows it.
    vertices.append(records.back().point);
    bulges.append(0.0);
    return new KcGePolyline2d(KcGeKnotVector(bulges), vertices);
}

bool MyGePolyline2d::getSplitCurves(const KcArray<double>& params, std::vector<KcGePolyline2d*>& out) const
{
    // The multimap sorts the parameters ascending and keeps repeats. Each parameter is evaluated
    // first, so one that cannot be evaluated fails the call before any piece is made.
    std::multimap<double, KcGePoint2d> cuts;
    for (int i = 0; i < params.length(); ++i) {
        KcGePoint3d point;
        if (evalPoint(params[i], point) != 0)
            return false;
        cuts.emplace(params[i], KcGePoint2d(point.x, point.y));
    }
    if (cuts.empty()) {
        // Without parameters, the whole polyline is returned as one piece.
        out.push_back(new KcGePolyline2d(KcGeKnotVector(m_bulges), m_vertices));
        return true;
    }
    std::vector<double> list;
    list.push_back(startParam());
    for (const auto& cut : cuts)
        list.push_back(cut.first);
    list.push_back(endParam());
    for (size_t k = 0; k + 1 < list.size(); ++k) {
        // Consecutive entries bound each piece, so n parameters give n + 1 pieces; a repeated
        // parameter gives a piece from it to itself.
        KcGePolyline2d* piece = subPolyline(list[k], list[k + 1]);
        if (piece == nullptr) {
            for (KcGePolyline2d* done : out)
                delete done;
            out.clear();
            return false;
        }
        out.push_back(piece);
    }
    return true;
}
