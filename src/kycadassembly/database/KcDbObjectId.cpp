/*
 * Checks an id against the id list: non-zero and stored, null or erased, or set from a raw value
 * only when that value is registered.
 */
#include "KcDbObjectId.h"

#include "KyIdList.h"

const KcDbObjectId KcDbObjectId::kNull;

bool KcDbObjectId::isValid() const
{
    return m_id != 0 && KyIdList::InStore(KyIdList::Entry(*this));
}

bool KcDbObjectId::isObjectEraseSataus() const
{
    return KyIdList::IsNullOrErased(*this);
}

KcDbObjectId& KcDbObjectId::setFromOldId(int64_t value)
{
    m_id = KyIdList::IsRegisteredEntry(value) ? value : 0;
    return *this;
}
