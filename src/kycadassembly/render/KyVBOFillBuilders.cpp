// Solid fills and wipeouts: triangulated areas with their outlines.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "KcGePoint2d.h"
#include "KyGLTool.h"
#include "KyTempSetDisplayParamFill.h"
#include "KyVBOBuildSupport.h"
#include "KyVBOBuilders.h"

namespace KyVBO
{
namespace
{
// Groups whose largest loop has this many points or more are not triangulated and show as outlines
// only.
constexpr uint32_t kMaxSolidLoopPoints = 20000;
// Wipeouts of this many points or more get no fill, only the frame when asked for.
constexpr uint32_t kMaxWipeoutPoints = 3000;
// Corners of one triangle object: whole triangles within the vertex limit.
constexpr uint32_t kMaxTriangleCorners = kMaxObjectVertices / 3 * 3;

// Points of a fill's box scaled so that its larger side spans 2^21 units
// about 2^29, where the triangulators work best; the identity for a box of
// 0.01 or less.
struct FillFrame
{
    FillFrame(double minX, double minY, double maxX, double maxY)
    {
        // E.g. a box 0..100 by 0..50: d = 100, scale = 2^30 / 51200 = 20971.52, centre (50, 25)
        // maps to 2^29, and x = 100 to 2^29 + 2^20, so the side spans 2^21.
        const double d = std::max(std::fabs(maxX - minX), std::fabs(maxY - minY));
        if (d > 0.01) {
            scale = 1073741824.0 / (512.0 * d);
            cx = (minX + maxX) / 2.0;
            cy = (minY + maxY) / 2.0;
            offset = 536870912.0;
        }
    }
    // to and from undo each other; with the defaults both leave a point unchanged.
    Ky2dPoint to(double x, double y) const { return {(x - cx) * scale + offset, (y - cy) * scale + offset}; }
    Ky2dPoint from(double x, double y) const { return {(x - offset) / scale + cx, (y - offset) / scale + cy}; }

    double scale = 1.0, cx = 0.0, cy = 0.0, offset = 0.0;
};

// Triangle corners (from the frame) as triangle objects of whole triangles,
// each indexed 0 .. k - 1. False when one could not be allocated.
bool addTriangles(const BuildContext& context, ChainBuilder& chain, const FillFrame& frame,
                  const Ky2dPointGL* corners, uint32_t cornerCount, uint32_t word, float depth)
{
    // A trailing one or two corners are dropped; pieces hold at most 20478 corners, e.g. 45000
    // give 20478, 20478 and 4044, each object with its own vertices.
    return forChunks(cornerCount - cornerCount % 3, kMaxTriangleCorners, false, [&](uint32_t first, uint32_t n) {
        unsigned short* list = allocIndices(n);
        if (!list)
            return false;
        for (uint32_t i = 0; i < n; ++i)
            list[i] = static_cast<unsigned short>(i);
        KyVBOObject* object = context.build(
            new KyVBOV3F_TRIANGLE(), n,
            [&](KyVBOObject& o, void* vertices) {
                for (uint32_t i = 0; i < n; ++i) {
                    const Ky2dPoint p = frame.from(corners[first + i].x, corners[first + i].y);
                    o.setVertexFromDoc(vertices, int(i), p.x, p.y, 0.0);
                }
                o.takeIndices(&list, n);
            },
            word, depth);
        std::free(list);
        chain.add(object);
        // A failed object stops the rest; those already made stay in the chain.
        return object != nullptr;
    });
}

enum class Ring { FillOutline, Frame, Pairs };

// A closed outline of normalised points: closed-ring indices (a hatch-line
// object for fill outlines, a line object for frames) when it fits one
// object, else (or when asked) vertex pairs in even pieces.
bool addRing(const BuildContext& context, ChainBuilder& chain, const FillFrame& frame, const Ky2dPoint* points,
             uint32_t n, Ring kind)
{
    // Fewer than two points draw nothing and still count as success.
    if (n < 2)
        return true;
    if (kind != Ring::Pairs && n <= kMaxObjectVertices) {
        const bool fillOutline = kind == Ring::FillOutline;
        unsigned short* list = allocIndices(2 * size_t(n));
        if (!list)
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            list[2 * i] = static_cast<unsigned short>(i);
            // (i + 1) % n closes the ring, e.g. n = 3 gives 0,1, 1,2, 2,0.
            list[2 * i + 1] = static_cast<unsigned short>((i + 1) % n);
        }
        KyVBOObject* ring = fillOutline ? static_cast<KyVBOObject*>(new KyVBOV3F_LINES_FILL_INDICES())
                                        : CreateLinesIndicesObject();
        KyVBOObject* object = context.build(ring, n, [&](KyVBOObject& o, void* v) {
            for (uint32_t i = 0; i < n; ++i) {
                const Ky2dPoint p = frame.from(points[i].x, points[i].y);
                o.setVertexFromDoc(v, int(i), p.x, p.y, 0.0);
            }
            o.takeIndices(&list, 2 * n);
        });
        std::free(list);
        chain.add(object);
        return object != nullptr;
    }
    // 2n vertices, vertex j being point j/2 + j%2: 0, 1, 1, 2, ..., n, where n wraps to 0 to close
    // the ring. The limit is even, so no pair is split between pieces.
    return forChunks(2 * n, kMaxObjectVertices, false, [&](uint32_t first, uint32_t count) {
        KyVBOObject* object = context.build(new KyVBOV3F_LINES(), count, [&](KyVBOObject& o, void* v) {
            for (uint32_t j = 0; j < count; ++j) {
                const uint32_t k = (first + j) / 2 + (first + j) % 2;
                const Ky2dPoint p = frame.from(points[k % n].x, points[k % n].y);
                o.setVertexFromDoc(v, int(j), p.x, p.y, 0.0);
            }
        });
        chain.add(object);
        return object != nullptr;
    });
}

std::vector<Ky2dPoint> normalised(const FillFrame& frame, const SpaceData::stuSolidFillLoop& loop)
{
    std::vector<Ky2dPoint> points(loop.uiCount);
    for (uint32_t i = 0; i < loop.uiCount; ++i)
        points[i] = frame.to(loop.pdX[i], loop.pdY[i]);
    return points;
}
} // namespace

