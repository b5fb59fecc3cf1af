#pragma once

#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KcRxObject.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbLayoutManagerImp;

// The keeper of a document's current layout, bound to the document's
// database by its host application services. The least a drawing database
// and the host shell need: the binding, the current layout id and switching
// it by name or id; the rest of the layout operations come with the layouts. Not copied: the implementation has one owner.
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
    // Makes the layout named `name` of the bound database current: 0;
    // eNullObjectId without a database or a name, eKeyNotFound when no
    // layout has the name.
    Kcad::ErrorStatus setCurrentLayout(const char* name);
    // Makes the layout `id` current: 0; eNullObjectId for a null id or
    // without a database.
    Kcad::ErrorStatus setCurrentLayoutId(const KcDbObjectId& id);

private:
    KcDbLayoutManagerImp* m_pImp;
};

// The implementation of a layout manager: the database it works on.
class KYCAD_API KcDbLayoutManagerImp
{
public:
    KcDbDatabase* m_database = nullptr;
};
