#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "KcDbHandle.h"
#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcApDocument;
class KcDbExternalReferencesDatabaseManager;
struct sutWriteFileParam;
namespace Kcad
{
enum ReadContent : int32_t;
}
namespace KcDb
{
enum KcDbKygVersion : int32_t;
}
namespace Ky
{
struct stuReadDwgParam;
}
class KcDbBlockTable;
class KcDbDatabase;
class KcDbDictionary;
class KcDbHandleTable;
class KcDbLayerTable;
class KcDbLinetypeTable;
class KcDbRegAppTable;
class KcDbTextStyleTable;
class KcDbViewportTable;
class KcDbObject;
class KcDbSymbolTable;
class KyIdList;
class KyUndo;
class KyDabebaseSystemVariable;
class KcDbDatabaseReactor;
class KcDbEntity;
class KcDbExternalReferencesDatabaseManager;

// Called by addKcDbObject before an object gets its id; it may write the
// handle the object is to get.
typedef void (*KyAddObjectProc)(KcDbObject* object, KcDbHandle* handle);

// The add/erase notifications that wait for delivery: each id once, with the
// kind first recorded (0 modified, 1 erased, 2 added), in recording order.
struct KyObjectModifiedRecord
{
    std::set<KcDbObjectId> ids;
    std::vector<std::pair<KcDbObjectId, int32_t>> changes;
};

// Makes the entity that a new drawing keeps as its background; the database
// adds and owns it.
typedef std::function<KcDbEntity*()> KyCreateBackgroundObjectProc;

// The ids whose entities wait for the document to redraw them; each carries
// KyIdFlag::kDisplayUpdateQueued in its store entry while it is here.
// `waiting` says whether `ids` is not empty; other threads (the snap worker)
// read it instead of the list. The ids stay in the order they were queued
// (takeNeedUpDisplay sorts them and drops repeats): a read queues every
// entity it makes, and a list costs 8 bytes an id where a set costs 48.
struct KyNeedUpDisplayIds
{
    std::vector<KcDbObjectId> ids;
    KcDbDatabase* database = nullptr;
    std::atomic<bool> waiting{false};
};

// The implementation of a drawing database. It owns the object store, the
// handle table and the undo recorder, and keeps the ids of the fixed tables
// and dictionaries. Not copied: a copy would free the store, the handle table
// and the recorder twice. thread: as its database.
class KYCAD_API KcDbDatabaseImp
{
public:
    // Status bit set while the contents are being built.
    static constexpr uint16_t kBuilding = 0x0001;

    // Every field at its initial value; the contents come with InitOpt.
    explicit KcDbDatabaseImp(KcDbDatabase* database);
    // Tears the contents down (ClearOpt).
    virtual ~KcDbDatabaseImp();
    KcDbDatabaseImp(const KcDbDatabaseImp&) = delete;
    KcDbDatabaseImp& operator=(const KcDbDatabaseImp&) = delete;

    // Builds the contents: the object store with the database's own entry
    // (never deleted by the store, no handle), the undo recorder and the
    // handle table, with undo recording and close-time processing off.
    void InitOpt();

    // See KcDbDatabase::addKcDbObject; `handle` asks for a handle (null: none)
    // and receives the one given.
    Kcad::ErrorStatus addKcDbObject(KcDbObjectId& id, KcDbObject* object, KcDbHandle* handle = nullptr);
    Kcad::ErrorStatus addKcDbObject(KcDbObjectId& id, KcDbObject* object, KyIdList* list,
                                    KcDbHandle* handle = nullptr);
    Kcad::ErrorStatus addKcDbObject(KcDbObject* object, KcDbHandle* handle = nullptr);
    Kcad::ErrorStatus addKcDbObject(KcDbObject* object, KyIdList* list, KcDbHandle* handle = nullptr);
    // Gives an object that undo made again from its image back the entry `id`
    // it was removed from in `list`, between the entries that were its
    // neighbours, with its owner (the database when null) and its handle (a
    // new one when another object holds it now). The object is then open for
    // write, as after addKcDbObject. 3 for a null or resident object, a null
    // list or an entry that cannot take it back (KyIdList::IsRestorable).
    Kcad::ErrorStatus restoreKcDbObject(const KcDbObjectId& id, KcDbObject* object, KyIdList* list,
                                        const KcDbObjectId& owner, const KcDbHandle& handle,
                                        const KcDbObjectId& next, const KcDbObjectId& previous);
    // Installs a new add-object callback and returns the previous one.
    KyAddObjectProc SetAddOBjectProc(KyAddObjectProc proc);
    // The add-object callback installed; null when there is none.
    KyAddObjectProc AddObjectProc() const { return m_addObjectProc; }

