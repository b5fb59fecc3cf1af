#pragma once

#include "KyExport.h"

class KgePlane;

// A plane as the four values a, b, c, d: normal (a, b, c) and origin
// d * (a, b, c). The three statics are tags of the coordinate planes that the
// operations taking a plane recognise by comparison, not by geometry; as values
// they are not those planes (kXYPlane is (1, 1, 0, 0), whose getKgePlane has the
// normal (1, 1, 0) / sqrt 2).
class KYCAD_API KcGePlane
{
public:
    // The kXYPlane tag.
    KcGePlane() = default;
    KcGePlane(double a, double b, double c, double d) : a(a), b(b), c(c), d(d) {}

    static const KcGePlane kXYPlane;
    static const KcGePlane kYZPlane;
    static const KcGePlane kZXPlane;

    // All four values pairwise within 1e-10.
    bool operator==(const KcGePlane& plane) const;
    bool operator!=(const KcGePlane& plane) const { return !(*this == plane); }

    // A new implementation plane from the four values on every call; owned by
    // the caller.
    KgePlane* getKgePlane() const;

    double a = 1.0;
    double b = 1.0;
    double c = 0.0;
    double d = 0.0;
};
