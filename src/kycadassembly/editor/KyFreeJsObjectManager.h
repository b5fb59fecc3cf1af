#pragma once

#include "KyExport.h"

// The engine-wide registry of database ids freed on the script side; it holds
// nothing yet.
class KYCAD_API KyFreeJsObjectManager
{
public:
    KyFreeJsObjectManager() = default;
    virtual ~KyFreeJsObjectManager();
};
