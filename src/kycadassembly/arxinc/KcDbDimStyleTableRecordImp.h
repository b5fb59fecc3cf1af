#pragma once

#include "KcDbSymbolTableRecordImp.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbDimStyleTableRecord;

// The implementation of a dimension style. The least a drawing database
// needs: the record has no dimension variables yet, so taking them from a
// database copies nothing. thread: its database's.
class KYCAD_API KcDbDimStyleTableRecordImp : public KcDbSymbolTableRecordImp
{
public:
    explicit KcDbDimStyleTableRecordImp(KcDbDimStyleTableRecord* record);
    ~KcDbDimStyleTableRecordImp() override;

    // Takes every dimension variable of the record from the DIM system
    // variables of `database`.
    void initFromSysVars(KcDbDatabase* database);
};
