/*
 * Makes the next object that a database adds on this thread receive a chosen handle. The
 * constructor records the handle and object in thread-local state and swaps in CallAddObject as
 * the database's add-object callback. The destructor puts the saved callback back.
 */
#include "CSetObjectFixHandle.h"

namespace
{
// Zero-initialised on every thread, so no handle is pending when the library
// loads or a thread starts.
thread_local uint64_t t_pendingHandle = 0;
thread_local KcDbObject* t_pendingObject = nullptr;
} // namespace

CSetObjectFixHandle::CSetObjectFixHandle(KcDbObject* object, const KcDbHandle& handle, KcDbDatabaseImp* database)
    : m_database(database)
{
    t_pendingHandle = handle.value();
    // A zero handle or no database installs no callback and leaves t_pendingObject null, so
    // CallAddObject matches nothing.
    if (t_pendingHandle != 0 && m_database) {
        m_savedProc = m_database->SetAddOBjectProc(&CSetObjectFixHandle::CallAddObject);
        t_pendingObject = object;
    } else {
        t_pendingObject = nullptr;
    }
}

CSetObjectFixHandle::~CSetObjectFixHandle()
{
    if (t_pendingHandle == 0)
        return;
    if (m_database)
        m_database->SetAddOBjectProc(m_savedProc);
    t_pendingHandle = 0;
    t_pendingObject = nullptr;
}

void CSetObjectFixHandle::CallAddObject(KcDbObject* object, KcDbHandle* handle)
{
    if (handle && object && object == t_pendingObject)
        handle->setValue(t_pendingHandle);
}

KcDbHandle CSetObjectFixHandle::PendingHandle()
{
    return KcDbHandle(t_pendingHandle);
}
