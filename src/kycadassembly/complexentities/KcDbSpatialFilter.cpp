#include "KcDbSpatialFilter.h"

#include "KcDbDwgFiler.h"
#include "KcRxClass.h"
#include "KyExtents.h"
#include "KyFilter.h"

namespace
{
KcRxObject* newSpatialFilter()
{
    return new KcDbSpatialFilter();
}

void writeMatrix(KcDbDwgFiler* filer, const KcGeMatrix3d& matrix)
{
    for (const auto& row : matrix.entry)
        for (double value : row)
            filer->writeDouble(value);
}

void readMatrix(KcDbDwgFiler* filer, KcGeMatrix3d& matrix)
{
    for (auto& row : matrix.entry)
        for (double& value : row)
            filer->readDouble(&value);
}

// Files before this generation did not carry the inverted switch.
constexpr int32_t kFirstVersionWithInverted = 8;
} // namespace

KCRX_DEFINE_MEMBERS(KcDbSpatialFilter, "KcDbFilter", &newSpatialFilter, true)

template class KcDbObjectPointerBase<KcDbSpatialFilter>;
template class KcDbObjectPointer<KcDbSpatialFilter>;

KcDbSpatialFilter::KcDbSpatialFilter() : KcDbObject(new KcDbSpatialFilterImp(this)) {}

KcDbSpatialFilter::~KcDbSpatialFilter() = default;

KcDbSpatialFilterImp* KcDbSpatialFilter::getSpatialFilterImp() const
{
    return static_cast<KcDbSpatialFilterImp*>(getImpObject());
}

bool KcDbSpatialFilter::isEnabled() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_enabled;
}

void KcDbSpatialFilter::setEnable(bool enabled)
{
    assertWriteEnabled();
    getSpatialFilterImp()->m_enabled = enabled;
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

void KcDbSpatialFilter::setBoundary(const KcArray<KcGePoint2d>& points)
{
    assertWriteEnabled();
    getSpatialFilterImp()->m_boundary = points;
}

KcGeMatrix3d KcDbSpatialFilter::clipboundmat() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_clipBoundaryMatrix;
}

void KcDbSpatialFilter::setClipboundmat(const KcGeMatrix3d& matrix)
{
    assertWriteEnabled();
    getSpatialFilterImp()->m_clipBoundaryMatrix = matrix;
}

KcGeMatrix3d KcDbSpatialFilter::inverseblockmat() const
{
    assertReadEnabled();
    return getSpatialFilterImp()->m_inverseBlockMatrix;
}

void KcDbSpatialFilter::setInverseblockmat(const KcGeMatrix3d& matrix)
{
    assertWriteEnabled();
    getSpatialFilterImp()->m_inverseBlockMatrix = matrix;
}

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
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbSpatialFilterImp* imp = getSpatialFilterImp();
    filer->readVector3d(&imp->m_normal);
    filer->readBoolean(&imp->m_frontClipEnabled);
    filer->readBoolean(&imp->m_backClipEnabled);
    filer->readDouble(&imp->m_frontClipDistance);
    filer->readDouble(&imp->m_backClipDistance);
    filer->readPoint3d(&imp->m_origin);
    filer->readBoolean(&imp->m_enabled);
    int count = 0;
    filer->readInt(&count);
    imp->m_boundary.removeAll();
    // Points are read while they come: a damaged count cannot make the loop run on.
    for (int i = 0; i < count; ++i) {
        KcGePoint2d point;
        if (filer->readPoint2d(&point) != Kcad::eOk)
            break;
        imp->m_boundary.append(point);
    }
    readMatrix(filer, imp->m_inverseBlockMatrix);
    readMatrix(filer, imp->m_clipBoundaryMatrix);
    if (filer->getEntityFileVersion() >= kFirstVersionWithInverted)
        filer->readBoolean(&imp->m_inverted);
    return Kcad::eOk;
}

KcDbSpatialFilterImp::KcDbSpatialFilterImp(KcDbSpatialFilter* filter) : KcDbObjectImp(filter) {}

KcDbSpatialFilterImp::~KcDbSpatialFilterImp() = default;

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
    existing->setClipPlanes(m_frontClipEnabled, m_backClipEnabled, m_frontClipDistance, m_backClipDistance);
    return existing;
}
