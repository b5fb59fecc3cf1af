/*
 * Keeps a filled shape as four corners and hands corner access, filing, drawing, extents and
 * transforms to KyQuadCorners on m_corners. The three-point form repeats its third corner as the
 * fourth. Drawing picks the corner order from whether corners 0 and 3 coincide.
 */
#include "KcDbSolid.h"

#include "KcDbDwgFiler.h"
#include "KcGeTol.h"
#include "KcRxClass.h"
#include "entities/KyQuadCorners.h"

namespace
{
KcRxObject* newSolid()
{
    return new KcDbSolid();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbSolid, "KcDbEntity", &newSolid, true)

template class KcDbObjectPointerBase<KcDbSolid>;
template class KcDbObjectPointer<KcDbSolid>;

KcDbSolid::KcDbSolid() = default;

KcDbSolid::KcDbSolid(const KcGePoint3d& first, const KcGePoint3d& second, const KcGePoint3d& third,
                     const KcGePoint3d& fourth)
    : m_corners{first, second, third, fourth}
{
}

// The third point is repeated as the fourth, so corners 2 and 3 coincide and the solid is a
// triangle.
KcDbSolid::KcDbSolid(const KcGePoint3d& first, const KcGePoint3d& second, const KcGePoint3d& third)
    : KcDbSolid(first, second, third, third)
{
}

KcDbSolid::~KcDbSolid() = default;

Kcad::ErrorStatus KcDbSolid::getPointAt(uint16_t index, KcGePoint3d& point) const
{
    assertReadEnabled();
    // KyQuadCorners checks the index and supplies the returned status.
    return KyQuadCorners::pointAt(m_corners, index, point);
}

Kcad::ErrorStatus KcDbSolid::setPointAt(uint16_t index, const KcGePoint3d& point)
{
    assertWriteEnabled();
    return KyQuadCorners::setPointAt(m_corners, index, point);
}

Kcad::ErrorStatus KcDbSolid::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    // Read after the entity's fields, in the same order that dwgOutFields writes them.
    KyQuadCorners::fileIn(filer, m_corners);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSolid::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    KyQuadCorners::fileOut(filer, m_corners);
    return Kcad::eOk;
}

bool KcDbSolid::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    // If corners 0 and 3 match within the global tolerance, the stored order is used. Otherwise 2
    // and 3 swap. For a three-point solid a, b, c, c, that walks a, b, c, c.
    static constexpr KyQuadCorners::Order kRound = {0, 1, 3, 2};
    static constexpr KyQuadCorners::Order kInOrder = {0, 1, 2, 3};
    const bool closedOnFirst = m_corners[0].isEqualTo(m_corners[3], KcGeContext::gTol);
    return KyQuadCorners::drawFilled(*worldDraw, m_corners, closedOnFirst ? kInOrder : kRound);
}

Kcad::ErrorStatus KcDbSolid::getGeomExtents(KcDbExtents& extents, bool) const
{
    assertReadEnabled();
    // The bool argument is ignored, and the box always comes from the corners.
    KyQuadCorners::extents(m_corners, extents);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSolid::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    KyQuadCorners::transform(m_corners, transform);
    return Kcad::eOk;
}
