#pragma once

#include <cstdint>

#include "KyExport.h"

// The id of a database object: one 64-bit value, the address of the object's
// entry in an object store (KyIdList); 0 is the null id. A plain value,
// trivially copyable. Ids order as signed 64-bit integers, which ordered
// containers of ids rely on. An id stays safe to test after its object was
// removed (undo gives a removed object back the same id); it is never cut to
// 32 bits.
// lifetime: an id may be used, tested included, only while the database that
// made it lives; its store frees the entry with the database. Values that come
// back from outside go through setFromOldId, which knows only live entries.
class KYCAD_API KcDbObjectId
{
public:
    KcDbObjectId() = default;

    static const KcDbObjectId kNull;

    bool isNull() const { return m_id == 0; }
    void setNull() { m_id = 0; }
    // Not null, and the entry is still in its store.
    bool isValid() const;
    // Null, or the object is erased (removed objects are erased too).
    bool isObjectEraseSataus() const;
    // The 64-bit value, as resbuf lists and hosts carry it.
    int64_t asOldId() const { return m_id; }
    int64_t getPointer() const { return m_id; }
    // Takes a value from outside the engine: a value that is not the address
    // of an entry the engine made gives the null id.
    KcDbObjectId& setFromOldId(int64_t value);

    bool operator==(const KcDbObjectId& other) const { return m_id == other.m_id; }
    bool operator!=(const KcDbObjectId& other) const { return m_id != other.m_id; }
    bool operator<(const KcDbObjectId& other) const { return m_id < other.m_id; }
    bool operator<=(const KcDbObjectId& other) const { return m_id <= other.m_id; }
    bool operator>(const KcDbObjectId& other) const { return m_id > other.m_id; }
    bool operator>=(const KcDbObjectId& other) const { return m_id >= other.m_id; }

protected:
    int64_t m_id = 0;
};

// Object ids tagged with the kind of reference a filer moves them as: owning or
// pointing, hard or soft. They convert freely to and from a plain id.
class KYCAD_API KcDbHardOwnershipId : public KcDbObjectId
{
public:
    KcDbHardOwnershipId() = default;
    KcDbHardOwnershipId(const KcDbObjectId& id) : KcDbObjectId(id) {}
    KcDbHardOwnershipId& operator=(const KcDbObjectId& id)
    {
        KcDbObjectId::operator=(id);
        return *this;
    }
};

class KYCAD_API KcDbSoftOwnershipId : public KcDbObjectId
{
public:
    KcDbSoftOwnershipId() = default;
    KcDbSoftOwnershipId(const KcDbObjectId& id) : KcDbObjectId(id) {}
    KcDbSoftOwnershipId& operator=(const KcDbObjectId& id)
    {
        KcDbObjectId::operator=(id);
        return *this;
    }
};

class KYCAD_API KcDbHardPointerId : public KcDbObjectId
{
public:
    KcDbHardPointerId() = default;
    KcDbHardPointerId(const KcDbObjectId& id) : KcDbObjectId(id) {}
    KcDbHardPointerId& operator=(const KcDbObjectId& id)
    {
        KcDbObjectId::operator=(id);
        return *this;
    }
};

class KYCAD_API KcDbSoftPointerId : public KcDbObjectId
{
public:
    KcDbSoftPointerId() = default;
    KcDbSoftPointerId(const KcDbObjectId& id) : KcDbObjectId(id) {}
    KcDbSoftPointerId& operator=(const KcDbObjectId& id)
    {
        KcDbObjectId::operator=(id);
        return *this;
    }
};
