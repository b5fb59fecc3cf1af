// KcDbPolyline, the lightweight polyline entity: a thin API that hands every
// member on to KcDbPolylineImp, where the write checks, caches and record
// live. The class is spread over KcDbPolyline.cpp (the API),
// KcDbPolylineImp.cpp (vertices and record), KcDbPolylineCurve.cpp (the 2D
// curve and its queries), KcDbPolylineDraw.cpp (drawing),
// KcDbPolylineIntersect.cpp and KcDbPolylineOffsetSplit.cpp.
//
// The 2D forms of the vertex members put a point at z = 0 and hand back x and
// y; the 3D forms keep the z each vertex carries. The modified notification
// drops the cached curve and extents.
#include "KcDbPolyline.h"

#include <vector>

#include "KcDbPolylineImp.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KcRxClass.h"

namespace
{
// Creator handed to the class registration below; each call returns a new default polyline.
KcRxObject* newPolyline()
{
    return new KcDbPolyline();
}

KcGePoint3d onXYPlane(const KcGePoint2d& point)
{
    return KcGePoint3d(point.x, point.y, 0.0);
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbPolyline, "KcDbCurve", &newPolyline, true)

KcDbPolyline::KcDbPolyline() : KcDbCurve(new KcDbPolylineImp(this)) {}

KcDbPolyline::~KcDbPolyline() = default;

KcDbPolylineImp* KcDbPolyline::getKcDbPolylineImp() const
{
    return static_cast<KcDbPolylineImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbPolyline::addVertexAt(const KcGePoint2d& point, double bulge, double startWidth,
                                            double endWidth)
{
    return getKcDbPolylineImp()->addVertexAt(onXYPlane(point), bulge, startWidth, endWidth);
}

Kcad::ErrorStatus KcDbPolyline::addVertexAt(const KcGePoint3d& point, double bulge, double startWidth,
                                            double endWidth)
{
    return getKcDbPolylineImp()->addVertexAt(point, bulge, startWidth, endWidth);
}

Kcad::ErrorStatus KcDbPolyline::addVertexAt(uint32_t index, const KcGePoint2d& point, double bulge,
                                            double startWidth, double endWidth)
{
    return getKcDbPolylineImp()->addVertexAt(index, onXYPlane(point), bulge, startWidth, endWidth);
}

Kcad::ErrorStatus KcDbPolyline::addVertexAt(uint32_t index, const KcGePoint3d& point, double bulge,
                                            double startWidth, double endWidth)
{
    return getKcDbPolylineImp()->addVertexAt(index, point, bulge, startWidth, endWidth);
}

Kcad::ErrorStatus KcDbPolyline::removeVertexAt(uint32_t index)
{
    return getKcDbPolylineImp()->removeVertexAt(index);
}

uint32_t KcDbPolyline::numVerts() const
{
    return getKcDbPolylineImp()->numVerts();
}

// The 2D form drops z and writes `point` only on eOk; on failure the caller's value is left as it
// was.
Kcad::ErrorStatus KcDbPolyline::getPointAt(uint32_t index, KcGePoint2d& point) const
{
    KcGePoint3d found;
    const Kcad::ErrorStatus status = getKcDbPolylineImp()->getPointAt(index, found);
    if (status == Kcad::eOk)
        point = KcGePoint2d(found.x, found.y);
    return status;
}

Kcad::ErrorStatus KcDbPolyline::getPointAt(uint32_t index, KcGePoint3d& point) const
{
    return getKcDbPolylineImp()->getPointAt(index, point);
}

Kcad::ErrorStatus KcDbPolyline::setPointAt(uint32_t index, const KcGePoint2d& point)
{
    return getKcDbPolylineImp()->setPointAt(index, onXYPlane(point));
}

Kcad::ErrorStatus KcDbPolyline::setPointAt(uint32_t index, const KcGePoint3d& point)
{
    return getKcDbPolylineImp()->setPointAt(index, point);
}

Kcad::ErrorStatus KcDbPolyline::getBulgeAt(uint32_t index, double& bulge) const
{
    return getKcDbPolylineImp()->getBulgeAt(index, bulge);
}

Kcad::ErrorStatus KcDbPolyline::setBulgeAt(uint32_t index, double bulge)
{
    return getKcDbPolylineImp()->setBulgeAt(index, bulge);
}

Kcad::ErrorStatus KcDbPolyline::getWidthsAt(uint32_t index, double& startWidth, double& endWidth) const
{
    return getKcDbPolylineImp()->getWidthsAt(index, startWidth, endWidth);
}

Kcad::ErrorStatus KcDbPolyline::setWidthsAt(uint32_t index, double startWidth, double endWidth)
{
    return getKcDbPolylineImp()->setWidthsAt(index, startWidth, endWidth);
}

Kcad::ErrorStatus KcDbPolyline::getConstantWidth(double& width) const
{
    return getKcDbPolylineImp()->getConstantWidth(width);
}

Kcad::ErrorStatus KcDbPolyline::setConstantWidth(double width)
{
    return getKcDbPolylineImp()->setConstantWidth(width);
}

Kcad::ErrorStatus KcDbPolyline::sclaeWidth(double factor)
{
    return getKcDbPolylineImp()->sclaeWidth(factor);
}

bool KcDbPolyline::isClosed() const
{
    return getKcDbPolylineImp()->isClosed();
}

void KcDbPolyline::setClosed(bool closed)
{
    getKcDbPolylineImp()->setClosed(closed);
}

KcDbPolyline::PolylineType KcDbPolyline::getType() const
{
    return getKcDbPolylineImp()->getType();
}

void KcDbPolyline::setType(PolylineType type)
{
    getKcDbPolylineImp()->setType(type);
}

Kcad::ErrorStatus KcDbPolyline::reverse()
{
    return getKcDbPolylineImp()->reverse();
}

// Unlike most members this reports success as a bool; the Imp fills the four vectors.
bool KcDbPolyline::getAllData(std::vector<KcGePoint3d>& points, std::vector<double>& bulges,
                              std::vector<double>& startWidths, std::vector<double>& endWidths) const
{
    return getKcDbPolylineImp()->getAllData(points, bulges, startWidths, endWidths);
}

// The curve's own fields are read before the polyline's, matching the order of dwgOutFields; if
// the base read fails the Imp is never reached.
Kcad::ErrorStatus KcDbPolyline::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getKcDbPolylineImp()->dwgInFields(filer);
}

Kcad::ErrorStatus KcDbPolyline::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbCurve::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return getKcDbPolylineImp()->dwgOutFields(filer);
}

