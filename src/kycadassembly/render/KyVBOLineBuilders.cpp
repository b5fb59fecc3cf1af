// Segment lists, polylines, dashed lines and single points as chains of
// vertex-buffer objects.
#include <cmath>

#include "KyVBOBuildSupport.h"
#include "KyVBOBuilders.h"
#include "KyViewData.h"

namespace KyVBO
{
namespace
{
// Segments or dots per object on the segment-list path, and points per
// object on its plain path.
constexpr uint32_t kSegmentsPerObject = 2000;
// The plain path counts vertices, so two points per segment keeps its objects at the same 2000
// segments as the dot path.
constexpr uint32_t kPointsPerObject = 4000;

// Lines of document points, in segment order; every index names a segment
// (vertices 2k, 2k + 1) when `pairs`, else a point.
template <class Kind>
bool addDocObjects(const BuildContext& context, ChainBuilder& chain, const std::vector<std::pair<double, double>>& points,
                   const std::vector<uint32_t>& items, uint32_t perObject, bool pairs, double z)
{
    // Each chunk of up to perObject items becomes one object of count * perItem vertices. A null
    // object makes that chunk report false.
    return forChunks(uint32_t(items.size()), perObject, false, [&](uint32_t first, uint32_t count) {
        const uint32_t perItem = pairs ? 2 : 1;
        KyVBOObject* object =
            context.build(new Kind(), count * perItem, [&](KyVBOObject& o, void* vertices) {
                int j = 0;
                for (uint32_t k = first; k < first + count; ++k)
                    for (uint32_t end = 0; end < perItem; ++end) {
                        // With pairs, item k reads points 2k and 2k + 1. Without pairs, it reads
                        // only point 2k, the segment's first end. For example, dot item 5 is drawn
                        // at points[10].
                        const auto& p = points[size_t(items[k]) * 2 + end];
                        o.setVertexFromDoc(vertices, j++, p.first, p.second, z);
                    }
            });
        chain.add(object);
        return object != nullptr;
    });
}

// Vertices `first` .. `first + count - 1` of a logic run, as floats, into
// records `at` onward.
void writeLogicRun(KyVBOObject& object, void* vertices, const SpaceData::stuProperyUnit& run, uint32_t first,
                   uint32_t count, float z, uint32_t at = 0)
{
    // The run's logic coordinates are converted to float before setVertexFromLogic maps them.
    for (uint32_t j = 0; j < count; ++j)
        object.setVertexFromLogic(vertices, int(at + j), float(run.puiX[first + j]), float(run.puiY[first + j]), z);
}

// The pieces of a logic run as `Kind` objects of consecutive vertices (pairs
// split evenly).
template <class Kind>
bool addLogicPieces(const BuildContext& context, ChainBuilder& chain, const SpaceData::stuProperyUnit& run,
                    uint32_t count, float z)
{
    return forChunks(count, kMaxObjectVertices, false, [&](uint32_t first, uint32_t n) {
        KyVBOObject* object = context.build(new Kind(), n, [&](KyVBOObject& o, void* vertices) {
            writeLogicRun(o, vertices, run, first, n, z);
        });
        chain.add(object);
        return object != nullptr;
    });
}

// One dash run with the dot flag: its lines, then its dots (first ends).
bool addDashRunWithDots(const BuildContext& context, ChainBuilder& chain, const SpaceData::stuProperyUnit& run,
                        float z)
{
    std::vector<uint32_t> lines, dots;
    // Dash k spans vertices 2k and 2k + 1, and an odd last vertex is never read. For example,
    // uiCount 5 gives dashes 0 and 1. A dash is a dot only when both ends match exactly.
    for (uint32_t k = 0; 2 * k + 1 < run.uiCount; ++k) {
        const bool dot = run.puiX[2 * k] == run.puiX[2 * k + 1] && run.puiY[2 * k] == run.puiY[2 * k + 1];
        (dot ? dots : lines).push_back(k);
    }
    // Each dash takes two vertices, so half of kMaxObjectVertices dashes fit in one object.
    const bool linesBuilt = forChunks(uint32_t(lines.size()), kMaxObjectVertices / 2, false, [&](uint32_t first,
                                                                                                  uint32_t count) {
        KyVBOObject* object = context.build(new KyVBOV3F_LINES(), 2 * count, [&](KyVBOObject& o, void* vertices) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t dash = lines[first + k];
                // The ends of dash `dash` are written at records 2k and 2k + 1 of this object.
                writeLogicRun(o, vertices, run, 2 * dash, 2, z, 2 * k);
            }
        });
        chain.add(object);
        return object != nullptr;
    });
    // When a line object fails, no dot is built and the run reports failure.
    if (!linesBuilt)
        return false;
    return forChunks(uint32_t(dots.size()), kMaxObjectVertices, false, [&](uint32_t first, uint32_t count) {
        KyVBOObject* object = context.build(new KyVBOV3F_POINT(), count, [&](KyVBOObject& o, void* vertices) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t start = 2 * dots[first + k];
                // A dot is drawn as one point at its dash's first vertex.
                o.setVertexFromLogic(vertices, int(k), float(run.puiX[start]), float(run.puiY[start]), z);
            }
        });
        chain.add(object);
        return object != nullptr;
    });
}
} // namespace

