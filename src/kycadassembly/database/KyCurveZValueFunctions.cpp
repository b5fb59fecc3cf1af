#include "KyCurveZValueFunctions.h"

#include "KcRxClass.h"

namespace
{
// The polyline class is known by name until it is built.
bool isPolyline(const KcDbCurve& curve)
{
    static const KyStringA polylineName("KcDbPolyline");
    const KcRxClass* polyline = Ky::ClassDictionaryAt(polylineName);
    return polyline && curve.isKindOf(polyline);
}
} // namespace

namespace Ky
{
Kcad::ErrorStatus getOffsetCurvesExSupportZValue(const KcDbCurve* curve, double distance, KcArray<void*>& curves,
                                                 const KcGePoint3d& sidePoint)
{
    if (!curve || isPolyline(*curve))
        return Kcad::eInvalidInput;
    return curve->getOffsetCurvesEx(distance, curves, sidePoint);
}

Kcad::ErrorStatus getSplitCurvesSupportZValue(const KcDbCurve* curve, const KcArray<double>& params,
                                              KcArray<void*>& curves)
{
    if (!curve || isPolyline(*curve))
        return Kcad::eInvalidInput;
    return curve->getSplitCurves(params, curves);
}

Kcad::ErrorStatus getSplitCurvesSupportZValue(const KcDbCurve* curve, const KcArray<KcGePoint3d>& points,
                                              KcArray<void*>& curves)
{
    if (!curve || isPolyline(*curve))
        return Kcad::eInvalidInput;
    return curve->getSplitCurves(points, curves);
}
} // namespace Ky
