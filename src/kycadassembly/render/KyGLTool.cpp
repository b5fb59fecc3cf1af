#include "KyGLTool.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdlib>

#include "render/KyPolygonHelpers.h"
#include "render/KyTessCollector.h"

namespace
{
template <class Point>
bool TriangulateTakenLoop(Point*& points, int count, Point*& outPoints, uint16_t*& outIndices, int& outPointCount,
                          int& outIndexCount)
{
    Point* loop = points;
    points = nullptr;
    if (loop == nullptr) {
        count = 0;
    }
    KyRemoveRepeatedPoints(loop, count);
    if (count < 3) {
        std::free(loop);
        return false;
    }
    outPoints = nullptr;
    outIndices = nullptr;
    outPointCount = 0;
    outIndexCount = 0;
    const bool done = KyTriangulatePolygon(loop, count, outPoints, outIndices, outIndexCount, outPointCount);
    std::free(loop);
    return done;
}

// A loop narrowed to float and cleaned of repeats; null with a count of 0 when
// it cannot be had.
Ky2dPointGL* NarrowedLoop(const Ky2dPoint* points, int count, int& cleanedCount)
{
    cleanedCount = 0;
    if (points == nullptr || count <= 0) {
        return nullptr;
    }
    auto* loop = static_cast<Ky2dPointGL*>(std::malloc(sizeof(Ky2dPointGL) * static_cast<std::size_t>(count)));
    if (loop == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        loop[i].x = static_cast<float>(points[i].x);
        loop[i].y = static_cast<float>(points[i].y);
    }
    cleanedCount = count;
    KyRemoveRepeatedPoints(loop, cleanedCount);
    return loop;
}

// The tessellator cannot place a point with a NaN coordinate (it crashes), nor
// fill sensibly up to an infinite one; a loop with such a point is not filled.
bool AllFinite(const Ky2dPointGL* loop, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(loop[i].x) || !std::isfinite(loop[i].y)) {
            return false;
        }
    }
    return true;
}

// Working memory of one tessellation run, freed as a whole at its end.
struct TessRun
{
    std::vector<void*> blocks;

    ~TessRun()
    {
        for (void* block : blocks) {
            std::free(block);
        }
    }

    template <class T>
    T* Keep(T* block)
    {
        if (block != nullptr) {
            blocks.push_back(block);
        }
        return block;
    }
};

// One contour of the tessellator: the records are filled from the loop and
// handed over in order, or from the last to the first when `reverse` is set.
// GLU copies the coordinates it is given as doubles, so a widened triple is
// passed as the location and the float record itself as the vertex data.
bool FeedContour(GLUtesselator* tess, const Ky2dPointGL* loop, int count, bool reverse, TessRun& run)
{
    auto* records =
        run.Keep(static_cast<KyTessVertex*>(std::malloc(sizeof(KyTessVertex) * static_cast<std::size_t>(count))));
    if (records == nullptr) {
        return false;
    }
    gluTessBeginContour(tess);
    for (int k = 0; k < count; ++k) {
        const int i = reverse ? count - 1 - k : k;
        records[i].x = loop[i].x;
        records[i].y = loop[i].y;
        records[i].z = 0.0f;
        GLdouble location[3] = {records[i].x, records[i].y, records[i].z};
        gluTessVertex(tess, location, &records[i]);
    }
    gluTessEndContour(tess);
    return true;
}

// The collector and the combine records live for one run.
void EndTessRun()
{
    KyTessCollector::Release();
    KyTessCombinePool::Clear();
}
} // namespace

bool KyGLTool::DoTriangulation(Ky2dPoint*& points, int count, Ky2dPoint*& outPoints, uint16_t*& outIndices,
                               int& outPointCount, int& outIndexCount)
{
    return TriangulateTakenLoop(points, count, outPoints, outIndices, outPointCount, outIndexCount);
}

