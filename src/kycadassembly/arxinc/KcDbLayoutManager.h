#pragma once

#include "KyExport.h"

class KcDbDatabase;

// Keeps the current layout of a document's drawing. The host application
// services create it and bind it to the document's database.
// thread: its document's.
class KYCAD_API KcDbLayoutManager
{
public:
    KcDbLayoutManager() = default;
    KcDbLayoutManager(const KcDbLayoutManager&) = delete;
    KcDbLayoutManager& operator=(const KcDbLayoutManager&) = delete;
    virtual ~KcDbLayoutManager();

    // The database the manager works on; null until bound.
    void setDatabase(KcDbDatabase* database) { m_database = database; }
    KcDbDatabase* database() const { return m_database; }

private:
    KcDbDatabase* m_database = nullptr;
};
