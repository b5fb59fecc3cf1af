#include "KcDbDatabaseImp.h"

#include "CSetEnableRecordUndo.h"
#include "KcApDocument.h"
#include "KcDbBlockTable.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbExternalReferencesDatabaseManager.h"
#include "KcDbHandleTable.h"
#include "KcDbObjectImp.h"
#include "KcRxClass.h"
#include "KyArxScopeGuards.h"
#include "KyIdList.h"
#include "KySystemEventManager.h"
#include "KyUndo.h"
#include "KcDbDatabaseReactor.h"
#include "KcDbLayout.h"
#include "KyDabebaseSystemVariable.h"

KcDbDatabaseImp::KcDbDatabaseImp(KcDbDatabase* database)
    : m_database(database), m_undoOnAtConstruction(CSetEnableRecordUndo::IsRecordUndoForNewDatabases())
{
}

KcDbDatabaseImp::~KcDbDatabaseImp()
{
    ClearOpt();
}

void KcDbDatabaseImp::InitOpt()
{
    KyInteriorAssert interior;
    m_modelSpaceId.setNull();
    m_status |= kBuilding;
    m_sysVar = new KyDabebaseSystemVariable(m_database);
    m_idList = new KyIdList();
    m_undo = new KyUndo(m_undoOnAtConstruction, this);
    CNoRecordUndoManager noUndo(m_undo);
    CDisableCloseOption noCloseEvents;
    m_handleTable = new KcDbHandleTable();

    // The database is an object of its own store, without a handle.
    m_idIndex = 0;
    KcDbObjectId own;
    if (m_idList->AddObject(m_database, nullptr, nullptr, own) == Kcad::eOk) {
        m_ownId = own;
        m_idIndex = own.asOldId();
    }
    ++m_initCount;
    m_database->close();
    KyIdList::SetFlags(m_ownId, KyIdFlag::kNotOwned, true);
    m_continuousLinetypeId.setNull();

    m_status &= uint16_t(~kBuilding);
    m_modified = false;
}

void KcDbDatabaseImp::ClearOpt()
{
    m_idIndex = 0;
    delete m_idList;
    m_idList = nullptr;
    delete m_handleTable;
    m_handleTable = nullptr;
    m_ownId.setNull();
    m_idIndex = 0;
    // The entry the database object's id points to went with the store.
    m_database->getImpObject()->setObjectId(KcDbObjectId::kNull);
    delete m_undo;
    m_undo = nullptr;
    delete m_sysVar;
    m_sysVar = nullptr;
    m_pending.reset();
}

Kcad::ErrorStatus KcDbDatabaseImp::addKcDbObject(KcDbObjectId& id, KcDbObject* object, KcDbHandle* handle)
{
    return addToStore(id, object, m_idList, handle);
}

Kcad::ErrorStatus KcDbDatabaseImp::addKcDbObject(KcDbObjectId& id, KcDbObject* object, KyIdList* list,
                                                 KcDbHandle* handle)
{
    return addToStore(id, object, list, handle);
}

Kcad::ErrorStatus KcDbDatabaseImp::addKcDbObject(KcDbObject* object, KcDbHandle* handle)
{
    KcDbObjectId id;
    return addToStore(id, object, m_idList, handle);
}

Kcad::ErrorStatus KcDbDatabaseImp::addKcDbObject(KcDbObject* object, KyIdList* list, KcDbHandle* handle)
{
    KcDbObjectId id;
    return addToStore(id, object, list, handle);
}

Kcad::ErrorStatus KcDbDatabaseImp::addToStore(KcDbObjectId& id, KcDbObject* object, KyIdList* list,
                                              KcDbHandle* handle)
{
    if (!object || object->objectId().isValid() || !list)
        return Kcad::eInvalidInput;
    if (object->ownerId().isNull())
        object->setOwnerId(m_ownId, m_database);
    KcDbHandle requested = handle ? *handle : KcDbHandle();
    if (m_addObjectProc)
        m_addObjectProc(object, &requested);
    const Kcad::ErrorStatus status = list->AddObject(object, m_handleTable, &requested, id);
    if (status != Kcad::eOk)
        return status;
    if (handle)
        *handle = requested;
    object->getImpObject()->setAcDbHandle(requested);
    const KcRxClass* cls = object->isA();
    if (cls && cls == Ky::ClassDictionaryAt(KyStringA("KcDbCustomEntity")))
        m_hasCustomEntities = true;
    return status;
}

KyAddObjectProc KcDbDatabaseImp::SetAddOBjectProc(KyAddObjectProc proc)
{
    const KyAddObjectProc previous = m_addObjectProc;
    m_addObjectProc = proc;
    return previous;
}

