// KcDbDatabaseImp's life and store: building a new drawing (InitOpt: the
// system variables, the object store, the undo recorder, the handle table,
// then the fixed tables, dictionaries and records), tearing it down
// (ClearOpt) and rebuilding it (ReInit); adding and restoring objects
// (addToStore, restoreKcDbObject); handles; reactors and the add/erase and
// display-update queues. The table getters live in
// KcDbDatabaseTables.cpp, files in KcDbDatabaseFiles.cpp, the API class in
// KcDbDatabase.cpp and its neighbours.
//
// Every new drawing gives its fixed objects the same handles (1 to 0x20,
// listed at the top); files saved from it carry them, so they stay. While
// building, close processing and undo recording are off through the
// database's own status, not a process-wide guard, since other threads may
// build databases at the same time. Teardown frees the display handles
// first, as their units point into the layer records the store frees.
#include "KcDbDatabaseImp.h"

#include <algorithm>
#include <cstring>

#include "ArxData.h"
#include "CSetEnableRecordUndo.h"
#include "CSetObjectFixHandle.h"
#include "KcApDocument.h"
#include "KcDbBlockTable.h"
#include "KcDbCurve.h"
#include "KcDbCustomEntity.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseReactor.h"
#include "KcDbDictionary.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimStyleTableRecordImp.h"
#include "KcDbEntity.h"
#include "KcDbExternalReferencesDatabaseManager.h"
#include "KcDbGroup.h"
#include "KcDbHandleTable.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbLinetypeTableRecordImp.h"
#include "KcDbObjectImp.h"
#include "KcDbRegAppTable.h"
#include "KcDbSysVarUndoObject.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcDbViewportTable.h"
#include "KcDbViewportTableRecord.h"
#include "KcRxClass.h"
#include "KyArxScopeGuards.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDispalyTable.h"
#include "KyDocBase.h"
#include "KyIdList.h"
#include "KyLayoutViewportComponent.h"
#include "KyShxFilesManage.h"
#include "KySystemEventManager.h"
#include "KyUndo.h"
#include "KyViewArx.h"

namespace
{
// The handles every new drawing gives its fixed objects.
constexpr uint64_t kTextStyleTableHandle = 0x1;
constexpr uint64_t kLinetypeTableHandle = 0x2;
constexpr uint64_t kLayerTableHandle = 0x3;
constexpr uint64_t kBlockTableHandle = 0x4;
constexpr uint64_t kViewportTableHandle = 0x5;
constexpr uint64_t kRegAppTableHandle = 0x6;
constexpr uint64_t kModelSpaceHandle = 0x7;
constexpr uint64_t kActiveViewportHandle = 0x8;
constexpr uint64_t kLayoutDictionaryHandle = 0x9;
constexpr uint64_t kModelLayoutHandle = 0xA;
constexpr uint64_t kGroupDictionaryHandle = 0xB;
constexpr uint64_t kMLStyleDictionaryHandle = 0xC;
constexpr uint64_t kSysVarUndoObjectHandle = 0xD;
constexpr uint64_t kStandardTextStyleHandle = 0xE;
constexpr uint64_t kContinuousHandle = 0xF;
constexpr uint64_t kZeroLayerHandle = 0x10;
constexpr uint64_t kByBlockHandle = 0x11;
constexpr uint64_t kStandardDimStyleHandle = 0x15;
constexpr uint64_t kDimStyleTableHandle = 0x16;
constexpr uint64_t kNamedObjectsDictionaryHandle = 0x17;
constexpr uint64_t kByLayerHandle = 0x20;

// The built-in kinds of the three default linetypes.
constexpr int32_t kLinetypeByLayer = 1;
constexpr int32_t kLinetypeByBlock = 2;
constexpr int32_t kLinetypeContinuous = 3;

// A new dictionary stored in `parent` (open for write) under `key` with the
// fixed handle; it stays open. Null when it could not be stored.
KcDbDictionary* addFixedDictionary(KcDbDatabaseImp* database, KcDbDictionary* parent, const char* key,
                                   uint64_t handle, KcDbObjectId& id)
{
    auto* dictionary = new KcDbDictionary();
    CSetObjectFixHandle fixed(dictionary, KcDbHandle(handle), database);
    if (parent->setAt(key, dictionary, id) != Kcad::eOk) {
        delete dictionary;
        id.setNull();
        return nullptr;
    }
    return dictionary;
}

// Adds `record` to the table (open for write) under the fixed handle and
// closes it; the null id when the table refused it (the record is deleted).
template <class Table, class Record>
KcDbObjectId addFixedRecord(KcDbDatabaseImp* database, Table* table, Record* record, uint64_t handle)
{
    KcDbObjectId id;
    CSetObjectFixHandle fixed(record, KcDbHandle(handle), database);
    if (!table || table->add(id, record) != Kcad::eOk) {
        delete record;
        return KcDbObjectId::kNull;
    }
    record->close();
    return id;
}
} // namespace

