// TrueType glyphs as triangle objects; wide-polyline bands (lines, arcs and
// dashes) as triangle objects with their edges.
#include <cstdint>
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
// Triangle objects number their vertices in 16 bits.
static_assert(kMaxObjectVertices <= 65536, "a vertex number of an object must fit 16 bits");
} // namespace

// Turns a glyph outline into one triangle object: its list holds four ints per triangle, the first
// skipped and the next three point numbers; points go through the matrix when given. Null on an
// empty or ragged list, too many points, a bad number or a failed build.
KyVBOObject* CreateTrueTypeCharVBO(const Ky::stuTrueTypeOutline& outline, const KcGeMatrix2d* matrix, double width,
                                   GraphUnitOpt* builder)
{
    BuildContext context;
    if (!outline.triangles || !outline.points)
        return nullptr;
    const std::vector<int>& list = *outline.triangles;
    const KcGePoint3d* points = outline.points->asArrayPtr();
    const uint32_t pointCount = uint32_t(outline.points->length());
    // A glyph with more points than one object holds is not drawn: its
    // vertex numbers would not all fit the object's 16 bits.
    if (list.empty() || list.size() % 4 != 0 || pointCount > kMaxObjectVertices || !context.init(builder))
        return nullptr;
    // Glyph lists come from font files: every vertex number must name a point.
    const size_t triangles = list.size() / 4;
    // Freed on every way out; if the build fails before the write runs, the list is still held
    // here.
    unsigned short* indices = allocIndices(3 * triangles);
    if (!indices)
        return nullptr;
    for (size_t t = 0; t < triangles; ++t)
        for (int c = 1; c < 4; ++c) {
            const int v = list[4 * t + c];
            // Any number outside 0..pointCount-1 rejects the whole glyph rather than one triangle.
            if (v < 0 || uint32_t(v) >= pointCount) {
                std::free(indices);
                return nullptr;
            }
            // Fits 16 bits because pointCount was checked against kMaxObjectVertices.
            indices[3 * t + c - 1] = static_cast<unsigned short>(v);
        }
    // The width becomes a view length truncated to int; 0 when there is no width or no view.
    const int stroke = width > 0.0 && context.view ? int(context.view->DlongToLlong(width)) : 0;
    KyVBOObject* object = context.build(CreateTriangleObject(stroke), pointCount, [&](KyVBOObject& o, void* v) {
        for (uint32_t i = 0; i < pointCount; ++i) {
            KcGePoint2d p(points[i].x, points[i].y);
            if (matrix)
                p.transformBy(*matrix);
            o.setVertexFromDoc(v, int(i), p.x, p.y, 0.0);
        }
        o.takeIndices(&indices, unsigned(3 * triangles));
    });
    std::free(indices);
    return object;
}

// Triangulates the polygon of x/y into one triangle object and links it into `head`: it becomes
// the head when none exists, else goes right after it. On false, `head` is unchanged.
bool AppendBandFillVBO(SpaceData* store, const double* x, const double* y, unsigned count, double z,
                       GraphUnitOpt* builder, KyVBOObject*& head)
{
    BuildContext context;
    if (!x || !y || count == 0 || !context.init(builder))
        return false;
    // A given store replaces the builder's, so the object is stored with the chain it joins.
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
        // A copy goes to the object and outIndices is nulled, so the free below releases the list
        // only when the write never ran.
        unsigned short* list = outIndices;
        o.takeIndices(&list, unsigned(indexCount));
        outIndices = nullptr;
    });
    // The vertices were copied into the object, so the triangulator's points are always freed
    // here.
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

// An edge line from start to end, then the band fill after it. The edge is left out when not asked
// for or when any end is still the unset marker; a failed fill drops the edge too and answers
// null.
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

KyVBOObject* CreatePlArcFillVBO(const SpaceData::stuPlArcFillPropery* record, double z, bool edge,
                                GraphUnitOpt* builder)
{
    BuildContext context;
    if (!record || !context.init(builder))
        return nullptr;
    ChainBuilder chain;
    const float zf = float(z);
    if (edge && record->pDisperseArc) {
        for (const SpaceData::stuProperyUnit* run = record->pDisperseArc->pUnit; run; run = run->pNext) {
            if (run->uiCount < 2)
                continue;
            // Runs longer than one object are split with overlap, e.g. 50000 points give pieces
            // starting at 0, 20479 and 40958 of 20480, 20480 and 9042 points.
            const bool built = forChunks(run->uiCount, kMaxObjectVertices, true, [&](uint32_t first, uint32_t count) {
                KyVBOObject* piece = buildPolyline<KyVBOV3F_LINES_FILL_CHAIN>(
                    context, count, [&](KyVBOObject& o, void* vertices, uint32_t j) {
                        // Coordinates are narrowed to float here.
                        o.setVertexFromLogic(vertices, int(j), float(run->puiX[first + j]),
                                             float(run->puiY[first + j]), zf);
                    });
                chain.add(piece);
                // A failed piece stops all; the chain builder still owns the pieces already made
                // and deletes them on the return below.
                return piece != nullptr;
            });
            if (!built)
                return nullptr;
        }
    }
    // Released before the fill is added, so on a failed fill the built edges are deleted here.
    KyVBOObject* head = chain.release();
    if (!AppendBandFillVBO(context.store, record->pdX, record->pdY, record->uiCount, z, builder, head)) {
        delete head;
        return nullptr;
    }
    return head;
}

KyVBOObject* CreatePlDashedLineFillVBO(const SpaceData::stuPlDashedLineFillPropery* record, double z,
                                       GraphUnitOpt* builder)
{
    BuildContext context;
    if (!record || !context.init(builder))
        return nullptr;
    ChainBuilder chain;
    for (const SpaceData::stuPlDashedFillUnit* piece = record->pUnit; piece; piece = piece->pNext) {
        // Pieces of two points or fewer, or missing either coordinate array, are skipped; later
        // pieces still draw.
        if (piece->uiCount <= 2 || !piece->pdX || !piece->pdY)
            continue;
        // The edge line, then the piece's first side.
        const double ends[8] = {piece->dEdgeX1, piece->dEdgeY1, piece->dEdgeX2, piece->dEdgeY2,
                                piece->pdX[0],  piece->pdY[0],  piece->pdX[1],  piece->pdY[1]};
        KyVBOObject* edges = context.build(new KyVBOV3F_LINES_FILL(), 4, [&](KyVBOObject& o, void* v) {
            for (int i = 0; i < 4; ++i)
                o.setVertexFromLogic(v, i, ends[2 * i], ends[2 * i + 1], z);
        });
        // When its edges cannot be allocated, the piece's band is skipped too.
        if (!edges)
            continue;
        chain.add(edges);
        // A band that cannot be triangulated is left out; its edges stay.
        KyVBOObject* band = nullptr;
        // The band starts its own chain, so a failure leaves `band` null, which add ignores.
        AppendBandFillVBO(context.store, piece->pdX, piece->pdY, piece->uiCount, z, builder, band);
        chain.add(band);
    }
    // The polyline chain from CreatePolylineVBO is taken over last, in its build order.
    chain.append(CreatePolylineVBO(record->pDoubleArray, z, builder));
    return chain.release();
}
} // namespace KyVBO
