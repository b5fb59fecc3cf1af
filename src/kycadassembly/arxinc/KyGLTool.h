#pragma once

#include <cstdint>
#include <vector>

#include "Ky2dPoint.h"
#include "KyExport.h"

// Triangulation of filled areas into triangle lists. Every array that crosses
// these functions, either way, is a C-heap block (malloc) and is released with
// free; the caller owns the outputs. Indices are 16-bit: loops must stay below
// 65,536 points.
// thread: the triangulators keep process-wide scratch state, so one call runs
// at a time (on the thread that builds or draws).
class KYCAD_API KyGLTool
{
public:
    // Triangulates one loop with the engine's sweep triangulator.
    // [in,out] points: the loop, taken over: it is freed and the pointer set to
    //          null before the call returns, in every case.
    // [in] count: number of points.
    // [out] outPoints: the loop without repeated points (within 1e-15), reversed
    //          when it was clockwise.
    // [out] outIndices: three indices into outPoints per triangle; the winding
    //          of the triangles is not normalised.
    // [out] outPointCount, outIndexCount: their lengths.
    // Returns false with fewer than three distinct points (the four outputs are
    // then untouched) or when the loop cannot be triangulated (a self-crossing
    // or self-touching loop; the outputs are then null and 0).
    static bool DoTriangulation(Ky2dPoint*& points, int count, Ky2dPoint*& outPoints, uint16_t*& outIndices,
                                int& outPointCount, int& outIndexCount);
    // The same for float points (repeats within 1e-10); triangulated in double.
    static bool DoTriangulation(Ky2dPointGL*& points, int count, Ky2dPointGL*& outPoints, uint16_t*& outIndices,
                                int& outPointCount, int& outIndexCount);

    // Fills an outer loop minus any number of holes with the polygon
    // tessellator, in single precision.
    // [in] outer, count: the outer loop, not taken over; either orientation.
    // [in] holes, holeCounts: one point array per hole and its count (entry i
    //          for hole i), not taken over; either orientation. A hole with
    //          fewer than three distinct points, a null array or no count is
    //          ignored. Where holes overlap the area stays empty; parts of holes
    //          outside the outer loop have no effect.
    // [out] outCorners: three corners per triangle; crossings of the loops'
    //          edges add corners of their own.
    // [out] cornerCount: their number; written only on success.
    // [out] outIndices, indexCount: 0, 1, 2, ... one per corner.
    // A triangle without holes comes back as given, without tessellation.
    // Returns false with fewer than three distinct outer points, when a loop
    // that would be used has a coordinate that is not finite in float, or when
    // no triangle comes out; outCorners and outIndices are then null and
    // indexCount 0.
    static bool DoTriangulation2(const Ky2dPoint* outer, int count, const std::vector<Ky2dPoint*>& holes,
                                 const std::vector<int>& holeCounts, Ky2dPointGL*& outCorners, int& cornerCount,
                                 uint16_t*& outIndices, int& indexCount);
};
