/*
 * Times glyph triangulation two ways: one synthetic wavy outline with square holes fed straight to
 * triangulateGroup, and whole sets of character codes filled through a TrueType font's
 * getFillTriangle. The synthetic shape encodes each loop in one int list as a count followed by
 * point indices, with hole counts pushed negative. Font opening and closing are paused out of the
 * timing, so only the glyph fills are measured. Both counters divide the produced int list's
 * length by four per triangle.
 */
#include "fonts/KyTrueTypeTriangulator.h"

#include "KyTrueTypeFont.h"
#include "../tests/support/KyTestFonts.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A wavy outline of 1,000 vertices around the origin with 50 small square holes inside it.
struct OutlineWithHoles
{
    std::vector<KcGePoint3d> points;
    // Ends up with 1,251 entries: the outer count 1000, its 1,000 indices, then a -4 and four
    // indices for each of the 50 holes, over 1,200 points.
    std::vector<int> group;

    OutlineWithHoles()
    {
        const int outer = 1000;
        group.push_back(outer);
        for (int i = 0; i < outer; ++i)
        {
            const double a = 2 * M_PI * i / outer;
            // Even points lie at radius 96 and odd ones at 104, giving the wave.
            const double r = 100 + (i % 2 ? 4 : -4);
            points.emplace_back(r * std::cos(a), r * std::sin(a), 0);
            group.push_back(i);
        }
        for (int h = 0; h < 50; ++h)
        {
            // Ten columns by five rows of 5-unit squares; the farthest corner (49, 27) is about 56
            // from the origin, well inside radius 96.
            const double x = -55 + 11 * (h % 10), y = -30 + 13 * (h / 10);
            group.push_back(-4);
            // The corners run clockwise, against the counterclockwise outer loop.
            const double xs[] = {x, x, x + 5, x + 5};
            const double ys[] = {y, y + 5, y + 5, y};
            for (int k = 0; k < 4; ++k)
            {
                group.push_back(static_cast<int>(points.size()));
                points.emplace_back(xs[k], ys[k], 0);
            }
        }
    }
};

void BM_TriangulateGroupWithHoles(benchmark::State& state)
{
    const OutlineWithHoles shape;
    const KcGeVector3d up(0, 0, 1);
    std::vector<int> triangles;
    for (auto _ : state)
    {
        // Cleared each round, so the counter reflects only the last round's output.
        triangles.clear();
        KyTTF::TriangulationContext context;
        context.triangles = &triangles;
        context.pointCount = static_cast<int>(shape.points.size());
        context.points = shape.points.data();
        KyTTF::triangulateGroup(context, static_cast<int>(shape.group.size()), shape.group.data(), &up);
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles.size() / 4);
}
BENCHMARK(BM_TriangulateGroupWithHoles)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// Builds the glyphs of `codes` in a fresh font each round; opening the font is not timed.
void fillEveryCode(benchmark::State& state, const std::string& path, const std::vector<char16_t>& codes)
{
    size_t triangles = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto font = std::make_unique<KyTTF::KyTrueTypeFont>();
        // A return value of 0 means the font opened; the open happens while timing is paused.
        const bool opened = font->initialize(KyStringA(path), KyTTF::KyTrueTypeContent()) == 0;
        state.ResumeTiming();
        if (!opened)
        {
            state.SkipWithError(("cannot open " + path).c_str());
            // Returns rather than breaks, so the counters below are never set after a failure.
            return;
        }
        triangles = 0;
        for (char16_t code : codes)
        {
            Ky::stuTrueTypeOutline outline;
            // Codes whose fill does not return eOk add nothing to the count.
            if (font->getFillTriangle(code, outline) == KyResult::eOk)
                triangles += outline.triangles->size() / 4;
        }
        state.PauseTiming();
        font.reset();
        state.ResumeTiming();
    }
    state.counters["codes"] = static_cast<double>(codes.size());
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_FillTrianglesDejaVuSansEveryCode(benchmark::State& state)
{
    const std::string path = systemFontPath(TestFont::DejaVuSans);
    KyTTF::KyTrueTypeFont font;
    std::vector<char16_t> codes;
    // If this open fails, `codes` stays empty and fillEveryCode reports the open failure itself.
    if (font.initialize(KyStringA(path), KyTTF::KyTrueTypeContent()) == 0)
        font.getAvailableChars(codes);
    fillEveryCode(state, path, codes);
}
BENCHMARK(BM_FillTrianglesDejaVuSansEveryCode)->Unit(benchmark::kMillisecond);

void BM_FillTrianglesWqyMicroHeiFirstCjkCodes(benchmark::State& state)
{
    std::vector<char16_t> codes;
    // 2,000 consecutive codes from 0x4E00 up to, but not including, 0x55D0.
    for (char16_t code = 0x4E00; code < 0x4E00 + 2000; ++code)
        codes.push_back(code);
    fillEveryCode(state, systemFontPath(TestFont::WqyMicroHei), codes);
}
BENCHMARK(BM_FillTrianglesWqyMicroHeiFirstCjkCodes)->Unit(benchmark::kMillisecond);
} // namespace
