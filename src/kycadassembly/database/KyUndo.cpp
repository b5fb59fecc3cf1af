#include "KyUndo.h"

#include <cstdlib>

#include "KyResbufList.h"

KyUndo::KyUndo(bool recording, KcDbDatabaseImp* database) : m_recording(recording), m_database(database) {}

KyUndo::~KyUndo()
{
    Clear();
}

void KyUndo::pushUnit(int32_t kind, const KcDbObjectId& id, KcRxClass* cls, resbuf* image, KyIdList* list)
{
    auto* unit = static_cast<stuUdUnit*>(std::calloc(1, sizeof(stuUdUnit)));
    if (!unit) {
        Ky::kcutRelRb(image);
        return;
    }
    unit->kind = kind;
    unit->id = id;
    unit->cls = cls;
    unit->image = image;
    unit->list = list;
    m_units.push_back(unit);
}

void KyUndo::releaseUnit(stuUdUnit* unit)
{
    Ky::kcutRelRb(unit->image);
    Ky::kcutDelString(unit->name);
    std::free(unit);
}

void KyUndo::InAdd(const KcDbObjectId& id)
{
    pushUnit(kAdd, id, nullptr, nullptr, nullptr);
}

void KyUndo::InEdit(const KcDbObjectId& id, resbuf* image)
{
    pushUnit(kEdit, id, nullptr, image, nullptr);
}

void KyUndo::InPartialEdit(const KcDbObjectId& id, resbuf* records)
{
    pushUnit(kPartialEdit, id, nullptr, records, nullptr);
}

void KyUndo::InAllErase(KyIdList* list, resbuf* image, KcRxClass* cls)
{
    pushUnit(kEraseList, KcDbObjectId::kNull, cls, image, list);
}

void KyUndo::InCmdFlag(const KyStringA& name, uint32_t flags)
{
    if (!m_recording)
        return;
    advanceCommandIndex();
    pushUnit(kCommandMark, KcDbObjectId::kNull, nullptr, nullptr, nullptr);
    if (m_units.empty() || m_units.back()->kind != kCommandMark)
        return;
    Ky::kcutNewString(name.c_str(), m_units.back()->name);
    m_units.back()->flags = flags;
}

void KyUndo::UndoMark()
{
    InCmdFlag(KyStringA(""), 2);
}

void KyUndo::UndoCmd() {}

void KyUndo::RedoCmd() {}

void KyUndo::PopData()
{
    if (!m_recording || m_units.empty())
        return;
    releaseUnit(m_units.back());
    m_units.pop_back();
}

void KyUndo::Clear()
{
    for (stuUdUnit* unit : m_units)
        releaseUnit(unit);
    m_units.clear();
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
    m_commandIndex = m_commandIndex >= kLastCommandIndex ? 1 : uint16_t(m_commandIndex + 1);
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
