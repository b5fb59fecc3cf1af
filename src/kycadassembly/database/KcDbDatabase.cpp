/*
 * Public database facade. Almost every call forwards to the KcDbDatabaseImp that the constructor
 * creates and initialises and the destructor deletes. A few answers are worked out here: the
 * current space from the current layout, the model-space layout by scanning the layout dictionary,
 * and the entities that share a group with a given entity. Some calls give fixed results: clone
 * returns null, acitveViewportId returns the null id, and syncCustomEntityData returns false.
 */
#include "KcDbDatabase.h"

#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbGroup.h"
#include "KcDbLayout.h"
#include "KcRxClass.h"
#include "KyDabebaseSystemVariable.h"
#include "KyIdList.h"

KCRX_DEFINE_MEMBERS(KcDbDatabase, "KcDbObject", nullptr, true)

KcDbDatabase::KcDbDatabase(bool, bool) : m_pImp(new KcDbDatabaseImp(this))
{
    // Initialised right away, so each forwarded call finds a ready implementation.
    m_pImp->InitOpt();
}

KcDbDatabase::~KcDbDatabase()
{
    delete m_pImp;
    // undoController is the only accessor that tests m_pImp, and it returns null once this is
    // cleared.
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
    // Resets the id index to 0 and always returns true.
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

// Despite its name, this returns the block table, the same as getBlockTable.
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

KcDbObjectId KcDbDatabase::zeroLayerId() const
{
    return m_pImp->zeroLayerId();
}

KcDbObjectId KcDbDatabase::getZeroLayerId() const
{
    return m_pImp->zeroLayerId();
}

KcDbObjectId KcDbDatabase::acitveViewportId() const
{
    return KcDbObjectId::kNull;
}

int KcDbDatabase::getCodePage() const
{
    // Falls back to the fixed value 39 when there is no system-variable object.
    return m_pImp->SysVar() ? m_pImp->SysVar()->GetCodePage() : 39;
}

KcDbObjectId KcDbDatabase::currentSpaceId() const
{
    const KcDbObjectId layoutId = currentLayoutId();
    // An invalid current layout, or an object that is not a layout, gives the null id.
    if (!layoutId.isValid())
        return KcDbObjectId::kNull;
    // Read in place: callers ask while the layout may be open for write.
    const KcDbLayout* layout = KcDbLayout::cast(KyIdList::GetObjectPointer(layoutId));
    return layout ? layout->getBlockTableRecordId() : KcDbObjectId::kNull;
}

bool KcDbDatabase::isCurrentModelSpace() const
{
    return currentSpaceId() == modelSpace();
}

KcDbObjectId KcDbDatabase::modelSpaceLayoutId() const
{
    KcDbDictionary* layouts = nullptr;
    // A dictionary that fails to open gives the null id.
    if (m_pImp->getLayoutDictionary(layouts, KcDb::kForRead) != Kcad::eOk || !layouts)
        return KcDbObjectId::kNull;
    KcDbObjectId found;
    KcDbDictionaryIterator* entries = layouts->newIterator();
    // The loop stops at the first model-space layout, because `found` is no longer null.
    for (; entries && !entries->done() && found.isNull(); entries->next()) {
        KcDbObjectPointer<KcDbLayout> layout(entries->objectId(), KcDb::kForRead);
        if (layout.m_openStatus == Kcad::eOk && layout.m_pObject->getLayoutImp()->IsModelSpace())
            found = entries->objectId();
    }
    delete entries;
    // The iterator is deleted and the dictionary closed before returning.
    layouts->close();
    return found;
}

bool KcDbDatabase::getEntitiesInTheGroup(const KcDbObjectId& entityId, std::set<KcDbObjectId>& entityIds,
                                         std::set<KyStringA>* groupNames, bool selectableOnly)
{
    KcDbDictionary* groups = nullptr;
    // A null groupNames returns false before the dictionary is opened.
    if (!groupNames || m_pImp->getGroupDictionary(groups, KcDb::kForRead) != Kcad::eOk || !groups)
        return false;
    KcDbDictionaryIterator* entries = groups->newIterator();
    for (; entries && !entries->done(); entries->next()) {
        KcDbObjectPointer<KcDbGroup> group(entries->objectId(), KcDb::kForRead);
        if (group.m_openStatus != Kcad::eOk)
            continue;
        const char* name = group.m_pObject->name();
        // Groups without a name all count as "". After one of them matches, the later ones are
        // skipped.
        const KyStringA groupName(name ? name : "");
        // Names already in the set are skipped. Calls that pass the same set therefore collect
        // each group only once.
        if (groupNames->count(groupName) != 0)
            continue;
        // With selectableOnly set, unselectable groups are ignored even if they hold the entity.
        if ((!selectableOnly || group.m_pObject->isSelectable()) && group.m_pObject->has(entityId)) {
            groupNames->insert(groupName);
            group.m_pObject->allEntityIds(entityIds);
        }
    }
    delete entries;
    groups->close();
    // Ids that were already in entityIds when the call began also count toward a true result.
    return !entityIds.empty();
}

void KcDbDatabase::initCreateBackgroundObject(const std::function<KcDbEntity*()>& factory)
{
    m_pImp->initCreateBackgroundObject(factory);
}

bool KcDbDatabase::syncCustomEntityData(bool, bool)
{
    return false;
}

bool KcDbDatabase::isHaveTzEntity() const
{
    return m_pImp->isHaveTzEntity();
}

void KcDbDatabase::ReInit()
{
    m_pImp->ReInit();
}

KcDbExternalReferencesDatabaseManager* KcDbDatabase::getKcDbExternalReferencesDatabaseManager() const
{
    return m_pImp->getKcDbExternalReferencesDatabaseManager();
}
