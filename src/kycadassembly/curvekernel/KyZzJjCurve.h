#pragma once

#include "curvekernel/KyFw.h"
#include "curvekernel/KyJhDx.h"
#include "curvekernel/KySxXz.h"

class KyQx;

// One curve of the path tracer's graph: the curve itself (owned), its box
// grown by the tracer's tolerance, the ascending parameters where it is to be
// cut, and the client's data for it (not owned).
class KyZzJjCurve : public KyJhDx
{
public:
    // Takes `curve`. The box is the curve's extents (start included, no
    // transform) grown by `tol` on all six sides.
    KyZzJjCurve(KyQx* curve, double tol, void* data);
    ~KyZzJjCurve() override;
    KyZzJjCurve(const KyZzJjCurve&) = delete;
    KyZzJjCurve& operator=(const KyZzJjCurve&) = delete;

    KyQx* curve() const { return m_curve; }
    // Replaces the curve pointer without deleting the old one: for curves that
    // hand themselves over to a new object (trimTo).
    void setCurve(KyQx* curve) { m_curve = curve; }
    // The node forgets its curve, which the caller owns from then on.
    KyQx* releaseCurve();
    const KyFw& box() const { return m_box; }
    KySxXz& splitParams() { return m_splits; }
    const KySxXz& splitParams() const { return m_splits; }
    void* data() const { return m_data; }

    // x := the start parameter, then the end parameter, when the arc between
    // them is within tol, so that cuts next to an end become cuts at the end.
    void snapToEnds(double& x, double tol) const;
    // Snaps x and inserts it in order, unless the arc from the split just
    // below it (or, with none below, from the lowest) is within tol.
    int recordSplit(double x, double tol);

private:
    KyQx* m_curve;
    KyFw m_box;
    KySxXz m_splits;
    void* m_data;
};