// Whether undo recording starts on is sampled only here. Every later InitOpt, including the one in
// ReInit, builds its recorder with this same value.
KcDbDatabaseImp::KcDbDatabaseImp(KcDbDatabase* database)
    : m_database(database), m_undoOnAtConstruction(CSetEnableRecordUndo::IsRecordUndoForNewDatabase())
{
    m_needUpDisplay.database = database;
}

KcDbDatabaseImp::~KcDbDatabaseImp()
{
    // Destruction tears down through ClearOpt, the same path ReInit takes before it builds again.
    ClearOpt();
}

void KcDbDatabaseImp::InitOpt()
{
    KyInteriorAssert interior;
    m_modelSpaceId.setNull();
    // kBuilding is raised before any object is added and is lowered only after both default
    // builds, so every addition they make happens while it is set.
    m_status |= kBuilding;
    // The store, the recorder and the handle table are created before the default builds, because
    // those builds reach addToStore, which uses the store and the handle table.
    m_sysVar = new KyDabebaseSystemVariable(m_database);
    m_idList = new KyIdList();
    m_undo = new KyUndo(m_undoOnAtConstruction, this);
    // Close processing is off through the building status (see
    // KcDbObjectImp::close): a process-wide guard here would be switched
    // back by another thread building a database at the same time.
    CNoRecordUndoManager noUndo(m_undo);
    m_handleTable = new KcDbHandleTable();

    // The database is an object of its own store, without a handle.
    m_idIndex = 0;
    KcDbObjectId own;
    // No handle table and no handle are passed, so the database object gets an id but no handle.
    // m_ownId and m_idIndex are taken from it only when AddObject succeeds.
    if (m_idList->AddObject(m_database, nullptr, nullptr, own) == Kcad::eOk) {
        m_ownId = own;
        m_idIndex = own.asOldId();
    }
    ++m_initCount;
    // The database object is closed right after it is stored, like any other stored object, and is
    // then flagged kNotOwned.
    m_database->close();
    KyIdList::SetFlags(m_ownId, KyIdFlag::kNotOwned, true);
    // Cleared so that no id from earlier contents survives until BulidDefaultDrawing stores
    // Continuous again.
    m_continuousLinetypeId.setNull();
    // The tables come first: BulidDefaultDrawing opens the tables that BulidDefaultDatabase stores
    // and places its records in them.
    BulidDefaultDatabase();
    BulidDefaultDrawing();

    m_status &= uint16_t(~kBuilding);
    // The build's own additions leave the new drawing unmodified.
    m_modified = false;
    ClearDirtyState();
}

