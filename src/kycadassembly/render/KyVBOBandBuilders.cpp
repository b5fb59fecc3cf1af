// TrueType glyphs and wide-polyline bands as triangle objects.
#include <cstdlib>

#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KyGLTool.h"
#include "KyTrueTypeOutline.h"
#include "KyVBOBuildSupport.h"
#include "KyVBOBuilders.h"
#include "KyViewData.h"

namespace KyVBO
{
namespace
{
// A coordinate that was never set.
constexpr double kUnsetCoordinate = 1073741826.0;
} // namespace

KyVBOObject* CreateTrueTypeCharVBO(const Ky::stuTrueTypeOutline& outline, const KcGeMatrix2d* matrix, double width,
                                   GraphUnitOpt* builder)
{
    BuildContext context;
    const std::vector<int32_t>& list = outline.triangles;
    if (list.empty() || list.size() % 4 != 0 || !outline.points || !context.init(builder))
        return nullptr;
    // Glyph lists come from font files: every vertex number must name a point.
    const size_t triangles = list.size() / 4;
    unsigned short* indices = allocIndices(3 * triangles);
    if (!indices)
        return nullptr;
    for (size_t t = 0; t < triangles; ++t)
        for (int c = 1; c < 4; ++c) {
            const int32_t v = list[4 * t + c];
            if (v < 0 || uint32_t(v) >= outline.pointCount) {
                std::free(indices);
                return nullptr;
            }
            indices[3 * t + c - 1] = static_cast<unsigned short>(v);
        }
    const int stroke = width > 0.0 && context.view ? int(context.view->DlongToLlong(width)) : 0;
    KyVBOObject* object = context.build(CreateTriangleObject(stroke), outline.pointCount, [&](KyVBOObject& o, void* v) {
        for (uint32_t i = 0; i < outline.pointCount; ++i) {
            KcGePoint2d p(outline.points[i].x, outline.points[i].y);
            if (matrix)
                p.transformBy(*matrix);
            o.setVertexFromDoc(v, int(i), p.x, p.y, 0.0);
        }
        o.takeIndices(&indices, unsigned(3 * triangles));
    });
    std::free(indices);
    return object;
}

bool AppendBandFillVBO(SpaceData* store, const double* x, const double* y, unsigned count, double z,
                       GraphUnitOpt* builder, KyVBOObject*& head)
{
    BuildContext context;
    if (!x || !y || count == 0 || !context.init(builder))
        return false;
    if (store)
        context.store = store;
    auto* points = static_cast<Ky2dPoint*>(std::malloc(sizeof(Ky2dPoint) * count));
    if (!points)
        return false;
    for (unsigned i = 0; i < count; ++i)
        points[i] = {x[i], y[i]};
    Ky2dPoint* outPoints = nullptr;
    uint16_t* outIndices = nullptr;
    int pointCount = 0, indexCount = 0;
    // The triangulator takes the points over.
    if (!KyGLTool::DoTriangulation(points, int(count), outPoints, outIndices, pointCount, indexCount)) {
        std::free(points);
        return false;
    }
    KyVBOObject* object = context.build(CreateTriangleObject(0), uint32_t(pointCount), [&](KyVBOObject& o, void* v) {
        for (int i = 0; i < pointCount; ++i)
            o.setVertexFromLogic(v, i, outPoints[i].x, outPoints[i].y, z);
        unsigned short* list = outIndices;
        o.takeIndices(&list, unsigned(indexCount));
        outIndices = nullptr;
    });
    std::free(outPoints);
    std::free(outIndices);
    if (!object)
        return false;
    if (!head)
        head = object;
    else
        InsertAfterHead(head, object);
    return true;
}

KyVBOObject* CreatePlLineFillVBO(const SpaceData::stuPlLineFillPropery* record, double z, bool edge,
                                 GraphUnitOpt* builder)
{
    BuildContext context;
    if (!record || !context.init(builder))
        return nullptr;
    KyVBOObject* head = nullptr;
    const double ends[4] = {record->dStartX, record->dStartY, record->dEndX, record->dEndY};
    bool marked = false;
    for (double c : ends)
        marked = marked || c == kUnsetCoordinate;
    if (edge && !marked) {
        head = context.build(new KyVBOV3F_LINES_FILL(), 2, [&](KyVBOObject& o, void* v) {
            o.setVertexFromLogic(v, 0, ends[0], ends[1], z);
            o.setVertexFromLogic(v, 1, ends[2], ends[3], z);
        });
        if (!head)
            return nullptr;
    }
    if (!AppendBandFillVBO(context.store, record->pdX, record->pdY, record->uiCount, z, builder, head)) {
        delete head;
        return nullptr;
    }
    return head;
}
} // namespace KyVBO