    // A new handle from the handle table (the null handle without a table).
    KcDbHandle AllocHandle();
    // Removes the handle from the handle table.
    void EraseHandle(const KcDbHandle& handle);
    // See KcDbDatabase::getAcDbObjectId.
    Kcad::ErrorStatus getAcDbObjectId(KcDbObjectId& id, bool createIfNotFound, const KcDbHandle& handle,
                                      uint32_t reserved = 0) const;
    Kcad::ErrorStatus getAcDbObjectId(KcDbObjectId& id, uint32_t& reserved) const;

    bool IsModifyed() const { return m_modified; }
    // See KcDbDatabase::setModifyed.
    void SetModifyed(bool modified);

    // Records an add/erase notification for delivery; the first kind recorded
    // for an id stays. False when the database has no document.
    bool AddFireobjectAddOrErase(const KcDbObjectId& id, int32_t kind);
    // The notifications waiting for delivery; null before the first.
    const KyObjectModifiedRecord* pendingObjectModifications() const { return m_pending.get(); }

    KyIdList* GetIdList() const { return m_idList; }
    KyUndo* UndoController() const { return m_undo; }
    // Whether entities changed in this database update the display by
    // themselves; CNoAutoUpdateGraphicsManager turns it off for a scope.
    bool IsAutoUpdateGraphics() const { return m_autoUpdateGraphics; }
    void SetAutoUpdateGraphics(bool update) { m_autoUpdateGraphics = update; }
    KcDbHandleTable* handleTable() const { return m_handleTable; }
    KcApDocument* GetDocument() const { return m_document; }
    void SetDocument(KcApDocument* document) { m_document = document; }
    KcDbDatabase* database() const { return m_database; }
    KcDbObjectId ownId() const { return m_ownId; }
    int64_t getIdIndex() const { return m_idIndex; }
    void setIdIndex(int64_t index) { m_idIndex = index; }
    uint16_t getCount() const { return m_initCount; }
    uint16_t GetDatabaseStatus() const { return m_status; }
    bool isHaveCustomEntity() const { return m_hasCustomEntities; }
    void setHaveCustomEntity(bool has) { m_hasCustomEntities = has; }

