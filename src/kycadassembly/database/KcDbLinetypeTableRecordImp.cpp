/*
 * Holds a linetype record's pattern and kind, checks the bounds of dash access, and caches whether
 * the dash list is simple.
 */
#include "KcDbLinetypeTableRecordImp.h"

#include "KcDbLinetypeTableRecord.h"

KcDbLinetypeTableRecordImp::KcDbLinetypeTableRecordImp(KcDbLinetypeTableRecord* record)
    : KcDbSymbolTableRecordImp(record)
{
}

KcDbLinetypeTableRecordImp::~KcDbLinetypeTableRecordImp() = default;

const bool* KcDbLinetypeTableRecordImp::simpleDashFlag()
{
    // Only linetype kind 0 has a simple flag; every other kind gets null.
    if (m_kind != 0)
        return nullptr;
    // Recomputed only after dashesChanged was set. Kinds {1, 2, 1} give false, {1, 1} give true,
    // and an empty list gives true.
    if (m_pattern.dashesChanged) {
        m_pattern.simple = true;
        for (const KcDbLinetypeDash& dash : m_pattern.dashes) {
            if (dash.kind == 2 || dash.kind == 3)
                m_pattern.simple = false;
        }
        m_pattern.dashesChanged = false;
    }
    // Points into the pattern, so it lives as long as this imp.
    return &m_pattern.simple;
}

KcDbLinetypeDash* KcDbLinetypeTableRecordImp::dashAt(int index)
{
    // Negative and too-large indexes both give null.
    if (index < 0 || size_t(index) >= m_pattern.dashes.size())
        return nullptr;
    return &m_pattern.dashes[size_t(index)];
}

const KcDbLinetypeDash* KcDbLinetypeTableRecordImp::dashAt(int index) const
{
    return const_cast<KcDbLinetypeTableRecordImp*>(this)->dashAt(index);
}
