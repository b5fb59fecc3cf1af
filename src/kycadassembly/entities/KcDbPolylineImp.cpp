// KcDbPolylineImp, the vertex store of a lightweight polyline (see
// KcDbPolylineImp.h): vertex records made and replaced, the vertex accessors,
// widths, closing, reversal, mirror and the record. The class is spread over
// KcDbPolyline.cpp (the API), KcDbPolylineImp.cpp (vertices and record),
// KcDbPolylineCurve.cpp (the 2D curve and its queries), KcDbPolylineDraw.cpp
// (drawing), KcDbPolylineIntersect.cpp and KcDbPolylineOffsetSplit.cpp.
//
// A vertex record holds only what its kind needs (kind 1 plain, 2 widths, 3
// bulge, 4 both), allocated raw from the object pool (a drawing holds
// millions of them, and the pool adds no header) and freed with freeVertex,
// which finds its size from its kind. Every change starts with beginChange,
// which asserts write access and drops the cached curve and extents. The
// record is closed flag, constant width, elevation, then per vertex its kind,
// x, y, z and trailing values, ended by kind 0, and the polyline type above
// entity file version 6; reading stops at the first failed field.
#include "KcDbPolylineImp.h"

#include <new>

#include "KcDbDwgFiler.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGeLinearEnt2d.h"
#include "KcGePolyline2d.h"
#include "KyGeometryFunctions.h"
#include "KyNumeric.h"
#include "database/KyObjectPool.h"

namespace
{
// The bytes of a vertex record of `kind`: the record and its trailing values.
size_t vertexBytes(int32_t kind)
{
    const size_t trailing = (kind >= 3 ? 1 : 0) + (kind == 2 || kind == 4 ? 2 : 0);
    return sizeof(KcDbPolylineImp::stuVertex) + trailing * sizeof(double);
}

// A bulge this close to 0 is no bulge.
constexpr double kBulgeTolerance = 1e-10;
// Widths are kept when either is above this.
constexpr double kWidthTolerance = 1e-5;
// A width that asks for the constant width.
constexpr double kUseConstantWidth = -1.0;
// The smallest factor sclaeWidth accepts.
constexpr double kSmallestWidthFactor = 1e-7;
// Filers of entity file versions above this one carry the polyline type.
constexpr int kTypeFileVersion = 6;
// Two points closer than this in x and in y carry no arc.
constexpr double kSamePointTolerance = 1e-10;

double keptWidth(double width)
{
    return width > 0.0 ? width : 0.0;
}

bool sameXY(double ax, double ay, double bx, double by)
{
    return KyT::IsEqual(ax, bx, kSamePointTolerance) && KyT::IsEqual(ay, by, kSamePointTolerance);
}

using Vertex = KcDbPolylineImp::stuVertex;

// The vertex's point after the mirror; when it starts an arc towards
// `next`, the arc's new bulge too (the arc through the mirrored middle point).
void mirrorVertex(const KcGeMatrix2d& mirror, const Vertex& vertex, const KcGePoint2d& next, KcGePoint2d& point,
                  double& bulge)
{
    point = vertex.point2d();
    bulge = vertex.bulge();
    if (!vertex.hasBulge() || sameXY(vertex.x, vertex.y, next.x, next.y)) {
        point.transformBy(mirror);
        return;
    }
    KcGePoint2d middle;
    KyT::GetAtArcCenPt(point, next, bulge, middle);
    KcGePoint2d end = next;
    point.transformBy(mirror);
    middle.transformBy(mirror);
    end.transformBy(mirror);
    KyT::GetArcBulge(point, middle, end, bulge);
}
} // namespace

void KcDbPolylineImp::stuVertex::scaleWidths(double factor)
{
    if (!hasWidths())
        return;
    double* widths = trailing() + (kind == 4 ? 1 : 0);
    widths[0] *= factor;
    widths[1] *= factor;
}

KcDbPolylineImp::KcDbPolylineImp(KcDbPolyline* polyline) : KcDbEntityImp(polyline) {}

KcDbPolylineImp::~KcDbPolylineImp()
{
    clearVertices();
}

