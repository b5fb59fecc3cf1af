#include "KcDbDatabase.h"

#include "KcDbDatabaseImp.h"
#include "KcDbLayout.h"
#include "KcRxClass.h"
#include "KyDabebaseSystemVariable.h"
#include "KyIdListDirectObject.h"

KCRX_DEFINE_MEMBERS(KcDbDatabase, "KcDbObject", nullptr, true)

KcDbDatabase::KcDbDatabase(bool, bool) : m_pImp(new KcDbDatabaseImp(this))
{
    m_pImp->InitOpt();
}

KcDbDatabase::~KcDbDatabase()
{
    delete m_pImp;
    m_pImp = nullptr;
}

KcRxObject* KcDbDatabase::clone() const
{
    return nullptr;
}

Kcad::ErrorStatus KcDbDatabase::addKcDbObject(KcDbObjectId& id, KcDbObject* object)
{
    return m_pImp->addKcDbObject(id, object);
}

Kcad::ErrorStatus KcDbDatabase::addKcDbObject(KcDbObjectId& id, KcDbObject* object, KyIdList* list)
{
    return m_pImp->addKcDbObject(id, object, list);
}

Kcad::ErrorStatus KcDbDatabase::addKcDbObject(KcDbObject* object)
{
    return m_pImp->addKcDbObject(object);
}

Kcad::ErrorStatus KcDbDatabase::addKcDbObject(KcDbObject* object, KyIdList* list)
{
    return m_pImp->addKcDbObject(object, list);
}

Kcad::ErrorStatus KcDbDatabase::getAcDbObjectId(KcDbObjectId& id, bool createIfNotFound, const KcDbHandle& handle,
                                                uint32_t reserved)
{
    return m_pImp->getAcDbObjectId(id, createIfNotFound, handle, reserved);
}

Kcad::ErrorStatus KcDbDatabase::getAcDbObjectId(KcDbObjectId& id, uint32_t& reserved)
{
    return m_pImp->getAcDbObjectId(id, reserved);
}

KcDbObjectId KcDbDatabase::blockTableId() const
{
    return m_pImp->blockTableId();
}

KcDbObjectId KcDbDatabase::layerTableId() const
{
    return m_pImp->layerTableId();
}

KcDbObjectId KcDbDatabase::linetypeTableId() const
{
    return m_pImp->linetypeTableId();
}

KcDbObjectId KcDbDatabase::textStyleTableId() const
{
    return m_pImp->textStyleTableId();
}

KcDbObjectId KcDbDatabase::dimStyleTableId() const
{
    return m_pImp->dimStyleTableId();
}

KcDbObjectId KcDbDatabase::namedObjectsDictionaryId() const
{
    return m_pImp->namedObjectsDictionaryId();
}

KcDbObjectId KcDbDatabase::groupDictionaryId() const
{
    return m_pImp->groupDictionaryId();
}

KcDbObjectId KcDbDatabase::layoutDictionaryId() const
{
    return m_pImp->layoutDictionaryId();
}

KcDbObjectId KcDbDatabase::mLStyleDictionaryId() const
{
    return m_pImp->mLStyleDictionaryId();
}

KcDbObjectId KcDbDatabase::modelSpace() const
{
    return m_pImp->modelSpace();
}

KcDbObjectId KcDbDatabase::getBackgroundObjectId() const
{
    return m_pImp->getBackgroundObjectId();
}

bool KcDbDatabase::isModifyed() const
{
    return m_pImp->IsModifyed();
}

void KcDbDatabase::setModifyed(bool modified)
{
    m_pImp->SetModifyed(modified);
}

KcApDocument* KcDbDatabase::GetDocument() const
{
    return m_pImp->GetDocument();
}

KyUndo* KcDbDatabase::undoController() const
{
    return m_pImp ? m_pImp->UndoController() : nullptr;
}

int64_t KcDbDatabase::getIdIndex() const
{
    return m_pImp->getIdIndex();
}

bool KcDbDatabase::freeJsObject()
{
    m_pImp->setIdIndex(0);
    return true;
}

Kcad::ErrorStatus KcDbDatabase::getBlockTable(KcDbSymbolTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getBlockTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getBlockTable(KcDbBlockTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getBlockTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getSymbolTable(KcDbBlockTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getBlockTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getNamedObjectsDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode)
{
    return m_pImp->getNamedObjectsDictionary(dictionary, mode);
}

Kcad::ErrorStatus KcDbDatabase::getGroupDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode)
{
    return m_pImp->getGroupDictionary(dictionary, mode);
}

Kcad::ErrorStatus KcDbDatabase::getLayoutDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode)
{
    return m_pImp->getLayoutDictionary(dictionary, mode);
}

Kcad::ErrorStatus KcDbDatabase::getMLStyleDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode)
{
    return m_pImp->getMLStyleDictionary(dictionary, mode);
}

void KcDbDatabase::ReInit()
{
    m_pImp->ReInit();
}

KcDbExternalReferencesDatabaseManager* KcDbDatabase::getKcDbExternalReferencesDatabaseManager() const
{
    return m_pImp->getKcDbExternalReferencesDatabaseManager();
}

KcDbObjectId KcDbDatabase::currentSpaceId() const
{
    const KcDbObjectId layoutId = m_pImp->SysVar() ? m_pImp->SysVar()->GetCurLayoutId() : KcDbObjectId::kNull;
    if (layoutId.isNull())
        return KcDbObjectId::kNull;
    KyIdListDirectReadObject reader(layoutId);
    const KcDbLayout* layout = KcDbLayout::cast(reader.object());
    return layout ? layout->getBlockTableRecordId() : KcDbObjectId::kNull;
}