KyVBOObject* CreateSegmentsVBO(const std::vector<std::pair<double, double>>& points, double z, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    ChainBuilder chain;
    // An odd trailing point has no partner and is left out on both paths.
    const uint32_t segments = uint32_t(points.size() / 2);
    bool built = true;
    if (context.dotFlag() && points.size() >= 2) {
        // The tolerance is 1e-5 of the length of one pixel. Without a view it is 0, and only
        // segments whose ends match exactly become dots.
        const double tol = context.view ? context.view->getOnePixelLen() * 1e-5 : 0.0;
        std::vector<uint32_t> lines, dots;
        for (uint32_t k = 0; k < segments; ++k) {
            const auto& a = points[2 * size_t(k)];
            const auto& b = points[2 * size_t(k) + 1];
            const bool dot = std::fabs(a.first - b.first) <= tol && std::fabs(a.second - b.second) <= tol;
            (dot ? dots : lines).push_back(k);
        }
        // Dots are built only when every line object was built, and they use the segment chunk
        // size of 2000.
        built = addDocObjects<KyVBOV3F_LINES>(context, chain, points, lines, kSegmentsPerObject, true, z) &&
                addDocObjects<KyVBOV3F_POINT>(context, chain, points, dots, kSegmentsPerObject, false, z);
    } else {
        // Plain: points in order, an odd last one left out (a lone vertex
        // would pair every later line of its pool wrongly).
        built = forChunks(2 * segments, kPointsPerObject, false, [&](uint32_t first, uint32_t count) {
            KyVBOObject* object = context.build(new KyVBOV3F_LINES(), count, [&](KyVBOObject& o, void* vertices) {
                for (uint32_t j = 0; j < count; ++j) {
                    const auto& p = points[first + j];
                    o.setVertexFromDoc(vertices, int(j), p.first, p.second, z);
                }
            });
            chain.add(object);
            return object != nullptr;
        });
    }
    // If any object failed, the caller gets nullptr instead of a partial chain.
    if (!built)
        return nullptr;
    return chain.release();
}

KyVBOObject* CreatePolylineVBO(SpaceData::stuUnitDoubleArray* runs, double z, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    ChainBuilder chain;
    for (const SpaceData::stuUnitDoubleArray* run = runs; run; run = run->pNext) {
        // A run of fewer than two points has no segment and adds nothing.
        if (run->uiCount < 2)
            continue;
        forChunks(run->uiCount, kMaxObjectVertices, true, [&](uint32_t first, uint32_t count) {
            // A piece that cannot be had is dropped; the rest still builds.
            chain.add(buildPolyline(context, count, [&](KyVBOObject& o, void* vertices, uint32_t j) {
                o.setVertexFromDoc(vertices, int(j), run->pdX[first + j], run->pdY[first + j], z);
            }));
            return true;
        });
    }
    return chain.release();
}

KyVBOObject* CreateSegmentsAndPolylineVBO(const std::vector<std::pair<double, double>>& points,
                                          SpaceData::stuUnitDoubleArray* runs, double z, GraphUnitOpt* builder)
{
    ChainBuilder chain;
    // The segments come first in the chain; polyline objects follow only when runs are given.
    chain.add(CreateSegmentsVBO(points, z, builder));
    if (runs)
        chain.append(CreatePolylineVBO(runs, z, builder));
    return chain.release();
}

KyVBOObject* CreateDashedLineVBO(SpaceData::stuDashedLinePropery* record, double z, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!record || !context.init(builder))
        return nullptr;
    ChainBuilder chain;
    const float zf = float(z);
    for (const SpaceData::stuProperyUnit* run = record->pUnit; run; run = run->pNext) {
        bool built = true;
        if (context.dotFlag())
            built = run->uiCount < 2 || addDashRunWithDots(context, chain, *run, zf);
        else
            // Whole dashes only; an empty run is skipped.
            built = addLogicPieces<KyVBOV3F_LINES>(context, chain, *run, run->uiCount & ~1u, zf);
        // Any run that fails discards the whole result with nullptr.
        if (!built)
            return nullptr;
    }
    // Continuous runs: polylines through all their points.
    for (const SpaceData::stuProperyUnit* run = record->pTextUnit; run; run = run->pNext) {
        // Continuous runs of fewer than two points have no segment and are skipped.
        if (run->uiCount < 2)
            continue;
        forChunks(run->uiCount, kMaxObjectVertices, true, [&](uint32_t first, uint32_t count) {
            chain.add(buildPolyline(context, count, [&](KyVBOObject& o, void* vertices, uint32_t j) {
                o.setVertexFromLogic(vertices, int(j), float(run->puiX[first + j]), float(run->puiY[first + j]),
                                     zf);
            }));
            return true;
        });
    }
    return chain.release();
}

KyVBOObject* CreatePointVBO(double x, double y, double z, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    // A single point is one object of one vertex, returned directly with no chain.
    return context.build(new KyVBOV3F_POINT(), 1,
                         [&](KyVBOObject& o, void* vertices) { o.setVertexFromDoc(vertices, 0, x, y, z); });
}
} // namespace KyVBO
