// The drawing of a lightweight polyline (KcDbPolylineImp::worldDrawWide and
// its pieces): thin runs of straight segments drawn as one unit, wide
// straight and arc segments as filled outlines with mitred or square
// joints, and wide segments cut into dashes when a linetype pattern (simple
// or complex, whose texts and shapes go with the dashes) is in force. The
// vertices and record live in KcDbPolylineImp.cpp, the 2D curve in
// KcDbPolylineCurve.cpp.
//
// Vertices lie in the plane of the normal; that plane is placed by the
// plane-to-world matrix, then by the drawing's own matrix when given. In 2D
// mode the points are drawn in the plane, in 3D mode with their z. Two
// points that share x and y carry no arc. Drawing reads the vertices only
// and changes nothing of the entity.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcDbPolylineImp.h"
#include "KcGeCircArc2d.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldGeometryImp.h"
#include "Ky3d.h"
#include "KyComplexDashedLine.h"
#include "KyDashedLine.h"
#include "KyDisplayParam.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"
#include "KyTmpGraphUnitCount.h"
#include "KyWorldGeometryFunctions.h"
namespace
{
// Points this close in x and in y carry no arc.
constexpr double kSamePointTolerance = 1e-10;

using Vertex = KcDbPolylineImp::stuVertex;

// The points of consecutive straight segments, drawn as one unit: in the
// plane in 2D mode, with their z in 3D mode.
class ThinRun
{
public:
    // The builder is borrowed for the run's whole life; a null matrix means points are taken
    // exactly as stored.
    ThinRun(GraphUnitOpt* builder, const KcGeMatrix3d* matrix, bool in3d)
        : m_builder(builder), m_matrix(matrix), m_in3d(in3d)
    {
    }

