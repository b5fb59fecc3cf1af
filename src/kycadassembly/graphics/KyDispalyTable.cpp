/*
 * Owns display handles made by KyDisplay: a list of view records, a map of block-record handles by
 * 64-bit key, and the handle marked current. Handles are released through KyDisplay when removed,
 * cleared or at destruction, and the current mark is dropped when its handle goes.
 */
#include "KyDispalyTable.h"

#include <algorithm>

#include "KyDisplay.h"

KyDispalyTable::KyDispalyTable()
    : m_blockRecordHandles(new std::map<uint64_t, void*>()), m_viewHandles(new std::list<void*>())
{
}

KyDispalyTable::~KyDispalyTable()
{
    Clear();
    delete m_blockRecordHandles;
    delete m_viewHandles;
}

void* KyDispalyTable::CreateRecord(KyViewBase* view)
{
    void* handle = KyDisplay::InitDisplay(view);
    // Null handles are not listed.
    if (handle)
        m_viewHandles->push_back(handle);
    return handle;
}

void KyDispalyTable::RemoveRcord(void* handle)
{
    if (!handle)
        return;
    // Looked for among view records first, then by value in the block map, first match only; the
    // handle is released even if neither holds it.
    auto listed = std::find(m_viewHandles->begin(), m_viewHandles->end(), handle);
    if (listed != m_viewHandles->end()) {
        m_viewHandles->erase(listed);
    } else {
        for (auto it = m_blockRecordHandles->begin(); it != m_blockRecordHandles->end(); ++it) {
            if (it->second == handle) {
                m_blockRecordHandles->erase(it);
                break;
            }
        }
    }
    if (m_current == handle)
        m_current = nullptr;
    KyDisplay::Release(handle);
}

void* KyDispalyTable::SetCurDisplayData(void* handle)
{
    // The new handle is not checked against the table.
    void* previous = m_current;
    m_current = handle;
    return previous;
}

void KyDispalyTable::GetAllDisplayHandle(std::vector<void*>& handles) const
{
    // Appends only view-record handles, not block-record ones.
    handles.insert(handles.end(), m_viewHandles->begin(), m_viewHandles->end());
}

void* KyDispalyTable::CreateBlockRecordDisplayHandle(uint64_t key, KyViewBase* view)
{
    auto found = m_blockRecordHandles->find(key);
    // An existing key returns its handle and ignores `view`.
    if (found != m_blockRecordHandles->end())
        return found->second;
    void* handle = KyDisplay::InitDisplay(view);
    if (handle)
        (*m_blockRecordHandles)[key] = handle;
    return handle;
}

void* KyDispalyTable::GetBlockRecordDisplayHandle(uint64_t key) const
{
    auto found = m_blockRecordHandles->find(key);
    return found != m_blockRecordHandles->end() ? found->second : nullptr;
}

void KyDispalyTable::ClearBlockRecordDisplayHandle()
{
    for (auto& entry : *m_blockRecordHandles)
        KyDisplay::Release(entry.second);
    m_blockRecordHandles->clear();
}

void KyDispalyTable::Clear()
{
    for (void* handle : *m_viewHandles)
        KyDisplay::Release(handle);
    m_viewHandles->clear();
    m_current = nullptr;
    ClearBlockRecordDisplayHandle();
}