bool KyGLTool::DoTriangulation(Ky2dPointGL*& points, int count, Ky2dPointGL*& outPoints, uint16_t*& outIndices,
                               int& outPointCount, int& outIndexCount)
{
    return TriangulateTakenLoop(points, count, outPoints, outIndices, outPointCount, outIndexCount);
}

bool KyGLTool::DoTriangulation2(const Ky2dPoint* outer, int count, const std::vector<Ky2dPoint*>& holes,
                                const std::vector<int>& holeCounts, Ky2dPointGL*& outCorners, int& cornerCount,
                                uint16_t*& outIndices, int& indexCount)
{
    outCorners = nullptr;
    outIndices = nullptr;
    indexCount = 0;

    TessRun run;
    int outerCount = 0;
    Ky2dPointGL* outerLoop = run.Keep(NarrowedLoop(outer, count, outerCount));
    if (outerCount < 3 || !AllFinite(outerLoop, outerCount)) {
        return false;
    }

    if (outerCount == 3 && holes.empty()) {
        auto* corners = static_cast<Ky2dPointGL*>(std::malloc(sizeof(Ky2dPointGL) * 3));
        auto* indices = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * 3));
        if (corners == nullptr || indices == nullptr) {
            std::free(corners);
            std::free(indices);
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            corners[i] = outerLoop[i];
            indices[i] = static_cast<uint16_t>(i);
        }
        outCorners = corners;
        outIndices = indices;
        cornerCount = 3;
        indexCount = 3;
        return true;
    }

    KyTessCollector::Release();
    KyTessCombinePool::Restart();
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr) {
        EndTessRun();
        return false;
    }
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    // The loops lie in the xy plane and are fed counterclockwise seen from +z.
    // Left to derive the normal, the tessellator would turn it so that the
    // contours' areas sum to at least 0, and holes larger than the outer loop
    // would then fill everything inside them but outside it.
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&KyTessBeginCallback));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&KyTessVertexCallback));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&KyTessEndCallback));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(&KyTessCombineCallback));
    gluTessBeginPolygon(tess, nullptr);

    // The outer loop enters counterclockwise and every hole clockwise, so that
    // the positive winding rule keeps the area inside the outer loop and
    // outside the holes.
    bool fed = FeedContour(tess, outerLoop, outerCount, KyPolygonOrientation(outerLoop, outerCount) == 1, run);
    for (std::size_t i = 0; fed && i < holes.size(); ++i) {
        if (i >= holeCounts.size()) {
            break;
        }
        int holeCount = 0;
        Ky2dPointGL* hole = run.Keep(NarrowedLoop(holes[i], holeCounts[i], holeCount));
        if (holeCount < 3) {
            continue;
        }
        // A hole that cannot be placed leaves the whole area unfilled rather
        // than filled over it.
        if (!AllFinite(hole, holeCount)) {
            fed = false;
            break;
        }
        fed = FeedContour(tess, hole, holeCount, KyPolygonOrientation(hole, holeCount) != 1, run);
    }
    if (fed) {
        gluTessEndPolygon(tess);
    }
    gluDeleteTess(tess);

    const KyTessCollector* collector = KyTessCollector::Current();
    const std::size_t n = (fed && collector != nullptr) ? collector->m_corners.size() : 0;
    if (n > 0) {
        auto* corners = static_cast<Ky2dPointGL*>(std::malloc(sizeof(Ky2dPointGL) * n));
        auto* indices = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * n));
        if (corners != nullptr && indices != nullptr) {
            for (std::size_t i = 0; i < n; ++i) {
                corners[i].x = collector->m_corners[i]->x;
                corners[i].y = collector->m_corners[i]->y;
                indices[i] = static_cast<uint16_t>(i);
            }
            outCorners = corners;
            outIndices = indices;
            cornerCount = static_cast<int>(n);
            indexCount = static_cast<int>(n);
        } else {
            std::free(corners);
            std::free(indices);
        }
    }
    EndTessRun();
    return outCorners != nullptr;
}
