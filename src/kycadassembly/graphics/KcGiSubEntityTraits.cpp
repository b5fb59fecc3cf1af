#include "KcGiSubEntityTraits.h"

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcRxClass.h"
#include "KyDabebaseSystemVariable.h"

KCRX_DEFINE_MEMBERS(KcGiSubEntityTraits, "KcRxObject", nullptr, true)

KcGiSubEntityTraits::KcGiSubEntityTraits(KcDbDatabase* database) : m_database(database)
{
    if (!database)
        return;
    if (const KyDabebaseSystemVariable* variables = database->getImpDatabase()->SysVar()) {
        variables->GetSysVar("PDMODE", m_pointDisplayMode);
        variables->GetSysVar("PDSIZE", m_pointDisplaySize);
    }
}

KcGiSubEntityTraits::~KcGiSubEntityTraits()
{
    closeLayer();
}

void KcGiSubEntityTraits::setLayer(KcDbObjectId layerId)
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

KcDbObjectId KcGiSubEntityTraits::layerId() const
{
    return m_layerRecord ? m_layerRecord->objectId() : KcDbObjectId::kNull;
}

int KcGiSubEntityTraits::pointDisplayMode() const
{
    return m_pointDisplayMode;
}

double KcGiSubEntityTraits::pointDisplaySize() const
{
    return m_pointDisplaySize;
}

KcDbDatabase* KcGiSubEntityTraits::database() const
{
    return m_database;
}

void KcGiSubEntityTraits::setPointDisplayMode(int mode)
{
    m_pointDisplayMode = mode;
}

void KcGiSubEntityTraits::closeLayer()
{
    if (m_layerRecord)
        m_layerRecord->close();
    m_layerRecord = nullptr;
}

void KcGiSubEntityTraits::getLayerName(const char*& name) const
{
    name = nullptr;
    if (m_layerRecord)
        m_layerRecord->getName(name);
}
