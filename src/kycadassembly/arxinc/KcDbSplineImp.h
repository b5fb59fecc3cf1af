#pragma once

#include "KcDbEntityImp.h"
#include "KcDbEntityImpExtentsCache.h"
#include "KcGeNurbCurve2d.h"
#include "KyExport.h"

class GraphUnitOpt;
class KcDbSpline;
class KcGeMatrix3d;

// The fields of a spline beside the common entity properties: its extents
// cache and its planar NURBS curve, empty at construction.
class KYCAD_API KcDbSplineImp : public KcDbEntityImp, public KcDbEntityImpExtentsCache
{
public:
    explicit KcDbSplineImp(KcDbSpline* spline);
    ~KcDbSplineImp() override;

    // Adds the curve, dispersed at the builder's view scale, as one polyline;
    // each point goes through the XY form of `transform` when one is given
    // (a spline drawn inside a block reference). True.
    bool drawToGraphUnits(GraphUnitOpt* builder, const KcGeMatrix3d* transform) const;

    KcGeNurbCurve2d curve;
};
