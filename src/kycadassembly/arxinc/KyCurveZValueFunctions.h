#pragma once

#include "KcArray.h"
#include "KcDbCurve.h"
#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

// Offsetting and splitting curves with their Z values kept. The new curves
// are appended to `curves`; they belong to no database and to the caller.
// A null curve gives 3. A lightweight polyline offsets toward the side point
// without its own side check and gives the new vertices the z of the source
// at their places; every other curve answers through its own offset and split.
namespace Ky
{
KYCAD_API Kcad::ErrorStatus getOffsetCurvesExSupportZValue(const KcDbCurve* curve, double distance,
                                                           KcArray<void*>& curves, const KcGePoint3d& sidePoint);
KYCAD_API Kcad::ErrorStatus getSplitCurvesSupportZValue(const KcDbCurve* curve, const KcArray<double>& params,
                                                        KcArray<void*>& curves);
KYCAD_API Kcad::ErrorStatus getSplitCurvesSupportZValue(const KcDbCurve* curve, const KcArray<KcGePoint3d>& points,
                                                        KcArray<void*>& curves);
} // namespace Ky
