#include "KrxDbgSelSet.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbExtents.h"
#include "KcDbObjectPointer.h"
#include "KrxDbgUtils.h"
#include "KyDraw.h"
#include "KyOcxObject.h"
#include "KyPointInPolyline.h"
#include "resbuf.h"

// An x-y box of extents.
struct KrxDbgSelBox
{
    double minX, minY, maxX, maxY;
};

namespace
{
using Box = KrxDbgSelBox;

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
// Calls `visit` with each entity of the block record `spaceId` that opens
// for read, in order; false when the record or its iterator cannot be had.
template <class Visit>
bool walkSpace(const KcDbObjectId& spaceId, const Visit& visit)
{
    return KrxDbgUtils::forEachEntityId(spaceId, [&](const KcDbObjectId& id) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        if (entity.m_openStatus == Kcad::eOk)
            visit(id, entity.m_pObject);
    });
}
} // namespace

struct KrxDbgSelSetSpaceIndex::Data
{
    struct Entry
    {
        KcDbObjectId id;
        Box box;
    };

    KcDbDatabase* database = nullptr;
    KcDbObjectId spaceId;
    std::vector<Entry> entries; // in space order
    // Entries by grid cell, and those too large for the grid.
    std::vector<std::vector<int>> cells;
    std::vector<int> large;
    Box bounds{0, 0, 0, 0};
    int columns = 1;
    int rows = 1;
    double cellWidth = 1;
    double cellHeight = 1;

    int column(double x) const { return std::clamp(int((x - bounds.minX) / cellWidth), 0, columns - 1); }
    int row(double y) const { return std::clamp(int((y - bounds.minY) / cellHeight), 0, rows - 1); }

    void build()
    {
        if (entries.empty())
            return;
        bounds = entries[0].box;
        for (const Entry& entry : entries) {
            bounds.minX = std::min(bounds.minX, entry.box.minX);
            bounds.minY = std::min(bounds.minY, entry.box.minY);
            bounds.maxX = std::max(bounds.maxX, entry.box.maxX);
            bounds.maxY = std::max(bounds.maxY, entry.box.maxY);
        }
        const int side = std::clamp(int(std::sqrt(double(entries.size()))), 1, 1024);
        columns = rows = side;
        cellWidth = std::max((bounds.maxX - bounds.minX) / columns, 1e-9);
        cellHeight = std::max((bounds.maxY - bounds.minY) / rows, 1e-9);
        cells.assign(size_t(columns) * size_t(rows), {});
        for (int i = 0; i < int(entries.size()); ++i) {
            const Box& box = entries[size_t(i)].box;
            const int c0 = column(box.minX), c1 = column(box.maxX), r0 = row(box.minY), r1 = row(box.maxY);
            if ((c1 - c0 + 1) * (r1 - r0 + 1) > 64) {
                large.push_back(i);
                continue;
            }
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    cells[size_t(r) * size_t(columns) + size_t(c)].push_back(i);
        }
    }

    // Indexes of the entries whose boxes touch `area` (null: all), in space
    // order.
    std::vector<int> touching(const Box* area) const
    {
        std::vector<int> found;
        if (!area) {
            for (int i = 0; i < int(entries.size()); ++i)
                found.push_back(i);
            return found;
        }
        if (entries.empty() || !boxesTouch(*area, bounds))
            return found;
        const int c0 = column(area->minX), c1 = column(area->maxX), r0 = row(area->minY), r1 = row(area->maxY);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int i : cells[size_t(r) * size_t(columns) + size_t(c)])
                    if (boxesTouch(entries[size_t(i)].box, *area))
                        found.push_back(i);
        for (int i : large)
            if (boxesTouch(entries[size_t(i)].box, *area))
                found.push_back(i);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }
};

namespace
{
KrxDbgSelSetSpaceIndex::Data* s_liveIndex = nullptr;
} // namespace

KrxDbgSelSetSpaceIndex::KrxDbgSelSetSpaceIndex() : m_data(new Data())
{
    KcDbDatabase* database = activeDatabase();
    if (s_liveIndex || !database)
        return;
    m_data->database = database;
    m_data->spaceId = database->currentSpaceId();
    walkSpace(m_data->spaceId, [&](const KcDbObjectId& id, const KcDbEntity* entity) {
        Box box;
        if (boxOf(entity, box))
            m_data->entries.push_back(Data::Entry{id, box});
    });
    m_data->build();
    s_liveIndex = m_data;
    m_installed = true;
}

KrxDbgSelSetSpaceIndex::~KrxDbgSelSetSpaceIndex()
{
    if (m_installed)
        s_liveIndex = nullptr;
    delete m_data;
}

template <class Test>
int KrxDbgSelSet::select(const resbuf* filter, const Box* area, const Test& test)
{
    m_ids.clear();
    KcDbDatabase* database = activeDatabase();
    if (!database)
        return 3;
    KrxDbgSelSetFilter passes;
    if (!passes.Init(filter))
        return KyRb::kError;
    const KcDbObjectId spaceId = database->currentSpaceId();
    if (s_liveIndex && s_liveIndex->database == database && s_liveIndex->spaceId == spaceId) {
        for (int i : s_liveIndex->touching(area)) {
            const auto& entry = s_liveIndex->entries[size_t(i)];
            if (test(entry.box) && passes.IsTure(entry.id))
                m_ids.push_back(entry.id);
        }
        return 0;
    }
    std::vector<KcDbObjectId> inArea;
    const bool walked = walkSpace(spaceId, [&](const KcDbObjectId& id, const KcDbEntity* entity) {
        Box box;
        if (!area || (boxOf(entity, box) && test(box)))
            inArea.push_back(id);
    });
    for (const KcDbObjectId& id : inArea)
        if (passes.IsTure(id))
            m_ids.push_back(id);
    return walked ? 0 : 3;
}

int KrxDbgSelSet::crossingSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2, const resbuf* filter)
{
    const Box window{std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y), std::max(corner1.x, corner2.x),
                     std::max(corner1.y, corner2.y)};
    return select(filter, &window, [&](const Box& box) { return boxesTouch(box, window); });
}

int KrxDbgSelSet::crossingPolygonSelect(const KcArray<KcGePoint3d>& points, const resbuf* filter)
{
    if (points.length() < 3) {
        m_ids.clear();
        return 3;
    }
    std::vector<KcGePoint3d> polygon;
    Box around{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int32_t i = 0; i < points.length(); ++i) {
        polygon.push_back(points[i]);
        around = Box{std::min(around.minX, points[i].x), std::min(around.minY, points[i].y),
                     std::max(around.maxX, points[i].x), std::max(around.maxY, points[i].y)};
    }
    return select(filter, &around, [&](const Box& box) { return boxTouchesPolygon(box, polygon); });
}

int KrxDbgSelSet::allSelect(const resbuf* filter)
{
    return select(filter, nullptr, [](const Box&) { return true; });
}

void KrxDbgSelSet::asArray(KcArray<KcDbObjectId>& ids) const
{
    ids.removeAll();
    for (const KcDbObjectId& id : m_ids)
        ids.append(id);
}