void KcDbDatabaseImp::BulidDefaultDatabase()
{
    // While silent lives, the system-variable sets made by the build fire no events.
    KyDabebaseSystemVariableNoFireEvent silent(m_sysVar);
    KcCmColor byLayer;
    byLayer.setColorIndex(256);
    m_sysVar->SetCurColor(byLayer);
    m_sysVar->SetLineWeight(-1);

    // Stores an object with a fixed handle and the database as its owner, closes it and returns
    // its id. If the store refuses it, the object is deleted and the null id is returned, so each
    // table id member ends up either valid or null.
    const auto addTable = [this](KcDbObject* table, uint64_t handle) {
        KcDbHandle fixed(handle);
        KcDbObjectId id;
        if (addKcDbObject(id, table, &fixed) != Kcad::eOk) {
            delete table;
            return KcDbObjectId::kNull;
        }
        table->close();
        return id;
    };
    m_textStyleTableId = addTable(new KcDbTextStyleTable(), kTextStyleTableHandle);
    m_linetypeTableId = addTable(new KcDbLinetypeTable(), kLinetypeTableHandle);
    m_layerTableId = addTable(new KcDbLayerTable(), kLayerTableHandle);
    m_blockTableId = addTable(new KcDbBlockTable(), kBlockTableHandle);
    m_viewportTableId = addTable(new KcDbViewportTable(), kViewportTableHandle);
    m_regAppTableId = addTable(new KcDbRegAppTable(), kRegAppTableHandle);
    m_dimStyleTableId = addTable(new KcDbDimStyleTable(), kDimStyleTableHandle);

    {
        KcDbBlockTable* blocks = nullptr;
        // The status is not checked. A failed open leaves blocks null, which addFixedRecord treats
        // as a refusal, deleting the model space record and giving the null id.
        getBlockTable(blocks, KcDb::kForWrite);
        auto* modelSpace = new KcDbBlockTableRecord();
        modelSpace->setName(KcDb::kModelSpaceName);
        m_modelSpaceId = addFixedRecord(this, blocks, modelSpace, kModelSpaceHandle);
        if (blocks)
            blocks->close();
    }
    {
        KcDbViewportTable* viewports = nullptr;
        getViewportTable(viewports, KcDb::kForWrite);
        auto* active = new KcDbViewportTableRecord();
        active->setName("*Active");
        addFixedRecord(this, viewports, active, kActiveViewportHandle);
        if (viewports)
            viewports->close();
    }

    auto* named = new KcDbDictionary();
    KcDbHandle namedHandle(kNamedObjectsDictionaryHandle);
    // Stored directly rather than through addTable, because it must stay open to receive
    // ACAD_LAYOUT below.
    if (addKcDbObject(m_namedObjectsDictionaryId, named, &namedHandle) != Kcad::eOk) {
        delete named;
        named = nullptr;
    }
    if (named) {
        KcDbDictionary* layouts =
            addFixedDictionary(this, named, "ACAD_LAYOUT", kLayoutDictionaryHandle, m_layoutDictionaryId);
        if (layouts) {
            auto* model = new KcDbLayout();
            KcDbObjectId modelId;
            // The Model layout takes the fixed handle through setAt, like the dictionaries. Its
            // name and block record are set after it is stored, and m_modelSpaceId is null if that
            // record was refused.
            CSetObjectFixHandle fixed(model, KcDbHandle(kModelLayoutHandle), this);
            if (layouts->setAt("Model", model, modelId) == Kcad::eOk) {
                model->setLayoutName("Model");
                model->setBlockTableRecordId(m_modelSpaceId);
                // The default viewport's display handle becomes the current display data only when
                // a document with a display table is attached. A database built without a document
                // skips this step.
                KyLayoutViewportComponent* component = model->getLayoutImp()->CreateDefOneViewport();
                if (m_document && component)
                    if (KyDispalyTable* table = m_document->GetDocBase()->DispalyTable())
                        table->SetCurDisplayData(component->DisplayHandle());
                model->close();
                // Only a layout that was stored becomes the current layout.
                m_sysVar->SetCurLayoutId(modelId);
            } else {
                delete model;
            }
            layouts->close();
        }
        named->close();
    }

    // Each is stored with the named objects dictionary opened on its own.
    const auto addNamedDictionary = [this](const char* key, uint64_t handle, KcDbObjectId& id) {
        KcDbDictionary* nod = nullptr;
        // A failed open returns without adding anything. When the store refuses the new
        // dictionary, addFixedDictionary clears the id itself.
        if (getNamedObjectsDictionary(nod, KcDb::kForWrite) != Kcad::eOk || !nod)
            return;
        if (KcDbDictionary* dictionary = addFixedDictionary(this, nod, key, handle, id))
            dictionary->close();
        nod->close();
    };
    addNamedDictionary("ACAD_GROUP", kGroupDictionaryHandle, m_groupDictionaryId);
    addNamedDictionary("ACAD_MLINESTYLE", kMLStyleDictionaryHandle, m_mLStyleDictionaryId);

    // The undo object goes through addTable for its fixed handle and close. Only when it is stored
    // is it flagged to record every edit.
    m_sysVarUndoObjectId = addTable(new KcDbSysVarUndoObject(), kSysVarUndoObjectHandle);
    if (m_sysVarUndoObjectId.isValid())
        KyIdList::SetFlags(m_sysVarUndoObjectId, KyIdFlag::kRecordEveryEdit, true);

    // The previous contents' background went with their store: without a new
    // one the id would name a freed entry.
    m_backgroundObjectId.setNull();
    // The factory is optional; with none set, no background object is made and the id stays null.
    if (m_backgroundFactory) {
        if (KcDbEntity* background = m_backgroundFactory()) {
            if (addKcDbObject(m_backgroundObjectId, background) == Kcad::eOk) {
                background->close();
            } else {
                m_backgroundObjectId.setNull();
                // An entity of another database stays its store's to delete.
                if (!background->objectId().isValid())
                    delete background;
            }
        }
    }
    // Drops whatever the build left in the undo recorder, so the new drawing starts with an empty
    // undo history.
    m_undo->Clear();
}

