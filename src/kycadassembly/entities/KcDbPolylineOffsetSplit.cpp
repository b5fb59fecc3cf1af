/*
 * Builds new lightweight polylines from this one by offsetting or splitting it, explodes it into
 * lines and arcs, and carries the source's z values and widths onto the results. Offsetting and
 * splitting both work on a KyHeldPolylineCurve held from the source. Each KcGePolyline2d piece it
 * returns is rebuilt with new as a KcDbPolyline, appended to the caller's array and then deleted.
 * giveSourceZ then sets each new vertex's z by finding its length along the source and
 * interpolating between the source vertices with zAtLength. Split pieces get their widths from a
 * table of source widths keyed by parameter. Only the entries appended after the array's earlier
 * length are touched.
 */
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "KcDbArc.h"
#include "KcDbLine.h"
#include "KcDbPolylineImp.h"
#include "KcGeCircArc2d.h"
#include "KcGeInterval.h"
#include "KcGePolyline2d.h"
#include "KyNumeric.h"
#include "KyWorldGeometryFunctions.h"
#include "entities/KyCurveGeometry.h"
#include "entities/KyHeldPolylineCurve.h"

using namespace KyCurveGeometry;

namespace
{
// An offset tries the curve as it is first, then with arcs under 3 degrees
// straightened and points within 0.01 merged, then both reversed.
constexpr double kCoarseArcSweep = 0.05235987755983;
// Both coarse values are passed together, in the second and fourth attempts of getOffsetCurvesEx.
constexpr double kCoarseMergeTolerance = 0.01;
// Lengths along the curve this close are the same place.
constexpr double kSameLength = 1e-6;
// Z values this close are equal; widths this close to 0 are none; points
// this close in x and in y carry no arc.
constexpr double kSmallValue = 1e-10;
// Parameters this close name the same vertex.
constexpr double kSameParam = 1e-9;

using Vertex = KcDbPolylineImp::stuVertex;

// A new polyline with one vertex per point, the bulge at the same position
// (0 where there is none), no widths.
KcDbPolyline* polylineOf(const KcGePolyline2d& curve)
{
    KcArray<KcGePoint2d> points;
    KcArray<double> bulges;
    curve.GetData(points, bulges);
    auto* polyline = new KcDbPolyline();
    // Bulges may be fewer than points, so any vertex past the end of the bulge array is straight.
    for (int32_t i = 0; i < points.length(); ++i)
        polyline->addVertexAt(points[i], i < bulges.length() ? bulges[i] : 0.0, -1.0, -1.0);
    return polyline;
}

// Every vertex's z and its length along the source curve, for finding z by
// length; a vertex whose length cannot be had has no length.
struct VertexLengths
{
    // Parallel arrays, one entry per source vertex in vertex order; an entry whose known flag is
    // false is skipped by zAtLength.
    std::vector<double> z;
    std::vector<double> length;
    std::vector<bool> known;
};

VertexLengths vertexLengths(const KcDbPolylineImp& imp, const KcGePolyline2d& curve)
{
    VertexLengths lengths;
    for (const Vertex* v = imp.firstVertex(); v; v = v->next) {
        bool ok = false;
        const double length = curve.distanceTo(v->point2d(), KcGeContext::gTol, &ok);
        lengths.z.push_back(v->z);
        lengths.length.push_back(length);
        lengths.known.push_back(ok);
    }
    return lengths;
}

// The z at length `s` along the curve, interpolated between the vertices
// around it; `fallback` when the walk gives nothing.
double zAtLength(const VertexLengths& lengths, double s, double fallback)
{
    // The walk goes through known vertices in order and interpolates between the last one before s
    // and the first one after it. With lengths 0, 10, 20 and z values 0, 5, 10, s = 15 gives 5 + 5
    // * 5 / 10 = 7.5.
    const size_t count = lengths.z.size();
    bool havePrevious = false;
    double previousZ = 0.0;
    double previousLength = 0.0;
    for (size_t j = 0; j < count; ++j) {
        if (!lengths.known[j])
            continue;
        const double z = lengths.z[j];
        const double d = lengths.length[j];
        if (KyT::IsEqual(s, d, kSameLength))
            return z;
        if (d > s) {
            // A length before the first vertex takes that vertex's z, with no extrapolation.
            if (j == 0)
                return z;
            // When two vertices share a length, the division is skipped and the walk moves on to
            // the next vertex.
            if (havePrevious && !KyT::IsEqual(d, previousLength, kSameLength))
                return previousZ + (z - previousZ) * (s - previousLength) / (d - previousLength);
        }
        // A length past the last vertex takes that vertex's z. The fallback is only reached when
        // the last vertex's length is not known.
        if (j + 1 == count)
            return z;
        havePrevious = true;
        previousZ = z;
        previousLength = d;
    }
    return fallback;
}

// The arriving and leaving width at each source vertex, by its parameter.
using WidthTable = std::map<double, std::pair<double, double>>;

bool hasAnyWidth(const Vertex* first)
{
    for (const Vertex* v = first; v; v = v->next) {
        if (!KyT::IsZero(v->startWidth(), kSmallValue) || !KyT::IsZero(v->endWidth(), kSmallValue))
            return true;
    }
    return false;
}

WidthTable widthTable(const KcDbPolylineImp& imp, const KcGePolyline2d& curve)
{
    WidthTable table;
    // For the first vertex, the arriving width is read from the last vertex, whether or not the
    // polyline is closed.
    const Vertex* before = imp.lastVertex();
    for (const Vertex* v = imp.firstVertex(); v; before = v, v = v->next) {
        bool ok = false;
        const double param = curve.paramOf(v->point2d(), KcGeContext::gTol, &ok);
        // emplace leaves an existing key alone, so a later vertex whose parameter is already in
        // the table adds nothing.
        if (ok)
            table.emplace(param, std::make_pair(before->endWidth(), v->startWidth()));
    }
    // A closed curve comes back to its first vertex at its end, so that the
    // closing side runs between the last vertex and that one.
    if (imp.isClosed() && imp.firstVertex()) {
        KcGeInterval interval;
        curve.getInterval(interval);
        table.emplace(interval.upperBound(),
                      std::make_pair(imp.lastVertex()->endWidth(), imp.firstVertex()->startWidth()));
    }
    return table;
}

// The (arriving, leaving) widths at a parameter: a vertex's own, the nearest
// end's beyond the table, else the leaving width of the vertex before
// running linearly to the arriving width of the vertex after.
std::pair<double, double> widthsAt(const WidthTable& table, double param)
{
    if (table.empty())
        return {0.0, 0.0};
    // lower_bound at param minus the tolerance finds a key just below param as well, so a vertex
    // within 1e-9 of param is matched exactly.
    auto after = table.lower_bound(param - kSameParam);
    if (after != table.end() && KyT::IsEqual(after->first, param, kSameParam))
        return after->second;
    if (after == table.begin())
        return table.begin()->second;
    if (after == table.end())
        return std::prev(table.end())->second;
    const auto before = std::prev(after);
    const double leaving = before->second.second;
    const double arriving = after->second.first;
    // The leaving width runs linearly to the next arriving width. For a vertex at 1 leaving with
    // width 2 and the next at 2 arriving with width 4, param 1.5 gives {3, 3}.
    const double w = leaving + (arriving - leaving) * (param - before->first) / (after->first - before->first);
    return {w, w};
}

// A polyline of the piece's points and bulges with widths from the table.
KcDbPolyline* widenedPolylineOf(const KcGePolyline2d& piece, const KcGePolyline2d& source, const WidthTable& table)
{
    KcArray<KcGePoint2d> points;
    KcArray<double> bulges;
    piece.GetData(points, bulges);
    const int32_t count = points.length();
    std::vector<std::pair<double, double>> widths;
    for (int32_t i = 0; i < count; ++i) {
        bool ok = false;
        // A piece point that cannot be placed on the source gets zero widths.
        const double param = source.paramOf(points[i], KcGeContext::gTol, &ok);
        widths.push_back(ok ? widthsAt(table, param) : std::make_pair(0.0, 0.0));
    }
    auto* polyline = new KcDbPolyline();
    for (int32_t i = 0; i < count; ++i) {
        // Each vertex starts with its own leaving width and ends with the arriving width of the
        // next point. The last vertex, which has no next point, ends with its own leaving width.
        const double endWidth = i + 1 < count ? widths[i + 1].first : widths[i].second;
        polyline->addVertexAt(points[i], i < bulges.length() ? bulges[i] : 0.0, widths[i].second, endWidth);
    }
    return polyline;
}

void deletePolylines(KcArray<void*>& polylines)
{
    // Every entry must have been created as a KcDbPolyline, because it is deleted through that
    // type. The array is then emptied so that no freed pointer stays in it.
    for (int32_t i = 0; i < polylines.length(); ++i)
        delete static_cast<KcDbPolyline*>(polylines[i]);
    polylines.setLogicalLength(0);
}

// Of the pieces, the closest point of the one nearest to `sidePoint`;
// false when no piece answers.
bool nearestPiecePoint(const KcArray<void*>& pieces, const KcGePoint3d& sidePoint, KcGePoint3d& nearest)
{
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    for (int32_t i = 0; i < pieces.length(); ++i) {
        KcGePoint3d closest;
        if (static_cast<const KcDbPolyline*>(pieces[i])->getClosestPointTo(sidePoint, closest, false) != Kcad::eOk)
            continue;
        const double distance = closest.distanceTo(sidePoint);
        // The comparison is strict, so on a tie the earlier piece wins.
        if (distance < best) {
            best = distance;
            nearest = closest;
            found = true;
        }
    }
    return found;
}
} // namespace

