/*
 * Default bodies for every visitor and region-sink operation: each returns the kernel failure
 * status, so a subclass answers only the operations it overrides, and a tracer reaching an
 * unsupported region callback stops and passes that status back to its caller.
 */
#include "curvekernel/KyCcq.h"

#include "curvekernel/KyKernelConstants.h"

KyCcq::~KyCcq() = default;

int KyCcq::visitCurve(KyQx&)
{
    return KyKernel::kFailed;
}

int KyCcq::visitSplineCurve(KyYtx&)
{
    return KyKernel::kFailed;
}

int KyCcq::visitSegment(KyZx&)
{
    return KyKernel::kFailed;
}

int KyCcq::visitLine(KyUndX&)
{
    return KyKernel::kFailed;
}

int KyCcq::visitEllipticalArc(KyTyQx&)
{
    return KyKernel::kFailed;
}

int KyCcq::visitEllipse(KyTy&)
{
    return KyKernel::kFailed;
}

int KyCcq::visitSpline(KyYtx&)
{
    return KyKernel::kFailed;
}

int KyCcq::beginRegion()
{
    return KyKernel::kFailed;
}

int KyCcq::beginLoop(int32_t)
{
    return KyKernel::kFailed;
}

int KyCcq::addLoopCurve(KyQx*, void*)
{
    return KyKernel::kFailed;
}

int KyCcq::endLoop()
{
    return KyKernel::kFailed;
}

int KyCcq::endRegion(void*, int32_t, int32_t)
{
    return KyKernel::kFailed;
}