void KcDbDatabaseImp::BulidDefaultDrawing()
{
    KyDabebaseSystemVariableNoFireEvent silent(m_sysVar);

    {
        KcDbTextStyleTable* styles = nullptr;
        getTextStyleTable(styles, KcDb::kForWrite);
        auto* standard = new KcDbTextStyleTableRecord();
        standard->setName("Standard");
        standard->setFileName(KyShxFilesManage::GetDefTxtShx());
        standard->setBigFontFileName(KyShxFilesManage::GetDefBigTxtShx());
        const KcDbObjectId id = addFixedRecord(this, styles, standard, kStandardTextStyleHandle);
        // Set even when addFixedRecord returned the null id, so a refused Standard style leaves
        // the current text style null.
        m_sysVar->SetCurTextStyleId(id);
        if (styles)
            styles->close();
    }
    {
        KcDbLinetypeTable* linetypes = nullptr;
        getLinetypeTable(linetypes, KcDb::kForWrite);
        // Each linetype gets its name, comment and built-in kind before it is stored. The handles
        // follow the constants, not the order of creation: Continuous 0xF, ByLayer 0x20, ByBlock
        // 0x11.
        const auto addLinetype = [this, linetypes](const char* name, const char* comments, int32_t kind,
                                                   uint64_t handle) {
            auto* record = new KcDbLinetypeTableRecord();
            record->setName(name);
            record->setComments(comments);
            record->getLinetypeTableRecordImp()->setLinetypeKind(kind);
            return addFixedRecord(this, linetypes, record, handle);
        };
        // The Continuous id is kept so that applyCurrentProperties can leave it off new curves.
        m_continuousLinetypeId = addLinetype("Continuous", "_______Continuous", kLinetypeContinuous, kContinuousHandle);
        const KcDbObjectId byLayer = addLinetype("ByLayer", "_______ByLayer", kLinetypeByLayer, kByLayerHandle);
        addLinetype("ByBlock", "_______ByBlock", kLinetypeByBlock, kByBlockHandle);
        if (linetypes)
            linetypes->close();
        // The current linetype becomes ByLayer, set only after the table is closed.
        m_sysVar->SetCurLineTypeId(byLayer);
    }
    {
        KcDbLayerTable* layers = nullptr;
        getLayerTable(layers, KcDb::kForWrite);
        auto* zero = new KcDbLayerTableRecord();
        zero->setName("0");
        const KcDbObjectId id = addFixedRecord(this, layers, zero, kZeroLayerHandle);
        if (layers)
            layers->close();
        m_sysVar->SetCurLayerId(id);
        // Layer 0 becomes both the current layer and the zero layer; zeroLayerId reads the latter.
        m_sysVar->SetZeroLayerId(id);
    }
    {
        KcDbSymbolTable* opened = nullptr;
        getDimStyleTable(opened, KcDb::kForWrite);
        KcDbDimStyleTable* styles = KcDbDimStyleTable::cast(opened);
        auto* standard = new KcDbDimStyleTableRecord();
        // The Standard dimension style takes its values from the system variables before it is
        // named and stored, so it reflects what they hold at this point of the build.
        standard->getDimStyleTableRecordImp()->initFromSysVars(m_database);
        standard->setName("Standard");
        const KcDbObjectId id = addFixedRecord(this, styles, standard, kStandardDimStyleHandle);
        // The table is closed through the symbol-table pointer, which is the one that was opened
        // whatever the cast gave.
        if (opened)
            opened->close();
        m_sysVar->SetSysVar(KyDabebaseSystemVariable::kDIMSTYLE, id);
    }
    // The seed is reset only after every fixed-handle record of the default drawing has been
    // stored.
    if (m_handleTable)
        m_handleTable->ResetSeed();
    m_undo->Clear();
}

