#pragma once

#include "KyExport.h"

// Databases constructed while the guard lives start with undo recording when
// the engine-wide undo setting (Ky::SetIsEnableUndo) is on; databases built
// outside any guard never record undo. The end of the guard switches the
// setting for new databases off, whatever it was before.
// thread: the setting is per thread, so a database built on the command
// thread never takes the setting of one built on the host's thread.
class KYCAD_API CSetEnableRecordUndo
{
public:
    CSetEnableRecordUndo();
    ~CSetEnableRecordUndo();
    CSetEnableRecordUndo(const CSetEnableRecordUndo&) = delete;
    CSetEnableRecordUndo& operator=(const CSetEnableRecordUndo&) = delete;

    // Whether a database constructed now on this thread records undo.
    static bool IsRecordUndoForNewDatabase();
};
