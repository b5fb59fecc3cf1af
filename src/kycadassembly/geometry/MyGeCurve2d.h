#pragma once

#include "KcArray.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"

class KyQx;

// Owning holder of a kernel curve made from a public 2D curve.
class MyGeCurve2d
{
public:
    MyGeCurve2d(KyQx* curve, bool owns) : m_curve(curve), m_owns(owns) {}
    MyGeCurve2d(const MyGeCurve2d&) = delete;
    MyGeCurve2d& operator=(const MyGeCurve2d&) = delete;
    virtual ~MyGeCurve2d();

    KyQx* curve() const { return m_curve; }

    // Length along the kernel curve from its start to its point closest to `pnt`;
    // ok is true when both the closest-point search and the length query succeed.
    double distanceTo(const KcGePoint2d& pnt, bool& ok) const;

private:
    KyQx* m_curve;
    bool m_owns;
};

// A kernel B-spline of `degree` from its first points.length() knots, the control
// points and the weights (empty for a non-rational curve; otherwise one per
// point). 0 and the curve in `out`; KyKernel::kInvalidInput when there are not
// more knots than points or the degree lies outside 1..9, KyKernel::kNoMemory
// without storage, or the kernel's validation status. `out` is null on failure.
int makeKernelSpline(int degree, const KcArray<double>& knots, const KcArray<KcGePoint3d>& points,
                     const KcArray<double>& weights, KyQx*& out);