    // The fixed ids. The setters place tables and dictionaries into a
    // database whose default contents are built elsewhere.
    KcDbObjectId blockTableId() const { return m_blockTableId; }
    void setBlockTableId(const KcDbObjectId& id) { m_blockTableId = id; }
    KcDbObjectId layerTableId() const { return m_layerTableId; }
    void setLayerTableId(const KcDbObjectId& id) { m_layerTableId = id; }
    KcDbObjectId linetypeTableId() const { return m_linetypeTableId; }
    void setLinetypeTableId(const KcDbObjectId& id) { m_linetypeTableId = id; }
    KcDbObjectId textStyleTableId() const { return m_textStyleTableId; }
    void setTextStyleTableId(const KcDbObjectId& id) { m_textStyleTableId = id; }
    KcDbObjectId viewportTableId() const { return m_viewportTableId; }
    void setViewportTableId(const KcDbObjectId& id) { m_viewportTableId = id; }
    KcDbObjectId namedObjectsDictionaryId() const { return m_namedObjectsDictionaryId; }
    void setNamedObjectsDictionaryId(const KcDbObjectId& id) { m_namedObjectsDictionaryId = id; }
    KcDbObjectId groupDictionaryId() const { return m_groupDictionaryId; }
    void setGroupDictionaryId(const KcDbObjectId& id) { m_groupDictionaryId = id; }
    KcDbObjectId sysVarUndoObjectId() const { return m_sysVarUndoObjectId; }
    void setSysVarUndoObjectId(const KcDbObjectId& id) { m_sysVarUndoObjectId = id; }
    KcDbObjectId regAppTableId() const { return m_regAppTableId; }
    void setRegAppTableId(const KcDbObjectId& id) { m_regAppTableId = id; }
    KcDbObjectId mLStyleDictionaryId() const { return m_mLStyleDictionaryId; }
    void setMLStyleDictionaryId(const KcDbObjectId& id) { m_mLStyleDictionaryId = id; }
    KcDbObjectId layoutDictionaryId() const { return m_layoutDictionaryId; }
    void setLayoutDictionaryId(const KcDbObjectId& id) { m_layoutDictionaryId = id; }
    KcDbObjectId continuousLinetypeId() const { return m_continuousLinetypeId; }
    void setContinuousLinetypeId(const KcDbObjectId& id) { m_continuousLinetypeId = id; }
    KcDbObjectId dimStyleTableId() const { return m_dimStyleTableId; }
    void setDimStyleTableId(const KcDbObjectId& id) { m_dimStyleTableId = id; }
    KcDbObjectId modelSpace() const { return m_modelSpaceId; }
    void setModelSpace(const KcDbObjectId& id) { m_modelSpaceId = id; }
    KcDbObjectId getBackgroundObjectId() const { return m_backgroundObjectId; }
    void setBackgroundObjectId(const KcDbObjectId& id) { m_backgroundObjectId = id; }

