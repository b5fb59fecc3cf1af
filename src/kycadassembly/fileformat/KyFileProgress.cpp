/*
 * Binds the progress to a database's document and resets step, scale and position, so each read
 * starts from the beginning.
 */
#include "fileformat/KyFileProgress.h"

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"

KyFileProgress::~KyFileProgress() = default;

void KyFileProgress::setDatabase(KcDbDatabase* database)
{
    // A null database, or one without an implementation, leaves no document.
    KcDbDatabaseImp* imp = database ? database->getImpDatabase() : nullptr;
    m_document = imp ? imp->GetDocument() : nullptr;
    m_step = kDefaultStep;
    m_scale = 1.0;
    m_position = 0;
}
