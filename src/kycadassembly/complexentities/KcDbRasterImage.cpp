#include "KcDbRasterImage.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newRasterImage()
{
    return new KcDbRasterImage();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbRasterImage, "KcDbEntity", &newRasterImage, true)

KcDbRasterImage::KcDbRasterImage() = default;

KcDbRasterImage::~KcDbRasterImage() = default;

void KcDbRasterImage::getOrientation(KcGePoint3d& origin, KcGeVector3d& u, KcGeVector3d& v) const
{
    assertReadEnabled();
    origin = m_origin;
    u = m_u;
    v = m_v;
}

bool KcDbRasterImage::setOrientation(const KcGePoint3d& origin, const KcGeVector3d& u, const KcGeVector3d& v)
{
    assertWriteEnabled();
    m_origin = origin;
    m_u = u;
    m_v = v;
    return true;
}

KcDbObjectId KcDbRasterImage::imageDefId() const
{
    assertReadEnabled();
    return m_imageDefId;
}

Kcad::ErrorStatus KcDbRasterImage::setImageDefId(const KcDbObjectId& id)
{
    assertWriteEnabled();
    m_imageDefId = id;
    return Kcad::eOk;
}

void KcDbRasterImage::setDisplayOpt(int32_t option, bool on)
{
    assertWriteEnabled();
    m_displayOptions = on ? (m_displayOptions | option) : (m_displayOptions & ~option);
}

bool KcDbRasterImage::isSetDisplayOpt(int32_t option) const
{
    assertReadEnabled();
    return (m_displayOptions & option) != 0;
}