    // Places the vertex by the matrix first, so in 2D mode the kept x and y are the placed ones
    // and only the placed z is dropped.
    void add(const Vertex& vertex)
    {
        const KcGePoint3d point = m_matrix ? *m_matrix * vertex.point3d() : vertex.point3d();
        if (m_in3d)
            m_points3d.push_back(point);
        else
            m_points.append(KcGePoint2d(point.x, point.y));
    }
    // Draws the run and starts a new one; fewer than two points draw nothing.
    void emit()
    {
        // Only the list matching the mode is ever filled; two points make a single Line call,
        // three or more go to the builder as one connected call.
        if (m_in3d) {
            if (m_points3d.size() == 2)
                m_builder->Line(m_points3d[0], m_points3d[1]);
            else if (m_points3d.size() > 2)
                m_builder->Lines3d_VBO(m_points3d, true, false);
            m_points3d.clear();
            return;
        }
        // Same choice for the 2D list: one Line for two points, one Lines call for more, nothing
        // for zero or one.
        if (m_points.length() == 2)
            m_builder->Line(m_points[0], m_points[1]);
        else if (m_points.length() > 2)
            m_builder->Lines(m_points, true, false);
        // Emptying the array keeps its storage, so the same object serves every run of the
        // polyline.
        m_points.setLogicalLength(0);
    }

private:
    GraphUnitOpt* m_builder;
    // May be null, in which case add keeps the vertex's own coordinates.
    const KcGeMatrix3d* m_matrix;
    bool m_in3d;
    // Filled only in 2D mode; m_points3d is filled only in 3D mode, as chosen by m_in3d.
    KcArray<KcGePoint2d> m_points;
    std::vector<KcGePoint3d> m_points3d;
};

// The square-end and mitre rules of wide segments.
constexpr double kSharpTurn = 0.262;
// Both are compared with angles in radians from angleBetween. In mitre, a joint within kStraightOn
// of a straight-on continuation takes a square end, since there is no gap to fill there.
constexpr double kStraightOn = 0.052;

// Turns v a quarter turn counterclockwise, e.g. (1,0) becomes (0,1), so it gives the left side of
// a direction of travel.
KcGeVector2d leftOf(const KcGeVector2d& v)
{
    return KcGeVector2d(-v.y, v.x);
}

// The z of the 3D cross product: positive when b turns counterclockwise from a, e.g. (1,0) and
// (0,1) give 1, zero when they are parallel.
double cross(const KcGeVector2d& a, const KcGeVector2d& b)
{
    return a.x * b.y - a.y * b.x;
}

// Where the line through `o1` along `d1` meets the one through `o2` along
// `d2`; `ray1` (`ray2`): only at or ahead of its origin. False when they are
// parallel or meet behind a ray's origin.
bool meet(const KcGePoint2d& o1, const KcGeVector2d& d1, bool ray1, const KcGePoint2d& o2, const KcGeVector2d& d2,
          bool ray2, KcGePoint2d& point)
{
    // Solves o1 + t1·d1 = o2 + t2·d2 by Cramer's rule; the denominator is zero exactly when the
    // directions are parallel.
    const double denominator = cross(d1, d2);
    const double lengths = d1.length() * d2.length();
    // The test is relative to the lengths, so it does not depend on scale, and a zero-length or
    // NaN direction fails the first clause and is rejected too.
    if (!(lengths > 0.0) || std::fabs(denominator) <= 1e-12 * lengths)
        return false;
    const KcGeVector2d between = o2 - o1;
    // Example: o1=(0,0), d1=(1,0), o2=(2,-1), d2=(0,1) give denominator 1, t1=2 and t2=1, and both
    // lines reach (2,0).
    const double t1 = cross(between, d2) / denominator;
    const double t2 = cross(between, d1) / denominator;
    // A small negative slack lets a meeting at a ray's own origin pass despite rounding.
    constexpr double kBehind = -1e-9;
    if ((ray1 && t1 < kBehind) || (ray2 && t2 < kBehind))
        return false;
    // The output point is written only on success; on failure the caller's point is left as it
    // was.
    point = o1 + d1 * t1;
    return true;
}

// The angle between two directions, 0 to pi.
double angleBetween(const KcGeVector2d& a, const KcGeVector2d& b)
{
    // atan2 of the unsigned cross and the dot gives the unsigned angle and stays accurate near 0
    // and pi, where acos would lose precision; e.g. (1,0) and (-1,0) give pi.
    return std::atan2(std::fabs(cross(a, b)), a.x * b.x + a.y * b.y);
}

// Whether two lines are parallel within `tolerance` radians.
bool nearlyParallel(const KcGeVector2d& a, const KcGeVector2d& b, double tolerance)
{
    // Opposite directions count as parallel too, since only the lines matter.
    const double angle = angleBetween(a, b);
    return angle < tolerance || angle > KyMath::kPi - tolerance;
}

// The corners where this segment's left and right edge rays (from the far
// points through the near points at the joint) meet the wide neighbour from
// `from` to `to` that starts at `record`: its radial line through the joint
// for an arc, its own edge rays for a straight segment. `before`: the
// neighbour ends at the joint; `into`: the unit direction from the joint
// into this segment. False asks for a square end.
bool mitre(const Vertex& record, const KcGePoint2d& from, const KcGePoint2d& to, bool before, const KcGeVector2d& into,
           const KcGePoint2d& farLeft, const KcGePoint2d& nearLeft, const KcGePoint2d& farRight,
           const KcGePoint2d& nearRight, KcGePoint2d& left, KcGePoint2d& right)
{
    // The joint is the point shared with this segment; other is the neighbour's far end.
    const KcGePoint2d& joint = before ? to : from;
    const KcGePoint2d& other = before ? from : to;
    // A thin neighbour, or one whose ends coincide, has no edges to meet, so the end is left
    // square.
    if (!record.hasWidths() || other.isEqualTo(joint, KcGeContext::gTol))
        return false;
    const KcGeVector2d leftRay = nearLeft - farLeft, rightRay = nearRight - farRight;
    // In this branch the neighbour is built as an arc from its bulge, and both corners are put on
    // the radial line through the joint, so this segment's end is cut along the arc's end line.
    if (record.kind == 4) {
        const KcGeCircArc2d arc(from, to, record.bulge(), false);
        const KcGeVector2d radial = joint - arc.center();
        // A zero radius, or a radial line within kSharpTurn of either edge ray, would give no
        // meeting or one far off, so these take a square end.
        if (KyT::IsZero(arc.radius(), kSamePointTolerance) || nearlyParallel(radial, leftRay, kSharpTurn) ||
            nearlyParallel(radial, rightRay, kSharpTurn))
            return false;
        // The radial is a full line, while this segment's edges are rays that must meet at or past
        // their far points.
        return meet(arc.center(), radial, false, farLeft, leftRay, true, left) &&
               meet(arc.center(), radial, false, farRight, rightRay, true, right);
    }
    // The neighbour's width at the shared point and at its far end, chosen by which end of it
    // touches the joint.
    const double jointWidth = before ? record.endWidth() : record.startWidth();
    const double otherWidth = before ? record.startWidth() : record.endWidth();
    // A neighbour that comes to a point at the joint has no edge width to join, so the end is left
    // square.
    if (KyT::IsZero(jointWidth, kSamePointTolerance))
        return false;
    // a is about pi when the neighbour continues straight on, and below kSharpTurn when it folds
    // back onto this segment, where a mitre would reach far out.
    const double a = angleBetween(other - joint, into);
    if (a < kSharpTurn || KyT::IsEqual(a, KyMath::kPi, kStraightOn))
        return false;
    // The neighbour's left normal by its own from-to direction; because both segments run the same
    // way along the polyline, its left edge pairs with this segment's left edge.
    const KcGeVector2d m = leftOf((to - from).normal());
    const KcGePoint2d otherLeft = other + m * (otherWidth / 2), otherRight = other - m * (otherWidth / 2);
    // Each neighbour edge runs from its far-end edge point towards its joint edge point, and meets
    // the matching edge ray of this segment.
    return meet(otherLeft, (joint + m * (jointWidth / 2)) - otherLeft, true, farLeft, leftRay, true, left) &&
           meet(otherRight, (joint - m * (jointWidth / 2)) - otherRight, true, farRight, rightRay, true, right);
}

struct Box
{
    // Starts inverted so the first add sets every bound; a box given no points keeps low at
    // +infinity and high at -infinity.
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    void add(const KcGePoint2d& p)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    KcGePoint2d low() const { return KcGePoint2d(minX, minY); }
    KcGePoint2d high() const { return KcGePoint2d(maxX, maxY); }
};

KcGePoint2d through(const KcGeMatrix2d* m2, const KcGePoint2d& p)
{
    // A null matrix leaves the point unchanged.
    return m2 ? *m2 * p : p;
}

// The arc's sample points with, for each, how far it lies from the end:
// 1 at the first sample, 0 at the last.
void sampleArc(const KcGeCircArc2d& arc, double approxEps, KcArray<KcGePoint2d>& samples, std::vector<double>& rest)
{
    // Each rest value is (last - p) / span; e.g. parameters 0, pi/2 and pi give 1, 0.5 and 0.
    KcArray<double> params;
    arc.getSamplePoints(approxEps, samples, params);
    const int32_t count = samples.length();
    rest.assign(size_t(count), 0.0);
    if (count == 0)
        return;
    double first = 0.0, last = 1.0;
    // The parameters are used only when there is one per sample; otherwise the samples are taken
    // as evenly spread between 0 and 1.
    if (params.length() == count) {
        first = params[0];
        last = params[count - 1];
    }
    const double span = last - first;
    for (int32_t i = 0; i < count; ++i) {
        // Even spread example: five samples give rest values 1, 0.75, 0.5, 0.25 and 0; a zero span
        // gives 0 throughout.
        const double p = params.length() == count ? params[i] : first + span * i / std::max(1, count - 1);
        rest[size_t(i)] = span != 0.0 ? (last - p) / span : 0.0;
    }
}

// The outer and inner edge points of a wide arc at its samples; the inner
// edge is the centre when both half widths reach it.
struct ArcEdges
{
    KcArray<KcGePoint2d> outer;
    KcArray<KcGePoint2d> inner;
    bool innerIsCentre = false;

