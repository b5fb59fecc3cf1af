#pragma once

#include "curvekernel/KyJhDx.h"

class KyQx;
class KyTy;
class KyTyQx;
class KyUndX;
class KyYtx;
class KyZx;

// Visitor over kernel curves: `KyQx::accept` and `KyQx::acceptTyped` dispatch
// a curve into one of these. Every operation answers -1 unless a subclass
// supplies it. The operations through which the path tracer reports the
// regions it finds are added together with the path tracer.
class KyCcq : public KyJhDx
{
public:
    KyCcq() = default;
    ~KyCcq() override;

    // Any curve, through the general dispatch.
    virtual int visitCurve(KyQx& curve);
    // A spline through the general dispatch.
    virtual int visitSplineCurve(KyYtx& spline);
    virtual int visitSegment(KyZx& segment);
    // An unbounded line.
    virtual int visitLine(KyUndX& line);
    virtual int visitEllipticalArc(KyTyQx& arc);
    // A full ellipse.
    virtual int visitEllipse(KyTy& ellipse);
    // A spline through the typed dispatch.
    virtual int visitSpline(KyYtx& spline);
};
