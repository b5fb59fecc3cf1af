#pragma once

#include <cstdint>

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbObject;

// Reads an object's fields without opening and closing it: for its lifetime
// the entry's open state says read, and its end (or Close) puts the saved
// state back. A null id holds no object.
class KYCAD_API KyIdListDirectReadObject
{
public:
    explicit KyIdListDirectReadObject(const KcDbObjectId& id);
    virtual ~KyIdListDirectReadObject();
    KyIdListDirectReadObject(const KyIdListDirectReadObject&) = delete;
    KyIdListDirectReadObject& operator=(const KyIdListDirectReadObject&) = delete;

    // lifetime: until Close or the guard's end.
    KcDbObject* object() const { return m_object; }
    // Ends the direct read early.
    void Close();

private:
    KcDbObjectId m_id;
    KcDbObject* m_object = nullptr;
    uint8_t m_savedState = 0;
};

// Changes an object without opening it: while the guard holds it, changes
// take no before-image, fire no change event and mark nothing changed. An id
// that is not valid holds no object.
class KYCAD_API KyIdListDirectWriteObject
{
public:
    explicit KyIdListDirectWriteObject(const KcDbObjectId& id);
    virtual ~KyIdListDirectWriteObject();
    KyIdListDirectWriteObject(const KyIdListDirectWriteObject&) = delete;
    KyIdListDirectWriteObject& operator=(const KyIdListDirectWriteObject&) = delete;

    // lifetime: until Close or the guard's end.
    KcDbObject* object() const { return m_object; }
    void Close();

private:
    KcDbObjectId m_id;
    KcDbObject* m_object = nullptr;
};