    // See KcDbDatabase::getBlockTable.
    Kcad::ErrorStatus getBlockTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getBlockTable(KcDbBlockTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getSymbolTable(KcDbBlockTable*& table, KcDb::OpenMode mode) const;
    // See KcDbDatabase::getNamedObjectsDictionary.
    Kcad::ErrorStatus getNamedObjectsDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getGroupDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getLayoutDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getMLStyleDictionary(KcDbDictionary*& dictionary, KcDb::OpenMode mode) const;
    // The other tables, as KcDbDatabase's forms.
    Kcad::ErrorStatus getLayerTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getLayerTable(KcDbLayerTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getLinetypeTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getLinetypeTable(KcDbLinetypeTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getTextStyleTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getTextStyleTable(KcDbTextStyleTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getViewportTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getViewportTable(KcDbViewportTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getRegAppTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const;
    Kcad::ErrorStatus getRegAppTable(KcDbRegAppTable*& table, KcDb::OpenMode mode) const;

    // Whether a changed layer or linetype was closed since the last
    // ClearDirtyState (the display update reads them).
    void SetLayerState(bool dirty) { m_dirtyLayerState = dirty; }
    void SetLineTypeState(bool dirty) { m_dirtyLineTypeState = dirty; }
    bool isDirtyLayerState() const { return m_dirtyLayerState; }
    bool isDirtyLineTypeState() const { return m_dirtyLineTypeState; }
    void ClearDirtyState() { m_dirtyLayerState = m_dirtyLineTypeState = false; }
    // Not modified and both dirty flags clear: the state after every read, a
    // successful save and a rebuild of the contents.
    void SetUnmodified()
    {
        SetModifyed(false);
        ClearDirtyState();
    }

    // The active viewport of the current layout.
    KcDbObjectId getCurrentViewportId() const;

    // lifetime: as long as the contents (InitOpt to ClearOpt).
    KyDabebaseSystemVariable* SysVar() const { return m_sysVar; }
    Kcad::ErrorStatus getDimStyleTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const;

    // The reactors in set order; the database never deletes one.
    void addReactor(KcDbDatabaseReactor* reactor) { m_reactors.insert(reactor); }
    void removeReactor(KcDbDatabaseReactor* reactor) { m_reactors.erase(reactor); }
    // Tell every reactor unless they are suspended; true.
    bool FireHeaderSysVarWillChange(const char* name);
    bool FireHeaderSysVarChanged(const char* name, bool success);
    bool FireReInit();
    bool IsReactorsSuspended() const { return m_reactorsSuspended; }
    void SetReactorsSuspended(bool suspended) { m_reactorsSuspended = suspended; }

    // Construction values and the rest of the database interface.

    // The zero layer kept by the system variables.
    KcDbObjectId zeroLayerId() const;
    // The handle table's seed (0 without a table).
    void GetCurrentMaxHandle(uint64_t& seed) const;
    void SetCurrentMaxHandle(uint64_t seed);
    // Whether the drawing holds special entities; set by the readers.
    bool isHaveTzEntity() const { return m_hasSpecialEntities; }
    void setHaveTzEntity(bool has) { m_hasSpecialEntities = has; }
    // The recorder's recording switch; false without a recorder.
    bool IsEnableUndo() const;
    bool IsMainDatabase() const { return m_mainDatabase; }
    void SetMainDatabase(bool main) { m_mainDatabase = main; }
    // Whether this implementation was constructed inside a
    // CSetEnableRecordUndo with undo on; the recorder starts so.
    bool IsUndoOnAtConstruction() const { return m_undoOnAtConstruction; }
    // The external-reference cache of the document's host services; not
    // owned. lifetime: the host services'.
    KcDbExternalReferencesDatabaseManager* getKcDbExternalReferencesDatabaseManager() const { return m_xrefManager; }
    void InitKcDbExternalReferencesDatabaseManager(KcDbExternalReferencesDatabaseManager* manager)
    {
        m_xrefManager = manager;
    }
    // Used by the next InitOpt; an empty callable makes no background.
    void initCreateBackgroundObject(const KyCreateBackgroundObjectProc& factory) { m_backgroundFactory = factory; }

    // Delivers the recorded add/erase notifications under the command name
    // `name` (null reads as "") to the system-event reactors as (id value,
    // kind) pairs; an id that is null or erased by now goes as 1. A batch
    // named "Ky_New" or "OpenDwg" is dropped. True when delivered.
    bool FireobjectAddOrErase(const char* name);
    // Drops the notifications waiting for delivery.
    void ClearObjectModifiedData();

    // Queues the id for a display update and marks its store entry; a null
    // or removed id is ignored.
    void addNeedUpDisplay(const KcDbObjectId& id);
    // Empties the queue; with `clearFlags` the entries lose their mark first.
    void clearNeedUpDisplay(bool clearFlags);
    const KyNeedUpDisplayIds& needUpDisplayIds() const { return m_needUpDisplay; }
    // Empties the queue and hands its ids over, ascending and each once;
    // their marks stay.
    std::vector<KcDbObjectId> takeNeedUpDisplay();

    // Rebuilds the default contents in place: the same database, document,
    // reactors and external-reference manager (whose cache is emptied); each
    // reactor hears databaseReInit once the new contents exist. Not modified
    // afterwards, dirty flags clear.
    void ReInit();

    // Reading and writing whole drawings through the registered file
    // plug-ins; the database parses nothing itself. Each read, with
    // `replaceContents`, first rebuilds the default contents (ReInit), and
    // leaves the database not modified with clear dirty flags whatever the
    // result. thread: one read or write at a time in the process (they set
    // process-wide flags).
    //
    // A DWG or DXF file through the reader that the engine's reader priority
    // and the registered plug-ins choose. The int, `flag`, `text`, `content`,
    // `mapName` and `param` reach only the DWG plug-in; `unused` is not read.
    // 0 and nothing read for an empty or null name; 3 when the DWG plug-in is
    // chosen and absent or disabled; else the reader's status, logged as an
    // error when it is not 0. The document's file name becomes the file name
    // on success and "" otherwise.
    Kcad::ErrorStatus readDwgFile(const char* fileName, int value, bool flag, const char* text, bool unused,
                                  Kcad::ReadContent content, bool replaceContents,
                                  const std::function<KyStringA(const KyStringA&)>& mapName,
                                  Ky::stuReadDwgParam* param);
    // Whether readDwgFile of `fileName` brings the drawing's saved view:
    // false when the DXF plug-in would read it, which reads no view and
    // leaves the viewport record of a new drawing.
    bool readsSavedView(const char* fileName) const;
    // A drawing of the engine's own format; 3 without a registered file
    // format. The document's file name becomes the file name whatever the
    // result, and a failure is reported to the debugger output when there is
    // a document.
    Kcad::ErrorStatus readKyFile(const char* fileName, const char* text, bool replaceContents, void* userData);
    // Writes the engine's own format with the box of the current space (none
    // when it has no extents). The version and the int are not used. On
    // success the document's file name becomes the file name and the
    // database is no longer modified; a failure changes nothing.
    Kcad::ErrorStatus writeKyFile(const char* fileName, KcDb::KcDbKygVersion version, const char* text, int value,
                                  int32_t contentHash, bool flag, void* userData, sutWriteFileParam* param);
    // DWF is not read: 291, after replacing the contents when asked. The
    // name, the bool and `result` are not used.
    Kcad::ErrorStatus readDwfFile(const char* fileName, bool flag, uint32_t* result, bool replaceContents);

protected:
    // Destroys the contents: the store with every object, the handle table
    // and the undo recorder. The fixed ids stay until the next InitOpt.
    void ClearOpt();
    // The tables, the model space, the named and fixed dictionaries, the
    // "Model" layout, the system-variable undo object and the background,
    // each at its fixed handle.
    void BulidDefaultDatabase();
    // The "Standard" text style, the three built-in linetypes, layer "0" and
    // the "Standard" dimension style, and the current values that name them.
    void BulidDefaultDrawing();

private:
    // Step 2 of adding: the current layer, linetype (curves only), text
    // style, colour and lineweight where the new entity has none.
    void applyCurrentProperties(KcDbEntity* entity) const;
    template <class Notify>
    bool notifyReactors(Notify notify);
    Kcad::ErrorStatus addToStore(KcDbObjectId& id, KcDbObject* object, KyIdList* list, KcDbHandle* handle);

    bool m_hasCustomEntities = false;
    KcDbObjectId m_ownId;
    int64_t m_idIndex = 0;
    uint16_t m_initCount = 0;
    KcDbObjectId m_blockTableId;
    KcDbObjectId m_layerTableId;
    KcDbObjectId m_linetypeTableId;
    KcDbObjectId m_textStyleTableId;
    KcDbObjectId m_viewportTableId;
    KcDbObjectId m_namedObjectsDictionaryId;
    KcDbObjectId m_groupDictionaryId;
    KcDbObjectId m_sysVarUndoObjectId;
    KcDbObjectId m_regAppTableId;
    KcDbObjectId m_mLStyleDictionaryId;
    KcDbObjectId m_layoutDictionaryId;
    KcDbObjectId m_continuousLinetypeId;
    KcDbObjectId m_dimStyleTableId;
    KcDbDatabase* m_database;
    KcApDocument* m_document = nullptr;
    KyIdList* m_idList = nullptr;
    bool m_autoUpdateGraphics = true;
    KyUndo* m_undo = nullptr;
    uint16_t m_status = 0;
    KcDbHandleTable* m_handleTable = nullptr;
    KcDbObjectId m_modelSpaceId;
    bool m_modified = false;
    KcDbObjectId m_backgroundObjectId;
    KyAddObjectProc m_addObjectProc = nullptr;
    std::unique_ptr<KyObjectModifiedRecord> m_pending;
    bool m_dirtyLayerState = false;
    bool m_dirtyLineTypeState = false;
    KyDabebaseSystemVariable* m_sysVar = nullptr;
    std::set<KcDbDatabaseReactor*> m_reactors;
    bool m_reactorsSuspended = false;

    bool m_hasSpecialEntities = false;
    bool m_mainDatabase = false;
    bool m_undoOnAtConstruction = false;
    KcDbExternalReferencesDatabaseManager* m_xrefManager = nullptr;
    KyCreateBackgroundObjectProc m_backgroundFactory;
    KyNeedUpDisplayIds m_needUpDisplay;
};
