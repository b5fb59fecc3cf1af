/*
 * A database's redo stack keeps units in a KyUndoDataTempFile store; while m_busy is set, pushes
 * release their units and Clear does nothing. Each change sits inside a
 * CNodifyRedoStatusModifyEvent guard, which fires REDOSTATUS when the stack's emptiness flips.
 */
#include "KyRedo.h"

#include "KcDbDatabaseImp.h"
#include "KcDbObject.h"
#include "KcDbUndoFiler.h"
#include "KyDabebaseSystemVariable.h"
#include "KyUndoData.h"

KyRedo::KyRedo(KcDbDatabaseImp* database)
    : m_data(new KyUndoDataTempFile(1000, 150, true, 20)), m_database(database)
{
}

KyRedo::~KyRedo()
{
    m_data->Clear();
    delete m_data;
}

void KyRedo::Clear()
{
    if (m_busy)
        return;
    // The guard lives past the clear, so its destructor sees the stack after it.
    CNodifyRedoStatusModifyEvent notify(this);
    m_data->Clear();
}

void KyRedo::PushUnit(KyUndo::stuUdUnit* unit)
{
    if (m_busy) {
        // The unit is released rather than stored, so ownership passes to the call either way.
        KyUndoData::ReleaseUnit(unit);
        return;
    }
    CNodifyRedoStatusModifyEvent notify(this);
    m_data->PushUnit(unit);
}

bool KyRedo::PushImage(KcDbObject* object)
{
    // A busy stack or a null object counts as success; only a failed dwgOut gives false.
    if (m_busy || !object)
        return true;
    KcDbUndoFiler filer;
    if (object->dwgOut(&filer) != Kcad::eOk)
        return false;
    PushUnit(KyUndoData::NewUnit(KyUndo::kEdit, object->objectId(), nullptr, filer.ReleaseData(), nullptr));
    return true;
}

CNodifyRedoStatusModifyEvent::CNodifyRedoStatusModifyEvent(KyRedo* redo)
    : m_redo(redo), m_wasEmpty(redo ? redo->Data()->IsEmpty() : true)
{
}

CNodifyRedoStatusModifyEvent::~CNodifyRedoStatusModifyEvent()
{
    // The event fires only on a change, such as the first push onto an empty stack.
    if (!m_redo || m_redo->Data()->IsEmpty() == m_wasEmpty)
        return;
    KcDbDatabaseImp* database = m_redo->Database();
    if (database && database->SysVar())
        database->SysVar()->FireHeaderSysVarChanged("REDOSTATUS", true);
}