void KcDbDatabaseImp::ClearOpt()
{
    // The display handles go first: their units point into the layer
    // records freed below.
    if (m_document) {
        if (KyDocBase* doc = m_document->GetDocBase()) {
            // Only a view that is a KyViewArx has its OpenGL state cleared; other views are left
            // as they are.
            if (auto* view = dynamic_cast<KyViewArx*>(doc->GetView()))
                view->clearOpenGL();
            if (KyDispalyTable* table = doc->DispalyTable())
                table->Clear();
        }
    }
    // The ids are about to go with the store: their flags need no care.
    std::vector<KcDbObjectId>().swap(m_needUpDisplay.ids);
    m_needUpDisplay.waiting = false;
    m_idIndex = 0;
    // Each pointer is nulled after it is deleted. Members that test them, such as AllocHandle,
    // zeroLayerId and IsEnableUndo, then give empty results between teardown and rebuild.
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
    // Pending add/erase records are dropped; the next AddFireobjectAddOrErase makes a fresh
    // record.
    m_pending.reset();
}

Kcad::ErrorStatus KcDbDatabaseImp::addKcDbObject(KcDbObjectId& id, KcDbObject* object, KcDbHandle* handle)
{
    // All four overloads end in addToStore. Those without a list use the database's own store, and
    // those without an id out-parameter discard the id.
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
    // An object that already has a valid id is refused, as is a null object or a null list.
    if (!object || object->objectId().isValid() || !list)
        return Kcad::eInvalidInput;
    // Unset entity properties are filled from the current values only while the global
    // addObjectDefaults option is on.
    if (Ky::arxData().addObjectDefaults)
        if (KcDbEntity* entity = KcDbEntity::cast(object))
            applyCurrentProperties(entity);
    // An object with no owner is owned by the database object itself.
    if (object->ownerId().isNull())
        object->setOwnerId(m_ownId, m_database);
    // A missing handle is passed on as the null handle. The add-object hook, if set, may change
    // the requested handle before the store sees it.
    KcDbHandle requested = handle ? *handle : KcDbHandle();
    if (m_addObjectProc)
        m_addObjectProc(object, &requested);
    const Kcad::ErrorStatus status = list->AddObject(object, m_handleTable, &requested, id);
    if (status != Kcad::eOk)
        return status;
    // The handle the store settled on is written back both to the caller and to the object.
    if (handle)
        *handle = requested;
    object->getImpObject()->setAcDbHandle(requested);
    const KcRxClass* cls = object->isA();
    // The class is compared for equality, so only an object whose class is exactly
    // KcDbCustomEntity raises the flag. Nothing here lowers it again.
    if (cls && cls == KcDbCustomEntity::desc())
        m_hasCustomEntities = true;
    return status;
}

Kcad::ErrorStatus KcDbDatabaseImp::restoreKcDbObject(const KcDbObjectId& id, KcDbObject* object, KyIdList* list,
                                                     const KcDbObjectId& owner, const KcDbHandle& handle,
                                                     const KcDbObjectId& next, const KcDbObjectId& previous)
{
    // The object must be free of any store, and IsRestorable must accept the id.
    if (!object || object->objectId().isValid() || !list || !KyIdList::IsRestorable(id))
        return Kcad::eInvalidInput;
    // Unlike in addToStore, the given owner always replaces the object's owner, and a null owner
    // means the database object.
    object->setOwnerId(owner.isNull() ? m_ownId : owner, m_database);
    const Kcad::ErrorStatus status = list->RestoreObject(id, object, next, previous);
    if (status != Kcad::eOk)
        return status;
    // The removal left the handle entered for this id, unless another object
    // has been given it since.
    KcDbHandle kept = handle;
    // If the handle still maps to this id, nothing changes. If it maps elsewhere and AddHandle
    // refuses it, a new handle is allocated and entered. A null handle stays null.
    if (m_handleTable && !kept.isNull() && m_handleTable->GetObjectId(kept) != id &&
        !m_handleTable->AddHandle(kept, id)) {
        kept = m_handleTable->AllocHandle();
        if (!kept.isNull())
            m_handleTable->AddHandle(kept, id);
    }
    object->getImpObject()->setAcDbHandle(kept);
    if (object->isA() == KcDbCustomEntity::desc())
        m_hasCustomEntities = true;
    return Kcad::eOk;
}

namespace
{
bool databaseEntityIsCurve(const KcDbEntity* entity)
{
    const KcRxClass* curve = KcDbCurve::desc();
    // When the curve class has no descriptor, no entity counts as a curve.
    return curve && entity->isKindOf(curve);
}
} // namespace

