#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "KyBenchGenerator.h"

// Large AC1015 DXF files for the read and display benchmarks, written the
// same on every run:
// - writeLinesDxf: `count` LINEs on layer "0", line i from (i, 0) to (i, 1).
// - writeMixedDxf: `count` entities on a grid of cells 10 units wide with
//   full rows (square for a square count), one entity per cell in row
//   order, spread over 8 layers; of every 20
//   cells 8 hold a LINE, 2 an ARC, 2 a CIRCLE, 3 a six-vertex LWPOLYLINE
//   with bulges, 3 a TEXT and 2 an INSERT of the five-entity block "CELL".
//   Sizes, angles and layers come from the engine's seeded generator.
// - writeMixedChineseDxf: the same drawing as an AC1021 file (UTF-8), every
//   TEXT in Chinese ("技术要求" and the number).
// All answer false when the file cannot be written whole.
namespace KyBenchDxfFiles
{
constexpr int kMixedLayers = 8;
constexpr double kMixedCell = 10.0;

namespace detail
{
inline void writeHead(std::FILE* out, int layers, const char* version = "AC1015")
{
    std::fprintf(out, "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n%s\n  0\nENDSEC\n", version);
    std::fputs("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n", out);
    std::fprintf(out, " 70\n%d\n  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n", layers + 1);
    for (int i = 1; i <= layers; ++i)
        std::fprintf(out, "  0\nLAYER\n  2\nL%d\n 70\n0\n 62\n%d\n  6\nCONTINUOUS\n", i, i);
    std::fputs("  0\nENDTAB\n  0\nENDSEC\n", out);
}

inline void line(std::FILE* out, const char* layer, double x1, double y1, double x2, double y2)
{
    std::fprintf(out, "  0\nLINE\n  8\n%s\n 10\n%.4f\n 20\n%.4f\n 30\n0.0\n 11\n%.4f\n 21\n%.4f\n 31\n0.0\n", layer,
                 x1, y1, x2, y2);
}

inline void circle(std::FILE* out, const char* layer, double x, double y, double r)
{
    std::fprintf(out, "  0\nCIRCLE\n  8\n%s\n 10\n%.4f\n 20\n%.4f\n 30\n0.0\n 40\n%.4f\n", layer, x, y, r);
}

inline void arc(std::FILE* out, const char* layer, double x, double y, double r, double start, double end)
{
    std::fprintf(out, "  0\nARC\n  8\n%s\n 10\n%.4f\n 20\n%.4f\n 30\n0.0\n 40\n%.4f\n 50\n%.2f\n 51\n%.2f\n", layer,
                 x, y, r, start, end);
}

// The five entities of block "CELL", within a 6-unit square at its origin.
inline void writeBlocks(std::FILE* out)
{
    std::fputs("  0\nSECTION\n  2\nBLOCKS\n"
               "  0\nBLOCK\n  8\n0\n  2\nCELL\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nCELL\n  1\n\n",
               out);
    line(out, "0", 0, 0, 6, 0);
    line(out, "0", 6, 0, 6, 6);
    line(out, "0", 6, 6, 0, 6);
    circle(out, "0", 3, 3, 2);
    arc(out, "0", 3, 3, 1, 0, 180);
    std::fputs("  0\nENDBLK\n  8\n0\n  0\nENDSEC\n", out);
}

inline bool finish(std::FILE* out)
{
    std::fputs("  0\nENDSEC\n  0\nEOF\n", out);
    const bool written = !std::ferror(out);
    return std::fclose(out) == 0 && written;
}
} // namespace detail

inline bool writeLinesDxf(const std::string& path, int count)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return false;
    detail::writeHead(out, 0);
    std::fputs("  0\nSECTION\n  2\nENTITIES\n", out);
    for (int i = 0; i < count; ++i)
        std::fprintf(out, "  0\nLINE\n  8\n0\n 10\n%d.0\n 20\n0.0\n 30\n0.0\n 11\n%d.0\n 21\n1.0\n 31\n0.0\n", i, i);
    return detail::finish(out);
}

// The columns of the grid of `count` cells: the smallest divisor of `count`
// not below its square root, so that every row of the grid is full.
inline int mixedGridColumns(int count)
{
    int columns = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    while (columns < count && count % columns != 0)
        ++columns;
    return columns;
}

namespace detail
{
// The mixed drawing; its texts are `textPrefix` and the entity's number.
inline bool writeMixed(const std::string& path, int count, const char* version, const char* textPrefix)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return false;
    detail::writeHead(out, kMixedLayers, version);
    detail::writeBlocks(out);
    std::fputs("  0\nSECTION\n  2\nENTITIES\n", out);
    KyBenchGenerator g;
    // 0..1 in steps of 1/32767.
    auto unit = [&g] { return double(g.next()) / 32767.0; };
    const int columns = mixedGridColumns(count);
    for (int i = 0; i < count; ++i) {
        char layer[8];
        std::snprintf(layer, sizeof layer, "L%u", 1u + g.next() % unsigned(kMixedLayers));
        const double x = kMixedCell * (i % columns) + 1.0;
        const double y = kMixedCell * (i / columns) + 1.0;
        const int kind = i % 20;
        if (kind < 8) {
            detail::line(out, layer, x, y + 8.0 * unit(), x + 8.0, y + 8.0 * unit());
        } else if (kind < 10) {
            const double start = 360.0 * unit();
            detail::arc(out, layer, x + 4, y + 4, 1.0 + 3.0 * unit(), start, start + 30.0 + 300.0 * unit());
        } else if (kind < 12) {
            detail::circle(out, layer, x + 4, y + 4, 1.0 + 3.0 * unit());
        } else if (kind < 15) {
            std::fprintf(out, "  0\nLWPOLYLINE\n100\nAcDbEntity\n  8\n%s\n100\nAcDbPolyline\n 90\n6\n 70\n0\n", layer);
            for (int v = 0; v < 6; ++v)
                std::fprintf(out, " 10\n%.4f\n 20\n%.4f\n 42\n%.3f\n", x + 1.6 * v, y + 8.0 * unit(),
                             v % 2 ? 0.0 : unit() - 0.5);
        } else if (kind < 18) {
            std::fprintf(out, "  0\nTEXT\n  8\n%s\n 10\n%.4f\n 20\n%.4f\n 30\n0.0\n 40\n%.3f\n  1\n%s%d\n", layer,
                         x, y + 2, 1.0 + unit(), textPrefix, i);
        } else {
            std::fprintf(out, "  0\nINSERT\n  8\n%s\n  2\nCELL\n 10\n%.4f\n 20\n%.4f\n 30\n0.0\n 50\n%.2f\n", layer,
                         x + 4, y + 4, 360.0 * unit());
        }
    }
    return detail::finish(out);
}
} // namespace detail

inline bool writeMixedDxf(const std::string& path, int count)
{
    return detail::writeMixed(path, count, "AC1015", "T");
}

inline bool writeMixedChineseDxf(const std::string& path, int count)
{
    return detail::writeMixed(path, count, "AC1021", "技术要求");
}
} // namespace KyBenchDxfFiles