double KcDbPolylineImp::getZAtPoint(const KcGePoint3d& point, const KcDbPolylineCompute*) const
{
    const KyHeldPolylineCurve curve(*this);
    // The elevation is returned both when no curve can be held and when the point's length along
    // it cannot be found.
    if (!curve)
        return m_elevation;
    bool ok = false;
    const double s = curve->distanceTo(KcGePoint2d(point.x, point.y), KcGeContext::gTol, &ok);
    if (!ok)
        return m_elevation;
    return zAtLength(vertexLengths(*this, *curve), s, m_elevation);
}

void KcDbPolylineImp::giveSourceZ(KcArray<void*>& curves, int32_t from, bool nearestOnSource) const
{
    if (!m_firstVertex)
        return;
    const double firstZ = m_firstVertex->z;
    bool level = true;
    // The loop stops at the first vertex whose z differs from the first vertex's.
    for (const Vertex* v = m_firstVertex; v && level; v = v->next)
        level = KyT::IsEqual(v->z, firstZ, kSmallValue);
    // On a level source every new vertex simply takes that one z, without looking up any length.
    if (nearestOnSource && level) {
        for (int32_t i = from; i < curves.length(); ++i) {
            KcDbPolylineCompute compute(static_cast<KcDbPolyline*>(curves[i]));
            for (uint32_t k = 0; k < compute.numVerts(); ++k) {
                KcGePoint3d point;
                compute.getPointAt(k, point);
                point.z = firstZ;
                compute.setPointAt(k, point);
            }
        }
        return;
    }
    const KyHeldPolylineCurve curve(*this);
    if (!curve)
        return;
    const VertexLengths lengths = vertexLengths(*this, *curve);
    for (int32_t i = from; i < curves.length(); ++i) {
        KcDbPolylineCompute compute(static_cast<KcDbPolyline*>(curves[i]));
        for (uint32_t k = 0; k < compute.numVerts(); ++k) {
            KcGePoint3d point;
            compute.getPointAt(k, point);
            KcGePoint3d where = point;
            // With nearestOnSource the vertex is first projected onto this polyline, and the z
            // comes from the projection's length. If the projection fails, the vertex takes the
            // first vertex's z. Without nearestOnSource, the vertex's own position is looked up.
            if (nearestOnSource && getClosestPointTo(point, where, false) != Kcad::eOk) {
                point.z = firstZ;
            } else {
                bool ok = false;
                const double s = curve->distanceTo(KcGePoint2d(where.x, where.y), KcGeContext::gTol, &ok);
                point.z = ok ? zAtLength(lengths, s, m_elevation) : double(m_elevation);
            }
            compute.setPointAt(k, point);
        }
    }
}