KcDbHandle KcDbDatabaseImp::AllocHandle()
{
    return m_handleTable ? m_handleTable->AllocHandle() : KcDbHandle();
}

void KcDbDatabaseImp::EraseHandle(const KcDbHandle& handle)
{
    if (m_handleTable)
        m_handleTable->EraseHandle(handle);
}

Kcad::ErrorStatus KcDbDatabaseImp::getAcDbObjectId(KcDbObjectId& id, bool, const KcDbHandle& handle,
                                                   uint32_t) const
{
    id = m_handleTable ? m_handleTable->GetObjectId(handle) : KcDbObjectId::kNull;
    return id.isNull() ? Kcad::eIdNotFound : Kcad::eOk;
}

Kcad::ErrorStatus KcDbDatabaseImp::getAcDbObjectId(KcDbObjectId& id, uint32_t&) const
{
    return id.isNull() ? Kcad::eIdNotFound : Kcad::eOk;
}

void KcDbDatabaseImp::SetModifyed(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (modified && m_document)
        KySystemEventManager::getInstance()->fireDatabaseModify(m_document->GetDocBase());
}

bool KcDbDatabaseImp::AddFireobjectAddOrErase(const KcDbObjectId& id, int32_t kind)
{
    if (!m_document)
        return false;
    if (!m_pending)
        m_pending.reset(new KyObjectModifiedRecord());
    if (m_pending->ids.insert(id).second)
        m_pending->changes.emplace_back(id, kind);
    return true;
}

Kcad::ErrorStatus KcDbDatabaseImp::getBlockTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const
{
    KcDbObjectPointer<KcDbBlockTable> opened(m_blockTableId, mode);
    table = opened.m_pObject;
    // The table stays open for the caller.
    opened.m_pObject = nullptr;
    return opened.m_openStatus;
}

Kcad::ErrorStatus KcDbDatabaseImp::getBlockTable(KcDbBlockTable*& table, KcDb::OpenMode mode) const
{
    KcDbSymbolTable* opened = nullptr;
    const Kcad::ErrorStatus status = getBlockTable(opened, mode);
    table = KcDbBlockTable::cast(opened);
    return status;
}

Kcad::ErrorStatus KcDbDatabaseImp::getSymbolTable(KcDbBlockTable*& table, KcDb::OpenMode mode) const
{
    return getBlockTable(table, mode);
}

namespace
{
// The dictionary stays open for the caller.
Kcad::ErrorStatus openFixedDictionary(const KcDbObjectId& id, KcDbDictionary*& dictionary, KcDb::OpenMode mode)
{
    KcDbObjectPointer<KcDbDictionary> opened(id, mode);
    dictionary = opened.m_pObject;
    opened.m_pObject = nullptr;
    return opened.m_openStatus;
}
} // namespace

Kcad::ErrorStatus KcDbDatabaseImp::getNamedObjectsDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode) const
{
    return openFixedDictionary(m_namedObjectsDictionaryId, dictionary, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getGroupDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode) const
{
    return openFixedDictionary(m_groupDictionaryId, dictionary, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getLayoutDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode) const
{
    return openFixedDictionary(m_layoutDictionaryId, dictionary, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getMLStyleDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode) const
{
    return openFixedDictionary(m_mLStyleDictionaryId, dictionary, mode);
}

KcDbObjectId KcDbDatabaseImp::getCurrentViewportId() const
{
    return m_sysVar ? m_sysVar->GetCurViewportId() : KcDbObjectId::kNull;
}

bool KcDbDatabaseImp::FireHeaderSysVarWillChange(const char* name)
{
    if (m_reactorsSuspended)
        return true;
    for (KcDbDatabaseReactor* reactor : m_reactors)
        reactor->headerSysVarWillChange(name);
    return true;
}

bool KcDbDatabaseImp::FireHeaderSysVarChanged(const char* name, bool success)
{
    if (m_reactorsSuspended)
        return true;
    for (KcDbDatabaseReactor* reactor : m_reactors)
        reactor->headerSysVarChanged(name, success);
    return true;
}

bool KcDbDatabaseImp::FireReInit()
{
    if (m_reactorsSuspended)
        return true;
    for (KcDbDatabaseReactor* reactor : m_reactors)
        reactor->databaseReInit();
    return true;
}

void KcDbDatabaseImp::ReInit()
{
    ClearOpt();
    if (m_externalReferences)
        m_externalReferences->clear();
    InitOpt();
    FireReInit();
    SetModifyed(false);
    ClearDirtyState();
}
