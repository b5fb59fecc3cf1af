#pragma once

#include "KcArray.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

class KcDbEntity;
class KyExtents;
class KcDbSpatialFilterImp;

// The clip boundary of a block reference as drawing and explode use it: a
// polygon in the clip plane's coordinates, the box of the points it was made
// from, the clip matrix C that maps current world coordinates into that plane,
// an inverted flag (the clip keeps the outside) and front and back clip planes.
// A polygon of three or more points is kept enlarged by 0.1% about the centre
// of its box, so that geometry lying exactly on the boundary is not cut away;
// the box stays that of the points received.
// Built by KcDbSpatialFilterImp::buildClipFilter and owned by the reference.
// The source filter is only remembered, never owned or read here.
// thread: the thread that draws the reference.
class KYCAD_API KyFilter
{
public:
    // Front and back clipping off, distances 0.001 and -0.001.
    KyFilter(const KcGePoint2d& boxMin, const KcGePoint2d& boxMax, const KcGeMatrix3d& clipMatrix,
             const KcArray<KcGePoint2d>& boundary, int inverted, KcDbSpatialFilterImp* source);
    virtual ~KyFilter();
    KyFilter(const KyFilter&) = default;
    KyFilter& operator=(const KyFilter&) = default;

    // Refills the boundary as the constructor does; the clip planes keep their values.
    void setData(const KcGePoint2d& boxMin, const KcGePoint2d& boxMax, const KcGeMatrix3d& clipMatrix,
                 const KcArray<KcGePoint2d>& boundary, int inverted, KcDbSpatialFilterImp* source);
    void setClipPlanes(bool frontOn, bool backOn, double frontDistance, double backDistance);
    void getClipPlanes(bool& frontOn, bool& backOn, double& frontDistance, double& backDistance) const;

    // The boundary has at least 3 points.
    bool hasBoundary() const;
    // Appends the boundary mapped back into current world coordinates (C^-1),
    // closed by repeating the first point when it differs from the last, and
    // with `withCorners` then the minimum and maximum corner of the mapped
    // points' box. False, nothing appended, with fewer than 3 points.
    bool getBoundary(KcArray<KcGePoint2d>& points, bool withCorners) const;
    // Whether the entity, mapped by `toWorld` and then C, falls in the clip
    // box: any overlap within 1e-6 counts, or, with `fullyInside`, only a box
    // lying within it (lines and polylines always use the overlap test). An
    // inverted clip answers true for every entity; an entity without extents
    // gives false.
    bool isEntityInside(const KcDbEntity* entity, const KcGeMatrix3d& toWorld, bool fullyInside) const;

    KcGePoint2d boxMin() const { return m_boxMin; }
    KcGePoint2d boxMax() const { return m_boxMax; }
    const KcGeMatrix3d& clipMatrix() const { return m_clipMatrix; }
    // lifetime: until the next setData.
    const KcArray<KcGePoint2d>& boundary() const { return m_boundary; }
    bool isInverted() const { return m_inverted != 0; }
    // The filter this boundary was built from. lifetime: the filter's; it may be gone.
    KcDbSpatialFilterImp* sourceFilter() const { return m_source; }

private:
    KcGePoint2d m_boxMin;
    KcGePoint2d m_boxMax;
    KcGeMatrix3d m_clipMatrix;
    KcArray<KcGePoint2d> m_boundary;
    int m_inverted = 0;
    KcDbSpatialFilterImp* m_source = nullptr;
    bool m_frontClipOn = false;
    bool m_backClipOn = false;
    double m_frontDistance = 0.001;
    double m_backDistance = -0.001;
};

namespace KyT
{
// The polygon a spatial filter's boundary stands for: two points mean the
// rectangle (min x, min y), (min x, max y), (max x, max y), (max x, min y) of
// their box; any other number of points is the polygon as given. `box`, when
// given, receives the box of the boundary points.
KYCAD_API KcArray<KcGePoint2d> ClipPolygonOf(const KcArray<KcGePoint2d>& boundary, KyExtents* box = nullptr);
} // namespace KyT
