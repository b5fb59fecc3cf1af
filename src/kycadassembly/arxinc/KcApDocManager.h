#pragma once

#include "KyExport.h"

// The engine-wide document manager as extension code sees it. The least the
// free document functions need: the interface has no operation of its own
// yet, only the way to the one manager. It has no virtual destructor; the
// engine state owns the manager.
class KYCAD_API KcApDocManager
{
public:
    // The engine's one document manager; null while the engine is not
    // started. lifetime: until the engine state is released.
    static KcApDocManager* kcDocManager();

protected:
    KcApDocManager() = default;
    ~KcApDocManager() = default;
    KcApDocManager(const KcApDocManager&) = default;
    KcApDocManager& operator=(const KcApDocManager&) = default;
};
