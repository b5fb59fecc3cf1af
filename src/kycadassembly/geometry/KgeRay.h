#pragma once

#include "geometry/KgeLinear.h"

// The 2D ray behind the public ray class. Its parameter is unbounded: no
// operation keeps to the side of the base point.
class KgeRay : public KgeLinear
{
public:
    KgeRay() = default;
    // Origin `p1`, direction p2 - p1.
    KgeRay(const KcGePoint2d& p1, const KcGePoint2d& p2) : KgeLinear(p1, p2 - p1) {}

    // Origin `p1`, direction p2 - p1.
    KgeRay* set(const KcGePoint2d& p1, const KcGePoint2d& p2)
    {
        return set(p1, p2 - p1);
    }
    // Origin `pnt`, direction `vec`.
    KgeRay* set(const KcGePoint2d& pnt, const KcGeVector2d& vec)
    {
        setOriginDirection(pnt, vec);
        m_reserved = 0.0;
        return this;
    }

private:
    double m_reserved = 0.0;   // kept at 0 by every constructor and setter
};