    // Appends to outer and inner without clearing them, so each object is filled once. Offsets run
    // linearly from the start half width at rest 1 to the end half width at rest 0; e.g. hs=1,
    // he=3 and rest 0.5 give an offset of 2.
    bool make(const KcGeCircArc2d& arc, double startWidth, double endWidth, double approxEps)
    {
        const double radius = arc.radius();
        if (KyT::IsZero(radius, kSamePointTolerance))
            return false;
        const double hs = startWidth / 2.0, he = endWidth / 2.0;
        // Inner offsets are capped at the radius so the inner edge never crosses the centre.
        const double is = std::min(radius, hs), ie = std::min(radius, he);
        // True only when both capped half widths equal the radius; e.g. radius 2 with widths 5 and
        // 4 gives 2 and 2, so the inner edge shrinks to the centre point and inner stays empty.
        innerIsCentre = ie == radius && ie == is;
        KcArray<KcGePoint2d> samples;
        std::vector<double> rest;
        sampleArc(arc, approxEps, samples, rest);
        const KcGePoint2d centre = arc.center();
        for (int32_t i = 0; i < samples.length(); ++i) {
            // The outward unit radial at the sample, along which both edges are offset.
            const KcGeVector2d r = (samples[i] - centre).normal();
            const double f = rest[size_t(i)];
            outer.append(samples[i] + r * (he - f * (he - hs)));
            if (!innerIsCentre)
                inner.append(samples[i] - r * (ie - f * (ie - is)));
        }
        // Fewer than two samples cannot form a band, even though the edge arrays may hold a point.
        return samples.length() > 1;
    }
};

// The factor given to the dash routines while points are still unplaced: the inverse of m2's
// scale, e.g. 0.5 for a scale of 2, and 1 with no matrix or a scale not above 1e-9.
double dashScale(const KcGeMatrix2d* m2)
{
    if (!m2)
        return 1.0;
    const double scale = m2->scale();
    return scale > 1e-9 ? 1.0 / scale : 1.0;
}

// Fills the builder's eight points: the four corners, the low and high corners of their box, and
// the dash's start and end on the centre line, all placed through m2.
void addPiece(const KcGePoint2d (&corners)[4], const KcGePoint2d& s, const KcGePoint2d& e, const KcGeMatrix2d* m2,
              KcDbPolylineImp::stuWideDashes& result)
{
    GraphUnitOpt::stuPlDashedFillUnit piece;
    Box box;
    for (int i = 0; i < 4; ++i) {
        piece.points[i] = through(m2, corners[i]);
        box.add(piece.points[i]);
    }
    piece.points[4] = box.low();
    piece.points[5] = box.high();
    piece.points[6] = through(m2, s);
    piece.points[7] = through(m2, e);
    result.pieces.push_back(piece);
}
} // namespace

