#pragma once

#include "KcArray.h"
#include "KcDbFilter.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbSpatialFilterImp;
class KyFilter;

// The clip of a block reference, kept in its extension dictionary under
// "ACAD_FILTER", entry "SPATIAL": a boundary polygon in the clip plane (two
// points stand for the rectangle of their box), the plane's normal and
// origin, the matrices that relate the clip plane to the block at clipping
// time, an enabled switch, an inverted switch (the clip keeps the outside)
// and optional front and back clip distances. thread: its database's.
class KYCAD_API KcDbSpatialFilter : public KcDbFilter
{
    KCRX_DECLARE_MEMBERS(KcDbSpatialFilter);

public:
    // Enabled, not inverted, no boundary points, front and back clip off,
    // identity matrices.
    KcDbSpatialFilter();
    ~KcDbSpatialFilter() override;

    // The setters assert write access and store through the implementation;
    // none validates its value.
    virtual void setNormal(const KcGeVector3d& normal);
    virtual void setFrontClipEnabled(bool enabled);
    virtual void setBackClipDistEnabled(bool enabled);
    virtual void setFrontClipDist(double distance);
    virtual void setBackClipDist(double distance);
    virtual void setOrigin(const KcGePoint3d& origin);
    virtual void setEnable(bool enabled);
    virtual void setBoundary(const KcArray<KcGePoint2d>& points);
    // The inverse of the reference's block transform at clipping time.
    virtual void setInverseblockmat(const KcGeMatrix3d& matrix);
    // Maps world coordinates at clipping time into the clip plane.
    virtual void setClipboundmat(const KcGeMatrix3d& matrix);

    bool isEnabled() const;
    bool isFilterInverted() const;
    void setFilterInverted(bool inverted);
    // `points` receives a copy of the boundary.
    void boundary(KcArray<KcGePoint2d>& points) const;
    KcGeMatrix3d clipboundmat() const;
    KcGeMatrix3d inverseblockmat() const;
    bool frontClipEnabled() const;
    bool backClipDistEnabled() const;
    double frontClipDist() const;
    double backClipDist() const;
    // Moves the clip plane's origin and each boundary point (as (x, y, 0))
    // by the matrix; the matrices stay. Asserts nothing; 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& matrix);

    // After the object fields: normal, the front and back switches and
    // distances, origin, enabled, the boundary (count, then the points), the
    // two matrices row by row and the inverted switch (entity file version 8
    // on). Reading write-enables the filter, answers the first failed read's
    // status (360 for a negative count) and reads nothing past the record.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // lifetime: as long as the filter.
    KcDbSpatialFilterImp* getSpatialFilterImp() const;
};

// The fields of a spatial filter and the clip boundary built from them.
class KYCAD_API KcDbSpatialFilterImp : public KcDbObjectImp
{
public:
    explicit KcDbSpatialFilterImp(KcDbSpatialFilter* filter);
    ~KcDbSpatialFilterImp() override;

    virtual void setNormal(const KcGeVector3d& normal) { m_normal = normal; }
    virtual void setFrontClipEnabled(bool enabled) { m_frontClipEnabled = enabled; }
    virtual void setBackClipDistEnabled(bool enabled) { m_backClipEnabled = enabled; }
    virtual void setFrontClipDist(double distance) { m_frontClipDistance = distance; }
    virtual void setBackClipDist(double distance) { m_backClipDistance = distance; }
    virtual void setOrigin(const KcGePoint3d& origin) { m_origin = origin; }
    virtual void setEnable(bool enabled) { m_enabled = enabled; }
    virtual void setBoundary(const KcArray<KcGePoint2d>& points) { m_boundary = points; }
    virtual void setInverseblockmat(const KcGeMatrix3d& matrix) { m_inverseBlockMatrix = matrix; }
    virtual void setClipboundmat(const KcGeMatrix3d& matrix) { m_clipBoundaryMatrix = matrix; }

    // The clip boundary of a reference drawn with `transform`: the clip matrix
    // clipboundmat x inverseblockmat^-1 x transform, the box of the boundary
    // points, the polygon (KyT::ClipPolygonOf), the inverted switch and the
    // front and back clip planes. `existing` is refilled and returned when
    // given, else a new one is made. Null, `existing` untouched, with fewer
    // than 2 boundary points. lifetime: a new object is owned by the caller.
    KyFilter* buildClipFilter(const KcGeMatrix3d& transform, KyFilter* existing);

    KcGeMatrix3d m_inverseBlockMatrix;
    KcGeMatrix3d m_clipBoundaryMatrix;
    KcGeVector3d m_normal{0.0, 0.0, 0.0};
    KcGePoint3d m_origin;
    double m_frontClipDistance = 1e300;
    double m_backClipDistance = 1e300;
    KcArray<KcGePoint2d> m_boundary;
    bool m_frontClipEnabled = false;
    bool m_backClipEnabled = false;
    bool m_enabled = true;
    bool m_inverted = false;
};

extern template class KcDbObjectPointerBase<KcDbSpatialFilter>;
extern template class KcDbObjectPointer<KcDbSpatialFilter>;
