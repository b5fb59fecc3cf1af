#include "KcDbLayoutManager.h"

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KyDabebaseSystemVariable.h"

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

Kcad::ErrorStatus KcDbLayoutManager::setCurrentLayout(const char* name)
{
    KcDbDatabase* db = m_pImp->m_database;
    if (!db || !name)
        return Kcad::eNullObjectId;
    KcDbDictionary* layouts = nullptr;
    if (db->getLayoutDictionary(layouts, KcDb::kForRead) != Kcad::eOk || !layouts)
        return Kcad::eKeyNotFound;
    KcDbObjectId id;
    const bool found = layouts->getAt(name, id) == Kcad::eOk;
    layouts->close();
    return found ? setCurrentLayoutId(id) : Kcad::eKeyNotFound;
}

Kcad::ErrorStatus KcDbLayoutManager::setCurrentLayoutId(const KcDbObjectId& id)
{
    KcDbDatabase* db = m_pImp->m_database;
    KyDabebaseSystemVariable* variables = db ? db->getImpDatabase()->SysVar() : nullptr;
    if (!variables || id.isNull())
        return Kcad::eNullObjectId;
    variables->SetCurLayoutId(id);
    return Kcad::eOk;
}
