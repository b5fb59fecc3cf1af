#pragma once

#include <cstdint>

class KcGePoint3d;

namespace ODDRAWING
{
// One piece of an entity's ready-made render data, as an outside drawing
// reader hands it over: filled triangles over a point array and line pieces
// with one colour. A plain record: a new one is all zero, and copying it
// copies the array pointers, not the arrays (whoever fills it frees them).
struct stuODDrawingEntityGLExchangeData
{
    KcGePoint3d* points = nullptr;
    uint16_t pointCount = 0;
    // Consecutive triples of indices into `points` are triangles.
    uint16_t* indices = nullptr;
    uint16_t indexCount = 0;
    // Consecutive pairs are line pieces.
    KcGePoint3d* linePoints = nullptr;
    uint16_t linePointCount = 0;
    // The low 24 bits are the colour as the vertex pools keep it: blue in
    // bits 0-7, green in 8-15, red in 16-23.
    uint32_t color = 0;
    // Filed with the record; drawing does not use it.
    uint32_t value = 0;
};

// The compact 2D form of the same data: points as float offsets from a base
// point, so that they keep their precision far from the origin. A plain
// record like the full one; a count of 0 goes with a null array.
struct stuODDrawingEntityGLExchangeSimplifyData2d
{
    // The lower-left corner of the record's points.
    double baseX = 0.0;
    double baseY = 0.0;
    // `pointCount` pairs of x and y offsets.
    float* points = nullptr;
    uint16_t pointCount = 0;
    uint16_t* indices = nullptr;
    uint16_t indexCount = 0;
    // `linePointCount` pairs of offsets; consecutive points are line pieces.
    float* linePoints = nullptr;
    uint16_t linePointCount = 0;
    uint32_t color = 0;
};
} // namespace ODDRAWING
