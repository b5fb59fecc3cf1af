// The polyline as a 2D curve: the points and bulges of the vertices (merged
// and straightened as asked), the KcGePolyline2d built from them (extended or
// reversed on request), and the curve queries of KcDbPolylineImp over it. The
// class is spread over KcDbPolyline.cpp (the API), KcDbPolylineImp.cpp
// (vertices and record), KcDbPolylineCurve.cpp (the 2D curve and its
// queries), KcDbPolylineDraw.cpp (drawing), KcDbPolylineIntersect.cpp and
// KcDbPolylineOffsetSplit.cpp.
//
// The curve of the default options is cached in the engine's side tables,
// keyed by the Imp, until the next change; the cache map is shared by every
// polyline and each find, insert or erase holds its mutex and nothing else. A
// curve of other options is the caller's to delete. Without side tables no
// default curve can be had. A bulge near 0, or an arc whose ends share x and
// y, is a straight segment.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include "KcDbExtents.h"
#include "KcDbPolylineImp.h"
#include "KcGeBoundBlock2d.h"
#include "KcGeCircArc2d.h"
#include "KcGeInterval.h"
#include "KcGeKnotVector.h"
#include "KcGeMatrix3d.h"
#include "KcGePolyline2d.h"
#include "KyGeometryFunctions.h"
#include "KyNumeric.h"
#include "KyResbufList.h"
#include "database/KyObjectSideTables.h"
#include "entities/KyCurveGeometry.h"
#include "entities/KyHeldPolylineCurve.h"

using namespace KyCurveGeometry;

