/*
 * Public 2D polyline whose geometry lives in an owned MyGePolyline2d, to which every query is
 * forwarded. Each object owns its m_curve alone: copy construction allocates a fresh copy,
 * assignment copies into the existing object through assignFrom, and the destructor deletes it.
 * Queries that report success through an optional bool* wrap it in OkFlag. OkFlag clears the flag
 * first, so it reads true only when the implementation sets it. Tolerance arguments are not passed
 * on.
 */
#include "KcGePolyline2d.h"

#include "geometry/MyGePolyline2d.h"

namespace
{
// Callers may pass no flag; the answer then goes to a local one.
class OkFlag
{
public:
    // The target is cleared here, so an implementation call that never writes the flag leaves it
    // false.
    explicit OkFlag(bool* ok) : m_ok(ok != nullptr ? ok : &m_local) { *m_ok = false; }
    bool& get() { return *m_ok; }

private:
    bool m_local = false;
    // Points either at the caller's flag or at m_local inside this object, so an OkFlag is only
    // meant to live for the one call that creates it.
    bool* m_ok;
};
} // namespace

KcGePolyline2d::KcGePolyline2d() : m_curve(new MyGePolyline2d()) {}

KcGePolyline2d::KcGePolyline2d(const KcArray<KcGePoint2d>& vertices)
    : m_curve(new MyGePolyline2d(vertices, KcArray<double>(0, 8)))
{
}

KcGePolyline2d::KcGePolyline2d(const KcGeKnotVector& bulges, const KcArray<KcGePoint2d>& vertices)
    : m_curve(new MyGePolyline2d(vertices, bulges.getArray()))
{
}

KcGePolyline2d::KcGePolyline2d(const KcGePolyline2d& src) : m_curve(new MyGePolyline2d(*src.m_curve)) {}

KcGePolyline2d& KcGePolyline2d::operator=(const KcGePolyline2d& src)
{
    // Copies the geometry into the existing implementation object, so m_curve keeps its address.
    m_curve->assignFrom(*src.m_curve);
    return *this;
}

KcGePolyline2d::~KcGePolyline2d()
{
    delete m_curve;
}

void KcGePolyline2d::GetData(KcArray<KcGePoint2d>& vertices, KcArray<double>& bulges) const
{
    m_curve->getData(vertices, bulges);
}

bool KcGePolyline2d::GetSplitCurves(const KcArray<double>& params, std::vector<KcGePolyline2d*>& out) const
{
    return m_curve->getSplitCurves(params, out);
}

KcGePoint2d KcGePolyline2d::closestPointToImp(const KcGePoint2d& pnt, bool& ok) const
{
    KcGePoint3d closest;
    double t = 0.0;
    double distance = 0.0;
    // The implementation works in 3D, so the query point is lifted to z = 0 and only x and y of
    // the result are kept. A status of 0 means success, and t and distance are discarded.
    ok = m_curve->closestPointOrVertex(KcGePoint3d(pnt.x, pnt.y, 0.0), closest, t, distance, false) == 0;
    // On failure the origin is returned and ok is false.
    return ok ? KcGePoint2d(closest.x, closest.y) : KcGePoint2d(0.0, 0.0);
}

KcGePoint2d KcGePolyline2d::closestPointTo(const KcGePoint2d& pnt, const KcGeTol&, bool* ok) const
{
    OkFlag flag(ok);
    // The tolerance argument is not forwarded.
    return closestPointToImp(pnt, flag.get());
}

KcGePoint2d KcGePolyline2d::evalPoint(double param, bool* ok) const
{
    OkFlag flag(ok);
    return m_curve->evalPoint2d(param, flag.get());
}

KcGeVector2d KcGePolyline2d::getFirstDeriv(double param, bool* ok) const
{
    OkFlag flag(ok);
    return m_curve->getFirstDeriv(param, flag.get());
}

double KcGePolyline2d::paramOf(const KcGePoint2d& pnt, const KcGeTol&, bool* ok) const
{
    OkFlag flag(ok);
    return m_curve->paramOf(pnt, flag.get());
}

double KcGePolyline2d::paramOfDis(double length, bool* ok) const
{
    OkFlag flag(ok);
    return m_curve->paramOfDis(length, flag.get());
}

double KcGePolyline2d::distanceOfParam(double param, bool* ok) const
{
    OkFlag flag(ok);
    return m_curve->distanceOfParam(param, flag.get());
}

double KcGePolyline2d::distanceTo(const KcGePoint2d& pnt, const KcGeTol&, bool* ok) const
{
    OkFlag flag(ok);
    return m_curve->distanceTo(pnt, flag.get());
}

void KcGePolyline2d::getInterval(KcGeInterval& interval) const
{
    m_curve->getInterval(interval);
}

bool KcGePolyline2d::hasStartPoint(KcGePoint2d& pnt) const
{
    KcGePoint3d point;
    // A non-zero status means there is no start point, and pnt is then left unchanged.
    if (m_curve->startPoint(point) != 0)
        return false;
    pnt = KcGePoint2d(point.x, point.y);
    return true;
}

bool KcGePolyline2d::hasEndPoint(KcGePoint2d& pnt) const
{
    KcGePoint3d point;
    // Same status rule as hasStartPoint: pnt is written only on success.
    if (m_curve->endPoint(point) != 0)
        return false;
    pnt = KcGePoint2d(point.x, point.y);
    return true;
}
