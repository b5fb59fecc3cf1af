#pragma once

#include "KcGePoint2d.h"
#include "KyExport.h"

// A 2D point of two doubles, x then y.
struct Ky2dPoint
{
    double x = 0.0;
    double y = 0.0;
};

// A 2D point of two floats, x then y: the form handed to OpenGL.
struct Ky2dPointGL
{
    float x = 0.0f;
    float y = 0.0f;
};

namespace KyT
{
// The same x and y as a geometry point.
KYCAD_API KcGePoint2d Ky2dPointToKcGe(const Ky2dPoint& point);
} // namespace KyT
