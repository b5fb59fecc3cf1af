// Polylines, text strokes, construction lines, images and hatch pattern
// lines as chains of vertex-buffer objects.
#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "KyVBOBuildSupport.h"
#include "KyVBOBuilders.h"

namespace KyVBO
{
namespace
{
// A polyline of `count` points in pieces of at most the object limit that
// share their joints; vertex(object, vertices, j, i) writes point i as
// vertex j. False when a piece failed: the caller drops the whole polyline.
template <class Vertex>
bool addPolyline(const BuildContext& context, ChainBuilder& chain, uint32_t count, Vertex&& vertex)
{
    return forChunks(count, kMaxObjectVertices, true, [&](uint32_t first, uint32_t n) {
        KyVBOObject* piece = buildPolyline(context, n, [&](KyVBOObject& o, void* vertices, uint32_t j) {
            vertex(o, vertices, j, first + j);
        });
        chain.add(piece);
        return piece != nullptr;
    });
}

// A polyline of document points drawn whole or not at all; zOf(point) is
// its z.
template <class Point, class ZOf>
KyVBOObject* wholePolyline(const std::vector<Point>& points, GraphUnitOpt* builder, ZOf&& zOf)
{
    BuildContext context;
    if (points.size() < 2 || !context.init(builder))
        return nullptr;
    ChainBuilder chain;
    if (!addPolyline(context, chain, uint32_t(points.size()),
                     [&](KyVBOObject& o, void* vertices, uint32_t j, uint32_t i) {
                         o.setVertexFromDoc(vertices, int(j), points[i].x, points[i].y, zOf(points[i]));
                     }))
        return nullptr;
    return chain.release();
}

// `count` points of stroke `stroke` from its point `first`.
struct StrokePiece
{
    uint32_t stroke;
    uint32_t first;
    uint32_t count;
};

// The strokes of at least two points in pieces of at most the object limit
// that share their joints, in the order a chain of one object a piece, built
// in stroke order, draws them: the first piece, then the others from the last
// back.
std::vector<StrokePiece> strokePiecesInDrawOrder(const std::vector<std::pair<const double*, uint32_t>>& xStrokes,
                                                 const std::vector<const double*>& yStrokes)
{
    std::vector<StrokePiece> pieces;
    for (size_t s = 0; s < xStrokes.size() && s < yStrokes.size(); ++s) {
        const uint32_t count = xStrokes[s].second;
        if (count < 2 || !xStrokes[s].first || !yStrokes[s])
            continue;
        forChunks(count, kMaxObjectVertices, true, [&](uint32_t first, uint32_t n) {
            pieces.push_back({uint32_t(s), first, n});
            return true;
        });
    }
    if (pieces.size() > 2)
        std::reverse(pieces.begin() + 1, pieces.end());
    return pieces;
}

// Pieces [first, end) in one object: the chain kind for a single piece, else
// the strokes kind; vertex(object, vertices, j, piece, i) writes point i of
// the piece's stroke as vertex j. Null when the vertices cannot be had.
template <class Vertex>
KyVBOObject* buildStrokeGroup(const BuildContext& context, const std::vector<StrokePiece>& pieces, size_t first,
                              size_t end, Vertex&& vertex)
{
    const auto writePieces = [&](KyVBOObject& o, void* vertices) {
        uint32_t j = 0;
        for (size_t p = first; p < end; ++p)
            for (uint32_t i = 0; i < pieces[p].count; ++i)
                vertex(o, vertices, j++, pieces[p], pieces[p].first + i);
    };
    if (end - first == 1)
        return context.build(new KyVBOV3F_LINES_CHAIN(), pieces[first].count, writePieces);
    std::vector<uint16_t> starts;
    uint32_t total = pieces[first].count;
    for (size_t p = first + 1; p < end; ++p) {
        starts.push_back(static_cast<uint16_t>(total));
        total += pieces[p].count;
    }
    KyVBOV3F_LINES_STROKES* object = context.build(new KyVBOV3F_LINES_STROKES(), total, writePieces);
    if (object)
        object->setStrokeStarts(starts.data(), uint32_t(starts.size()));
    return object;
}

// The strokes of a text in as few objects as the object limit allows, drawn
// in the same order as one object a piece would be. A piece whose vertices
// cannot be had drops the object it falls in; the rest is kept.
KyVBOObject* shxStrokes(const std::vector<std::pair<const double*, uint32_t>>& xStrokes,
                        const std::vector<const double*>& yStrokes, double z, GraphUnitOpt* builder, bool fromLogic)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    const std::vector<StrokePiece> pieces = strokePiecesInDrawOrder(xStrokes, yStrokes);
    // Group g covers pieces [groupStarts[g], groupStarts[g + 1]).
    std::vector<size_t> groupStarts;
    uint32_t filled = kMaxObjectVertices;
    for (size_t p = 0; p < pieces.size(); ++p) {
        if (filled + pieces[p].count > kMaxObjectVertices) {
            groupStarts.push_back(p);
            filled = 0;
        }
        filled += pieces[p].count;
    }
    groupStarts.push_back(pieces.size());
    const auto vertex = [&](KyVBOObject& o, void* vertices, uint32_t j, const StrokePiece& piece, uint32_t i) {
        const double x = xStrokes[piece.stroke].first[i];
        const double y = yStrokes[piece.stroke][i];
        if (fromLogic)
            o.setVertexFromLogic(vertices, int(j), x, y, z);
        else
            o.setVertexFromDoc(vertices, int(j), x, y, z);
    };
    // A chain puts every object added after its head right behind the head:
    // adding the first group, then the others from the last back, draws the
    // groups in order.
    ChainBuilder chain;
    const size_t groups = groupStarts.size() - 1;
    for (size_t n = 0; n < groups; ++n) {
        const size_t g = n == 0 ? 0 : groups - n;
        chain.add(buildStrokeGroup(context, pieces, groupStarts[g], groupStarts[g + 1], vertex));
    }
    return chain.release();
}
} // namespace