namespace
{
// A bulge this close to 0 is a straight segment; points this close in x and
// in y carry no arc.
constexpr double kStraightTolerance = 1e-10;
// Merge tolerances up to this use the default tolerance.
constexpr double kSmallestMergeTolerance = 1e-8;
// Minimum arc sweeps up to this straighten nothing.
constexpr double kSmallestArcSweep = 1e-7;
// How far an extended straight end reaches.
constexpr double kExtension = 1e10;

using Vertex = KcDbPolylineImp::stuVertex;

bool sameXY(const KcGePoint2d& a, const KcGePoint2d& b)
{
    return KyT::IsEqual(a.x, b.x, kStraightTolerance) && KyT::IsEqual(a.y, b.y, kStraightTolerance);
}

bool isStraight(double bulge)
{
    return KyT::IsZero(bulge, kStraightTolerance);
}

// Where the wide straight segment from `from` to `to` reaches: its outline
// mitred against its neighbours as it is filled, and its square ends, which
// its dashes keep.
void addWideLineBox(const Vertex& from, const Vertex& to, const Vertex* previous, const Vertex* next,
                    KcDbExtents& box)
{
    KcDbPolylineImp::stuWideOutline outline;
    if (KcDbPolylineImp::buildWideLineOutline(from, to, previous, next, nullptr, 1.0, outline))
        for (int32_t i = 0; i < outline.outline.length(); ++i)
            box.addPoint(onXYPlane(outline.outline[i]));
    const KcGePoint2d start = from.point2d();
    const KcGePoint2d end = to.point2d();
    if (start.isEqualTo(end, KcGeContext::gTol))
        return;
    const KcGeVector2d left = (end - start).normal().perpVector();
    for (const double side : {0.5, -0.5}) {
        box.addPoint(onXYPlane(start + left * (side * from.startWidth())));
        box.addPoint(onXYPlane(end + left * (side * from.endWidth())));
    }
}

// Where an arc segment reaches: the arc and, when `wide` gives its widths,
// the band about it, which lies between the arcs half its larger width
// (at most the radius) outside and inside it.
void addArcBox(const KcGeCircArc2d& arc, const Vertex* wide, KcDbExtents& box)
{
    const auto addArc = [&box](const KcGeCircArc2d& each) {
        KcGePoint2d low, high;
        each.orthoBoundBlock().getMinMaxPoints(low, high);
        box.addPoint(onXYPlane(low));
        box.addPoint(onXYPlane(high));
    };
    addArc(arc);
    if (!wide)
        return;
    const double radius = arc.radius();
    const double diameter = 2.0 * radius;
    const double half = std::max(std::min(diameter, std::fabs(wide->startWidth())),
                                 std::min(diameter, std::fabs(wide->endWidth()))) / 2.0;
    const auto offset = [&arc](double offsetRadius) {
        return KcGeCircArc2d(arc.center(), offsetRadius, arc.startAng(), arc.endAng(), arc.refVec(),
                             arc.isClockWise());
    };
    addArc(offset(radius + half));
    if (radius - half > 0.0)
        addArc(offset(radius - half));
    else
        box.addPoint(onXYPlane(arc.center()));
}

// The curve map of the side tables is shared by every polyline; each find,
// insert and erase holds this lock, and nothing else runs under it.
std::mutex& curveCacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

KcGePolyline2d* findCachedCurve(const KcDbPolylineImp* imp)
{
    std::lock_guard<std::mutex> lock(curveCacheMutex());
    KyObjectSideTables* tables = Ky::objectSideTables();
    if (!tables)
        return nullptr;
    const auto found = tables->polylineCaches.find(imp);
    return found == tables->polylineCaches.end() ? nullptr : found->second;
}

// False, keeping nothing, when the engine has no side tables.
bool cacheCurve(const KcDbPolylineImp* imp, KcGePolyline2d* curve)
{
    std::lock_guard<std::mutex> lock(curveCacheMutex());
    KyObjectSideTables* tables = Ky::objectSideTables();
    if (!tables)
        return false;
    KcGePolyline2d*& entry = tables->polylineCaches[imp];
    if (entry != curve)
        delete entry;
    entry = curve;
    return true;
}

void eraseCachedCurve(const KcDbPolylineImp* imp)
{
    delete Ky::takeObjectSideEntry(curveCacheMutex(), &KyObjectSideTables::polylineCaches, imp);
}

// The point of the circle of the arc opposite the arc's middle point.
KcGePoint2d oppositeOfMiddle(const KcGeCircArc2d& arc)
{
    KcGeInterval interval;
    arc.getInterval(interval);
    const KcGePoint2d middle = arc.evalPoint((interval.lowerBound() + interval.upperBound()) / 2.0);
    const KcGePoint2d center = arc.center();
    return center + (center - middle).normal() * arc.radius();
}

// The bulge of the rest of the circle of the arc from `from` to `to`, run
// from `to` back to `from`.
bool restOfCircle(const KcGePoint2d& from, const KcGePoint2d& to, double bulge, double& restBulge)
{
    const KcGeCircArc2d arc(from, to, bulge, false);
    return Ky::kcutCalcBulge(to, oppositeOfMiddle(arc), from, restBulge);
}

// Runs an open chain on beyond both ends: straight ends 1e10 further, arc
// ends round the rest of their circles.
void extendEnds(KcArray<KcGePoint2d>& points, KcArray<double>& bulges)
{
    bool firstByArc = false;
    const KcGePoint2d p0 = points[0];
    const KcGePoint2d p1 = points[1];
    if (isStraight(bulges[0])) {
        points[0] = p0 + (p0 - p1).normal() * kExtension;
    } else if (!sameXY(p0, p1)) {
        double rest = 0.0;
        if (restOfCircle(p0, p1, bulges[0], rest)) {
            points.insertAt(0, p1);
            bulges.insertAt(0, rest);
            firstByArc = true;
        }
    }
    const int32_t n = points.length();
    const KcGePoint2d pm = points[n - 2];
    const KcGePoint2d pn = points[n - 1];
    const double bm = bulges[n - 2];
    if (isStraight(bm)) {
        points[n - 1] = pn + (pn - pm).normal() * kExtension;
    } else if (n >= (firstByArc ? 4 : 3) && !sameXY(pm, pn)) {
        double rest = 0.0;
        if (restOfCircle(pm, pn, bm, rest)) {
            points.append(pm);
            bulges[n - 1] = rest;
            bulges.append(0.0);
        }
    }
}

// Answers a query from the default 2D curve: eInvalidInput when there is no
// curve or `ask` sets its flag false.
template <class Ask>
Kcad::ErrorStatus askCurve(const KcDbPolylineImp& imp, Ask ask)
{
    const KyHeldPolylineCurve curve(imp);
    if (!curve)
        return Kcad::eInvalidInput;
    bool ok = false;
    ask(*curve, ok);
    return ok ? Kcad::eOk : Kcad::eInvalidInput;
}
} // namespace

