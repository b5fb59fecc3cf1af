#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "curvekernel/KyJhDx.h"

class KyBianH;

// Receiver of tessellation output: curves hand it their points in order of
// parameter. A non-zero status from the sink stops the tessellation and is
// passed back to the caller. The concrete sinks (point collector, near-point
// detector, extreme finder) come with the B-spline tessellation.
class KyHC : public KyJhDx
{
public:
    KyHC() = default;
    ~KyHC() override;

    // Stands in for an unbounded piece: adds the point where the ray from
    // `origin` along `direction` leaves the square -32768..32767 in X and Y
    // (a component within 1e-9 of 0 counts as reaching 32767), with t = 0.
    virtual int addRay(const KcGePoint3d& origin, const KcGeVector3d& direction);
    // -1 here; every sink supplies it.
    virtual int addPoint(const KcGePoint3d& point, double t);
    // addPoint(point, 0).
    virtual int addPointNoParam(const KcGePoint3d& point);
    // Whether the sink declines the start point of the piece t0..t1, because
    // it already holds the end point of the piece before. True here.
    virtual bool skipsFirstPoint(double t0, double t1);
};

// Hands `point` to the sink mapped by `transform` (when one is given), as
// every tessellator does. A transform error is returned without calling the sink.
int addPointMapped(KyHC& sink, const KcGePoint3d& point, double t, const KyBianH* transform);
// The same for a ray: the origin mapped as a point, the direction as a vector.
int addRayMapped(KyHC& sink, const KcGePoint3d& origin, const KcGeVector3d& direction, const KyBianH* transform);