void KcDbDatabaseImp::applyCurrentProperties(KcDbEntity* entity) const
{
    // Without system variables nothing is filled in.
    if (!m_sysVar)
        return;
    // Each property is filled only when the entity left it unset, so values set before adding are
    // kept.
    if (entity->layerId().isNull())
        entity->setLayer(m_sysVar->GetCurLayerId(), true);
    // Only curves draw a linetype; a "Continuous" default needs no id.
    const KcDbObjectId linetype = m_sysVar->GetCurLineTypeId();
    // With ByLayer current, a new curve with no linetype gets the ByLayer id, while a non-curve
    // keeps a null one. With Continuous current, even a curve keeps a null linetype.
    if (entity->linetypeId().isNull() && linetype != m_continuousLinetypeId && databaseEntityIsCurve(entity))
        entity->setLinetype(linetype, true);
    if (entity->textStyle().isNull())
        entity->setTextStyle(m_sysVar->GetCurTextStyleId());
    if (entity->color().colorMethod() == KcCmColor::kNone)
        entity->setColor(m_sysVar->GetCurColor(), true);
    if (entity->lineWeight() == KcDb::kLnWtByLwDefault)
        entity->setLineWeight(KcDb::LineWeight(m_sysVar->GetLineWeight()), true);
}

KyAddObjectProc KcDbDatabaseImp::SetAddOBjectProc(KyAddObjectProc proc)
{
    // The previous hook is returned so a caller can put it back; passing null removes the hook.
    const KyAddObjectProc previous = m_addObjectProc;
    m_addObjectProc = proc;
    return previous;
}

KcDbHandle KcDbDatabaseImp::AllocHandle()
{
    // Without a handle table the null handle comes back.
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
    // The bool and the last argument are ignored, and the lookup is by handle alone. An unknown
    // handle, or no handle table, gives the null id and eIdNotFound.
    id = m_handleTable ? m_handleTable->GetObjectId(handle) : KcDbObjectId::kNull;
    return id.isNull() ? Kcad::eIdNotFound : Kcad::eOk;
}

Kcad::ErrorStatus KcDbDatabaseImp::getAcDbObjectId(KcDbObjectId& id, uint32_t&) const
{
    return id.isNull() ? Kcad::eIdNotFound : Kcad::eOk;
}

void KcDbDatabaseImp::SetModifyed(bool modified)
{
    // Only a change of state counts. Setting modified twice fires the database-modify event once,
    // and clearing the flag never fires it.
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (modified && m_document)
        KySystemEventManager::getInstance()->fireDatabaseModify(m_document->GetDocBase());
}

