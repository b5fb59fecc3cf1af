#pragma once

#include "KcDbDwgFilerImplement.h"
#include "KyExport.h"

// The list filer through which the kyweb reader resolves an object's stored
// references: the object is written into it, its references are replaced
// (replaceId) by the ids found for the stored handles, and it is read back.
// Filer type 0 with the reader's entity file version; its runtime class sits
// directly under "KcDbDwgFiler".
class KYCAD_API KyFileRelpaceIdFilter : public KcDbDwgFilerImplement
{
    KCRX_DECLARE_MEMBERS(KyFileRelpaceIdFilter);

public:
    explicit KyFileRelpaceIdFilter(KcDb::KcDbKyEntityFileVersion version);
    ~KyFileRelpaceIdFilter() override;
};
