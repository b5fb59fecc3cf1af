/*
 * Keeps an undo log as a deque of calloc'd units and counts the command marks among them. Each
 * unit owns its resbuf image and its name, and ReleaseUnit frees them. PushUnit appends at the
 * newest end. When limiting by marks, it then evicts from the oldest end until the count is back
 * at the limit. PopNewest and Clear release units and keep the count in step. Newest calls Load
 * when the log is empty, then returns the back unit or null.
 */
#include "KyUndoData.h"

#include <cstdlib>

#include "KyResbufList.h"

KyUndoData::KyUndoData(int32_t unitLimit, int32_t groupSize, bool limitByCommandMarks, int32_t commandMarkLimit)
    : m_unitLimit(unitLimit), m_groupSize(groupSize), m_limitByCommandMarks(limitByCommandMarks),
      m_markLimit(commandMarkLimit)
{
}

KyUndoData::~KyUndoData()
{
    // The destructor releases each unit but leaves m_markCount alone; the deque itself goes with
    // the object.
    for (Unit* unit : m_units)
        ReleaseUnit(unit);
}

KyUndoData::Unit* KyUndoData::NewUnit(int32_t kind, const KcDbObjectId& id, KcRxClass* cls, resbuf* image,
                                      KyIdList* list)
{
    // calloc zeroes the unit, so name and every field not set below start as null or zero.
    auto* unit = static_cast<Unit*>(std::calloc(1, sizeof(Unit)));
    if (!unit) {
        // The unit would take ownership of image, so when allocation fails the image is released
        // here rather than left with the caller.
        Ky::kcutRelRb(image);
        return nullptr;
    }
    unit->kind = kind;
    unit->id = id;
    unit->cls = cls;
    unit->image = image;
    unit->list = list;
    return unit;
}

void KyUndoData::ReleaseUnit(Unit* unit)
{
    if (!unit)
        return;
    Ky::kcutRelRb(unit->image);
    Ky::kcutDelString(unit->name);
    std::free(unit);
}

void KyUndoData::PushUnit(Unit* unit)
{
    if (!unit)
        return;
    m_units.push_back(unit);
    if (unit->kind == KyUndo::kCommandMark)
        ++m_markCount;
    if (!m_limitByCommandMarks || m_markCount <= m_markLimit)
        return;
    // Example: limit 3 and a fourth mark pushed give excess 1. Units leave from the front until
    // one mark has gone, together with any non-mark units in front of it.
    int32_t excess = m_markCount - m_markLimit;
    m_markCount = m_markLimit;
    // The units after the last evicted mark stay, now without a mark before them.
    while (excess > 0 && !m_units.empty()) {
        Unit* oldest = m_units.front();
        m_units.pop_front();
        if (oldest->kind == KyUndo::kCommandMark)
            --excess;
        ReleaseUnit(oldest);
    }
}

KyUndoData::Unit* KyUndoData::Newest()
{
    if (m_units.empty())
        Load();
    return m_units.empty() ? nullptr : m_units.back();
}

void KyUndoData::PopNewest()
{
    if (m_units.empty())
        return;
    Unit* unit = m_units.back();
    m_units.pop_back();
    if (unit->kind == KyUndo::kCommandMark && m_markCount > 0)
        --m_markCount;
    ReleaseUnit(unit);
}

const KyUndoData::Unit* KyUndoData::NewestMark() const
{
    for (auto it = m_units.rbegin(); it != m_units.rend(); ++it) {
        if ((*it)->kind == KyUndo::kCommandMark)
            return *it;
    }
    return nullptr;
}

void KyUndoData::Clear()
{
    for (Unit* unit : m_units)
        ReleaseUnit(unit);
    m_units.clear();
    OnClear();
    m_markCount = 0;
}
