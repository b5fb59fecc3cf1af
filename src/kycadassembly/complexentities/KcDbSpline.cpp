#include "KcDbSpline.h"

#include "KcRxClass.h"

// No creator until the curve is built: a spline cannot be made yet.
KCRX_DEFINE_MEMBERS(KcDbSpline, "KcDbCurve", nullptr, true)

KcDbSpline::KcDbSpline() = default;

KcDbSpline::~KcDbSpline() = default;
