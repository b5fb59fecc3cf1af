#pragma once

#include "geometry/KgeEllipArc.h"

class KgeLinear;

// The circular arc behind the public circular arc class: the constructions of
// circular arcs on top of KgeEllipArc. Degenerate input never fails; it leaves the
// default unit circle or, for collinear points, a half circle.
class KgeCircArc : public KgeEllipArc
{
public:
    // The unit circle at the origin, counter-clockwise.
    KgeCircArc() = default;
    // From `p1` through `p2` to `p3`. Collinear points give the half circle on
    // p1-p3 (or on p1-p2 when p1 and p3 coincide); three coincident points keep
    // the default.
    KgeCircArc(const KcGePoint2d& p1, const KcGePoint2d& p2, const KcGePoint2d& p3);
    // From `start` to `end` with a bulge (tan of a quarter of the included angle;
    // positive runs counter-clockwise), or with an arc height over the chord when
    // `isHeight`. Coincident ends or a bulge within 1e-10 of 0 keep the default.
    KgeCircArc(const KcGePoint2d& start, const KcGePoint2d& end, double value, bool isHeight);
    // The full circle; a negative radius negates both axes.
    KgeCircArc(const KcGePoint2d& centre, double radius);
    // See KgeEllipArc::setFromCentreAngles.
    KgeCircArc(const KcGePoint2d& centre, double radius, double startAngle, double endAngle, const KcGeVector2d& refVec,
               bool isClockwise);

    KgeCurve* copy() const override { return new KgeCircArc(*this); }

    // True when the point lies on the arc: within the larger of equalPoint and
    // radius * 2^-50 of the arc's point at its parameter, or, outside the
    // parameter range, strictly within equalPoint of an end point.
    bool isOn(const KcGePoint2d& pnt, const KcGeTol& tol) const;
    // Crossings of the arc with a line, ray or segment: `count` (0 to 2) points,
    // two of them ordered by ascending x (at equal x the larger y first). Unused
    // outputs are (0, 0). False when they do not meet or the line has no
    // direction.
    bool intersectWith(const KgeLinear& line, int& count, KcGePoint2d& p1, KcGePoint2d& p2, const KcGeTol& tol) const;
};
