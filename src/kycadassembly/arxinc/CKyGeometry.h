#pragma once

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// Intersection of two straight lines given by point pairs, with per-end extension
// rules, for the entity intersection code and the graphic-unit line selection.
//
// `Intersect` chooses which line may be extended: 0 neither, 1 the first, 2 the
// second, 3 both. `flags` refines it per end: 1 beyond the first point of the
// first line, 2 beyond its second point, 4 beyond the first point of the second
// line, 8 beyond its second point.
class KYCAD_API CKyGeometry
{
public:
    static double distanceTo(double x1, double y1, double x2, double y2);
    // Foot of the perpendicular from (px, py) on the unbounded line through the
    // two points; the first point when they coincide within equalPoint.
    static void ClosestPointOnLine(double x1, double y1, double x2, double y2, double px, double py, double& x,
                                   double& y);
    // Whether the point X found on the line AB may be kept: false when it lies
    // beyond A (or B) by more than equalPoint and bit 1 (or 2) of `flags` is clear.
    // Both bits 4 and 8 set keep every point.
    static bool IsAddIntersectPoint(const KcGePoint2d& A, const KcGePoint2d& B, const KcGePoint2d& X, int flags);
    // Only x and y are used.
    static bool IsAddIntersectPoint(const KcGePoint3d& A, const KcGePoint3d& B, const KcGePoint3d& X, int flags);
    // The crossing of P1P2 with P3P4 under the extension rules. Lines that share an
    // end point give that point. The segment crossing takes equalPoint of the
    // default tolerance as its tolerance; the process-wide tolerances are only
    // read, so calls on several threads at once are safe.
    static bool intersecLineAndLine(KcGePoint3d P1, KcGePoint3d P2, KcGePoint3d P3, KcGePoint3d P4, int Intersect,
                                    KcGePoint3d& point, int flags);
    static bool intersecLineAndLine(const KcGePoint2d& P1, const KcGePoint2d& P2, const KcGePoint2d& P3,
                                    const KcGePoint2d& P4, int Intersect, KcGePoint2d& point, int flags);
};
