#pragma once

#include "geometry/KgeCurve3d.h"

// The 3D circular arc behind the public 3D arc class. It carries no geometry:
// every operation gives the neutral answer of KgeCurve3d (no copy, no box, no
// evaluation, lengths 0.0) and sampling yields two points at the origin. Nothing
// may rely on it for geometry.
class KgeCircArc3d : public KgeCurve3d
{
public:
    KgeCircArc3d() = default;
};