// Triangulates fill loops in groups and chains the results: uiLoop 0 is an outer loop, 1 a hole,
// and any larger value is skipped. A filled group gets its triangles plus the outline of its first
// loop only; a group that cannot be filled shows every loop as an outline.
KyVBOObject* CreateSolidFillVBO(SpaceData::stuSolidFillLoop* loops, double minX, double minY, double maxX,
                                double maxY, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    const FillFrame frame(minX, minY, maxX, maxY);
    ChainBuilder chain;
    for (SpaceData::stuSolidFillLoop* loop = loops; loop;) {
        if (loop->uiLoop > 1) {
            loop = loop->pNext;
            continue;
        }
        // The group: an outer loop with the holes right after it, or a
        // hole on its own.
        std::vector<std::vector<Ky2dPoint>> group;
        group.push_back(normalised(frame, *loop));
        SpaceData::stuSolidFillLoop* next = loop->pNext;
        if (loop->uiLoop == 0)
            for (; next && next->uiLoop == 1; next = next->pNext)
                group.push_back(normalised(frame, *next));
        loop = next;

        size_t largest = 0;
        for (const auto& points : group)
            largest = std::max(largest, points.size());
        Ky2dPointGL* corners = nullptr;
        uint16_t* indices = nullptr;
        int cornerCount = 0, indexCount = 0;
        bool filled = false;
        if (largest < kMaxSolidLoopPoints) {
            std::vector<Ky2dPoint*> holes;
            std::vector<int> holeCounts;
            for (size_t h = 1; h < group.size(); ++h) {
                holes.push_back(group[h].data());
                holeCounts.push_back(int(group[h].size()));
            }
            // The hole pointers refer into `group`, which lives until this iteration ends.
            filled = KyGLTool::DoTriangulation2(group[0].data(), int(group[0].size()), holes, holeCounts, corners,
                                                cornerCount, indices, indexCount);
        }
        // Only a failed triangle object ends the walk; outline failures are ignored.
        bool stop = false;
        if (filled) {
            stop = !addTriangles(context, chain, frame, corners, uint32_t(cornerCount), context.colourWord,
                                 context.elevation);
            addRing(context, chain, frame, group[0].data(), uint32_t(group[0].size()), Ring::FillOutline);
        } else {
            // Not filled: every loop of the group shows as its outline.
            for (const auto& points : group)
                addRing(context, chain, frame, points.data(), uint32_t(points.size()), Ring::Pairs);
        }
        std::free(corners);
        std::free(indices);
        if (stop)
            break;
    }
    return chain.release();
}

KyVBOObject* CreateWipeoutFillVBO(const GraphUnitOpt::stuLoop& loop, int fillColour, bool frame, double minX,
                                  double minY, double maxX, double maxY, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    ChainBuilder chain;
    const KcArray<KcGePoint2d>& ring = loop.aryPoints;
    // A negative length counts as no points.
    const uint32_t n = uint32_t(std::max(ring.length(), 0));
    if (n < kMaxWipeoutPoints) {
        uint32_t word;
        {
            // The caller's parameters, drawn in the fill colour meanwhile.
            KyTempSetDisplayParamFill fill(const_cast<Ky::stuDisplayParam*>(context.param), uint32_t(fillColour));
            // Read inside the scope so the fill carries the fill colour; the frame below keeps
            // context.colourWord, the caller's.
            word = colorWordOf(*context.param);
        }
        const FillFrame fillFrame(minX, minY, maxX, maxY);
        std::vector<Ky2dPoint> points(n);
        for (uint32_t i = 0; i < n; ++i)
            points[i] = fillFrame.to(ring[int(i)].x, ring[int(i)].y);
        Ky2dPointGL* corners = nullptr;
        uint16_t* indices = nullptr;
        int cornerCount = 0, indexCount = 0;
        // No holes; a failed triangulation leaves no fill, while the frame may still be drawn.
        if (KyGLTool::DoTriangulation2(points.data(), int(n), {}, {}, corners, cornerCount, indices, indexCount))
            addTriangles(context, chain, fillFrame, corners, uint32_t(cornerCount), word, context.elevation);
        std::free(corners);
        std::free(indices);
    }
    // The frame needs three points or more and does not depend on the fill's size limit.
    if (frame && n > 2) {
        // The frame lies above the fill.
        std::vector<Ky2dPoint> points(n);
        for (uint32_t i = 0; i < n; ++i)
            points[i] = {ring[int(i)].x, ring[int(i)].y};
        BuildContext raised = context;
        raised.elevation = context.elevation + 1.0f;
        // A zero box is 0.01 or less, so the frame's coordinates pass through unchanged.
        const FillFrame identity(0, 0, 0, 0);
        addRing(raised, chain, identity, points.data(), n, Ring::Frame);
    }
    return chain.release();
}
} // namespace KyVBO