void KcDbPolylineImp::dropCachedCurve() const
{
    if (!m_mayHaveCachedCurve)
        return;
    eraseCachedCurve(this);
    m_mayHaveCachedCurve = false;
}

bool KcDbPolylineImp::getPointsAndBulges(KcArray<KcGePoint2d>& points, KcArray<double>& bulges, double minArcSweep,
                                         double mergeTolerance) const
{
    if (!m_firstVertex || !m_firstVertex->next)
        return false;
    const KcGeTol merge = mergeTolerance > kSmallestMergeTolerance ? KcGeTol(mergeTolerance) : KcGeTol();
    auto list = [&](const KcGePoint2d& point, double bulge) {
        if (!points.isEmpty() && point.isEqualTo(points.last(), merge)) {
            bulges.last() = bulge;
            return;
        }
        points.append(point);
        bulges.append(bulge);
    };
    const bool closed = isClosed();
    for (const Vertex* v = m_firstVertex; v; v = v->next) {
        const Vertex* successor = v->next ? v->next : (closed ? m_firstVertex : nullptr);
        const bool arc = v->hasBulge() && successor && !sameXY(v->point2d(), successor->point2d());
        list(v->point2d(), arc ? v->bulge() : 0.0);
    }
    if (closed)
        list(m_firstVertex->point2d(), 0.0);

    if (minArcSweep > kSmallestArcSweep) {
        // The included angle of each arc, not the difference of its end
        // angles, which wraps for an arc that crosses angle 0.
        for (int32_t i = 0; i + 1 < points.length(); ++i) {
            if (!isStraight(bulges[i]) && minArcSweep > 4.0 * std::atan(std::fabs(bulges[i])))
                bulges[i] = 0.0;
        }
    }
    return points.length() > 1;
}

KcGePolyline2d* KcDbPolylineImp::getGePolyline2d(bool extend, double minArcSweep, double mergeTolerance,
                                                 bool reverse) const
{
    const bool cached = !extend && minArcSweep == 0.0 && mergeTolerance == 0.0 && !reverse;
    if (cached && m_mayHaveCachedCurve) {
        if (KcGePolyline2d* curve = findCachedCurve(this))
            return curve;
    }
    KcArray<KcGePoint2d> points;
    KcArray<double> bulges;
    if (!getPointsAndBulges(points, bulges, minArcSweep, mergeTolerance))
        return nullptr;
    if (reverse) {
        points.reverse();
        const int32_t n = bulges.length();
        KcArray<double> reversed(n);
        for (int32_t i = n - 2; i >= 0; --i)
            reversed.append(-bulges[i]);
        reversed.append(0.0);
        bulges = reversed;
    }
    if (extend && !isClosed())
        extendEnds(points, bulges);
    auto curve = std::make_unique<KcGePolyline2d>(KcGeKnotVector(bulges), points);
    if (!cached)
        return curve.release();
    // Without the engine's side tables nothing can own a default curve.
    if (!cacheCurve(this, curve.get()))
        return nullptr;
    m_mayHaveCachedCurve = true;
    return curve.release();
}

