#pragma once

#include "KyExport.h"

struct resbuf;

// The engine's command registry. For now it only carries the argument list of
// the command being run; the registry of named commands comes with the command runner.
class KYCAD_API KcEdCommandStack
{
public:
    KcEdCommandStack() = default;
    virtual ~KcEdCommandStack();
    KcEdCommandStack(const KcEdCommandStack&) = delete;
    KcEdCommandStack& operator=(const KcEdCommandStack&) = delete;

    // The argument list of the running command; null when none runs. Not owned here.
    resbuf* currentArguments = nullptr;
};
