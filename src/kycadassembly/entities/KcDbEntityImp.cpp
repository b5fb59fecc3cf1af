#include "KcDbEntityImp.h"

#include "KcDbDwgFiler.h"

namespace
{
// Filer type that no filer of the engine makes but callers may pass: the
// common fields without references and without the draw order.
constexpr int32_t kAttributesFiler = 10;
} // namespace

KcDbEntityImp::KcDbEntityImp(KcDbEntity* entity) : KcDbObjectImp(entity)
{
    // A new entity has no colour of its own yet (method 9); the channels hold
    // those of index 7 until the current colour is applied.
    m_color.setColorIndex(7);
    m_color.setColorMethod(KcCmColor::kNone);
}

KcDbEntityImp::~KcDbEntityImp() = default;

Kcad::ErrorStatus KcDbEntityImp::setColor(const KcCmColor& color, bool)
{
    m_color = color;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setColorIndex(uint16_t colorIndex, bool)
{
    m_color.setColorIndex(colorIndex);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setLayer(KcDbObjectId layerId, bool)
{
    m_layerId = layerId;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setLinetype(KcDbObjectId linetypeId, bool)
{
    m_linetypeId = linetypeId;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setLinetypeScale(double scale, bool)
{
    m_linetypeScale = float(scale);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setVisibility(KcDb::Visibility visibility, bool)
{
    seInVisibility(visibility == KcDb::kInvisible);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::setLineWeight(KcDb::LineWeight weight, bool)
{
    m_lineWeight = int16_t(uint16_t(uint32_t(weight) & 0xFFFFu));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    const int32_t type = filer->filerType();
    const bool inMemory = type != KcDb::kFileFiler && type != kAttributesFiler;
    const bool newerFile = filer->getEntityFileVersion() >= KcDb::kKyEntityFileVersion11;

    filer->writeColor(m_color);
    if (inMemory) {
        filer->writeHardPointerId(m_layerId);
        filer->writeHardPointerId(m_linetypeId);
    }
    filer->writeReal(m_linetypeScale);
    filer->writeLong(visibility() == KcDb::kInvisible ? 1 : 0);
    filer->writeLong(m_lineWeight);
    filer->writeVector3d(m_normal);
    if (inMemory)
        filer->writeHardPointerId(m_textStyleId);
    if (type == kAttributesFiler) {
        filer->writeUInt8(m_color.getN());
        return Kcad::eOk;
    }
    filer->writeLong(m_drawOrder);
    if (inMemory) {
        filer->writeUInt8(m_color.getN());
    } else if (newerFile) {
        filer->writeUInt8(m_color.getN());
        // An empty list of extension blocks.
        filer->writeUInt8(0);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntityImp::dwgInFields(KcDbDwgFiler* filer)
{
    const int32_t type = filer->filerType();
    const bool inMemory = type != KcDb::kFileFiler && type != kAttributesFiler;
    const bool newerFile = filer->getEntityFileVersion() >= KcDb::kKyEntityFileVersion11;

    filer->readColor(m_color);
    if (inMemory) {
        KcDbHardPointerId id;
        filer->readHardPointerId(&id);
        m_layerId = id;
        filer->readHardPointerId(&id);
        m_linetypeId = id;
    }
    double scale = 1.0;
    filer->readReal(&scale);
    m_linetypeScale = float(scale);
    int32_t invisible = 0;
    filer->readLong(&invisible);
    seInVisibility(invisible == 1);
    int32_t weight = 0;
    filer->readLong(&weight);
    m_lineWeight = int16_t(uint16_t(uint32_t(weight) & 0xFFFFu));
    KcGeVector3d normal(0.0, 0.0, 0.0);
    filer->readVector3d(&normal);
    m_normal = normal;
    if (inMemory) {
        KcDbHardPointerId id;
        filer->readHardPointerId(&id);
        m_textStyleId = id;
    }
    if (type != kAttributesFiler)
        filer->readLong(&m_drawOrder);
    if (type == KcDb::kFileFiler && !newerFile)
        return Kcad::eOk;
    uint8_t n = 0xFF;
    filer->readUInt8(&n);
    m_color.setN(n);
    if (type == KcDb::kFileFiler)
        readExtensionBlocks(filer);
    return Kcad::eOk;
}
