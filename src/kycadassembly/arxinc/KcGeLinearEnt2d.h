#pragma once

#include "KcGeCurve2d.h"

// Public 2D straight curves: the unbounded line, the segment and the ray. They
// intersect one another through their implementations; the zero box of the base
// stands for the unbounded ones.
class KYCAD_API KcGeLine2d : public KcGeCurve2d
{
public:
    // Through the origin along the X axis.
    KcGeLine2d();
    KcGeLine2d(const KcGePoint2d& pnt1, const KcGePoint2d& pnt2);
    // Through the x and y of two 3D points.
    KcGeLine2d(const KcGePoint3d& pnt1, const KcGePoint3d& pnt2);

    KgeCurve* cloneImpObject() const override;

    // Where this and `curve` (a line, ray or segment facade) meet within their
    // intervals; false when they are parallel or meet outside.
    bool intersectWith(const KcGeCurve2d* curve, KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol) const;
    bool intersectWith(const KcGeLine2d& line, KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol) const;
    // `curve` must be a line, ray or segment facade.
    bool isParallelTo(const KcGeCurve2d* curve, const KcGeTol& tol = KcGeContext::gTol) const;
    KcGeLine2d& set(const KcGePoint2d& pnt1, const KcGePoint2d& pnt2);
    KcGeLine2d& set(const KcGePoint3d& pnt1, const KcGePoint3d& pnt2);

    // Origin and direction of the line (the direction from the first defining
    // point to the second).
    KcGePoint2d pointOnLine() const;
    KcGeVector2d direction() const;
};

class KYCAD_API KcGeLineSeg2d : public KcGeCurve2d
{
public:
    // From (0, 0) to (1, 0).
    KcGeLineSeg2d();
    KcGeLineSeg2d(const KcGePoint2d& startPoint, const KcGePoint2d& endPoint);
    // Adopts `imp`, which must be a KgeLineSeg made with new.
    explicit KcGeLineSeg2d(void* imp);

    // The box of the two end points.
    KcGeBoundBlock2d orthoBoundBlock() const override;
    KgeCurve* cloneImpObject() const override;

    KcGePoint2d startPoint() const;
    KcGePoint2d endPoint() const;
    // The point at the middle of the parameter interval.
    KcGePoint2d midPoint() const;
    KcGeLineSeg2d& set(const KcGePoint2d& startPoint, const KcGePoint2d& endPoint);
    bool intersectWith(const KcGeLineSeg2d& seg, KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol) const;
};

class KYCAD_API KcGeRay2d : public KcGeCurve2d
{
public:
    KcGeRay2d();
    KcGeRay2d(const KcGePoint2d& basePoint, const KcGePoint2d& pnt);

    KgeCurve* cloneImpObject() const override;

    // `curve` must be a line, ray or segment facade.
    bool intersectWith(const KcGeCurve2d* curve, KcGePoint2d& pnt, const KcGeTol& tol = KcGeContext::gTol) const;
};
