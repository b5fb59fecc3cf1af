#pragma once

#include "geometry/KgeCurve3d.h"

// Base of the 3D line-like implementation curves.
class KgeLinear3d : public KgeCurve3d
{
protected:
    KgeLinear3d() = default;
    KgeLinear3d(const KgeLinear3d&) = default;
    KgeLinear3d& operator=(const KgeLinear3d&) = default;
};

// The 3D line through two points: what the mirroring about a line is built on.
// It carries the geometry but answers every curve operation with the neutral
// value of KgeCurve3d (no copy, no box, no evaluation, lengths 0.0); nothing may
// rely on those answers.
class KgeLine3d : public KgeLinear3d
{
public:
    // Origin `p1`, direction p2 - p1.
    KgeLine3d(const KcGePoint3d& p1, const KcGePoint3d& p2) : m_origin(p1), m_direction(p2 - p1) {}

    KcGePoint3d pointOnLine() const { return m_origin; }
    // The unit direction; left as stored when its length is at most 1e-10.
    KcGeVector3d direction() const;
    const KcGeVector3d& rawDirection() const { return m_direction; }

private:
    KcGePoint3d m_origin;
    KcGeVector3d m_direction;
};
