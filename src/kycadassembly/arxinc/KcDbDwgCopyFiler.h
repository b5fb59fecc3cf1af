#pragma once

#include "KcDbDwgFilerImplement.h"
#include "KyExport.h"

// The list filer of clone and copyFrom: filer type 1, entity file version 12.
class KYCAD_API KcDbDwgCopyFiler : public KcDbDwgFilerImplement
{
    KCRX_DECLARE_MEMBERS(KcDbDwgCopyFiler);

public:
    KcDbDwgCopyFiler();
    ~KcDbDwgCopyFiler() override;
};
