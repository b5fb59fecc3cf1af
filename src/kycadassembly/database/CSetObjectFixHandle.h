#pragma once

#include "KyExport.h"
#include "KcDbHandle.h"

// The fixed handle that the drawing database consults; 0 until it is set.
class KYCAD_API CSetObjectFixHandle
{
public:
    static KcDbHandle s_handle;
};
