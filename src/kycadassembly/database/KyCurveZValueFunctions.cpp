/*
 * Offsets and splits curves so that Z values are kept. A polyline goes to its implementation
 * object with an extra true flag; any other curve uses its own getOffsetCurvesEx or getSplitCurves
 * unchanged. A null curve answers eInvalidInput.
 */
#include "KyCurveZValueFunctions.h"

#include "KcDbPolyline.h"
#include "KcDbPolylineImp.h"

namespace Ky
{
Kcad::ErrorStatus getOffsetCurvesExSupportZValue(const KcDbCurve* curve, double distance, KcArray<void*>& curves,
                                                 const KcGePoint3d& sidePoint)
{
    if (!curve)
        return Kcad::eInvalidInput;
    if (const KcDbPolyline* polyline = KcDbPolyline::cast(curve))
        return polyline->getKcDbPolylineImp()->getOffsetCurvesEx(distance, curves, sidePoint, false, true);
    // A non-polyline curve gets no extra handling here; its own method decides what happens to Z.
    return curve->getOffsetCurvesEx(distance, curves, sidePoint);
}

Kcad::ErrorStatus getSplitCurvesSupportZValue(const KcDbCurve* curve, const KcArray<double>& params,
                                              KcArray<void*>& curves)
{
    if (!curve)
        return Kcad::eInvalidInput;
    // The parameter and point overloads differ only in the split argument passed through.
    if (const KcDbPolyline* polyline = KcDbPolyline::cast(curve))
        return polyline->getKcDbPolylineImp()->getSplitCurves(params, curves, true);
    return curve->getSplitCurves(params, curves);
}

Kcad::ErrorStatus getSplitCurvesSupportZValue(const KcDbCurve* curve, const KcArray<KcGePoint3d>& points,
                                              KcArray<void*>& curves)
{
    if (!curve)
        return Kcad::eInvalidInput;
    if (const KcDbPolyline* polyline = KcDbPolyline::cast(curve))
        return polyline->getKcDbPolylineImp()->getSplitCurves(points, curves, true);
    return curve->getSplitCurves(points, curves);
}
} // namespace Ky
