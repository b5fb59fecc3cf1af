#pragma once

#include "KcArray.h"
#include "KcDbObject.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbSpatialFilterImp;
class KyFilter;

// The least a block reference's clip needs of the spatial filter: the clip
// of a block reference, kept in its extension dictionary under "ACAD_FILTER",
// entry "SPATIAL". A boundary polygon in the clip plane (two points stand for
// the rectangle of their box), the matrices that relate the clip plane to the
// block at clipping time, an enabled switch and an inverted switch (the clip
// keeps the outside). It derives from KcDbObject here; its runtime class sits
// under "KcDbFilter". thread: its database's.
class KYCAD_API KcDbSpatialFilter : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbSpatialFilter);

public:
    // Enabled, not inverted, no boundary points, front and back clip off,
    // identity matrices.
    KcDbSpatialFilter();
    ~KcDbSpatialFilter() override;

    // The setters assert write access.
    bool isEnabled() const;
    void setEnable(bool enabled);
    bool isFilterInverted() const;
    void setFilterInverted(bool inverted);
    // `points` receives a copy of the boundary.
    void boundary(KcArray<KcGePoint2d>& points) const;
    void setBoundary(const KcArray<KcGePoint2d>& points);
    // Maps world coordinates at clipping time into the clip plane.
    KcGeMatrix3d clipboundmat() const;
    void setClipboundmat(const KcGeMatrix3d& matrix);
    // The inverse of the reference's block transform at clipping time.
    KcGeMatrix3d inverseblockmat() const;
    void setInverseblockmat(const KcGeMatrix3d& matrix);
    // Moves the clip plane's origin and each boundary point (as (x, y, 0))
    // by the matrix; the matrices stay. Asserts nothing; 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& matrix);

    // After the object fields: normal, the front and back switches and
    // distances, origin, enabled, the boundary (count, then the points), the
    // two matrices row by row and the inverted switch. Points are read while
    // the filer delivers them.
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
