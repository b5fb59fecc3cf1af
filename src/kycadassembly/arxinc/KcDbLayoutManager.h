#pragma once

#include "KcDbObjectId.h"
#include "KcRxObject.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbLayoutManagerImp;

// The keeper of a document's current layout, bound to the document's
// database by its host application services. The least a drawing database
// needs: the binding and the current layout id; switching layouts comes
// with the layouts. Not copied: the implementation has one owner.
// thread: its database's.
class KYCAD_API KcDbLayoutManager : public KcRxObject
{
public:
    // Bound to no database.
    KcDbLayoutManager();
    ~KcDbLayoutManager() override;
    KcDbLayoutManager(const KcDbLayoutManager&) = delete;
    KcDbLayoutManager& operator=(const KcDbLayoutManager&) = delete;

    // Binds the manager to `database` (not owned; null unbinds).
    void SetDatabase(KcDbDatabase* database);
    KcDbDatabase* database() const;
    // The current layout of the bound database; null without one.
    KcDbObjectId currentLayoutId() const;

private:
    KcDbLayoutManagerImp* m_pImp;
};

// The implementation of a layout manager: the database it works on.
class KYCAD_API KcDbLayoutManagerImp
{
public:
    KcDbDatabase* m_database = nullptr;
};
