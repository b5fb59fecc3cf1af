#pragma once

#include <cstdint>
#include <vector>

#include "KcGePoint3d.h"

namespace Ky
{
// The least of a triangulated TrueType glyph that the glyph builder needs:
// four ints per triangle (the last three are vertex numbers into `points`)
// and the outline points (x and y used). A plain record; it owns nothing.
struct stuTrueTypeOutline
{
    std::vector<int32_t> triangles;
    const KcGePoint3d* points = nullptr;
    uint32_t pointCount = 0;
};
} // namespace Ky
