#pragma once

#include <cstdint>
#include <deque>

#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcDbDatabase;
class KcDbDatabaseImp;
class KcRxClass;
class KyIdList;
class KyRedo;
class KyUndoData;

// The undo recorder of one database. While recording is on it collects units:
// before-images of changed objects, ids of added objects, erased objects with
// the store they lived in, and command marks. The object store hands it the
// changes at close; the write protocol reads its switch and command counter
// to take one before-image per object and command.
// UndoCmd takes back the newest command; each unit it undoes leaves its
// counterpart in the redo holder, which RedoCmd replays.
// thread: the database's thread. Not copied: the units are owned.
class KYCAD_API KyUndo
{
public:
    // One recorded unit; allocated and released with the C allocator.
    struct stuUdUnit
    {
        int32_t kind;
        KcDbObjectId id;
        KcRxClass* cls;
        // Owned; the undo-filer form of the object's fields.
        resbuf* image;
        // Owned (Ky::kcutNewString).
        char* name;
        KyIdList* list;
        uint32_t flags;
        // Erase-list units only: where the object stood, so that undo puts it
        // back in its own entry, under its owner and handle, between the
        // entries that were its neighbours in the list, and links it to its
        // extension dictionary again (the link lives outside its image).
        KcDbObjectId owner;
        uint64_t handle;
        KcDbObjectId next;
        KcDbObjectId previous;
        KcDbObjectId extensionDictionary;
    };
    // Unit kinds.
    static constexpr int32_t kEdit = 0;
    static constexpr int32_t kPartialEdit = 1;
    static constexpr int32_t kEraseList = 2;
    static constexpr int32_t kAdd = 3;
    static constexpr int32_t kCommandMark = 4;
    // The command counter runs 1 .. kLastCommandIndex, then starts at 1 again;
    // going round makes every object of the drawing write a before-image at
    // its next change, whatever counter it last wrote one at.
    static constexpr uint16_t kLastCommandIndex = 65531;

    KyUndo(bool recording, KcDbDatabaseImp* database);
    virtual ~KyUndo();
    KyUndo(const KyUndo&) = delete;
    KyUndo& operator=(const KyUndo&) = delete;

    // The In* operations take ownership of the images and empty the redo
    // holder; their callers look at the recording switch. A null image is
    // dropped, and an edit of an object whose edit unit is the newest unit
    // adds nothing unless its entry is marked kRecordEveryEdit (an add unit
    // is no edit: the edit after it is kept).
    void InAdd(const KcDbObjectId& id);
    void InEdit(const KcDbObjectId& id, resbuf* image);
    void InPartialEdit(const KcDbObjectId& id, resbuf* records);
    // `id` names the object that leaves `list`; while its entry still holds
    // it, the unit notes the owner, the handle, the neighbours in the list and
    // the extension dictionary, and undo gives the object back that same id. Without an id undo
    // restores it under a new one.
    void InAllErase(KyIdList* list, resbuf* image, KcRxClass* cls, const KcDbObjectId& id = KcDbObjectId::kNull);
    // A command mark; with recording off, nothing (the counter stays).
    void InCmdFlag(const KyStringA& name, uint32_t flags);
    // InCmdFlag("", 2).
    void UndoMark();
    // With recording on: undoes the newest command, passing its mark on to redo.
    // An object erased with its list comes back under its old id; redo
    // erases and removes it again. False when an object's recorded image did
    // not read back (an erased one then stays erased) or its redo image could
    // not be taken; the rest of the command is undone all the same, and the
    // log names the object.
    bool UndoCmd();
    // With recording on: replays the newest undone command, recording it anew.
    // False, as UndoCmd, when an object's image did not read back.
    bool RedoCmd();
    // With recording on, drops the newest unit.
    void PopData();
    // Empties the redo holder, then the undo store.
    void Clear();
    // A change of the switch releases every unit; the same value changes nothing.
    void EnableRecordUndo(bool recording);
    bool IsRecordUndo() const { return m_recording; }
    bool UndoDataIsEmpty() const;
    bool RedoDataIsEmpty() const;
    uint16_t getCurrentUndoCmdFlagIndex() const { return m_commandIndex; }
    // With recording on, advance the command counter.
    void UndoCmdFlagIndexAddOne();
    void DoUndoCmdFlagIndexAddOne();

    // The stores' units, oldest first. lifetime: until the next change of the recorder.
    const std::deque<stuUdUnit*>& UndoUnits() const;
    const std::deque<stuUdUnit*>& RedoUnits() const;

private:
    friend class CNoRecordUndoManager;

    void pushUnit(int32_t kind, const KcDbObjectId& id, KcRxClass* cls, resbuf* image, KyIdList* list);
    void advanceCommandIndex();
    void clearRedo();
    // The Out* steps and redo's: false when an image did not read back or a
    // redo image could not be taken.
    bool redoWalk();
    bool OutEdit(stuUdUnit* unit);
    bool OutPartialEdit(stuUdUnit* unit);
    bool OutAllErase(stuUdUnit* unit);
    void OutAdd(stuUdUnit* unit);
    bool redoUnit(stuUdUnit* unit);
    KcDbDatabase* database() const;

    KyUndoData* m_undoData;
    bool m_recording;
    KyRedo* m_redo;
    uint16_t m_commandIndex = 1;
    KcDbDatabaseImp* m_database;
};

// Turns recording off for its lifetime, after releasing every unit when
// `clearFirst`; its end restores the switch. A null recorder is left alone.
class KYCAD_API CNoRecordUndoManager
{
public:
    explicit CNoRecordUndoManager(KyUndo* undo, bool clearFirst = false);
    virtual ~CNoRecordUndoManager();
    CNoRecordUndoManager(const CNoRecordUndoManager&) = delete;
    CNoRecordUndoManager& operator=(const CNoRecordUndoManager&) = delete;

private:
    KyUndo* m_undo;
    bool m_saved;
};

// Recording of `database` off for its lifetime, the units kept. A null
// database means the current drawing (Ky::kcdbCurDwg); without one nothing
// is switched.
class KYCAD_API KyDisableUndo
{
public:
    explicit KyDisableUndo(KcDbDatabase* database = nullptr);
    ~KyDisableUndo();
    KyDisableUndo(const KyDisableUndo&) = delete;
    KyDisableUndo& operator=(const KyDisableUndo&) = delete;

private:
    CNoRecordUndoManager* m_manager;
};
