#pragma once

#include <cstdint>

#include "curvekernel/KyJhDx.h"

class KyQx;
class KyTy;
class KyTyQx;
class KyUndX;
class KyYtx;
class KyZx;

// Visitor over kernel curves: `KyQx::accept` and `KyQx::acceptTyped` dispatch
// a curve into one of the visit operations. The path tracer reports the
// regions it finds through the last five operations, in the order
// beginRegion, (beginLoop, addLoopCurve..., endLoop)..., endRegion; a nonzero
// status from any of them stops the tracer, which returns it. Every operation
// answers -1 unless a subclass supplies it.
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

    // A new region of traced loops starts.
    virtual int beginRegion();
    // A new loop of the current region starts; the tracer passes 1.
    virtual int beginLoop(int32_t kind);
    // The next curve of the loop, in traversal order, with the client data
    // given for it. The sink owns the curve when it answers 0; on any other
    // status the tracer keeps it and deletes it with the loop.
    virtual int addLoopCurve(KyQx* curve, void* data);
    // The loop is complete.
    virtual int endLoop();
    // The region is complete: `context` is the tracer's context pointer; the
    // hatch tracer passes (1, 0), the two-set tracer (0, 0).
    virtual int endRegion(void* context, int32_t first, int32_t second);
};
