#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcGiWorldGeometry.h"
#include "KyExport.h"

// The least engine world geometry the curve entities need: the primitives
// besides those of KcGiWorldGeometry. There is no graphic-unit builder behind
// it yet, so every primitive draws nothing and answers true; entities that
// need these primitives find them through KcGiWorldGeometryImp::cast.
// thread: the drawing pass's.
class KYCAD_API KcGiWorldGeometryImp : public KcGiWorldGeometry
{
    KCRX_DECLARE_MEMBERS(KcGiWorldGeometryImp);

public:
    KcGiWorldGeometryImp() = default;
    ~KcGiWorldGeometryImp() override;

    bool line(const KcGePoint3d& start, const KcGePoint3d& end) override;
    // A circle of `radius` about `center`; the normal is passed along.
    virtual bool circle(const KcGePoint3d& center, double radius, const KcGeVector3d& normal);
    // A counter-clockwise arc in the XY plane from `startAngle` to `endAngle`.
    virtual bool Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle);
    // An arc in the plane of `normal` that starts in the direction `startVector`
    // from the centre and sweeps `sweepAngle` about the normal.
    virtual bool circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                             const KcGeVector3d& startVector, double sweepAngle);
    void Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                 double startAngle, double endAngle) override;
    // An unbounded line through `point` along `direction`: `kind` 0 both ways
    // (a construction line), 1 from the point on (a ray).
    virtual bool xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind);
};
