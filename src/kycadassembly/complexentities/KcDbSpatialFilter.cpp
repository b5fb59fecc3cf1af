/*
 * Keeps a clip boundary: a 2D polygon in its own plane, with a normal and an origin, optional
 * front and back clip distances, an enable flag, an inverted switch, and two matrices.
 * KcDbSpatialFilter asserts access and reads or writes the fields of KcDbSpatialFilterImp
 * directly. Its setters are forwarded to the Imp's setters through a macro. The record follows the
 * base object's fields and is read through a bounded field reader, whose ok and status report how
 * reading went. buildClipFilter combines the stored boundary, matrices and clip planes with a
 * given transform into a KyFilter, either new or refilled.
 */
#include "KcDbSpatialFilter.h"

#include "KcDbDwgFiler.h"
#include "KcRxClass.h"
#include "KyExtents.h"
#include "KyBoundedFieldReader.h"
#include "KyFilter.h"

namespace
{
KcRxObject* newSpatialFilter()
{
    return new KcDbSpatialFilter();
}

// Writes each entry row by row. readMatrix reads in the same order, so the two pair up.
void writeMatrix(KcDbDwgFiler* filer, const KcGeMatrix3d& matrix)
{
    for (const auto& row : matrix.entry)
        for (double value : row)
            filer->writeDouble(value);
}

void readMatrix(KyBoundedFieldReader& read, KcGeMatrix3d& matrix)
{
    for (auto& row : matrix.entry)
        for (double& value : row)
            read.fullReal(value);
}

// Files before this generation did not carry the inverted switch.
constexpr int32_t kFirstVersionWithInverted = 8;
} // namespace

// Registers the class under KcDbFilter, with newSpatialFilter as its factory.
KCRX_DEFINE_MEMBERS(KcDbSpatialFilter, "KcDbFilter", &newSpatialFilter, true)

template class KcDbObjectPointerBase<KcDbSpatialFilter>;
template class KcDbObjectPointer<KcDbSpatialFilter>;

KcDbSpatialFilter::KcDbSpatialFilter() : KcDbFilter(new KcDbSpatialFilterImp(this)) {}

KcDbSpatialFilter::~KcDbSpatialFilter() = default;

KcDbSpatialFilterImp* KcDbSpatialFilter::getSpatialFilterImp() const
{
    return static_cast<KcDbSpatialFilterImp*>(getImpObject());
}

// Each virtual setter asserts write access and hands the value to the
// implementation's setter of the same role.
#define KY_SPATIAL_FILTER_SETTER(name, Type)                                                                      \
    void KcDbSpatialFilter::name(Type value)                                                                       \
    {                                                                                                              \
        assertWriteEnabled();                                                                                      \
        getSpatialFilterImp()->name(value);                                                                        \
    }

KY_SPATIAL_FILTER_SETTER(setNormal, const KcGeVector3d&)
KY_SPATIAL_FILTER_SETTER(setFrontClipEnabled, bool)
KY_SPATIAL_FILTER_SETTER(setBackClipDistEnabled, bool)
KY_SPATIAL_FILTER_SETTER(setFrontClipDist, double)
KY_SPATIAL_FILTER_SETTER(setBackClipDist, double)
KY_SPATIAL_FILTER_SETTER(setOrigin, const KcGePoint3d&)
KY_SPATIAL_FILTER_SETTER(setEnable, bool)
KY_SPATIAL_FILTER_SETTER(setBoundary, const KcArray<KcGePoint2d>&)
KY_SPATIAL_FILTER_SETTER(setInverseblockmat, const KcGeMatrix3d&)
KY_SPATIAL_FILTER_SETTER(setClipboundmat, const KcGeMatrix3d&)
#undef KY_SPATIAL_FILTER_SETTER

bool KcDbSpatialFilter::isEnabled() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_enabled;
}

bool KcDbSpatialFilter::isFilterInverted() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_inverted;
}

void KcDbSpatialFilter::setFilterInverted(bool inverted)
{
    assertWriteEnabled();
    getSpatialFilterImp()->m_inverted = inverted;
}

void KcDbSpatialFilter::boundary(KcArray<KcGePoint2d>& points) const
{
    assertReadEnabled();
    points = getSpatialFilterImp()->m_boundary;
}

KcGeMatrix3d KcDbSpatialFilter::clipboundmat() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_clipBoundaryMatrix;
}

KcGeMatrix3d KcDbSpatialFilter::inverseblockmat() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_inverseBlockMatrix;
}

bool KcDbSpatialFilter::frontClipEnabled() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_frontClipEnabled;
}

bool KcDbSpatialFilter::backClipDistEnabled() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_backClipEnabled;
}

double KcDbSpatialFilter::frontClipDist() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_frontClipDistance;
}