// Builds the fill polygon in the plane as left start, left end, right end, right start, and places
// it by m2 afterwards, so mitres are found before any transform. Example: P=(0,0), Q=(10,0),
// widths 0 and 2, no neighbours give (0,0), (10,1), (10,-1): a triangle.
bool KcDbPolylineImp::buildWideLineOutline(const stuVertex& d, const stuVertex& p3, const stuVertex* previous,
                                           const stuVertex* next, const KcGeMatrix2d* m2, double scale,
                                           stuWideOutline& result)
{
    const KcGePoint2d P = d.point2d(), Q = p3.point2d();
    // A segment of zero length has no direction, so nothing is built.
    if (P.isEqualTo(Q, KcGeContext::gTol))
        return false;
    const double ws = d.startWidth(), we = d.endWidth();
    const KcGeVector2d u = (Q - P).normal();
    const KcGeVector2d n = leftOf(u);
    const KcGePoint2d leftP = P + n * (ws / 2), leftQ = Q + n * (we / 2);
    const KcGePoint2d rightP = P - n * (ws / 2), rightQ = Q - n * (we / 2);
    const bool pointedStart = KyT::IsZero(ws, kSamePointTolerance);
    const bool pointedEnd = KyT::IsZero(we, kSamePointTolerance);

    // Start corners by the previous segment, end corners by the next one;
    // each edge ray runs from the far end of this segment through the joint.
    KcGePoint2d leftStart = leftP, rightStart = rightP;
    // The previous segment ends at P and this one leaves P along u; the edge rays run from the far
    // end Q through P. No previous segment means a square start.
    const bool squareStart = !previous || !mitre(*previous, previous->point2d(), P, true, u, leftQ, leftP, rightQ,
                                                 rightP, leftStart, rightStart);
    // A failed mitre may already have written one corner, so both are reset together.
    if (squareStart) {
        leftStart = leftP;
        rightStart = rightP;
    }
    // A square, pointed start has its two corners on the same point, so only one is kept.
    const bool hasRightStart = !(squareStart && pointedStart);
    KcGePoint2d leftEnd = leftQ, rightEnd = rightQ;
    // The next segment starts at Q, and the direction into this segment from that joint is -u.
    const bool squareEnd =
        !next || !mitre(p3, Q, next->point2d(), false, -u, leftP, leftQ, rightP, rightQ, leftEnd, rightEnd);
    if (squareEnd) {
        leftEnd = leftQ;
        rightEnd = rightQ;
    }
    const bool hasRightEnd = !(squareEnd && pointedEnd);

    // The result may be reused, so its outline is emptied first.
    result.outline.setLogicalLength(0);
    result.outline.append(leftStart);
    result.outline.append(leftEnd);
    if (hasRightEnd)
        result.outline.append(rightEnd);
    if (hasRightStart)
        result.outline.append(rightStart);
    Box box;
    for (int32_t i = 0; i < result.outline.length(); ++i) {
        result.outline[i] = through(m2, result.outline[i]);
        box.add(result.outline[i]);
    }
    result.segmentStart = through(m2, P);
    result.segmentEnd = through(m2, Q);
    result.boxMin = box.low();
    result.boxMax = box.high();
    // The reported width grows by scale only when a matrix places the points.
    result.width = std::max(ws, we) * (m2 ? scale : 1.0);
    // Fewer than three points cannot be filled, e.g. when both ends are pointed and square.
    return result.outline.length() > 2;
}

