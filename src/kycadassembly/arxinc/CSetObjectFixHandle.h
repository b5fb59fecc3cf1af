#pragma once

#include "KcDbHandle.h"
#include "KcDbDatabaseImp.h"
#include "KyExport.h"

class KcDbObject;

// Gives one object a chosen handle when it is added to a database: while the
// guard lives, the database's add-object callback writes `handle` for that
// object and for no other. A zero handle installs nothing.
// thread: the pending handle and object are per thread, so databases built
// on two threads at once do not take each other's handles; use the guard on
// the thread that adds the object.
class KYCAD_API CSetObjectFixHandle
{
public:
    CSetObjectFixHandle(KcDbObject* object, const KcDbHandle& handle, KcDbDatabaseImp* database);
    ~CSetObjectFixHandle();
    // A copy would restore the callback twice.
    CSetObjectFixHandle(const CSetObjectFixHandle&) = delete;
    CSetObjectFixHandle& operator=(const CSetObjectFixHandle&) = delete;

    // The add-object callback: the pending handle for the pending object.
    static void CallAddObject(KcDbObject* object, KcDbHandle* handle);
    // The handle pending on this thread (0 when none).
    static KcDbHandle PendingHandle();

private:
    KyAddObjectProc m_savedProc = nullptr;
    KcDbDatabaseImp* m_database;
};