// A null draw context returns false; otherwise the result is whatever the geometry's pline call
// returns.
bool KcDbPolyline::worldDraw(KcGiWorldDraw* worldDraw)
{
    if (!worldDraw)
        return false;
    return worldDraw->geometry().pline(*this, 0, 0, false);
}

// The notifying object is not looked at.
void KcDbPolyline::modified(const KcDbObject*)
{
    getKcDbPolylineImp()->modified();
}

// The two index arrays are left untouched; only the grip points are filled.
Kcad::ErrorStatus KcDbPolyline::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    return getKcDbPolylineImp()->getGripPoints(gripPoints);
}

Kcad::ErrorStatus KcDbPolyline::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    return getKcDbPolylineImp()->moveGripPointsAt(indices, offset);
}

Kcad::ErrorStatus KcDbPolyline::getGeomExtents(KcDbExtents& extents, bool useCache) const
{
    return getKcDbPolylineImp()->getGeomExtents(extents, useCache);
}

Kcad::ErrorStatus KcDbPolyline::transformBy(const KcGeMatrix3d& transform)
{
    return getKcDbPolylineImp()->transformBy(transform);
}

Kcad::ErrorStatus KcDbPolyline::explode(KcArray<void*>& pieces) const
{
    return getKcDbPolylineImp()->explode(pieces);
}

