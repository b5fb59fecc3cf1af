#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "KyExport.h"

class KyViewBase;

// The display handles of one document (KyDisplay): those of its views and
// layout viewports in a list, in creation order; those of block table records
// for block-instance display in a map keyed by the record; and the current
// handle, the one painting, selection and regeneration use. The table owns
// every handle in its containers and releases them. Not copied: two copies
// would release the same handles. thread: the OpenGL thread.
class KYCAD_API KyDispalyTable
{
public:
    KyDispalyTable();
    // Clear.
    virtual ~KyDispalyTable();
    KyDispalyTable(const KyDispalyTable&) = delete;
    KyDispalyTable& operator=(const KyDispalyTable&) = delete;

    // A new handle for `view` (KyDisplay::InitDisplay), appended to the list;
    // it does not become current. Null when memory runs out.
    void* CreateRecord(KyViewBase* view);
    // Takes the handle out of the list, or else the map; the current handle
    // becomes null when it was this one; then releases the handle, found or not.
    void RemoveRcord(void* handle);
    // Makes `handle` current; the handle that was current.
    void* SetCurDisplayData(void* handle);
    // The current handle, or null.
    void* DisplayHandle() const { return m_current; }
    // Appends every view handle of the list, in list order (not the
    // block-record handles).
    void GetAllDisplayHandle(std::vector<void*>& handles) const;
    // The handle stored under `key`, or a new one for `view` stored under it.
    void* CreateBlockRecordDisplayHandle(uint64_t key, KyViewBase* view);
    // The handle stored under `key`, or null.
    void* GetBlockRecordDisplayHandle(uint64_t key) const;
    // Releases every block-record handle and empties the map.
    void ClearBlockRecordDisplayHandle();
    // Releases every listed handle, empties the list, clears the current
    // handle, then ClearBlockRecordDisplayHandle.
    void Clear();

private:
    std::map<uint64_t, void*>* m_blockRecordHandles;
    std::list<void*>* m_viewHandles;
    void* m_current = nullptr;
};