KcDbPolylineImp::stuVertex* KcDbPolylineImp::newVertex(double x, double y, double z, double bulge,
                                                      double startWidth, double endWidth)
{
    const bool withBulge = !KyT::IsZero(bulge, kBulgeTolerance);
    const bool withWidths = startWidth > kWidthTolerance || endWidth > kWidthTolerance;
    const int32_t kind = 1 + (withWidths ? 1 : 0) + (withBulge ? 2 : 0);
    void* memory = KyObjectPool::allocate(vertexBytes(kind));
    auto* vertex = static_cast<stuVertex*>(memory);
    vertex->kind = kind;
    vertex->next = nullptr;
    vertex->x = x;
    vertex->y = y;
    vertex->z = z;
    double* values = vertex->trailing();
    if (withBulge)
        *values++ = bulge;
    if (withWidths) {
        values[0] = keptWidth(startWidth);
        values[1] = keptWidth(endWidth);
    }
    return vertex;
}

void KcDbPolylineImp::freeVertex(stuVertex* vertex)
{
    if (vertex)
        KyObjectPool::release(vertex, vertexBytes(vertex->kind));
}

void KcDbPolylineImp::beginChange()
{
    assertWriteEnabled(true, true, true, true, true, true);
    // The notification above drops the caches; so does this, also while the
    // write check is switched off.
    modified();
}

void KcDbPolylineImp::appendRecord(stuVertex* record)
{
    if (m_lastVertex)
        m_lastVertex->next = record;
    else
        m_firstVertex = record;
    m_lastVertex = record;
}

void KcDbPolylineImp::replaceRecord(stuVertex* previous, stuVertex* old, stuVertex* replacement)
{
    replacement->next = old->next;
    if (previous)
        previous->next = replacement;
    else
        m_firstVertex = replacement;
    if (m_lastVertex == old)
        m_lastVertex = replacement;
    freeVertex(old);
}

bool KcDbPolylineImp::findRecord(uint32_t index, stuVertex*& previous, stuVertex*& record) const
{
    previous = nullptr;
    record = m_firstVertex;
    for (uint32_t i = 0; record && i < index; ++i) {
        previous = record;
        record = record->next;
    }
    return record != nullptr;
}

const KcDbPolylineImp::stuVertex* KcDbPolylineImp::vertexAt(uint32_t index) const
{
    stuVertex* previous = nullptr;
    stuVertex* record = nullptr;
    return findRecord(index, previous, record) ? record : nullptr;
}

double KcDbPolylineImp::widthOrConstant(double width) const
{
    return width == kUseConstantWidth && m_constantWidth > 0.0f ? double(m_constantWidth) : width;
}

void KcDbPolylineImp::clearVertices()
{
    while (m_firstVertex) {
        stuVertex* next = m_firstVertex->next;
        freeVertex(m_firstVertex);
        m_firstVertex = next;
    }
    m_lastVertex = nullptr;
    dropCachedCurve();
}

void KcDbPolylineImp::modified()
{
    dropCachedCurve();
    ExtentsCache_clear();
}

