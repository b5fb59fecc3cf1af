#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

class KcDbObject;
class KyIdListDirectReadObject;

// Reads an object without opening it (see KyIdListDirectReadObject): the
// entry's open state says read until Close or the reader's end.
class KYCAD_API KcDbDirectRead
{
public:
    explicit KcDbDirectRead(const KcDbObjectId& id);
    virtual ~KcDbDirectRead();
    KcDbDirectRead(const KcDbDirectRead&) = delete;
    KcDbDirectRead& operator=(const KcDbDirectRead&) = delete;

    // Null for a null id. lifetime: until Close or the reader's end.
    KcDbObject* GetObjectA() const;
    // Ends the direct read early, restoring the saved open state.
    void Close();

private:
    KyIdListDirectReadObject* m_reader;
};
