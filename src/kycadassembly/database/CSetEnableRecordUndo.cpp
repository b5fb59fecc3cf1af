#include "CSetEnableRecordUndo.h"

#include "ArxData.h"

namespace
{
// False when the library loads and on every new thread.
thread_local bool t_recordUndoForNewDatabases = false;
} // namespace

CSetEnableRecordUndo::CSetEnableRecordUndo()
{
    t_recordUndoForNewDatabases = Ky::arxData().undoEnabled;
}

CSetEnableRecordUndo::~CSetEnableRecordUndo()
{
    t_recordUndoForNewDatabases = false;
}

bool CSetEnableRecordUndo::IsRecordUndoForNewDatabases()
{
    return t_recordUndoForNewDatabases;
}
