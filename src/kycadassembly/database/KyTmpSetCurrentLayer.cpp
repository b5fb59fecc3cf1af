/*
 * Makes the given layer current for this object's lifetime and restores the saved layer in the
 * destructor; a null database means the current drawing.
 */
#include "KyTmpSetCurrentLayer.h"

#include "KcDbDatabase.h"
#include "KyDocumentFunctions.h"

KyTmpSetCurrentLayer::KyTmpSetCurrentLayer(const KcDbObjectId& layerId, KcDbDatabase* database)
    : m_database(database ? database : Ky::kcdbCurDwg())
{
    if (!m_database)
        return;
    m_saved = m_database->clayer();
    m_database->setClayer(layerId);
}

KyTmpSetCurrentLayer::~KyTmpSetCurrentLayer()
{
    if (m_database)
        m_database->setClayer(m_saved);
}
