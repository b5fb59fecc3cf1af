#pragma once

#include "KyExport.h"

// Databases created while the guard lives take the engine's undo setting
// (Ky::IsEnableUndo) as their undo recording; outside it they record nothing.
// Its end switches the setting for new databases off, whatever it was before.
// The setting is kept per thread, so a database built on another thread
// meanwhile is not affected. thread: the thread that creates the databases.
class KYCAD_API CSetEnableRecordUndo
{
public:
    CSetEnableRecordUndo();
    CSetEnableRecordUndo(const CSetEnableRecordUndo&) = default;
    CSetEnableRecordUndo& operator=(const CSetEnableRecordUndo&) = default;
    virtual ~CSetEnableRecordUndo();

    // Whether a database created now on this thread starts recording undo.
    static bool IsRecordUndoForNewDatabases();
};