Kcad::ErrorStatus KcDbPolyline::getOsnapPoints(KcDb::OsnapMode mode, int, const KcGePoint3d& pickPoint,
                                               const KcGePoint3d& lastPoint, const KcGeMatrix3d&,
                                               KcArray<KcGePoint3d>& snapPoints, KcArray<int>&) const
{
    // The gsMarker and view matrix are not passed on; the Imp works from the mode, the pick point
    // and the last point alone.
    return getKcDbPolylineImp()->getOsnapPoints(mode, pickPoint, lastPoint, snapPoints);
}

Kcad::ErrorStatus KcDbPolyline::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    return getKcDbPolylineImp()->Mirror(first, second);
}

Kcad::ErrorStatus KcDbPolyline::getStartParam(double& param) const
{
    return getKcDbPolylineImp()->getStartParam(param);
}

Kcad::ErrorStatus KcDbPolyline::getEndParam(double& param) const
{
    return getKcDbPolylineImp()->getEndParam(param);
}

Kcad::ErrorStatus KcDbPolyline::getStartPoint(KcGePoint3d& point) const
{
    return getKcDbPolylineImp()->getStartPoint(point);
}

Kcad::ErrorStatus KcDbPolyline::getEndPoint(KcGePoint3d& point) const
{
    return getKcDbPolylineImp()->getEndPoint(point);
}

Kcad::ErrorStatus KcDbPolyline::getPointAtParam(double param, KcGePoint3d& point) const
{
    return getKcDbPolylineImp()->getPointAtParam(param, point);
}

Kcad::ErrorStatus KcDbPolyline::getParamAtPoint(const KcGePoint3d& point, double& param) const
{
    return getKcDbPolylineImp()->getParamAtPoint(point, param);
}

Kcad::ErrorStatus KcDbPolyline::getDistAtParam(double param, double& dist) const
{
    return getKcDbPolylineImp()->getDistAtParam(param, dist);
}

Kcad::ErrorStatus KcDbPolyline::getParamAtDist(double dist, double& param) const
{
    return getKcDbPolylineImp()->getParamAtDist(dist, param);
}

Kcad::ErrorStatus KcDbPolyline::getDistAtPoint(const KcGePoint3d& point, double& dist) const
{
    return getKcDbPolylineImp()->getDistAtPoint(point, dist);
}

Kcad::ErrorStatus KcDbPolyline::getPointAtDist(double dist, KcGePoint3d& point) const
{
    return getKcDbPolylineImp()->getPointAtDist(dist, point);
}

Kcad::ErrorStatus KcDbPolyline::getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const
{
    return getKcDbPolylineImp()->getFirstDeriv(point, deriv);
}

Kcad::ErrorStatus KcDbPolyline::getFirstDeriv(double param, KcGeVector3d& deriv) const
{
    return getKcDbPolylineImp()->getFirstDeriv(param, deriv);
}

Kcad::ErrorStatus KcDbPolyline::getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const
{
    return getKcDbPolylineImp()->getClosestPointTo(given, closest, extend);
}

Kcad::ErrorStatus KcDbPolyline::getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const
{
    return getKcDbPolylineImp()->getOffsetCurvesOnSide(dist, curves, sidePoint);
}

Kcad::ErrorStatus KcDbPolyline::getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const
{
    // Both split forms pass false as the Imp's last flag.
    return getKcDbPolylineImp()->getSplitCurves(points, curves, false);
}

Kcad::ErrorStatus KcDbPolyline::getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const
{
    return getKcDbPolylineImp()->getSplitCurves(params, curves, false);
}

Kcad::ErrorStatus KcDbPolyline::getArea(double& area) const
{
    return getKcDbPolylineImp()->getArea(area);
}

// The parameter array is never filled; only the sample points come back.
Kcad::ErrorStatus KcDbPolyline::getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                                KcArray<double>&) const
{
    return getKcDbPolylineImp()->getSamplePoints(approxEps, points);
}

// The vertex index of the accessor: pointers to the records in list order.
struct KcDbPolylineCompute::Data
{
    // The polyline's Imp, fixed at construction, so the polyline must outlive this accessor.
    KcDbPolylineImp* imp = nullptr;
    // A snapshot of the vertex list at the last build. Any vertex added, removed or replaced
    // outside this accessor leaves it stale until reInit.
    std::vector<KcDbPolylineImp::stuVertex*> index;

