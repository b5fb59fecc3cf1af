// KyUndo, a database's undo recorder (see KyUndo.h): recording units (add,
// edit, partial edit, erase list, command mark), UndoCmd taking back the
// newest command and leaving redo units behind, RedoCmd replaying them, the
// command counter, and the switches CNoRecordUndoManager and KyDisableUndo.
// The units are kept by KyUndoData (KyUndoData.cpp), the redo side by
// KyRedo (KyRedo.cpp); the object store hands units in at close
// (KyIdList::CloseObject).
//
// Undo and redo run with recording off and open each object for write,
// erased or not. A command mark flagged as a repeat goes back with the
// command before it of the same name. An object erased out of its store
// comes back on its own entry, so older units and references still find it;
// one whose image does not read back stays erased. When the command counter
// wraps, every object is told to take a fresh before-image at its next
// change. Switching recording on or off releases every unit.
#include "KyUndo.h"

#include <cstring>
#include <string>

#include "CKySysVar.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbObject.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbSysVarUndoObject.h"
#include "KcDbUndoFiler.h"
#include "KcRxClass.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDocumentFunctions.h"
#include "KyIdList.h"
#include "KyNewLog.h"
#include "KyRedo.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyUndoData.h"

namespace
{
// Opens the object of an undo or redo unit for write, erased or not.
KcDbObject* openForWrite(const KcDbObjectId& id)
{
    KcDbObject* object = nullptr;
    if (Ky::kcdbOpenKcDbObject(object, id, KcDb::kForWrite, true) != Kcad::eOk)
        return nullptr;
    return object;
}

void closeOrDelete(KcDbObject* object)
{
    if (object->objectId().isNull())
        delete object;
    else
        object->close();
}

// Reads the recorded image into `object`, of handle `handle`; false, saying
// so in the log, when its fields do not read back (the object is then left
// as far as they read).
bool readImage(KcDbObject& object, KcDbUndoFiler& filer, const char* step, const KcDbHandle& handle)
{
    if (object.dwgIn(&filer) == Kcad::eOk)
        return true;
    const std::string line = std::string(step) + ": the recorded image of the object of handle " +
                             handle.getString().c_str() + " did not read back";
    Ky::writeLog(line.c_str(), Ky::kLogError);
    return false;
}

// Every object of the store, and of the stores of its block records, writes a
// before-image at its next change, whichever command counter it last wrote
// one at: once the counter has gone round, that value is current again.
void forgetUndoCommands(KyIdList* store)
{
    if (!store)
        return;
    for (KyIdListEntry* entry = store->First(); entry; entry = KyIdList::Next(entry)) {
        if (!entry->object)
            continue;
        entry->object->getImpObject()->setLastUndoCommand(0);
        if (const KcDbBlockTableRecord* block = KcDbBlockTableRecord::cast(entry->object))
            forgetUndoCommands(block->getBlockTableRecordImp()->GetIdList());
    }
}
} // namespace

KyUndo::KyUndo(bool recording, KcDbDatabaseImp* database)
    : m_undoData(new KyUndoDataTempMem(300, 50, true, 100)), m_recording(recording), m_redo(new KyRedo(database)),
      m_database(database)
{
}

KyUndo::~KyUndo()
{
    m_undoData->Clear();
    delete m_undoData;
    delete m_redo;
}

KcDbDatabase* KyUndo::database() const
{
    return m_database ? m_database->database() : nullptr;
}

bool KyUndo::UndoDataIsEmpty() const
{
    return m_undoData->IsEmpty();
}

bool KyUndo::RedoDataIsEmpty() const
{
    return m_redo->Data()->IsEmpty();
}

const std::deque<KyUndo::stuUdUnit*>& KyUndo::UndoUnits() const
{
    return m_undoData->Units();
}

const std::deque<KyUndo::stuUdUnit*>& KyUndo::RedoUnits() const
{
    return m_redo->Data()->Units();
}

void KyUndo::pushUnit(int32_t kind, const KcDbObjectId& id, KcRxClass* cls, resbuf* image, KyIdList* list)
{
    m_undoData->PushUnit(KyUndoData::NewUnit(kind, id, cls, image, list));
}

