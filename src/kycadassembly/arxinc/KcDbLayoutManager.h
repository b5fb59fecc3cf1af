#pragma once

#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KcRxObject.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbLayoutManagerImp;

// Makes a layout of a document's drawing current, by name or by id, and
// switches the document's display to it. Bound to the document's database by
// its host application services; the current layout itself is a value of
// the database's system-variable store. Not copied: the implementation has
// one owner. thread: the OpenGL thread; no locks.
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
    // Makes the layout named `name` current (setCurrentLayoutId): 3 without
    // a database, a name or a layout of that name; 291 when the layout
    // dictionary does not open.
    Kcad::ErrorStatus setCurrentLayout(const char* name);
    // Makes the layout `id` current and shows it: its component's display
    // handle becomes the document's current one, its view is fitted to the
    // document window at the same scale and centre, and the document is
    // regenerated. 3 without a database; 3003 when `id` is current already
    // (nothing changes); 3 while the database builds its default contents
    // (the id is stored, the display untouched); 0 otherwise, also when the
    // layout has no display handle (only the id is stored then).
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
