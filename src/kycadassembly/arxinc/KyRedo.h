#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyUndo.h"

class KcDbDatabaseImp;
class KcDbObject;
class KyUndoData;

// The redo holder of one undo recorder. While a redo runs it is busy: its
// store is then neither cleared nor given new units, so that the redone
// changes, recorded as ordinary undo units, leave the rest of it in place.
// thread: the database's thread. Not copied: the store is owned.
class KYCAD_API KyRedo
{
public:
    explicit KyRedo(KcDbDatabaseImp* database);
    virtual ~KyRedo();
    KyRedo(const KyRedo&) = delete;
    KyRedo& operator=(const KyRedo&) = delete;

    KyUndoData* Data() const { return m_data; }
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    KcDbDatabaseImp* Database() const { return m_database; }

    // Unless busy: empties the store, announcing the change of its emptiness.
    void Clear();
    // Unless busy: pushes `unit` (owned from here on; released when busy).
    void PushUnit(KyUndo::stuUdUnit* unit);
    // Unless busy: pushes the current state of `object` as an edit unit.
    // False, pushing nothing, when the object's fields do not write.
    bool PushImage(KcDbObject* object);

private:
    KyUndoData* m_data;
    bool m_busy = false;
    KcDbDatabaseImp* m_database;
};

// Notes whether the redo store is empty; at its end, when that has changed,
// announces "REDOSTATUS" as changed through the drawing's variable store.
class KYCAD_API CNodifyRedoStatusModifyEvent
{
public:
    explicit CNodifyRedoStatusModifyEvent(KyRedo* redo);
    ~CNodifyRedoStatusModifyEvent();
    CNodifyRedoStatusModifyEvent(const CNodifyRedoStatusModifyEvent&) = delete;
    CNodifyRedoStatusModifyEvent& operator=(const CNodifyRedoStatusModifyEvent&) = delete;

private:
    KyRedo* m_redo;
    bool m_wasEmpty;
};
