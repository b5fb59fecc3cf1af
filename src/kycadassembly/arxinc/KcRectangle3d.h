#pragma once

#include "KcGePoint3d.h"

// The four corners of a rectangle, kept as given, in this order.
struct KcRectangle3d
{
    KcGePoint3d upLeft;
    KcGePoint3d upRight;
    KcGePoint3d lowLeft;
    KcGePoint3d lowRight;
};
