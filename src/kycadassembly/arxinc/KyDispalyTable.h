#pragma once

#include "KyExport.h"

// The display handles of one document, of which one is current. The least a
// drawing database needs: only the current handle is kept, since nothing
// makes handles yet. thread: the host's.
class KYCAD_API KyDispalyTable
{
public:
    KyDispalyTable() = default;
    virtual ~KyDispalyTable();
    KyDispalyTable(const KyDispalyTable&) = default;
    KyDispalyTable& operator=(const KyDispalyTable&) = default;

    // Makes `handle` current; the handle that was current.
    void* SetCurDisplayData(void* handle);
    // The current handle, or null.
    void* DisplayHandle() const { return m_current; }
    // Drops every handle: none is current afterwards.
    void Clear();

private:
    void* m_current = nullptr;
};