void KyUndo::clearRedo()
{
    m_redo->Clear();
}

void KyUndo::InAdd(const KcDbObjectId& id)
{
    clearRedo();
    pushUnit(kAdd, id, nullptr, nullptr, nullptr);
}

void KyUndo::InEdit(const KcDbObjectId& id, resbuf* image)
{
    if (!image)
        return;
    clearRedo();
    if (!KyIdList::TestFlags(id, KyIdFlag::kRecordEveryEdit)) {
        // The before-image already at the back restores the earlier state. An
        // add unit holds none: dropping the edit after it would let redo bring
        // back an object the command erased.
        const stuUdUnit* newest = m_undoData->Newest();
        if (newest && newest->kind == kEdit && newest->id == id) {
            Ky::kcutRelRb(image);
            return;
        }
    }
    pushUnit(kEdit, id, nullptr, image, nullptr);
}

void KyUndo::InPartialEdit(const KcDbObjectId& id, resbuf* records)
{
    if (!records)
        return;
    clearRedo();
    pushUnit(kPartialEdit, id, nullptr, records, nullptr);
}

void KyUndo::InAllErase(KyIdList* list, resbuf* image, KcRxClass* cls, const KcDbObjectId& id)
{
    clearRedo();
    stuUdUnit* unit = KyUndoData::NewUnit(kEraseList, KcDbObjectId::kNull, cls, image, list);
    if (!unit)
        return;
    if (const KcDbObject* object = KyIdList::GetObjectPointer(id)) {
        unit->id = id;
        unit->owner = object->ownerId();
        unit->handle = object->getImpObject()->getAcDbHandle().value();
        unit->extensionDictionary = object->extensionDictionary();
        if (list)
            list->GetNeighbours(id, unit->next, unit->previous);
    }
    m_undoData->PushUnit(unit);
}

void KyUndo::InCmdFlag(const KyStringA& name, uint32_t flags)
{
    if (!m_recording)
        return;
    advanceCommandIndex();
    stuUdUnit* mark = KyUndoData::NewUnit(kCommandMark, KcDbObjectId::kNull, nullptr, nullptr, nullptr);
    if (!mark)
        return;
    Ky::kcutNewString(name.c_str(), mark->name);
    mark->flags = flags;
    m_undoData->PushUnit(mark);
}

void KyUndo::UndoMark()
{
    InCmdFlag(KyStringA(""), 2);
}

bool KyUndo::UndoCmd()
{
    if (!m_recording)
        return true;
    CNoRecordUndoManager noRecord(this);
    bool undone = false;
    bool whole = true;
    while (stuUdUnit* unit = m_undoData->Newest()) {
        if (unit->kind != kCommandMark) {
            switch (unit->kind) {
            case kEdit:
                whole = OutEdit(unit) && whole;
                break;
            case kPartialEdit:
                whole = OutPartialEdit(unit) && whole;
                break;
            case kEraseList:
                whole = OutAllErase(unit) && whole;
                break;
            case kAdd:
                OutAdd(unit);
                break;
            default:
                break;
            }
            m_undoData->PopNewest();
            undone = true;
            continue;
        }
        const std::string name = unit->name ? unit->name : "";
        const uint32_t flags = unit->flags;
        m_undoData->PopNewest();
        bool stopHere = true;
        if (flags & 1) {
            // A repeat of the same command goes back together with the one before.
            const stuUdUnit* older = m_undoData->NewestMark();
            if (older && name == (older->name ? older->name : ""))
                stopHere = false;
        }
        if (undone && stopHere) {
            stuUdUnit* mark = KyUndoData::NewUnit(kCommandMark, KcDbObjectId::kNull, nullptr, nullptr, nullptr);
            if (mark)
                Ky::kcutNewString(name.c_str(), mark->name);
            m_redo->PushUnit(mark);
            break;
        }
    }
    return whole;
}

