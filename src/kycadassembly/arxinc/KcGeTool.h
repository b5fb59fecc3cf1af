#pragma once

#include "KcArray.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

// Small static helpers of the arc code.
class KYCAD_API KcGeTool
{
public:
    // The parameter of the ellipse point seen at `angle` from the major axis, for
    // an ellipse whose minor/major radius ratio is `ratio`; kept within half a
    // turn of the angle. Angles within 1e-10 of 0 and 2pi give 0 and 2pi.
    static double paramFromAngle(double angle, double ratio);
    // Produces no points and answers true; nothing relies on it.
    static bool circularArcProc(const KcGePoint2d& center, double radius, double startAngle, double endAngle,
                                KcArray<KcGePoint2d>& points);
};
