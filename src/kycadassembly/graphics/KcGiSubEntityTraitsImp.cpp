#include "KcGiSubEntityTraitsImp.h"

#include "CCharCodePage.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KyDabebaseSystemVariable.h"

namespace
{
// The colour of traits just made: index 7, n byte 0xFF.
KcCmColor initialColor()
{
    KcCmColor color;
    color.setColorIndex(7);
    color.setN(0xFF);
    return color;
}
} // namespace

KcGiSubEntityTraitsImp::KcGiSubEntityTraitsImp(KcDbDatabase* database) : m_database(database)
{
    if (!database)
        return;
    if (const KyDabebaseSystemVariable* variables = database->getImpDatabase()->SysVar()) {
        variables->GetSysVar("PDMODE", m_pointDisplayMode);
        variables->GetSysVar("PDSIZE", m_pointDisplaySize);
    }
}

KcGiSubEntityTraitsImp::~KcGiSubEntityTraitsImp()
{
    closeLayer();
}

void KcGiSubEntityTraitsImp::setColor(uint16_t) {}

void KcGiSubEntityTraitsImp::setTrueColor(const KcCmColor&) {}

void KcGiSubEntityTraitsImp::setLayer(KcDbObjectId layerId)
{
    if (layerId == this->layerId())
        return;
    closeLayer();
    if (layerId.isNull())
        return;
    KcDbObject* opened = nullptr;
    if (Ky::kcdbOpenKcDbObject(opened, layerId, KcDb::kForRead, false) != Kcad::eOk || !opened)
        return;
    m_layerRecord = KcDbLayerTableRecord::cast(opened);
    if (!m_layerRecord)
        opened->close();
}

void KcGiSubEntityTraitsImp::setLineType(KcDbObjectId) {}

void KcGiSubEntityTraitsImp::setLineWeight(KcDb::LineWeight) {}

void KcGiSubEntityTraitsImp::setLineTypeScale(double) {}

void KcGiSubEntityTraitsImp::setVisibility(int) {}

uint16_t KcGiSubEntityTraitsImp::color() const
{
    return initialColor().colorIndex();
}

KcCmColor KcGiSubEntityTraitsImp::trueColor() const
{
    return initialColor();
}

KcDbObjectId KcGiSubEntityTraitsImp::layerId() const
{
    return m_layerRecord ? m_layerRecord->objectId() : KcDbObjectId::kNull;
}

KcDbObjectId KcGiSubEntityTraitsImp::lineTypeId() const
{
    return KcDbObjectId::kNull;
}

KcDb::LineWeight KcGiSubEntityTraitsImp::lineWeight() const
{
    return KcDb::kLnWt000;
}

double KcGiSubEntityTraitsImp::lineTypeScale() const
{
    return 1.0;
}

int KcGiSubEntityTraitsImp::visibility() const
{
    return 0;
}

void KcGiSubEntityTraitsImp::setupFromEntity(const KcDbEntity*, KcDbObjectId) {}

void KcGiSubEntityTraitsImp::updateLineTypePattern() {}

KcGeMatrix3d KcGiSubEntityTraitsImp::matDToL() const
{
    return KcGeMatrix3d::kIdentity;
}

KcGeMatrix3d KcGiSubEntityTraitsImp::docToSmallCoordinates() const
{
    return KcGeMatrix3d::kIdentity;
}

int KcGiSubEntityTraitsImp::pointDisplayMode() const
{
    return m_pointDisplayMode;
}

int KcGiSubEntityTraitsImp::xclipFrame() const
{
    return 0;
}

void KcGiSubEntityTraitsImp::setDashArray(const std::vector<double>&) {}

void KcGiSubEntityTraitsImp::setDrawOrderMode(int) {}

KcDbDatabase* KcGiSubEntityTraitsImp::database() const
{
    return m_database;
}

int KcGiSubEntityTraitsImp::codePage() const
{
    return CCharCodePage::getCurrentCodePage();
}

double KcGiSubEntityTraitsImp::pointDisplaySize() const
{
    return m_pointDisplaySize;
}

bool KcGiSubEntityTraitsImp::isVirtual() const
{
    return false;
}

void KcGiSubEntityTraitsImp::setVirtual(bool) {}

void KcGiSubEntityTraitsImp::setColorCallback(KcGiColorCallback) {}

KcGiColorCallback KcGiSubEntityTraitsImp::colorCallback() const
{
    return nullptr;
}

void KcGiSubEntityTraitsImp::setLineWeightCallback(KcGiLineWeightCallback) {}

KcGiLineWeightCallback KcGiSubEntityTraitsImp::lineWeightCallback() const
{
    return nullptr;
}

void KcGiSubEntityTraitsImp::setPointDisplayMode(int mode)
{
    m_pointDisplayMode = mode;
}

void KcGiSubEntityTraitsImp::closeLayer()
{
    if (m_layerRecord)
        m_layerRecord->close();
    m_layerRecord = nullptr;
}

void KcGiSubEntityTraitsImp::getLayerName(const char*& name) const
{
    name = nullptr;
    if (m_layerRecord)
        m_layerRecord->getName(name);
}