Kcad::ErrorStatus KcDbPolylineImp::getStartParam(double& param) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        KcGeInterval interval;
        curve.getInterval(interval);
        param = interval.lowerBound();
        ok = true;
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getEndParam(double& param) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        KcGeInterval interval;
        curve.getInterval(interval);
        param = interval.upperBound();
        ok = true;
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getStartPoint(KcGePoint3d& point) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        KcGePoint2d found;
        ok = curve.hasStartPoint(found);
        if (ok)
            writeXY(found, point);
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getEndPoint(KcGePoint3d& point) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        KcGePoint2d found;
        ok = curve.hasEndPoint(found);
        if (ok)
            writeXY(found, point);
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getPointAtParam(double param, KcGePoint3d& point) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        const KcGePoint2d found = curve.evalPoint(param, &ok);
        if (ok)
            point = onXYPlane(found);
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getParamAtPoint(const KcGePoint3d& point, double& param) const
{
    const KyHeldPolylineCurve curve(*this);
    if (!curve || !curve.paramOnCurve(point, param))
        return Kcad::eInvalidInput;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getDistAtParam(double param, double& dist) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        const double found = curve.distanceOfParam(param, &ok);
        if (ok)
            dist = found;
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getParamAtDist(double dist, double& param) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        const double found = curve.paramOfDis(dist, &ok);
        if (ok)
            param = found;
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getDistAtPoint(const KcGePoint3d& point, double& dist) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        const double found = curve.distanceTo(xy(point), KcGeContext::gTol, &ok);
        if (ok)
            dist = found;
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getPointAtDist(double dist, KcGePoint3d& point) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        const double param = curve.paramOfDis(dist, &ok);
        const KcGePoint2d found = ok ? curve.evalPoint(param, &ok) : KcGePoint2d();
        if (ok)
            point = onXYPlane(found);
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const
{
    const KyHeldPolylineCurve curve(*this);
    double param = 0.0;
    if (!curve || !curve.paramOnCurve(point, param))
        return Kcad::eInvalidInput;
    return getFirstDeriv(param, deriv);
}

Kcad::ErrorStatus KcDbPolylineImp::getFirstDeriv(double param, KcGeVector3d& deriv) const
{
    return askCurve(*this, [&](const KcGePolyline2d& curve, bool& ok) {
        const KcGeVector2d found = curve.getFirstDeriv(param, &ok);
        if (ok)
            writeXY(found, deriv);
    });
}

Kcad::ErrorStatus KcDbPolylineImp::getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest,
                                                     bool extend) const
{
    const KyHeldPolylineCurve curve(*this, extend);
    if (!curve)
        return Kcad::eInvalidInput;
    const KcGePoint2d target = xy(given);
    bool ok = false;
    const KcGePoint2d onCurve = curve->closestPointTo(target, KcGeContext::gTol, &ok);
    KcGePoint2d best;
    double bestDistance = std::numeric_limits<double>::infinity();
    auto consider = [&](const KcGePoint2d& candidate) {
        const double distance = candidate.distanceTo(target);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    };
    if (ok)
        consider(onCurve);
    for (const Vertex* v = m_firstVertex; v; v = v->next)
        consider(v->point2d());
    writeXY(best, closest);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getArea(double& area) const
{
    KcArray<KcGePoint2d> points;
    KcArray<double> bulges;
    if (!getPointsAndBulges(points, bulges))
        return Kcad::eNotApplicable;
    const double y0 = points[0].y;
    double sum = 0.0;
    for (int32_t i = 1; i < points.length(); ++i) {
        const KcGePoint2d& a = points[i - 1];
        const KcGePoint2d& b = points[i];
        sum += (b.y - y0 + a.y - y0) * (b.x - a.x) / 2.0;
        const double bulge = bulges[i - 1];
        if (isStraight(bulge))
            continue;
        // The circular segment between the arc and its chord.
        const double chord = a.distanceTo(b);
        const double theta = std::atan(bulge);
        const double radius = (1.0 / bulge + bulge) * chord / 4.0;
        sum -= (4.0 * theta - std::sin(4.0 * theta)) * radius * radius / 2.0;
    }
    // An open chain encloses its area with the chord back to its start; a
    // closed one already ends there, so this adds nothing to it.
    sum += (points.last().y - y0) * (points[0].x - points.last().x) / 2.0;
    area = std::fabs(sum);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getGeomExtents(KcDbExtents& extents, bool useCache)
{
    return ExtentsCache_getGeomExtents(extents, useCache,
                                       [this](KcDbExtents& computed) { return computeGeomExtents(computed); });
}

Kcad::ErrorStatus KcDbPolylineImp::computeGeomExtents(KcDbExtents& extents) const
{
    if (!m_firstVertex || !m_firstVertex->next)
        return Kcad::eInvalidInput;
    // What the drawing fills in the plane of the vertices: wide segments
    // reach half their width beside the line, and further at a mitred joint.
    KcDbExtents box(onXYPlane(m_firstVertex->point2d()), onXYPlane(m_firstVertex->point2d()));
    double lowZ = m_firstVertex->z;
    double highZ = m_firstVertex->z;
    const bool closed = isClosed();
    const Vertex* previous = closed ? m_lastVertex : nullptr;
    for (const Vertex* p = m_firstVertex; p; previous = p, p = p->next) {
        lowZ = std::min(lowZ, p->z);
        highZ = std::max(highZ, p->z);
        const Vertex* q = p->next ? p->next : (closed ? m_firstVertex : nullptr);
        if (!q)
            continue;
        box.addPoint(onXYPlane(q->point2d()));
        if (!p->hasBulge()) {
            if (p->hasWidths())
                addWideLineBox(*p, *q, previous, q->next ? q->next : (closed ? m_firstVertex : nullptr), box);
        } else if (!sameXY(p->point2d(), q->point2d())) {
            addArcBox(KcGeCircArc2d(p->point2d(), q->point2d(), p->bulge(), false), p->hasWidths() ? p : nullptr,
                      box);
        }
    }
    // Off the +Z normal the plane of the vertices, their z included, is
    // placed as the drawing places it.
    const KcGeVector3d planeNormal = normal();
    if (!planeNormal.isEqualTo(KcGeVector3d::kZAxis, KcGeContext::gTol)) {
        box.set(KcGePoint3d(box.minPoint().x, box.minPoint().y, lowZ),
                KcGePoint3d(box.maxPoint().x, box.maxPoint().y, highZ));
        box.transformBy(KcGeMatrix3d::planeToWorld(planeNormal));
    }
    extents = box;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getGripPoints(KcArray<KcGePoint3d>& gripPoints) const
{
    if (!m_firstVertex || !m_firstVertex->next)
        return Kcad::eOk;
    gripPoints.append(onXYPlane(m_firstVertex->point2d()));
    for (const Vertex* p = m_firstVertex; p->next; p = p->next) {
        const Vertex* q = p->next;
        if (p->hasBulge()) {
            KcGePoint2d middle;
            KyT::GetAtArcCenPt(p->point2d(), q->point2d(), p->bulge(), middle);
            gripPoints.append(onXYPlane(middle));
        }
        gripPoints.append(onXYPlane(q->point2d()));
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    if (!m_firstVertex || !m_firstVertex->next || indices.isEmpty() ||
        offset.length() <= KcGeContext::gTol.equalVector())
        return Kcad::eOk;
    beginChange();
    const KcGeVector2d move(offset.x, offset.y);
    const int grip = indices[0];
    auto middleOf = [](const Vertex* from, const KcGePoint2d& to) {
        KcGePoint2d middle;
        KyT::GetAtArcCenPt(from->point2d(), to, from->bulge(), middle);
        return middle;
    };
    // The bulge of the arc from `from` through `middle` to `to`; 0 when two
    // of them coincide.
    auto bulgeThrough = [](const KcGePoint2d& from, const KcGePoint2d& middle, const KcGePoint2d& to) {
        double bulge = 0.0;
        KyT::GetArcBulge(from, middle, to, bulge);
        return bulge;
    };
    Vertex* first = m_firstVertex;
    if (grip == 0) {
        const KcGePoint2d moved = first->point2d() + move;
        // Closed, the first vertex also ends the closing arc, which keeps its
        // old middle point as the arcs at every other dragged vertex do.
        Vertex* last = m_lastVertex;
        if (isClosed() && last != first && last->hasBulge()) {
            const double bulge = bulgeThrough(last->point2d(), middleOf(last, first->point2d()), moved);
            Vertex* beforeLast = first;
            while (beforeLast->next != last)
                beforeLast = beforeLast->next;
            replaceRecord(beforeLast, last,
                          newVertex(last->x, last->y, last->z, bulge, last->startWidth(), last->endWidth()));
        }
        if (first->hasBulge()) {
            const double bulge = bulgeThrough(moved, middleOf(first, first->next->point2d()), first->next->point2d());
            replaceRecord(nullptr, first, newVertex(moved.x, moved.y, first->z, bulge, first->startWidth(),
                                                   first->endWidth()));
        } else {
            first->x = moved.x;
            first->y = moved.y;
        }
        return Kcad::eOk;
    }
    const bool closed = isClosed();
    int counter = 1;
    Vertex* beforeP = nullptr;
    for (Vertex* p = first; p->next; beforeP = p, p = p->next) {
        Vertex* q = p->next;
        if (p->hasBulge()) {
            if (grip == counter) {
                const KcGePoint2d middle = middleOf(p, q->point2d()) + move;
                const double bulge = bulgeThrough(p->point2d(), middle, q->point2d());
                replaceRecord(beforeP, p, newVertex(p->x, p->y, p->z, bulge, p->startWidth(), p->endWidth()));
                return Kcad::eOk;
            }
            ++counter;
        }
        if (grip != counter) {
            ++counter;
            continue;
        }
        const KcGePoint2d moved = q->point2d() + move;
        const Vertex* n = q->next ? q->next : (closed && q != first ? first : nullptr);
        const double pBulge = p->hasBulge() ? bulgeThrough(p->point2d(), middleOf(p, q->point2d()), moved) : 0.0;
        const double qBulge =
            q->hasBulge() && n ? bulgeThrough(moved, middleOf(q, n->point2d()), n->point2d()) : q->bulge();
        if (p->hasBulge()) {
            Vertex* remade = newVertex(p->x, p->y, p->z, pBulge, p->startWidth(), p->endWidth());
            replaceRecord(beforeP, p, remade);
            p = remade;
        }
        replaceRecord(p, q, newVertex(moved.x, moved.y, q->z, qBulge, q->startWidth(), q->endWidth()));
        return Kcad::eOk;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getOsnapPoints(KcDb::OsnapMode mode, const KcGePoint3d& pickPoint,
                                                  const KcGePoint3d& lastPoint,
                                                  KcArray<KcGePoint3d>& snapPoints) const
{
    if (!m_firstVertex || !m_firstVertex->next)
        return Kcad::eOk;
    switch (mode) {
    case KcDb::kOsModeEnd:
        for (const Vertex* v = m_firstVertex; v; v = v->next)
            snapPoints.append(onXYPlane(v->point2d()));
        break;
    case KcDb::kOsModeMid: {
        KcArray<KcGePoint2d> points;
        KcArray<double> bulges;
        if (!getPointsAndBulges(points, bulges))
            break;
        for (int32_t i = 0; i + 1 < points.length(); ++i) {
            const KcGePoint2d& a = points[i];
            const KcGePoint2d& b = points[i + 1];
            if (isStraight(bulges[i]) || sameXY(a, b)) {
                snapPoints.append(KcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0));
                continue;
            }
            const KcGeCircArc2d arc(a, b, bulges[i], false);
            KcGeInterval interval;
            arc.getInterval(interval);
            bool ok = false;
            const KcGePoint2d middle = arc.evalPoint((interval.lowerBound() + interval.upperBound()) / 2.0, &ok);
            if (ok)
                snapPoints.append(onXYPlane(middle));
        }
        break;
    }
    case KcDb::kOsModeNear: {
        KcGePoint3d closest;
        if (getClosestPointTo(pickPoint, closest, false) == Kcad::eOk)
            snapPoints.append(closest);
        break;
    }
    case KcDb::kOsModePerp:
        appendPerpendicularFoot(*static_cast<const KcDbCurve*>(publicObject()), lastPoint, snapPoints);
        break;
    default:
        break;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points) const
{
    KcArray<KcGePoint2d> listed;
    KcArray<double> bulges;
    if (!getPointsAndBulges(listed, bulges))
        return Kcad::eNotApplicable;
    const int32_t count = listed.length();
    for (int32_t i = 0; i < count; ++i) {
        if (i == count - 1 || isStraight(bulges[i])) {
            points.append(onXYPlane(listed[i]));
            continue;
        }
        if (sameXY(listed[i], listed[i + 1]))
            continue;
        KcArray<KcGePoint2d> samples;
        KcArray<double> params;
        KcGeCircArc2d(listed[i], listed[i + 1], bulges[i], false).getSamplePoints(approxEps, samples, params);
        const int32_t n = samples.length();
        if (n < 2)
            continue;
        // From this point's end of the arc up to, not including, the next's.
        if (samples[0].isEqualTo(listed[i], KcGeContext::gTol)) {
            for (int32_t k = 0; k < n - 1; ++k)
                points.append(onXYPlane(samples[k]));
        } else {
            for (int32_t k = n - 1; k > 0; --k)
                points.append(onXYPlane(samples[k]));
        }
    }
    return Kcad::eOk;
}
