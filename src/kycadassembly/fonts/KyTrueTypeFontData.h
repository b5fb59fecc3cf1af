#pragma once

// What a TrueType font keeps behind its public face: its FreeType objects and
// stream, and the cache of built glyphs.

#include "KyTrueTypeFont.h"

#include "KcArray.h"
#include "KcGeBoundBlock2d.h"
#include "KcGePoint3d.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <cstdint>
#include <map>
#include <vector>

namespace KyTTF
{
// Flattened contours one after another in one point array.
class KyPolygon
{
public:
    KyPolygon() : points(0, 30), contourSizes(0, 3) {}
    virtual ~KyPolygon() = default;

    KcArray<KcGePoint3d> points;
    KcArray<int> contourSizes;
};

// Contours with their quadratic control points kept: points i, i + 1 and i + 2
// form a curve for every i in curveStarts.
class KyPolyCurve : public KyPolygon
{
public:
    KyPolyCurve() : curveStarts(0, 8) {}

    KcArray<int> curveStarts;
};

// One cached character.
struct KyTtfInfo
{
    KyPolyCurve curve;
    KyPolygon polygon;
    // Per outer contour its point count n and n point indices, each hole of it
    // following as -m and m point indices.
    std::vector<int> contours;
    // Four ints per triangle: 3, then three indices into polygon.points.
    std::vector<int> triangles;
    int pointCount = 0;
    KcGeBoundBlock2d box;
    double advance[2] = {0.0, 0.0};
    bool hasOutline = true;
};

// The FreeType side of one font: its own library over malloc, the face read
// through a stream over the font's file, and the glyph cache.
struct KyFTData
{
    KyFTData();
    ~KyFTData();
    KyFTData(const KyFTData&) = delete;
    KyFTData& operator=(const KyFTData&) = delete;

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Open_Args args{};
    FT_StreamRec stream{};
    FT_MemoryRec_ memory{};
    std::map<uint16_t, KyTtfInfo*> cache;
    double scale = 1.0;
    int encoding = 0;
    // 0, or 0xF000 for symbol fonts whose letters lie in the private area.
    int charOffset = 0;
    bool vertical = false;
    KyTrueTypeContent content;
};
} // namespace KyTTF
