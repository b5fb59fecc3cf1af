/*
 * An entity holding four corner points, handing reading, writing, drawing, extents and transforms
 * to KyQuadCorners over the single m_corners array. Queries assert read access and changes assert
 * write access before they touch the corners. Filing handles the base entity's fields first and
 * the corners after them, and reading stops before the corners when the base fails.
 */
#include "KcDbTrace.h"

#include "KcDbDwgFiler.h"
#include "KcGeTol.h"
#include "KcRxClass.h"
#include "entities/KyQuadCorners.h"

namespace
{
KcRxObject* newTrace()
{
    return new KcDbTrace();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbTrace, "KcDbEntity", &newTrace, true)

template class KcDbObjectPointerBase<KcDbTrace>;
template class KcDbObjectPointer<KcDbTrace>;

KcDbTrace::KcDbTrace() = default;

KcDbTrace::KcDbTrace(const KcGePoint3d& first, const KcGePoint3d& second, const KcGePoint3d& third,
                     const KcGePoint3d& fourth)
    : m_corners{first, second, third, fourth}
{
}

KcDbTrace::~KcDbTrace() = default;

Kcad::ErrorStatus KcDbTrace::getPointAt(uint16_t index, KcGePoint3d& point) const
{
    assertReadEnabled();
    // Index checking and the status for an index out of range are left to KyQuadCorners, so this
    // returns whatever pointAt answers.
    return KyQuadCorners::pointAt(m_corners, index, point);
}

Kcad::ErrorStatus KcDbTrace::setPointAt(uint16_t index, const KcGePoint3d& point)
{
    assertWriteEnabled();
    return KyQuadCorners::setPointAt(m_corners, index, point);
}

Kcad::ErrorStatus KcDbTrace::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KyQuadCorners::fileIn(filer, m_corners);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbTrace::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    KyQuadCorners::fileOut(filer, m_corners);
    return Kcad::eOk;
}

bool KcDbTrace::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    // The corners are drawn as 0, 1, 3, 2, not in stored order: the third and fourth stored
    // corners are visited swapped to form the filled outline.
    static constexpr KyQuadCorners::Order kRound = {0, 1, 3, 2};
    return KyQuadCorners::drawFilled(*worldDraw, m_corners, kRound);
}

Kcad::ErrorStatus KcDbTrace::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    KyQuadCorners::extents(m_corners, extents);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbTrace::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    KyQuadCorners::transform(m_corners, transform);
    return Kcad::eOk;
}
