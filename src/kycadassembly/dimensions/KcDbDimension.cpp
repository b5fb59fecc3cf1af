#include "KcDbDimension.h"

#include "KcDbBlockReference.h"
#include "KcDbDwgFiler.h"
#include "KcRxClass.h"

namespace
{
template <class Dimension>
KcRxObject* newDimension()
{
    return new Dimension();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbDimension, "KcDbEntity", &newDimension<KcDbDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbRotatedDimension, "KcDbDimension", &newDimension<KcDbRotatedDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbAlignedDimension, "KcDbDimension", &newDimension<KcDbAlignedDimension>, true)
KCRX_DEFINE_MEMBERS(KcDb2LineAngularDimension, "KcDbDimension", &newDimension<KcDb2LineAngularDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbDiametricDimension, "KcDbDimension", &newDimension<KcDbDiametricDimension>, true)
KCRX_DEFINE_MEMBERS(KcDbRadialDimension, "KcDbDimension", &newDimension<KcDbRadialDimension>, true)

template class KcDbObjectPointerBase<KcDbDimension>;
template class KcDbObjectPointer<KcDbDimension>;

KcDbDimension::KcDbDimension() = default;

KcDbDimension::~KcDbDimension() = default;

KcDbObjectId KcDbDimension::dimBlockId() const
{
    assertReadEnabled();
    return m_dimBlockId;
}

void KcDbDimension::setDimBlockId(const KcDbObjectId& blockId)
{
    assertWriteEnabled();
    m_dimBlockId = blockId;
}

KcGePoint3d KcDbDimension::dimBlockPosition() const
{
    assertReadEnabled();
    return m_blockPosition;
}

void KcDbDimension::setDimBlockPosition(const KcGePoint3d& position)
{
    assertWriteEnabled();
    m_blockPosition = position;
}

KcGeScale3d KcDbDimension::dimBlockScale() const
{
    assertReadEnabled();
    return KcGeScale3d(m_blockScale[0], m_blockScale[1], m_blockScale[2]);
}

void KcDbDimension::setDimBlockScale(const KcGeScale3d& scale)
{
    assertWriteEnabled();
    storeBlockScale(scale);
}

void KcDbDimension::storeBlockScale(const KcGeScale3d& scale)
{
    m_blockScale[0] = float(scale.sx);
    m_blockScale[1] = float(scale.sy);
    m_blockScale[2] = float(scale.sz);
}

double KcDbDimension::dimBlockRotation() const
{
    assertReadEnabled();
    return m_blockRotation;
}

void KcDbDimension::setDimBlockRotation(double rotation)
{
    assertWriteEnabled();
    m_blockRotation = float(rotation);
}

KcGePoint3d KcDbDimension::textPosition() const
{
    assertReadEnabled();
    return m_textPosition;
}

Kcad::ErrorStatus KcDbDimension::setTextPosition(const KcGePoint3d& position)
{
    assertWriteEnabled();
    m_textPosition = position;
    return Kcad::eOk;
}

const char* KcDbDimension::dimensionText() const
{
    assertReadEnabled();
    return m_dimensionText.c_str();
}

Kcad::ErrorStatus KcDbDimension::setDimensionText(const char* text)
{
    assertWriteEnabled();
    m_dimensionText = text ? text : "";
    return Kcad::eOk;
}

double KcDbDimension::textRotation() const
{
    assertReadEnabled();
    return m_textRotation;
}

Kcad::ErrorStatus KcDbDimension::setTextRotation(double rotation)
{
    assertWriteEnabled();
    m_textRotation = float(rotation);
    return Kcad::eOk;
}

KcGePoint3d KcDbDimension::kindPoint(int index) const
{
    assertReadEnabled();
    return m_kindPoints[index];
}

Kcad::ErrorStatus KcDbDimension::setKindPoint(int index, const KcGePoint3d& point)
{
    assertWriteEnabled();
    m_kindPoints[index] = point;
    return Kcad::eOk;
}

double KcDbDimension::kindValue(int index) const
{
    assertReadEnabled();
    return m_kindValues[index];
}

Kcad::ErrorStatus KcDbDimension::setKindValue(int index, double value)
{
    assertWriteEnabled();
    m_kindValues[index] = value;
    return Kcad::eOk;
}

double KcDbDimension::dimscale() const
{
    assertReadEnabled();
    return m_dimscale;
}

Kcad::ErrorStatus KcDbDimension::setDimscale(double scale)
{
    assertWriteEnabled();
    m_dimscale = scale;
    return Kcad::eOk;
}

void KcDbDimension::SetUpDimBlock(bool rebuild)
{
    m_rebuildBlock = rebuild;
}

bool KcDbDimension::isUsingDefaultTextPosition() const
{
    assertReadEnabled();
    return m_defaultTextPosition;
}

Kcad::ErrorStatus KcDbDimension::useDefaultTextPosition()
{
    assertWriteEnabled();
    m_defaultTextPosition = true;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimension::useSetTextPosition()
{
    assertWriteEnabled();
    m_defaultTextPosition = false;
    return Kcad::eOk;
}

void KcDbDimension::placeBlock(KcDbBlockReference& placement) const
{
    placement.setPosition(m_blockPosition);
    placement.setBlockTableRecord(m_dimBlockId);
    placement.setRotation(m_blockRotation);
    placement.setScaleFactors(KcGeScale3d(m_blockScale[0], m_blockScale[1], m_blockScale[2]));
}

Kcad::ErrorStatus KcDbDimension::transformByExplode(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    KcDbBlockReference placement;
    placeBlock(placement);
    placement.setNormal(normal());
    placement.transformBy(transform);
    m_blockPosition = placement.position();
    m_blockRotation = float(placement.rotation());
    storeBlockScale(placement.scaleFactors());
    m_textPosition.transformBy(transform);
    m_rebuildBlock = false;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimension::getGeomExtents(KcDbExtents& extents, bool /*useCache*/) const
{
    assertReadEnabled();
    if (m_dimBlockId.isNull())
        return Kcad::eInvalidInput;
    // The normal is not applied.
    KcDbBlockReference placement;
    placeBlock(placement);
    return placement.getGeomExtents(extents, true);
}

Kcad::ErrorStatus KcDbDimension::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk || filer->filerType() == KcDb::kFileFiler)
        return status;
    KcDbHardPointerId block(m_dimBlockId);
    filer->readHardPointerId(&block);
    m_dimBlockId = block;
    filer->readPoint3d(&m_blockPosition);
    KcGeScale3d scale = dimBlockScale();
    filer->readScale3d(&scale);
    storeBlockScale(scale);
    double rotation = m_blockRotation;
    filer->readDouble(&rotation);
    m_blockRotation = float(rotation);
    filer->readPoint3d(&m_textPosition);
    filer->readDouble(&m_dimscale);
    filer->readBool(&m_defaultTextPosition);
    filer->readString(m_dimensionText);
    double textRotation = m_textRotation;
    filer->readDouble(&textRotation);
    m_textRotation = float(textRotation);
    for (KcGePoint3d& point : m_kindPoints)
        filer->readPoint3d(&point);
    for (double& value : m_kindValues)
        filer->readDouble(&value);
    filer->readBool(&m_rebuildBlock);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDimension::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk || filer->filerType() == KcDb::kFileFiler)
        return status;
    filer->writeHardPointerId(KcDbHardPointerId(m_dimBlockId));
    filer->writePoint3d(m_blockPosition);
    filer->writeScale3d(KcGeScale3d(m_blockScale[0], m_blockScale[1], m_blockScale[2]));
    filer->writeDouble(m_blockRotation);
    filer->writePoint3d(m_textPosition);
    filer->writeDouble(m_dimscale);
    filer->writeBool(m_defaultTextPosition);
    filer->writeString(m_dimensionText.c_str());
    filer->writeDouble(m_textRotation);
    for (const KcGePoint3d& point : m_kindPoints)
        filer->writePoint3d(point);
    for (double value : m_kindValues)
        filer->writeDouble(value);
    filer->writeBool(m_rebuildBlock);
    return Kcad::eOk;
}

KcDbDimension::KcDbDimension(double firstKindValue)
{
    m_kindValues[0] = firstKindValue;
}

KcDbRadialDimension::KcDbRadialDimension() : KcDbDimension(1.0) {}

KcDbDiametricDimension::KcDbDiametricDimension() : KcDbDimension(1.0) {}
