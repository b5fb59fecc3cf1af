#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"

class KyZx;

// Watches on which side of a straight line (segment, ray or line) in the XY
// projection a sequence of points lies, and reports where the polyline
// through them changes side.
class KyLj
{
public:
    // `kZeroVector` when |direction|^2 < 1e-9 (a line shorter than about 3e-5 has no
    // usable side), else 0. The line is not owned and must outlive this.
    KyLj(const KyZx& line, int& status);
    virtual ~KyLj() = default;

    // Whether the step from the previous point to `point` passes strictly from
    // one side of the line to the other; if so `u` is the line parameter of
    // the interpolated crossing and `w` the weight of the previous point in
    // it (the current point weighs 1 - w). Otherwise u = w = 0. A point on
    // the line is on neither side, so a crossing exactly at a sample is not
    // reported.
    bool crossing(const KcGePoint3d& point, double& u, double& w);

    const KyZx& line() const { return *m_line; }

private:
    const KyZx* m_line;
    // Z x direction: the signed distance scaled by |direction| is n . P - d.
    KcGeVector3d m_normal;
    double m_offset;
    KcGePoint3d m_previous;
    double m_previousSide;
    double m_divisor;
    int m_first;
};