// The outline goes from the centre when the inner edge has shrunk to it, along the outer edge from
// start to end, then back along the inner edge from end to start, making a closed band or a fan.
bool KcDbPolylineImp::buildWideArcOutline(const KcGeCircArc2d& arc, double startWidth, double endWidth,
                                          double approxEps, const KcGeMatrix2d* m2, stuWideOutline& result)
{
    ArcEdges edges;
    if (!edges.make(arc, startWidth, endWidth, approxEps))
        return false;
    result.outline.setLogicalLength(0);
    if (edges.innerIsCentre)
        result.outline.append(arc.center());
    for (int32_t i = 0; i < edges.outer.length(); ++i)
        result.outline.append(edges.outer[i]);
    for (int32_t i = edges.inner.length() - 1; i >= 0; --i)
        result.outline.append(edges.inner[i]);
    Box box;
    for (int32_t i = 0; i < result.outline.length(); ++i) {
        result.outline[i] = through(m2, result.outline[i]);
        box.add(result.outline[i]);
    }
    result.boxMin = box.low();
    result.boxMax = box.high();
    return result.outline.length() > 2;
}

bool KcDbPolylineImp::buildDashedWideLine(const KcGePoint2d& start, const KcGePoint2d& end, double startWidth,
                                          double endWidth, const GraphUnitOpt& builder, const KcGeMatrix2d* m2,
                                          stuWideDashes& result)
{
    const Ky::stuDisplayParam* param = builder.GetDisplayParam();
    // Without display parameters, or with a zero-length segment, no pattern can be laid out.
    if (!param || start.isEqualTo(end, KcGeContext::gTol))
        return false;
    // With an empty dash array, the complex units are used; when both are empty, no dashes are
    // made and the result rests on shapes alone.
    const bool simple = !param->aryDash.empty();
    KcGePoint2d P = start, Q = end;
    KcGeVector2d n = leftOf((Q - P).normal());
    double ws = startWidth, we = endWidth;
    const bool even = KyT::IsEqual(ws, we, kSamePointTolerance);
    if (simple && even && m2) {
        // Dashed and cut where they are shown: the widths become the
        // distances of the moved width points.
        const KcGePoint2d sideStart = *m2 * (P + n * ws), sideEnd = *m2 * (P + n * we);
        // With m2 cleared afterwards, dashScale gives 1 and through leaves points unchanged; e.g.
        // a uniform scale of 2 turns a width of 1 into 2.
        P = *m2 * P;
        Q = *m2 * Q;
        ws = sideStart.distanceTo(P);
        we = sideEnd.distanceTo(P);
        m2 = nullptr;
        // The transform can bring the two ends together, so the length is checked again.
        if (P.isEqualTo(Q, KcGeContext::gTol))
            return false;
        n = leftOf((Q - P).normal());
    }
    KcArray<Ky::stuLineSeg> dashes;
    if (simple) {
        KyT::CalcDashedLine(P.x, P.y, Q.x, Q.y, param->aryDash, dashes, true, dashScale(m2));
    } else if (!param->aryComplexUnit.empty()) {
        // The complex routine is given a null tail and may fill result.shapes with the pattern's
        // texts and shapes.
        SpaceData::stuUnitDoubleArray* tail = nullptr;
        KyT::CalcComplexDashedLine_WebNew(P.x, P.y, Q.x, Q.y, param->aryComplexUnit, &builder, dashes, tail,
                                          result.shapes, true, m2, dashScale(m2));
    }
    // u is not normalised; across, its left perpendicular, serves only as the direction of the
    // cross line through a dash end.
    const KcGeVector2d u = Q - P;
    const KcGePoint2d leftP = P + n * (ws / 2), rightP = P - n * (ws / 2);
    const KcGeVector2d leftAlong = (Q + n * (we / 2)) - leftP, rightAlong = (Q - n * (we / 2)) - rightP;
    const KcGeVector2d across = leftOf(u);
    for (int32_t i = 0; i < dashes.length(); ++i) {
        const KcGePoint2d S(dashes[i].x1, dashes[i].y1), E(dashes[i].x2, dashes[i].y2);
        KcGePoint2d corners[4];
        // With even widths each dash becomes a rectangle of width ws, its corners in the order
        // end-left, end-right, start-right, start-left.
        if (even) {
            corners[0] = E + n * (ws / 2);
            corners[1] = E - n * (ws / 2);
            corners[2] = S - n * (ws / 2);
            corners[3] = S + n * (ws / 2);
        } else if (!(meet(E, across, false, leftP, leftAlong, false, corners[0]) &&
                     meet(E, across, false, rightP, rightAlong, false, corners[1]) &&
                     meet(S, across, false, rightP, rightAlong, false, corners[2]) &&
                     meet(S, across, false, leftP, leftAlong, false, corners[3]))) {
            // With tapered widths, the cross lines through the dash ends meet the two slanted
            // edges; when any meeting fails, the dash is dropped.
            continue;
        }
        addPiece(corners, S, E, m2, result);
    }
    // The box covers every piece and both centre-line ends, so it is set even when there are no
    // pieces.
    Box box;
    for (const auto& piece : result.pieces) {
        box.add(piece.points[4]);
        box.add(piece.points[5]);
    }
    box.add(through(m2, P));
    box.add(through(m2, Q));
    result.boxMin = box.low();
    result.boxMax = box.high();
    // True when a piece or any shapes were made.
    return !result.pieces.empty() || result.shapes;
}

