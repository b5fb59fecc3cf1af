#include "KrxDbgSelSet.h"

#include <algorithm>
#include <memory>
#include <strings.h>

#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbExtents.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KyDraw.h"
#include "KyOcxObject.h"
#include "KyPointInPolyline.h"
#include "resbuf.h"

namespace
{
struct Box
{
    double minX, minY, maxX, maxY;
};

// The x-y box of the entity's extents; false without extents.
bool boxOf(const KcDbEntity* entity, Box& box)
{
    KcDbExtents extents;
    if (entity->getGeomExtents(extents, true) != Kcad::eOk)
        return false;
    box = Box{extents.minPoint().x, extents.minPoint().y, extents.maxPoint().x, extents.maxPoint().y};
    return true;
}

bool boxesTouch(const Box& a, const Box& b)
{
    return !(a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY);
}

// True when the segments p1p2 and p3p4 meet (touching counts).
bool segmentsMeet(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
        const double cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        return (cross > 0) - (cross < 0);
    };
    const int d1 = side(x3, y3, x4, y4, x1, y1);
    const int d2 = side(x3, y3, x4, y4, x2, y2);
    const int d3 = side(x1, y1, x2, y2, x3, y3);
    const int d4 = side(x1, y1, x2, y2, x4, y4);
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    auto within = [](double ax, double ay, double bx, double by, double px, double py) {
        return std::min(ax, bx) <= px && px <= std::max(ax, bx) && std::min(ay, by) <= py && py <= std::max(ay, by);
    };
    return (d1 == 0 && within(x3, y3, x4, y4, x1, y1)) || (d2 == 0 && within(x3, y3, x4, y4, x2, y2)) ||
           (d3 == 0 && within(x1, y1, x2, y2, x3, y3)) || (d4 == 0 && within(x1, y1, x2, y2, x4, y4));
}

bool boxTouchesPolygon(const Box& box, const std::vector<KcGePoint3d>& polygon)
{
    const double cornersX[4] = {box.minX, box.maxX, box.maxX, box.minX};
    const double cornersY[4] = {box.minY, box.minY, box.maxY, box.maxY};
    for (int i = 0; i < 4; ++i)
        if (KyT::PointInPolyline(polygon, cornersX[i], cornersY[i]))
            return true;
    for (const KcGePoint3d& p : polygon)
        if (box.minX <= p.x && p.x <= box.maxX && box.minY <= p.y && p.y <= box.maxY)
            return true;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const KcGePoint3d& a = polygon[i];
        const KcGePoint3d& b = polygon[(i + 1) % polygon.size()];
        for (int k = 0; k < 4; ++k)
            if (segmentsMeet(a.x, a.y, b.x, b.y, cornersX[k], cornersY[k], cornersX[(k + 1) % 4],
                             cornersY[(k + 1) % 4]))
                return true;
    }
    return false;
}

KcDbDatabase* activeDatabase()
{
    KyOcxObject* control = KyDraw::GetCurOcxHandle();
    return control ? control->getDatabase() : nullptr;
}
} // namespace

bool KrxDbgSelSetFilter::Init(const resbuf* filter)
{
    m_layers.clear();
    m_colors.clear();
    m_valid = true;
    for (const resbuf* node = filter; node; node = node->next) {
        if (node->type == 8 && node->value.string)
            m_layers.emplace_back(node->value.string);
        else if (node->type == 62)
            m_colors.push_back(node->value.shortValue);
        else
            m_valid = false;
    }
    return m_valid;
}

bool KrxDbgSelSetFilter::IsTure(const KcDbObjectId& id) const
{
    if (!m_valid)
        return false;
    if (m_layers.empty() && m_colors.empty())
        return true;
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    if (entity.m_openStatus != Kcad::eOk)
        return false;
    if (!m_colors.empty() &&
        std::find(m_colors.begin(), m_colors.end(), int(entity.m_pObject->colorIndex())) == m_colors.end())
        return false;
    if (!m_layers.empty()) {
        KyStringA layerName;
        KcDbObjectPointer<KcDbLayerTableRecord> layer(entity.m_pObject->layerId(), KcDb::kForRead);
        if (layer.m_openStatus == Kcad::eOk)
            layer.m_pObject->getName(layerName);
        const bool named = std::any_of(m_layers.begin(), m_layers.end(), [&](const KyStringA& name) {
            return strcasecmp(name.c_str(), layerName.c_str()) == 0;
        });
        if (!named)
            return false;
    }
    return true;
}

template <class Test> int KrxDbgSelSet::select(const resbuf* filter, const Test& test)
{
    m_ids.clear();
    KcDbDatabase* database = activeDatabase();
    if (!database)
        return 3;
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForRead);
    if (space.m_openStatus != Kcad::eOk)
        return 3;
    KcDbBlockTableRecordIterator* walk = nullptr;
    if (space.m_pObject->newIterator(walk) != Kcad::eOk || !walk)
        return 3;
    std::unique_ptr<KcDbBlockTableRecordIterator> iterator(walk);
    KrxDbgSelSetFilter passes;
    passes.Init(filter);
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        if (iterator->getEntityId(id) != Kcad::eOk)
            continue;
        {
            KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
            if (entity.m_openStatus != Kcad::eOk || !test(entity.m_pObject))
                continue;
        }
        if (passes.IsTure(id))
            m_ids.push_back(id);
    }
    return 0;
}

int KrxDbgSelSet::crossingSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2, const resbuf* filter)
{
    const Box window{std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y), std::max(corner1.x, corner2.x),
                     std::max(corner1.y, corner2.y)};
    return select(filter, [&](const KcDbEntity* entity) {
        Box box;
        return boxOf(entity, box) && boxesTouch(box, window);
    });
}

int KrxDbgSelSet::crossingPolygonSelect(const KcArray<KcGePoint3d>& points, const resbuf* filter)
{
    if (points.length() < 3) {
        m_ids.clear();
        return 3;
    }
    std::vector<KcGePoint3d> polygon;
    for (int32_t i = 0; i < points.length(); ++i)
        polygon.push_back(points[i]);
    return select(filter, [&](const KcDbEntity* entity) {
        Box box;
        return boxOf(entity, box) && boxTouchesPolygon(box, polygon);
    });
}

int KrxDbgSelSet::allSelect(const resbuf* filter)
{
    return select(filter, [](const KcDbEntity*) {
        return true;
    });
}

void KrxDbgSelSet::asArray(KcArray<KcDbObjectId>& ids) const
{
    ids.removeAll();
    for (const KcDbObjectId& id : m_ids)
        ids.append(id);
}