Kcad::ErrorStatus KcDbPolylineImp::addVertexAt(const KcGePoint3d& point, double bulge, double startWidth,
                                               double endWidth)
{
    beginChange();
    appendRecord(newVertex(point.x, point.y, point.z, bulge, widthOrConstant(startWidth), widthOrConstant(endWidth)));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::addVertexAt(uint32_t index, const KcGePoint3d& point, double bulge,
                                               double startWidth, double endWidth)
{
    beginChange();
    stuVertex* after = nullptr;
    if (index > 0) {
        stuVertex* previous = nullptr;
        if (!findRecord(index - 1, previous, after))
            return Kcad::eInvalidIndex;
    }
    stuVertex* record =
        newVertex(point.x, point.y, point.z, bulge, widthOrConstant(startWidth), widthOrConstant(endWidth));
    if (!after) {
        record->next = m_firstVertex;
        m_firstVertex = record;
        if (!m_lastVertex)
            m_lastVertex = record;
        return Kcad::eOk;
    }
    record->next = after->next;
    after->next = record;
    if (m_lastVertex == after)
        m_lastVertex = record;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::removeVertexAt(uint32_t index)
{
    beginChange();
    stuVertex* previous = nullptr;
    stuVertex* record = nullptr;
    if (!findRecord(index, previous, record))
        return Kcad::eInvalidIndex;
    if (previous)
        previous->next = record->next;
    else
        m_firstVertex = record->next;
    if (m_lastVertex == record)
        m_lastVertex = previous;
    freeVertex(record);
    return Kcad::eOk;
}

uint32_t KcDbPolylineImp::numVerts() const
{
    uint32_t count = 0;
    for (const stuVertex* v = m_firstVertex; v; v = v->next)
        ++count;
    return count;
}

Kcad::ErrorStatus KcDbPolylineImp::getPointAt(uint32_t index, KcGePoint3d& point) const
{
    const stuVertex* record = vertexAt(index);
    if (!record)
        return Kcad::eInvalidIndex;
    point = record->point3d();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::setPointAt(uint32_t index, const KcGePoint3d& point)
{
    beginChange();
    stuVertex* previous = nullptr;
    stuVertex* record = nullptr;
    if (!findRecord(index, previous, record))
        return Kcad::eInvalidIndex;
    record->x = point.x;
    record->y = point.y;
    record->z = point.z;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::getBulgeAt(uint32_t index, double& bulge) const
{
    const stuVertex* record = vertexAt(index);
    if (!record)
        return Kcad::eInvalidInput;
    bulge = record->bulge();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::remakeAt(uint32_t index, const KcGePoint3d& point, double bulge,
                                            double startWidth, double endWidth)
{
    stuVertex* previous = nullptr;
    stuVertex* record = nullptr;
    if (!findRecord(index, previous, record))
        return Kcad::eInvalidIndex;
    replaceRecord(previous, record, newVertex(point.x, point.y, point.z, bulge, startWidth, endWidth));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::setBulgeAt(uint32_t index, double bulge)
{
    beginChange();
    const stuVertex* record = vertexAt(index);
    if (!record)
        return Kcad::eInvalidIndex;
    return remakeAt(index, record->point3d(), bulge, record->startWidth(), record->endWidth());
}

Kcad::ErrorStatus KcDbPolylineImp::getWidthsAt(uint32_t index, double& startWidth, double& endWidth) const
{
    const stuVertex* record = vertexAt(index);
    if (!record)
        return Kcad::eInvalidInput;
    startWidth = record->startWidth();
    endWidth = record->endWidth();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::setWidthsAt(uint32_t index, double startWidth, double endWidth)
{
    beginChange();
    const stuVertex* record = vertexAt(index);
    if (!record)
        return Kcad::eInvalidIndex;
    return remakeAt(index, record->point3d(), record->bulge(), startWidth, endWidth);
}

Kcad::ErrorStatus KcDbPolylineImp::getConstantWidth(double& width) const
{
    width = m_constantWidth;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::setConstantWidth(double width)
{
    beginChange();
    m_constantWidth = float(width);
    if (!m_firstVertex)
        return Kcad::eOk;
    const bool everyVertex = m_constantWidth > 0.0f;
    stuVertex* old = m_firstVertex;
    m_firstVertex = nullptr;
    m_lastVertex = nullptr;
    for (const stuVertex* v = old; v; v = v->next) {
        const double startWidth = everyVertex ? double(m_constantWidth) : 0.0;
        const double endWidth = everyVertex ? double(m_constantWidth) : 0.0;
        appendRecord(newVertex(v->x, v->y, v->z, v->bulge(), startWidth, endWidth));
    }
    while (old) {
        stuVertex* next = old->next;
        freeVertex(old);
        old = next;
    }
    dropCachedCurve();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::sclaeWidth(double factor)
{
    // Written so that a factor that is not a number is refused as well.
    if (!(factor >= kSmallestWidthFactor))
        return Kcad::eInvalidInput;
    beginChange();
    m_constantWidth = float(factor * m_constantWidth);
    for (stuVertex* v = m_firstVertex; v; v = v->next)
        v->scaleWidths(factor);
    return Kcad::eOk;
}

void KcDbPolylineImp::setClosed(bool closed)
{
    beginChange();
    setFlags(kClosed, closed);
}

void KcDbPolylineImp::setType(KcDbPolyline::PolylineType type)
{
    beginChange();
    m_polylineType = int8_t(type);
}

Kcad::ErrorStatus KcDbPolylineImp::reverse()
{
    beginChange();
    std::vector<stuVertex*> old;
    for (stuVertex* v = m_firstVertex; v; v = v->next)
        old.push_back(v);
    m_firstVertex = nullptr;
    m_lastVertex = nullptr;
    const size_t count = old.size();
    // Vertex i of the old order starts the new segment that old vertex i - 1
    // (cyclically) began, run backwards.
    for (size_t i = count; i-- > 0;) {
        const stuVertex* segment = old[i == 0 ? count - 1 : i - 1];
        appendRecord(newVertex(old[i]->x, old[i]->y, old[i]->z, -segment->bulge(), segment->endWidth(),
                               segment->startWidth()));
    }
    for (stuVertex* v : old)
        freeVertex(v);
    return Kcad::eOk;
}

bool KcDbPolylineImp::getAllData(std::vector<KcGePoint3d>& points, std::vector<double>& bulges,
                                 std::vector<double>& startWidths, std::vector<double>& endWidths) const
{
    for (const stuVertex* v = m_firstVertex; v; v = v->next) {
        points.push_back(v->point3d());
        bulges.push_back(v->bulge());
        startWidths.push_back(v->startWidth());
        endWidths.push_back(v->endWidth());
    }
    return true;
}

Kcad::ErrorStatus KcDbPolylineImp::transformBy(const KcGeMatrix3d& transform)
{
    beginChange();
    for (stuVertex* v = m_firstVertex; v; v = v->next) {
        KcGePoint3d point(v->x, v->y, 0.0);
        point.transformBy(transform);
        v->x = point.x;
        v->y = point.y;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::Mirror(const KcGePoint3d& first, const KcGePoint3d& second)
{
    const KcGePoint2d from(first.x, first.y);
    const KcGePoint2d to(second.x, second.y);
    if (!m_firstVertex || !m_firstVertex->next || from.isEqualTo(to, KcGeContext::gTol))
        return Kcad::eInvalidInput;
    beginChange();
    const KcGeMatrix2d mirror = KcGeMatrix2d::mirroring(KcGeLine2d(from, to));
    const KcGePoint2d firstPoint = m_firstVertex->point2d();
    stuVertex* previous = nullptr;
    stuVertex* v = m_firstVertex;
    while (v) {
        stuVertex* next = v->next;
        KcGePoint2d point;
        double bulge = 0.0;
        mirrorVertex(mirror, *v, next ? next->point2d() : firstPoint, point, bulge);
        stuVertex* remade = newVertex(point.x, point.y, v->z, bulge, v->startWidth(), v->endWidth());
        replaceRecord(previous, v, remade);
        previous = remade;
        v = next;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    filer->writeInt8(isClosed() ? 1 : 0);
    filer->writeDouble(m_constantWidth);
    filer->writeDouble(m_elevation);
    for (const stuVertex* v = m_firstVertex; v; v = v->next) {
        filer->writeInt8(int8_t(v->kind));
        filer->writeDouble(v->x);
        filer->writeDouble(v->y);
        filer->writeDouble(v->z);
        if (v->hasBulge())
            filer->writeDouble(v->bulge());
        if (v->hasWidths()) {
            filer->writeDouble(v->startWidth());
            filer->writeDouble(v->endWidth());
        }
    }
    filer->writeInt8(0);
    if (filer->getEntityFileVersion() > kTypeFileVersion)
        filer->writeInt(m_polylineType);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbPolylineImp::dwgInFields(KcDbDwgFiler* filer)
{
    // The vertices read here replace those the cached extents describe, also
    // when no change notice came first.
    ExtentsCache_clear();
    clearVertices();
    Kcad::ErrorStatus status = Kcad::eOk;
    // Each read stops the record at its first failure.
    auto readDouble = [&](double& value) {
        status = filer->readDouble(&value);
        return status == Kcad::eOk;
    };
    int8_t closed = 0;
    if ((status = filer->readInt8(&closed)) != Kcad::eOk)
        return status;
    setFlags(kClosed, closed == 1);
    double constantWidth = 0.0;
    double elevation = 0.0;
    if (!readDouble(constantWidth) || !readDouble(elevation))
        return status;
    m_constantWidth = float(constantWidth);
    m_elevation = float(elevation);
    const double unset = m_constantWidth > 0.0f ? double(m_constantWidth) : kUseConstantWidth;
    for (;;) {
        int8_t kind = 0;
        if ((status = filer->readInt8(&kind)) != Kcad::eOk)
            return status;
        if (kind == 0)
            break;
        double x = 0.0, y = 0.0, z = 0.0;
        if (!readDouble(x) || !readDouble(y) || !readDouble(z))
            return status;
        double bulge = 0.0;
        double startWidth = unset;
        double endWidth = unset;
        if ((kind == 3 || kind == 4) && !readDouble(bulge))
            return status;
        if (kind == 2 || kind == 4) {
            if (!readDouble(startWidth) || !readDouble(endWidth))
                return status;
            startWidth = widthOrConstant(startWidth);
            endWidth = widthOrConstant(endWidth);
        }
        if (kind >= 1 && kind <= 4)
            appendRecord(newVertex(x, y, z, bulge, startWidth, endWidth));
    }
    if (filer->getEntityFileVersion() > kTypeFileVersion) {
        int type = 0;
        if ((status = filer->readInt(&type)) != Kcad::eOk)
            return status;
        m_polylineType = int8_t(type);
    }
    return Kcad::eOk;
}