bool KcDbPolylineImp::buildDashedWideArc(const KcGeCircArc2d& arc, double startWidth, double endWidth,
                                         double approxEps, const GraphUnitOpt& builder, const KcGeMatrix2d* m2,
                                         stuWideDashes& result)
{
    const Ky::stuDisplayParam* param = builder.GetDisplayParam();
    // Only a simple or complex pattern can cut the arc.
    if (!param || (param->aryDash.empty() && param->aryComplexUnit.empty()))
        return false;
    // The box starts from the whole placed arc's bounds.
    Box box;
    {
        KcGeCircArc2d placed(arc);
        if (m2)
            placed.transformBy(*m2);
        const KcGeBoundBlock2d bounds = placed.orthoBoundBlock();
        KcGePoint2d low, high;
        bounds.getMinMaxPoints(low, high);
        box.add(low);
        box.add(high);
    }
    ArcEdges edges;
    // The edges come from the same sampling call that is repeated below, so outer[i] and inner[i]
    // belong to samples[i].
    if (!edges.make(arc, startWidth, endWidth, approxEps))
        return false;
    const KcGePoint2d C = arc.center();
    // index, used and tail are declared outside the chord loop and passed to each chord's call, so
    // whatever those calls keep in them carries on from one chord to the next.
    int index = 0;
    double used = 0.0;
    const double k = dashScale(m2);
    KcArray<KcGePoint2d> samples;
    std::vector<double> rest;
    sampleArc(arc, approxEps, samples, rest);
    SpaceData::stuUnitDoubleArray* tail = nullptr;
    // Each chord between consecutive samples is dashed as a straight line; last marks the final
    // chord.
    for (int32_t i = 1; i < samples.length(); ++i) {
        KcArray<Ky::stuLineSeg> dashes;
        const bool last = i + 1 == samples.length();
        if (!param->aryDash.empty())
            KyT::CalcDashedLine2(samples[i - 1].x, samples[i - 1].y, samples[i].x, samples[i].y, param->aryDash,
                                 dashes, index, used, last, k);
        else
            KyT::CalcComplexDashedLine2_WebNew(samples[i - 1].x, samples[i - 1].y, samples[i].x, samples[i].y,
                                               param->aryComplexUnit, &builder, dashes, tail, result.shapes, index,
                                               used, last, m2, false, last, k);
        const KcGePoint2d o0 = edges.outer[i - 1], o1 = edges.outer[i];
        for (int32_t j = 0; j < dashes.length(); ++j) {
            const KcGePoint2d S(dashes[j].x1, dashes[j].y1), E(dashes[j].x2, dashes[j].y2);
            KcGePoint2d corners[4];
            // The radial lines through the dash ends meet this chord's outer edge, and the inner
            // edge below, or the centre when it has shrunk to it.
            bool made = meet(S, S - C, false, o0, o1 - o0, false, corners[0]) &&
                        meet(E, E - C, false, o0, o1 - o0, false, corners[3]);
            if (made && edges.innerIsCentre) {
                corners[1] = corners[2] = C;
            } else if (made) {
                const KcGePoint2d i0 = edges.inner[i - 1], i1 = edges.inner[i];
                made = meet(S, S - C, false, i0, i1 - i0, false, corners[1]) &&
                       meet(E, E - C, false, i0, i1 - i0, false, corners[2]);
            }
            if (!made)
                continue;
            // After the swap the order is outer start, outer end, centre, centre; otherwise it is
            // outer start, inner start, inner end, outer end.
            if (edges.innerIsCentre)
                std::swap(corners[1], corners[3]);
            addPiece(corners, S, E, m2, result);
            // With a matrix the placed corners widen the box; without one, the unplaced edges are
            // added below.
            if (m2)
                for (int c = 0; c < 4; ++c)
                    box.add(result.pieces.back().points[c]);
        }
    }
    if (!m2) {
        for (int32_t i = 0; i < edges.outer.length(); ++i)
            box.add(edges.outer[i]);
        for (int32_t i = 0; i < edges.inner.length(); ++i)
            box.add(edges.inner[i]);
        if (edges.innerIsCentre)
            box.add(C);
    }
    result.boxMin = box.low();
    result.boxMax = box.high();
    return !result.pieces.empty() || result.shapes;
}