bool KcDbDatabaseImp::AddFireobjectAddOrErase(const KcDbObjectId& id, int32_t kind)
{
    // Without a document nothing is queued, so FireobjectAddOrErase has nothing to deliver.
    if (!m_document)
        return false;
    if (!m_pending)
        m_pending.reset(new KyObjectModifiedRecord());
    // Only an id's first change since the last clear is queued. A later change to the same id,
    // even of another kind, is dropped, so the recorded kind is the first one.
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
    // The status comes from the open; the cast does not change it.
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

// The walk goes over a copy of the set, so a reactor may remove itself (or
// another) while it is told; a removed reactor is not told afterwards.
template <class Notify>
bool KcDbDatabaseImp::notifyReactors(Notify notify)
{
    // While reactors are suspended nothing is told, and true is still returned.
    if (m_reactorsSuspended)
        return true;
    const std::set<KcDbDatabaseReactor*> reactors = m_reactors;
    for (KcDbDatabaseReactor* reactor : reactors)
        if (m_reactors.count(reactor) != 0)
            notify(reactor);
    return true;
}

bool KcDbDatabaseImp::FireHeaderSysVarWillChange(const char* name)
{
    return notifyReactors([name](KcDbDatabaseReactor* reactor) { reactor->headerSysVarWillChange(name); });
}

bool KcDbDatabaseImp::FireHeaderSysVarChanged(const char* name, bool success)
{
    return notifyReactors(
        [name, success](KcDbDatabaseReactor* reactor) { reactor->headerSysVarChanged(name, success); });
}

bool KcDbDatabaseImp::FireReInit()
{
    return notifyReactors([](KcDbDatabaseReactor* reactor) { reactor->databaseReInit(); });
}

KcDbObjectId KcDbDatabaseImp::zeroLayerId() const
{
    return m_sysVar ? m_sysVar->GetZeroLayerId() : KcDbObjectId::kNull;
}

void KcDbDatabaseImp::GetCurrentMaxHandle(uint64_t& seed) const
{
    // Zero is reported when no handle table exists.
    seed = m_handleTable ? m_handleTable->seed() : 0;
}

void KcDbDatabaseImp::SetCurrentMaxHandle(uint64_t seed)
{
    if (m_handleTable)
        m_handleTable->setSeed(seed);
}

bool KcDbDatabaseImp::IsEnableUndo() const
{
    // False when there is no recorder, as between teardown and rebuild.
    return m_undo && m_undo->IsRecordUndo();
}

bool KcDbDatabaseImp::FireobjectAddOrErase(const char* name)
{
    // With no record ever made, as for a database without a document, there is nothing to deliver.
    if (!m_pending)
        return false;
    // When the event mode is 0, there is no document or reactors are suspended, the queue is
    // discarded rather than kept, so those changes are never delivered later.
    if (Ky::arxData().addOrEraseEventMode == 0 || !m_document || m_reactorsSuspended) {
        ClearObjectModifiedData();
        return false;
    }
    if (m_pending->changes.empty())
        return false;
    const char* reason = name ? name : "";
    // Changes queued under these two reason names are discarded rather than delivered.
    if (std::strcmp(reason, "Ky_New") == 0 || std::strcmp(reason, "OpenDwg") == 0) {
        ClearObjectModifiedData();
        return false;
    }
    // Changes the listeners make while they are told start no delivery of
    // their own.
    KyDabebaseTempForbiddenReactors suspended(this);
    KyHandleKindArray objects;
    for (const auto& change : m_pending->changes) {
        KyHandleKind pair;
        pair.handle = change.first.asOldId();
        // An id whose object is now erased is reported with kind 1, whatever kind was queued;
        // other ids keep their queued kind.
        pair.kind = change.first.isObjectEraseSataus() ? 1 : change.second;
        objects.append(pair);
    }
    // The queue is cleared before the event fires, so whatever a listener queues during it is kept
    // for a later delivery rather than wiped.
    ClearObjectModifiedData();
    KySystemEventManager::getInstance()->fireObjectModified_Erase_Add(m_document->GetDocBase(), reason, &objects);
    return true;
}

void KcDbDatabaseImp::ClearObjectModifiedData()
{
    if (!m_pending)
        return;
    // The record itself stays allocated; only its contents are emptied.
    m_pending->ids.clear();
    m_pending->changes.clear();
}

void KcDbDatabaseImp::addNeedUpDisplay(const KcDbObjectId& id)
{
    // Invalid ids are never queued or flagged.
    if (!id.isValid())
        return;
    // A repeated id is pushed again; takeNeedUpDisplay removes the duplicates.
    KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, true);
    m_needUpDisplay.ids.push_back(id);
    m_needUpDisplay.waiting = true;
}

void KcDbDatabaseImp::clearNeedUpDisplay(bool clearFlags)
{
    // With clearFlags false the queue is emptied but the ids keep their kDisplayUpdateQueued flag.
    if (clearFlags)
        for (const KcDbObjectId& id : m_needUpDisplay.ids)
            if (id.isValid())
                KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, false);
    // Its memory goes too: after a read it held every entity.
    std::vector<KcDbObjectId>().swap(m_needUpDisplay.ids);
    m_needUpDisplay.waiting = false;
}

std::vector<KcDbObjectId> KcDbDatabaseImp::takeNeedUpDisplay()
{
    std::vector<KcDbObjectId> ids;
    // Swapping hands the whole queue to the caller and leaves it empty. The ids' queued flags are
    // not cleared here.
    ids.swap(m_needUpDisplay.ids);
    m_needUpDisplay.waiting = false;
    // Sorting then unique removes repeats: queued ids 7, 3, 7 come back as 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void KcDbDatabaseImp::ReInit()
{
    // The order is teardown, clearing of the external references, rebuild, then reactors told.
    // ClearOpt leaves m_reactors and m_document untouched, so both carry over to the new contents.
    ClearOpt();
    if (m_xrefManager)
        m_xrefManager->clear();
    InitOpt();
    FireReInit();
    SetUnmodified();
}