double KcDbSpatialFilter::backClipDist() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_backClipDistance;
}

// Moves the origin by the full matrix. Each boundary point moves as (x, y, 0), keeping only the
// transformed x and y, so a move by (5,0,2) takes (1,1) to (6,1). The normal, clip distances and
// both matrices stay as they are.
Kcad::ErrorStatus KcDbSpatialFilter::transformBy(const KcGeMatrix3d& matrix)
{
    KcDbSpatialFilterImp* imp = getSpatialFilterImp();
    imp->m_origin.transformBy(matrix);
    for (KcGePoint2d& point : imp->m_boundary) {
        KcGePoint3d moved(point.x, point.y, 0.0);
        moved.transformBy(matrix);
        point = KcGePoint2d(moved.x, moved.y);
    }
    return Kcad::eOk;
}

// dwgInFields reads in this order. The boundary count precedes its points, and the inverted switch
// is written only from version 8 on, the same test used when reading.
Kcad::ErrorStatus KcDbSpatialFilter::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    const KcDbSpatialFilterImp* imp = getSpatialFilterImp();
    filer->writeVector3d(imp->m_normal);
    filer->writeBoolean(imp->m_frontClipEnabled);
    filer->writeBoolean(imp->m_backClipEnabled);
    filer->writeDouble(imp->m_frontClipDistance);
    filer->writeDouble(imp->m_backClipDistance);
    filer->writePoint3d(imp->m_origin);
    filer->writeBoolean(imp->m_enabled);
    filer->writeInt(imp->m_boundary.length());
    for (const KcGePoint2d& point : imp->m_boundary)
        filer->writePoint2d(point);
    writeMatrix(filer, imp->m_inverseBlockMatrix);
    writeMatrix(filer, imp->m_clipBoundaryMatrix);
    if (filer->getEntityFileVersion() >= kFirstVersionWithInverted)
        filer->writeBoolean(imp->m_inverted);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSpatialFilter::dwgInFields(KcDbDwgFiler* filer)
{
    assertWriteEnabled();
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbSpatialFilterImp* imp = getSpatialFilterImp();
    KyBoundedFieldReader read(filer);
    read.vector(imp->m_normal);
    read.boolean(imp->m_frontClipEnabled);
    read.boolean(imp->m_backClipEnabled);
    read.fullReal(imp->m_frontClipDistance);
    read.fullReal(imp->m_backClipDistance);
    read.point(imp->m_origin);
    read.boolean(imp->m_enabled);
    int count = 0;
    // The old boundary is dropped only once a count has been read. If that read fails, the
    // previous points remain.
    if (read.intCount(count))
        imp->m_boundary.removeAll();
    // Points are read while they come: a damaged count cannot make the loop run on.
    for (int i = 0; i < count && read.ok(); ++i) {
        KcGePoint2d point;
        // A point is appended only if its read succeeds.
        if (read.point(point))
            imp->m_boundary.append(point);
    }
    readMatrix(read, imp->m_inverseBlockMatrix);
    readMatrix(read, imp->m_clipBoundaryMatrix);
    // Older files leave m_inverted as it was.
    if (filer->getEntityFileVersion() >= kFirstVersionWithInverted)
        read.boolean(imp->m_inverted);
    // The reader's status covers all the reads above, not just the last one.
    return read.status();
}

KcDbSpatialFilterImp::KcDbSpatialFilterImp(KcDbSpatialFilter* filter) : KcDbObjectImp(filter) {}

KcDbSpatialFilterImp::~KcDbSpatialFilterImp() = default;

// Returns null, leaving existing untouched, when the boundary has fewer than two points. Otherwise
// the clip matrix is m_clipBoundaryMatrix times the inverse of m_inverseBlockMatrix times
// transform, in that order. The polygon and its box come from ClipPolygonOf.
KyFilter* KcDbSpatialFilterImp::buildClipFilter(const KcGeMatrix3d& transform, KyFilter* existing)
{
    if (m_boundary.length() < 2)
        return nullptr;
    const KcGeMatrix3d clipMatrix = m_clipBoundaryMatrix * m_inverseBlockMatrix.inverse() * transform;
    KyExtents box;
    const KcArray<KcGePoint2d> polygon = KyT::ClipPolygonOf(m_boundary, &box);
    if (existing)
        existing->setData(box.minPoint(), box.maxPoint(), clipMatrix, polygon, m_inverted, this);
    else
        existing = new KyFilter(box.minPoint(), box.maxPoint(), clipMatrix, polygon, m_inverted, this);
    // The clip planes are set whether the filter was refilled or newly made.
    existing->setClipPlanes(m_frontClipEnabled, m_backClipEnabled, m_frontClipDistance, m_backClipDistance);
    return existing;
}
