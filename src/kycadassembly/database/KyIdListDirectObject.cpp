/*
 * Opens a store object by id for one scope without the store's open checks: the read kind saves
 * the entry's open state and puts it back on close, and the write kind sets the direct-write flag
 * until close.
 */
#include "KyIdListDirectObject.h"

#include "KyIdList.h"

KyIdListDirectReadObject::KyIdListDirectReadObject(const KcDbObjectId& id) : m_id(id)
{
    if (!m_id.isNull())
        m_object = KyIdList::DirectOpenRead(m_id, m_savedState);
}

KyIdListDirectReadObject::~KyIdListDirectReadObject()
{
    Close();
}

void KyIdListDirectReadObject::Close()
{
    // The m_object test makes a second Close, such as the destructor's, do nothing.
    if (m_object)
        KyIdList::SetOpenState(m_id, m_savedState);
    m_object = nullptr;
}

KyIdListDirectWriteObject::KyIdListDirectWriteObject(const KcDbObjectId& id) : m_id(id)
{
    if (!m_id.isValid())
        return;
    KyIdList::SetFlags(m_id, KyIdFlag::kDirectWrite, true);
    m_object = KyIdList::GetObjectPointer(m_id);
}

KyIdListDirectWriteObject::~KyIdListDirectWriteObject()
{
    Close();
}

void KyIdListDirectWriteObject::Close()
{
    if (m_object)
        KyIdList::SetFlags(m_id, KyIdFlag::kDirectWrite, false);
    m_object = nullptr;
}
