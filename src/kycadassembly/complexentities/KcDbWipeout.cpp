/*
 * Wipeout entity built on the raster-image class; its geometry here is only the vertex list kept
 * in its raster-image implementation. Drawing fills the polygon, with a frame when WIPEOUTFRAME is
 * non-zero. During a drag it draws a closed outline of the vertices instead. Grips are the
 * vertices themselves, offered only up to 50, and the extents bound the vertices.
 */
#include "KcDbWipeout.h"

#include <vector>

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbExtents.h"
#include "KcDbRasterImageImp.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"
#include "KyDabebaseSystemVariable.h"

namespace
{
KcRxObject* newWipeout()
{
    return new KcDbWipeout();
}

// Polygons with more vertices than this offer no grips.
constexpr int32_t kWipeoutMaxGrips = 50;
// The extents of a wipeout without a vertex.
constexpr Kcad::ErrorStatus kWipeoutNoVertex = Kcad::ErrorStatus(335);
} // namespace

KCRX_DEFINE_MEMBERS(KcDbWipeout, "KcDbRasterImage", &newWipeout, true)

KcDbWipeout::KcDbWipeout() : KcDbRasterImage(new KcDbRasterImageImp(this)) {}

KcDbWipeout::~KcDbWipeout() = default;

bool KcDbWipeout::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    // False only when there is no draw or its geometry is not the implementation type.
    KcGiWorldGeometryImp* geometry = worldDraw ? KcGiWorldGeometryImp::cast(&worldDraw->geometry()) : nullptr;
    if (!geometry)
        return false;
    // Stays 0, so no frame is drawn, when there is no database or variable table.
    int frame = 0;
    if (KcDbDatabase* owner = database())
        if (const KyDabebaseSystemVariable* variables = owner->getImpDatabase()->SysVar())
            variables->GetSysVar("WIPEOUTFRAME", frame);
    const KcArray<KcGePoint3d>& vertices = getKcDbRasterImageImp()->m_vertices;
    if (worldDraw->regenType() != kKcGiRegenForDrag) {
        geometry->Wiepout(vertices, frame != 0);
        return true;
    }
    std::vector<KcGePoint2d> outline;
    for (int32_t i = 0; i < vertices.length(); ++i)
        outline.emplace_back(vertices[i].x, vertices[i].y);
    // The first vertex is repeated to close the outline, so three vertices give four points.
    if (outline.size() >= 2)
        outline.push_back(outline.front());
    geometry->lines(outline, nullptr);
    return true;
}

Kcad::ErrorStatus KcDbWipeout::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    const KcArray<KcGePoint3d>& vertices = getKcDbRasterImageImp()->m_vertices;
    // Above the limit, gripPoints is left as it was; otherwise it is replaced, not appended to.
    if (vertices.length() <= kWipeoutMaxGrips)
        gripPoints = vertices;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbWipeout::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    KcArray<KcGePoint3d>& vertices = getKcDbRasterImageImp()->m_vertices;
    if (vertices.length() > kWipeoutMaxGrips || indices.isEmpty())
        return Kcad::eOk;
    // Only the first index is moved; the other indices are ignored.
    const int index = indices[0];
    if (index >= 0 && index < vertices.length())
        vertices[index] += offset;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbWipeout::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    const KcArray<KcGePoint3d>& vertices = getKcDbRasterImageImp()->m_vertices;
    // With no vertex, extents is left untouched and the error status is returned.
    if (vertices.isEmpty())
        return kWipeoutNoVertex;
    KcDbExtents box;
    box.set(vertices[0], vertices[0]);
    for (int32_t i = 1; i < vertices.length(); ++i)
        box.addPoint(vertices[i]);
    extents = box;
    return Kcad::eOk;
}
