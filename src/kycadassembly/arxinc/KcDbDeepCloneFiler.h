#pragma once

#include "KcDbDwgFilerImplement.h"
#include "KyExport.h"

// The list filer of deep clone and its id translation passes: filer type 6,
// entity file version 12.
class KYCAD_API KcDbDeepCloneFiler : public KcDbDwgFilerImplement
{
    KCRX_DECLARE_MEMBERS(KcDbDeepCloneFiler);

public:
    KcDbDeepCloneFiler();
    ~KcDbDeepCloneFiler() override;
};
