#pragma once

#include "KcadErrorStatus.h"

class KcDbDwgFiler;
class KcGeNurbCurve2d;

// The file record of a planar NURBS curve, as hatch edges and splines file
// their curves: degree (int8), rational and periodic flags, the definition's
// knot tolerance and a 0 (reals), then knots, control points, weights and fit
// points, each an int16 count and its items (reals, or 3D points at z 0),
// then the fit tolerances (equal point, equal vector), the tangents flag and
// the two tangents (3D vectors at z 0). Without fit data the tolerances are
// 1e-7, the flag false and the tangents zero.
namespace KyNurbCurveRecord
{
// The most items one list of the record can count.
constexpr int kMaxItems = 32767;

// Whether no list of `curve` holds more than kMaxItems items.
bool fits(const KcGeNurbCurve2d& curve);
// eInvalidInput, writing nothing, when a list holds more than kMaxItems
// items; else the first failing write's status, or eOk.
Kcad::ErrorStatus write(KcDbDwgFiler* filer, const KcGeNurbCurve2d& curve);
// Defines `curve` from the NURBS data when the geometry library accepts it
// and 1 <= degree <= 9 (a record without knots and points gives the empty
// curve), then rebuilds it from the fit data when there are two or more fit
// points. The rational flag and the two reals after it are read and not used.
// The first failing read's status, eInvalidInput for a negative count or
// data the definition refuses (the curve is then left as it was); else eOk.
Kcad::ErrorStatus read(KcDbDwgFiler* filer, KcGeNurbCurve2d& curve);
} // namespace KyNurbCurveRecord
