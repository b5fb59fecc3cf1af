#include "KcDbLayoutManager.h"

#include "KcDbDatabase.h"

KcDbLayoutManager::KcDbLayoutManager() : m_pImp(new KcDbLayoutManagerImp()) {}

KcDbLayoutManager::~KcDbLayoutManager()
{
    delete m_pImp;
}

void KcDbLayoutManager::SetDatabase(KcDbDatabase* database)
{
    m_pImp->m_database = database;
}

KcDbDatabase* KcDbLayoutManager::database() const
{
    return m_pImp->m_database;
}

KcDbObjectId KcDbLayoutManager::currentLayoutId() const
{
    return m_pImp->m_database ? m_pImp->m_database->currentLayoutId() : KcDbObjectId::kNull;
}
