// Triangulation of large filled areas: a 19,999-point star (the largest single
// loop a solid fill hands over) through the tessellator and through the sweep
// triangulator, and a 2,000-point loop with 100 square holes through the
// tessellator.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KyGLTool.h"

namespace
{
const double kPi = 3.14159265358979323846;

// Points at equal angles, alternately at the two radii.
std::vector<Ky2dPoint> Loop(int count, double evenRadius, double oddRadius)
{
    std::vector<Ky2dPoint> loop(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double r = i % 2 == 0 ? evenRadius : oddRadius;
        const double a = 2 * kPi * i / count;
        loop[static_cast<std::size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
    }
    return loop;
}

// Every inner point of the star is reflex.
std::vector<Ky2dPoint> Star()
{
    // With 19,999 points, indices 0 to 19,998 give 10,000 even points at radius 1000 and 9,999 odd
    // points at radius 400, so the first and last points are both outer points and sit next to
    // each other across the wrap.
    return Loop(19999, 1000.0, 400.0);
}

void RunFill(benchmark::State& state, const std::vector<Ky2dPoint>& outer, const std::vector<Ky2dPoint*>& holes,
             const std::vector<int>& holeCounts)
{
    // Holds the count from the last successful round only; if the first round fails it stays 0 and
    // the counter reports no triangles.
    int corners = 0;
    for (auto _ : state) {
        Ky2dPointGL* fillCorners = nullptr;
        uint16_t* fillIndices = nullptr;
        int cornerCount = 0;
        int indexCount = 0;
        // Both output buffers are released before the result is checked, so a failing round also
        // frees whatever it was handed.
        const bool done = KyGLTool::DoTriangulation2(outer.data(), static_cast<int>(outer.size()), holes,
                                                     holeCounts, fillCorners, cornerCount, fillIndices, indexCount);
        std::free(fillCorners);
        std::free(fillIndices);
        if (!done) {
            state.SkipWithError("nothing was filled");
            // Leaves the timed loop at once, so no further round runs after the error.
            break;
        }
        corners = cornerCount;
    }
    // Three corners are counted per triangle, so 300 corners would report 100 triangles.
    state.counters["triangles"] = corners / 3.0;
}

void BM_DoTriangulation2Star(benchmark::State& state)
{
    // Empty hole lists, so only the star's single loop is filled.
    RunFill(state, Star(), {}, {});
}
BENCHMARK(BM_DoTriangulation2Star)->Unit(benchmark::kMillisecond);

void BM_DoTriangulation2Holes(benchmark::State& state)
{
    // Equal radii make a regular 2,000-gon of radius 1000.
    const std::vector<Ky2dPoint> outer = Loop(2000, 1000.0, 1000.0);
    std::vector<std::vector<Ky2dPoint>> holes;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            // Hole corners run from -600 to 540 on each axis with 60-unit gaps; the farthest
            // corner lies about 764 from the centre, inside the radius-1000 loop.
            const double x = -600.0 + 120.0 * i;
            const double y = -600.0 + 120.0 * j;
            holes.push_back({{x, y}, {x + 60, y}, {x + 60, y + 60}, {x, y + 60}});
        }
    }
    // The pointers refer into `holes`, which is not resized afterwards, so they stay valid through
    // RunFill.
    std::vector<Ky2dPoint*> holePointers;
    std::vector<int> holeCounts;
    for (std::vector<Ky2dPoint>& hole : holes) {
        holePointers.push_back(hole.data());
        holeCounts.push_back(static_cast<int>(hole.size()));
    }
    RunFill(state, outer, holePointers, holeCounts);
}
BENCHMARK(BM_DoTriangulation2Holes)->Unit(benchmark::kMillisecond);

void BM_DoTriangulationStar(benchmark::State& state)
{
    const std::vector<Ky2dPoint> star = Star();
    int indices = 0;
    for (auto _ : state) {
        // The loop is taken over, so each run hands over a fresh copy.
        auto* loop = static_cast<Ky2dPoint*>(std::malloc(sizeof(Ky2dPoint) * star.size()));
        // The malloc and copy sit inside the timed loop, so their cost is measured with the
        // triangulation.
        std::memcpy(loop, star.data(), sizeof(Ky2dPoint) * star.size());
        Ky2dPoint* points = nullptr;
        uint16_t* triangleIndices = nullptr;
        int pointCount = 0;
        int indexCount = 0;
        const bool done = KyGLTool::DoTriangulation(loop, static_cast<int>(star.size()), points, triangleIndices,
                                                    pointCount, indexCount);
        std::free(points);
        std::free(triangleIndices);
        if (!done) {
            state.SkipWithError("the star was not triangulated");
            break;
        }
        indices = indexCount;
    }
    // Counts three indices per triangle.
    state.counters["triangles"] = indices / 3.0;
}
BENCHMARK(BM_DoTriangulationStar)->Unit(benchmark::kMillisecond);
} // namespace
