#pragma once

#include "KyExport.h"

// The engine's crash handler. While installed, a crash (segmentation fault,
// bus error, arithmetic fault, illegal instruction, abort, pure virtual call,
// std::terminate) leaves a text report "KyBug<uuid>.dmp" in the per-user
// private temporary folder, holding "prod=KyCAD60" and "ver=60.0".
class KYCAD_API KyDrawException
{
public:
    // The installed handler, or null.
    static KyDrawException* instance();
    // Creates the singleton (installing the handlers) unless it exists.
    static void install();
    // Deletes the singleton, restoring the previous handlers.
    static void remove();
    virtual ~KyDrawException();

    // Whether the signal handlers are in force.
    bool isInstalled() const { return m_installed; }

private:
    KyDrawException();
    KyDrawException(const KyDrawException&) = delete;
    KyDrawException& operator=(const KyDrawException&) = delete;

    static KyDrawException* s_pInstance;
    bool m_installed;
};

namespace Ky
{
// Installs the crash handler unless it is installed. thread: host thread.
KYCAD_API void InitKyDrawException();
// Removes it and restores the previous handlers. thread: host thread.
KYCAD_API void UnitKyDrawException();
// Writes a report now, as if a crash had reached the handler; `exceptionInfo`
// is opaque and unused here. Always 0.
KYCAD_API int CallKyDrawHandleExceptionFun(void* exceptionInfo);
} // namespace Ky