bool KcDbPolylineImp::worldDrawWide(KcGiWorldDrawImp* worldDraw, GraphUnitOpt* builder, bool flag,
                                    const KcGeMatrix3d* matrix, bool uniform, double scale) const
{
    // With fewer than two vertices there is no segment, so nothing is drawn.
    if (!builder || !m_firstVertex || !m_firstVertex->next)
        return false;
    // Vertices lie in the plane of the normal; the drawing's own matrix,
    // when there is one, places that plane.
    std::optional<KcGeMatrix3d> placed;
    const KcGeVector3d planeNormal = normal();
    // A normal other than z first gets the plane-to-world matrix, with the drawing's matrix
    // applied after it; a z normal uses only the drawing's matrix.
    if (!planeNormal.isEqualTo(KcGeVector3d::kZAxis, KcGeContext::gTol)) {
        placed = KcGeMatrix3d::planeToWorld(planeNormal);
        if (matrix)
            placed = *matrix * *placed;
    } else if (matrix) {
        placed = *matrix;
    }
    // A null m means the vertices are drawn exactly as stored.
    const KcGeMatrix3d* m = placed ? &*placed : nullptr;
    if (Ky3d::_ky_is3D)
        return worldDrawWide3d(worldDraw, builder, flag, m, uniform, scale);
    drawSegments(builder, m, uniform, scale, false);
    // The 2D route always reports false.
    return false;
}

bool KcDbPolylineImp::worldDrawWide3d(KcGiWorldDrawImp*, GraphUnitOpt* builder, bool, const KcGeMatrix3d* matrix,
                                      bool uniform, double scale) const
{
    // The same drawing as in 2D, but the thin runs keep their z.
    if (builder && m_firstVertex && m_firstVertex->next)
        drawSegments(builder, matrix, uniform, scale, true);
    return false;
}