bool KyUndo::OutEdit(stuUdUnit* unit)
{
    KcDbObject* object = openForWrite(unit->id);
    if (!object)
        return true;
    auto* sysVarObject = KcDbSysVarUndoObject::cast(object);
    if (!sysVarObject) {
        const bool kept = m_redo->PushImage(object);
        KcDbUndoFiler filer(unit->image);
        const bool read = readImage(*object, filer, "undo", object->getImpObject()->getAcDbHandle());
        closeOrDelete(object);
        return kept && read;
    }
    // The object's own redo image would be its cleared state; redo must set
    // the variable again, so it gets the variable's value as it is now.
    KcDbUndoFiler filer(unit->image);
    if (!readImage(*sysVarObject, filer, "undo", object->getImpObject()->getAcDbHandle())) {
        closeOrDelete(object);
        return false;
    }
    bool kept = true;
    if (!m_redo->IsBusy() && !sysVarObject->name().empty()) {
        const std::string name = sysVarObject->name().c_str();
        resbuf* now = Ky::kcutNewRb(KyRb::kLong);
        if (now && CKySysVar::kcedGetVar(name.c_str(), now, database()) == KyRb::kNorm) {
            resbuf* old = sysVarObject->value() ? Ky::DuplicateResBufNode(sysVarObject->value()) : nullptr;
            sysVarObject->set(name.c_str(), now);
            kept = m_redo->PushImage(sysVarObject);
            sysVarObject->set(name.c_str(), old);
            Ky::kcutRelRb(old);
        }
        Ky::kcutRelRb(now);
    }
    closeOrDelete(object);
    return kept;
}

bool KyUndo::OutPartialEdit(stuUdUnit* unit)
{
    KcDbObject* object = openForWrite(unit->id);
    if (!object)
        return true;
    const bool kept = m_redo->PushImage(object);
    KcDbUndoFiler filer(unit->image);
    // A record's leading integer names what the class recorded; a 32-bit
    // value cannot carry a class pointer, so the class argument stays null.
    while (resbuf* record = filer.readResbuf()) {
        (void)record;
        object->applyPartialUndo(&filer, nullptr);
    }
    closeOrDelete(object);
    return kept;
}

bool KyUndo::OutAllErase(stuUdUnit* unit)
{
    KcDbDatabase* db = database();
    if (!unit->cls || !db)
        return true;
    KcRxObject* made = unit->cls->create();
    KcDbObject* object = KcDbObject::cast(made);
    if (!object) {
        delete made;
        return true;
    }
    KcDbUndoFiler filer(unit->image);
    // Half an object is not brought back: it stays erased.
    if (!readImage(*object, filer, "undo", KcDbHandle(unit->handle))) {
        delete object;
        return false;
    }
    // Its own entry, which outlives the removal for as long as its list does:
    // the older units, owners and references find the object again. A unit
    // that names no id brings it back under a new one.
    KcDbObjectId id = unit->id;
    Kcad::ErrorStatus status = Kcad::eInvalidInput;
    if (KyIdList::IsRestorable(id)) {
        status = db->getImpDatabase()->restoreKcDbObject(id, object, unit->list, unit->owner,
                                                         KcDbHandle(unit->handle), unit->next, unit->previous);
    } else if (id.isNull()) {
        status = db->addKcDbObject(id, object, unit->list);
    }
    if (status != Kcad::eOk) {
        delete object;
        return true;
    }
    object->getImpObject()->relinkExtensionDictionary(unit->extensionDictionary);
    KyIdList::SetFlags(id, KyIdFlag::kRemoveAtClose, true);
    // Changed, so that its close marks the drawing modified: a save that
    // waits for a change must keep the object that came back.
    KyIdList::SetFlags(id, KyIdFlag::kChanged, true);
    object->close();
    stuUdUnit* redo = KyUndoData::NewUnit(kEraseList, id, nullptr, nullptr, unit->list);
    m_redo->PushUnit(redo);
    return true;
}

void KyUndo::OutAdd(stuUdUnit* unit)
{
    KcDbObject* object = openForWrite(unit->id);
    if (!object)
        return;
    m_redo->PushUnit(KyUndoData::NewUnit(kAdd, unit->id, nullptr, nullptr, nullptr));
    object->erase(true);
    object->close();
}

bool KyUndo::RedoCmd()
{
    if (!m_recording)
        return true;
    advanceCommandIndex();
    return redoWalk();
}

