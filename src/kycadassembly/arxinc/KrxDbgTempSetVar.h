#pragma once

#include <string>

#include "KyExport.h"

// Sets an integer system variable of the active document's drawing for the
// guard's lifetime (KrxDbgUtils::getSysVar and setSysVar with no database).
// The value saved starts at 0, so a variable that cannot be read as an
// integer is set to 0 when the guard ends; for an unknown name both writes
// fail and change nothing. A copy saves the same value and restores it when
// it ends as well. thread: the thread that runs the guarded operation.
class KYCAD_API KrxDbgTempSetVar
{
public:
    // Saves the value of `name` (null: no variable) and sets it to `value`.
    KrxDbgTempSetVar(const char* name, long value);
    KrxDbgTempSetVar(const KrxDbgTempSetVar&) = default;
    KrxDbgTempSetVar& operator=(const KrxDbgTempSetVar&) = default;
    // Sets the variable back to the saved value.
    virtual ~KrxDbgTempSetVar();

private:
    long m_saved = 0;
    std::string m_name;
};