// Walks each segment from vertex d to p3. Thin straight segments collect in one run; a bulged or
// counted wide segment first draws the run so far, then is drawn by itself as a fill, dashed fill,
// dot or arc.
void KcDbPolylineImp::drawSegments(GraphUnitOpt* builder, const KcGeMatrix3d* matrix, bool uniform, double scale,
                                   bool in3d) const
{
    std::optional<KcGeMatrix2d> flatMatrix;
    // The wide builders work in the vertex plane, so they get the 2D form of the matrix.
    if (matrix)
        flatMatrix = matrix->convertToLocalXYPlane();
    const KcGeMatrix2d* m2 = flatMatrix ? &*flatMatrix : nullptr;
    const double fillScale = m2 ? scale : 1.0;
    // A segment whose ends coincide is drawn as a zero-length line at the placed point.
    const auto dot = [&](const Vertex& vertex) {
        const KcGePoint3d point = matrix ? *matrix * vertex.point3d() : vertex.point3d();
        builder->Line(point, point);
    };
    // Simple and complex patterns alike cut wide segments into pieces; a
    // complex linetype's texts and shapes go with them.
    const Ky::stuDisplayParam* param = builder->GetDisplayParam();
    const bool patterned = param && (!param->aryDash.empty() || !param->aryComplexUnit.empty());
    // Asked again for each wide segment rather than once per polyline.
    const auto dashedNow = [&] {
        return patterned && builder->TestCurrentIsDrawDashedLine(1.0) &&
               KyTmpGraphUnitCount::IsInPolylineWidthDashedLineNum();
    };
    ThinRun run(builder, matrix, in3d);
    const bool closed = isClosed();
    // For a closed polyline, the first segment's previous is the closing segment, so its start can
    // be mitred too.
    const Vertex* previous = closed ? m_lastVertex : nullptr;
    for (const Vertex* d = m_firstVertex; d; previous = d, d = d->next) {
        // The last vertex of a closed polyline joins back to the first; an open polyline stops
        // there.
        const Vertex* p3 = d->next ? d->next : (closed ? m_firstVertex : nullptr);
        if (!p3)
            break;
        // d is added before the choice, so a run drawn by emit below ends exactly where this
        // segment starts.
        run.add(*d);
        // Widths count only while the count test allows, and each counted segment adds one; an
        // uncounted wide straight segment is drawn thin as part of the run.
        const bool counted = d->hasWidths() && KyTmpGraphUnitCount::IsInPolylineWidthLineNum();
        if (counted)
            KyTmpGraphUnitCount::AddPolylineWidthLineNum(1);
        if (!d->hasBulge() && !counted)
            continue;
        run.emit();
        if (!d->hasBulge()) {
            // p3 starts the next segment; next is that segment's far end, wrapping to the first
            // vertex when closed.
            const Vertex* next = p3->next ? p3->next : (closed ? m_firstVertex : nullptr);
            if (dashedNow()) {
                stuWideDashes dashes;
                if (buildDashedWideLine(d->point2d(), p3->point2d(), d->startWidth(), d->endWidth(), *builder, m2,
                                        dashes)) {
                    builder->PlDashedLineFill(dashes.pieces, dashes.boxMin, dashes.boxMax,
                                              std::max(d->startWidth(), d->endWidth()) * fillScale,
                                              dashes.takeShapes());
                    // Adds the number of dash pieces drawn.
                    KyTmpGraphUnitCount::AddPolylineWidthDashedLineNum(int32_t(dashes.pieces.size()));
                } else if (d->point3d().isEqualTo(p3->point3d(), KcGeContext::gTol)) {
                    dot(*d);
                }
                continue;
            }
            stuWideOutline outline;
            if (buildWideLineOutline(*d, *p3, previous, next, m2, scale, outline))
                builder->PlLineFill(outline.outline, outline.width, outline.segmentStart, outline.segmentEnd,
                                    outline.boxMin, outline.boxMax, true);
            else if (d->point3d().isEqualTo(p3->point3d(), KcGeContext::gTol))
                dot(*d);
            continue;
        }
        // A bulged segment whose ends share x and y draws only a dot.
        if (KyT::IsEqual(d->x, p3->x, kSamePointTolerance) && KyT::IsEqual(d->y, p3->y, kSamePointTolerance)) {
            dot(*d);
            continue;
        }
        KcGeCircArc2d arc(d->point2d(), p3->point2d(), d->bulge(), false);
        const KcGeMatrix3d* arcMatrix = matrix;
        if (counted) {
            const double diameter = 2.0 * arc.radius();
            // Widths are capped at the diameter; e.g. radius 1 and width 3 give 2.
            double ws = std::min(diameter, d->startWidth());
            double we = std::min(diameter, d->endWidth());
            const double approxEps = builder->ToolCalcDisperseApproxEps(arc.radius());
            if (dashedNow()) {
                stuWideDashes dashes;
                if (buildDashedWideArc(arc, ws, we, approxEps, *builder, m2, dashes)) {
                    builder->PlDashedLineFill(dashes.pieces, dashes.boxMin, dashes.boxMax,
                                              std::max(ws, we) * fillScale, dashes.takeShapes());
                    KyTmpGraphUnitCount::AddPolylineWidthDashedLineNum(int32_t(dashes.pieces.size()));
                }
                // A dashed arc draws no centre-line arc.
                continue;
            }
            stuWideOutline band;
            if (buildWideArcOutline(arc, ws, we, approxEps, m2, band)) {
                // The arc is moved into place here, so ImpArc gets a null matrix and the widths
                // are scaled to match.
                if (m2) {
                    arc.transformBy(*m2);
                    arcMatrix = nullptr;
                    ws *= scale;
                    we *= scale;
                }
                double startAngle = 0.0, endAngle = 0.0;
                // Angles are taken after any transform.
                Ky::TransformedArcAngles(arc, startAngle, endAngle);
                builder->PlArcFill(arc.center(), arc.radius(), startAngle, endAngle, band.outline, std::max(ws, we),
                                   band.boxMin, band.boxMax, false);
            }
        }
        // Every bulged segment that is not dashed draws its centre arc here, after its fill when
        // one was made.
        double startAngle = 0.0;
        double endAngle = 0.0;
        Ky::TransformedArcAngles(arc, startAngle, endAngle);
        KcGiWorldGeometryImp::ImpArc(arc.center(), arc.radius(), startAngle, endAngle, builder, arcMatrix, uniform,
                                     1.0);
    }
    // The loop adds only segment starts, so the final point is added here: the first vertex when
    // closed, the last when open.
    run.add(closed ? *m_firstVertex : *m_lastVertex);
    run.emit();
}