    // Walks the linked list from m_firstVertex each time, so a rebuild costs one pass over the
    // vertices; a polyline with no vertices gives an empty index.
    void build()
    {
        index.clear();
        for (KcDbPolylineImp::stuVertex* v = imp->m_firstVertex; v; v = v->next)
            index.push_back(v);
    }
    // An index at or past the size gives nullptr rather than reading out of range.
    KcDbPolylineImp::stuVertex* at(uint32_t i) const { return i < index.size() ? index[i] : nullptr; }
};

// The index is built at once, so the accessor sees the vertices present at construction.
KcDbPolylineCompute::KcDbPolylineCompute(KcDbPolyline* polyline) : m_data(new Data)
{
    m_data->imp = polyline->getKcDbPolylineImp();
    m_data->build();
}

// Data belongs to the accessor and is freed here; the vertex records it points at are not.
KcDbPolylineCompute::~KcDbPolylineCompute()
{
    delete m_data;
}

// Call this after the vertex list changes by any other route, so that indices map to the current
// records.
void KcDbPolylineCompute::reInit()
{
    m_data->build();
}

// This is the count at the last build, not a fresh walk of the list.
uint32_t KcDbPolylineCompute::numVerts() const
{
    return uint32_t(m_data->index.size());
}

Kcad::ErrorStatus KcDbPolylineCompute::getPointAt(uint32_t index, KcGePoint3d& point) const
{
    // Past the end gives eInvalidIndex here, while getBulgeAt and getWidthsAt report the same case
    // as eInvalidInput.
    const KcDbPolylineImp::stuVertex* v = m_data->at(index);
    if (!v)
        return Kcad::eInvalidIndex;
    point = v->point3d();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineCompute::getBulgeAt(uint32_t index, double& bulge) const
{
    const KcDbPolylineImp::stuVertex* v = m_data->at(index);
    if (!v)
        return Kcad::eInvalidInput;
    bulge = v->bulge();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineCompute::getWidthsAt(uint32_t index, double& startWidth, double& endWidth) const
{
    const KcDbPolylineImp::stuVertex* v = m_data->at(index);
    if (!v)
        return Kcad::eInvalidInput;
    startWidth = v->startWidth();
    endWidth = v->endWidth();
    return Kcad::eOk;
}

// Writes the coordinates into the existing record, so the index stays valid without a rebuild.
// Dropping the cached curve makes the next curve query rebuild from the new point.
Kcad::ErrorStatus KcDbPolylineCompute::setPointAt(uint32_t index, const KcGePoint3d& point)
{
    KcDbPolylineImp::stuVertex* v = m_data->at(index);
    if (!v)
        return Kcad::eInvalidIndex;
    v->x = point.x;
    v->y = point.y;
    v->z = point.z;
    m_data->imp->dropCachedCurve();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineCompute::setWidthsAt(int32_t index, double startWidth, double endWidth)
{
    // The index is signed here, unlike in the other accessors, so a negative value is turned away
    // before the unsigned lookup.
    if (index < 0)
        return Kcad::eInvalidIndex;
    KcDbPolylineImp::stuVertex* v = m_data->at(uint32_t(index));
    if (!v)
        return Kcad::eInvalidIndex;
    // The record before `v` goes to replaceRecord with the old record, as moveGripPointsAt also
    // passes it; at index 0 that record is null.
    KcDbPolylineImp::stuVertex* previous = index > 0 ? m_data->index[size_t(index) - 1] : nullptr;
    // Widths change by building a new record with the same point and bulge, not by writing into
    // `v`.
    m_data->imp->replaceRecord(previous, v,
                               KcDbPolylineImp::newVertex(v->x, v->y, v->z, v->bulge(), startWidth, endWidth));
    // The new record takes the old one's place, so the index is rebuilt; without this,
    // index[index] would still point at the replaced record.
    m_data->build();
    return Kcad::eOk;
}