Kcad::ErrorStatus KcDbPolylineImp::offsetAttempt(double dist, KcArray<void*>& curves, const KcGePoint3d& sidePoint,
                                                 bool oppositeSide, double minArcSweep, double mergeTolerance,
                                                 bool reverse) const
{
    // The curve is built with the given arc straightening, point merging and direction, so each
    // attempt offsets a differently prepared copy of the source.
    const KyHeldPolylineCurve curve(*this, false, minArcSweep, mergeTolerance, reverse);
    if (!curve)
        return Kcad::eInvalidInput;
    std::vector<KcGePolyline2d*> pieces;
    if (!curve->GetOffsetCurves(dist, sidePoint, pieces, oppositeSide))
        return Kcad::eInvalidInput;
    for (KcGePolyline2d* piece : pieces) {
        curves.append(polylineOf(*piece));
        delete piece;
    }
    // No pieces were appended in this case, so a failed attempt leaves the array as it was for the
    // next one.
    return pieces.empty() ? Kcad::eOffsetNotPossible : Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getOffsetCurvesEx(double dist, KcArray<void*>& curves,
                                                     const KcGePoint3d& sidePoint, bool oppositeSide,
                                                     bool keepZ) const
{
    struct Attempt
    {
        double minArcSweep;
        double mergeTolerance;
        bool reverse;
    };
    static const Attempt kAttempts[] = {
        {0.0, 0.0, false},
        {kCoarseArcSweep, kCoarseMergeTolerance, false},
        {0.0, 0.0, true},
        {kCoarseArcSweep, kCoarseMergeTolerance, true},
    };
    // Recorded before the attempts so that giveSourceZ only changes the curves this call adds.
    const int32_t from = curves.length();
    bool made = false;
    // The first attempt that answers eOk ends the loop; any later attempt is not run.
    for (const Attempt& attempt : kAttempts) {
        if (offsetAttempt(dist, curves, sidePoint, oppositeSide, attempt.minArcSweep, attempt.mergeTolerance,
                          attempt.reverse) == Kcad::eOk) {
            made = true;
            break;
        }
    }
    if (!made)
        return Kcad::eInvalidInput;
    if (keepZ)
        giveSourceZ(curves, from, true);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getOffsetCurvesOnSide(double dist, KcArray<void*>& curves,
                                                         const KcGePoint3d& sidePoint) const
{
    KcArray<void*> pieces;
    // The pieces are gathered in a local array so that they can be thrown away if they turn out to
    // lie on the wrong side.
    const bool first = getOffsetCurvesEx(dist, pieces, sidePoint, false, false) == Kcad::eOk;
    if (!first && getOffsetCurvesEx(dist, pieces, sidePoint, true, false) != Kcad::eOk)
        return Kcad::eInvalidInput;
    // The piece nearest to the side point must lie on its side of the source.
    KcGePoint3d onSource;
    KcGePoint3d onPiece;
    const bool judged = getClosestPointTo(sidePoint, onSource, false) == Kcad::eOk &&
                        nearestPiecePoint(pieces, sidePoint, onPiece);
    // A negative dot product means the piece lies across the source from the side point. Example:
    // source on the x axis, side point (0, 5), piece point (0, -2): 5 * -2 = -10, so the side is
    // wrong.
    const bool wrongSide = judged && (sidePoint - onSource).dotProduct(onPiece - onSource) < 0.0;
    // The retry on the opposite side writes straight into the caller's array and is not checked
    // for side again.
    if (first && wrongSide) {
        deletePolylines(pieces);
        return getOffsetCurvesEx(dist, curves, sidePoint, true, false);
    }
    // An opposite-side result is kept only when its side could be judged and was right.
    if (!first && (!judged || wrongSide)) {
        deletePolylines(pieces);
        return Kcad::eInvalidInput;
    }
    // A first result whose side could not be judged is kept as it is.
    curves.append(pieces);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves,
                                                  bool keepZ) const
{
    const KyHeldPolylineCurve curve(*this);
    if (!curve)
        return Kcad::eInvalidInput;
    std::vector<KcGePolyline2d*> pieces;
    if (!curve->GetSplitCurves(params, pieces))
        return Kcad::eInvalidInput;
    const bool widths = hasAnyWidth(m_firstVertex);
    // The width table is built only when some vertex has a width; otherwise the plain polylineOf
    // is used.
    const WidthTable table = widths ? widthTable(*this, *curve) : WidthTable();
    const int32_t from = curves.length();
    for (KcGePolyline2d* piece : pieces) {
        curves.append(widths ? widenedPolylineOf(*piece, *curve, table) : polylineOf(*piece));
        delete piece;
    }
    // Split pieces lie on the source, so nearestOnSource is false and each vertex's own length
    // gives its z.
    if (keepZ)
        giveSourceZ(curves, from, false);
    // A split that produced no pieces answers eInvalidInput.
    return curves.length() > from ? Kcad::eOk : Kcad::eInvalidInput;
}

Kcad::ErrorStatus KcDbPolylineImp::getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves,
                                                  bool keepZ) const
{
    KcArray<double> params;
    {
        // The scope ends this held curve before the other overload holds its own.
        const KyHeldPolylineCurve curve(*this);
        if (!curve)
            return Kcad::eInvalidInput;
        for (int32_t i = 0; i < points.length(); ++i) {
            double param = 0.0;
            // A single point off the curve fails the whole call before anything is split.
            if (!curve.paramOnCurve(points[i], param))
                return Kcad::eInvalidInput;
            params.append(param);
        }
    }
    return getSplitCurves(params, curves, keepZ);
}

Kcad::ErrorStatus KcDbPolylineImp::explode(KcArray<void*>& pieces) const
{
    // The array is emptied first, so earlier contents are lost even when the call fails.
    pieces.setLogicalLength(0);
    if (!m_firstVertex || !m_firstVertex->next)
        return Kcad::eInvalidInput;
    const bool closed = isClosed();
    for (const Vertex* q = m_firstVertex; q; q = q->next) {
        const Vertex* r = q->next ? q->next : (closed ? m_firstVertex : nullptr);
        if (!r)
            break;
        // Every exploded piece lies at z 0, whatever the vertices' z values.
        const KcGePoint3d start(q->x, q->y, 0.0);
        const KcGePoint3d end(r->x, r->y, 0.0);
        if (!q->hasBulge()) {
            pieces.append(new KcDbLine(start, end));
        } else if (KyT::IsEqual(q->x, r->x, kSmallValue) && KyT::IsEqual(q->y, r->y, kSmallValue)) {
            pieces.append(new KcDbLine(start, start));
        } else {
            const KcGeCircArc2d arc(q->point2d(), r->point2d(), q->bulge(), false);
            double startAngle = 0.0;
            double endAngle = 0.0;
            // The angles are taken from the 2D arc by Ky::TransformedArcAngles and passed to the
            // KcDbArc constructor as they are.
            Ky::TransformedArcAngles(arc, startAngle, endAngle);
            pieces.append(new KcDbArc(onXYPlane(arc.center()), arc.radius(), startAngle, endAngle));
        }
    }
    return pieces.isEmpty() ? Kcad::eInvalidInput : Kcad::eOk;
}
