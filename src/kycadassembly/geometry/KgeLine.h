#pragma once

#include "geometry/KgeLinear.h"

// The unbounded 2D line behind the public line class.
class KgeLine : public KgeLinear
{
public:
    // Through the origin along the X axis.
    KgeLine() = default;
    // Origin `p1`, direction p2 - p1.
    KgeLine(const KcGePoint2d& p1, const KcGePoint2d& p2) : KgeLinear(p1, p2 - p1) {}
    // Origin `pnt`, direction `vec` as given.
    KgeLine(const KcGePoint2d& pnt, const KcGeVector2d& vec) : KgeLinear(pnt, vec) {}
};