bool KyUndo::redoWalk()
{
    KyUndoData* data = m_redo->Data();
    const bool wasEmpty = data->IsEmpty();
    m_redo->SetBusy(true);
    bool first = true;
    bool whole = true;
    while (stuUdUnit* unit = data->Newest()) {
        if (unit->kind == kCommandMark) {
            if (!first)
                break;
            data->PopNewest();
            first = false;
            continue;
        }
        whole = redoUnit(unit) && whole;
        data->PopNewest();
        first = false;
    }
    m_redo->SetBusy(false);
    if (data->IsEmpty() != wasEmpty && m_database && m_database->SysVar())
        m_database->SysVar()->FireHeaderSysVarChanged("REDOSTATUS", true);
    return whole;
}

bool KyUndo::redoUnit(stuUdUnit* unit)
{
    if (unit->kind != kEdit && unit->kind != kPartialEdit && unit->kind != kAdd && unit->kind != kEraseList)
        return true;
    KcDbObject* object = openForWrite(unit->id);
    if (!object)
        return true;
    if (unit->kind == kEdit || unit->kind == kPartialEdit) {
        auto* sysVarObject = KcDbSysVarUndoObject::cast(object);
        KcDbUndoFiler filer(unit->image);
        if (!readImage(*object, filer, "redo", object->getImpObject()->getAcDbHandle())) {
            object->close();
            return false;
        }
        if (sysVarObject) {
            // Set once the object is closed, so that the change records its
            // before-image as any other and the next undo takes it back.
            const std::string name = sysVarObject->name().c_str();
            resbuf* value = sysVarObject->value() ? Ky::DuplicateResBufNode(sysVarObject->value()) : nullptr;
            sysVarObject->set("", nullptr);
            object->close();
            if (!name.empty() && value)
                CKySysVar::kcedSetVar(name.c_str(), value, database());
            Ky::kcutRelRb(value);
            return true;
        }
    } else if (unit->kind == kAdd) {
        object->erase(false);
    } else if (unit->kind == kEraseList) {
        // As KcDbEntity::clear: erased, then closed out of its list; the close
        // records the erase-list unit that the next undo restores from. While
        // an iterator walks its block the entity only stays erased, as clear
        // refuses then too, so no iterator is left on a freed entry.
        object->erase(true);
        if (!KcDbBlockTableRecordImp::IsWalked(object->ownerId())) {
            object->getImpObject()->closeRemovingFrom(unit->list);
            return true;
        }
    }
    object->close();
    return true;
}

void KyUndo::PopData()
{
    if (!m_recording)
        return;
    clearRedo();
    m_undoData->PopNewest();
}

void KyUndo::Clear()
{
    clearRedo();
    m_undoData->Clear();
}

void KyUndo::EnableRecordUndo(bool recording)
{
    if (recording == m_recording)
        return;
    Clear();
    m_recording = recording;
}

void KyUndo::advanceCommandIndex()
{
    if (m_commandIndex < kLastCommandIndex) {
        ++m_commandIndex;
        return;
    }
    m_commandIndex = 1;
    if (m_database)
        forgetUndoCommands(m_database->GetIdList());
}

void KyUndo::UndoCmdFlagIndexAddOne()
{
    if (m_recording)
        advanceCommandIndex();
}

void KyUndo::DoUndoCmdFlagIndexAddOne()
{
    UndoCmdFlagIndexAddOne();
}

CNoRecordUndoManager::CNoRecordUndoManager(KyUndo* undo, bool clearFirst)
    : m_undo(undo), m_saved(undo ? undo->IsRecordUndo() : false)
{
    if (!m_undo)
        return;
    if (clearFirst)
        m_undo->Clear();
    // The switch itself, not EnableRecordUndo: the units recorded so far stay.
    m_saved = m_undo->m_recording;
    m_undo->m_recording = false;
}

CNoRecordUndoManager::~CNoRecordUndoManager()
{
    if (m_undo)
        m_undo->m_recording = m_saved;
}

KyDisableUndo::KyDisableUndo(KcDbDatabase* database)
{
    if (!database)
        database = Ky::kcdbCurDwg();
    m_manager = new CNoRecordUndoManager(database ? database->undoController() : nullptr, false);
}

KyDisableUndo::~KyDisableUndo()
{
    delete m_manager;
}