KyVBOObject* CreateLinesIndicesObject()
{
    return new KyVBOV3F_LINES_INDICES();
}

KyVBOObject* CreateTriangleObject(int strokeSize)
{
    if (strokeSize > 0 || strokeSize == -2)
        return new KyVBOV3F_TRIANGLE_STOKELINE(strokeSize);
    return new KyVBOV3F_TRIANGLE();
}

unsigned short* AllocLinePairIndices(int n, int& count)
{
    if (n < 1)
        return nullptr;
    unsigned short* list = allocIndices(2 * size_t(n));
    if (list)
        count = 2 * n;
    return list;
}

KyVBOObject* CreateLinesIndicesVBO(const std::vector<KcGePoint2d>& points, double z, GraphUnitOpt* builder)
{
    return wholePolyline(points, builder, [z](const KcGePoint2d&) { return z; });
}

KyVBOObject* CreateLines3dVBO(const std::vector<KcGePoint3d>& points, GraphUnitOpt* builder)
{
    return wholePolyline(points, builder, [](const KcGePoint3d& p) { return p.z; });
}

KyVBOObject* CreateShxTextVBO(const std::vector<std::pair<const double*, uint32_t>>& xStrokes,
                              const std::vector<const double*>& yStrokes, double z, GraphUnitOpt* builder)
{
    return shxStrokes(xStrokes, yStrokes, z, builder, true);
}

KyVBOObject* CreateShxTextStrokeVBO(const std::vector<std::pair<const double*, uint32_t>>& xStrokes,
                                    const std::vector<const double*>& yStrokes, double z, GraphUnitOpt* builder)
{
    return shxStrokes(xStrokes, yStrokes, z, builder, false);
}

KyVBOObject* CreateXLineVBO(const KcGePoint3d& base, const KcGeVector3d& direction, int ray, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    // The draw moves vertex 0 forward and vertex 1 backward; index 2 keeps
    // a ray's second vertex on its base.
    return context.build(new KyVBOV3F_XLINE(), 2, [&](KyVBOObject& o, void* vertices) {
        for (int i = 0; i < 2; ++i) {
            o.setVertexFromDoc(vertices, i, base.x, base.y, base.z);
            SetXLineDirection(&o, vertices, i, direction.x, direction.y, direction.z, i == 0 ? 0 : (ray ? 2 : 1));
        }
    });
}

KyVBOObject* CreateImageVBO(const KcGePoint2d& origin, double width, double height, double rotation,
                            unsigned textureKey, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    const KcGeMatrix2d turn = KcGeMatrix2d::rotation(rotation, origin);
    KcGePoint2d corners[4] = {origin, origin + KcGeVector2d::kXAxis * width,
                              origin + KcGeVector2d::kXAxis * width + KcGeVector2d::kYAxis * height,
                              origin + KcGeVector2d::kYAxis * height};
    static const double kTexture[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    static const unsigned short kQuad[6] = {0, 1, 2, 0, 3, 2};
    const uint32_t word = textureKey | (context.colourWord & 0xFF000000u) | 0x3000000u;
    return context.build(
        new KyVBOV3F_T2F_IMAGE(), 4,
        [&](KyVBOV3F_T2F_IMAGE& o, void* vertices) {
            for (int k = 0; k < 4; ++k) {
                corners[k].transformBy(turn);
                o.setVertexFromDoc(vertices, k, corners[k].x, corners[k].y, 0.0);
                o.setTexCoord(vertices, k, kTexture[k][0], kTexture[k][1]);
            }
            unsigned short* list = const_cast<unsigned short*>(kQuad);
            o.copyIndices(&list, 6);
        },
        word, context.elevation);
}

KyVBOObject* CreatePatternFillVBO(SpaceData::stuUnitDoubleArray* blocks, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    ChainBuilder chain;
    for (const SpaceData::stuUnitDoubleArray* block = blocks; block; block = block->pNext) {
        if (block->uiCount < 2)
            continue;
        std::vector<uint32_t> lines, points;
        for (uint32_t k = 0; 2 * k + 1 < block->uiCount; ++k) {
            const bool point = block->pdX[2 * k] == block->pdX[2 * k + 1] && block->pdY[2 * k] == block->pdY[2 * k + 1];
            (point ? points : lines).push_back(k);
        }
        auto addPieces = [&](const std::vector<uint32_t>& items, bool pairs) {
            const uint32_t perItem = pairs ? 2 : 1;
            return forChunks(uint32_t(items.size()), kMaxObjectVertices / perItem, false,
                             [&](uint32_t first, uint32_t count) {
                                 KyVBOObject* kind = pairs ? static_cast<KyVBOObject*>(new KyVBOV3F_LINES_FILL())
                                                           : new KyVBOV3F_POINT();
                                 KyVBOObject* object =
                                     context.build(kind, count * perItem, [&](KyVBOObject& o, void* vertices) {
                                         int j = 0;
                                         for (uint32_t k = first; k < first + count; ++k)
                                             for (uint32_t end = 0; end < perItem; ++end) {
                                                 const uint32_t at = 2 * items[k] + end;
                                                 o.setVertexFromDoc(vertices, j++, block->pdX[at], block->pdY[at], 0.0);
                                             }
                                     });
                                 chain.add(object);
                                 return object != nullptr;
                             });
        };
        if (!addPieces(lines, true) || !addPieces(points, false))
            break;
    }
    return chain.release();
}
} // namespace KyVBO
