#include "CSetEnableRecordUndo.h"

#include "ArxData.h"

namespace
{
thread_local bool t_recordUndoForNewDatabase = false;
} // namespace

CSetEnableRecordUndo::CSetEnableRecordUndo()
{
    t_recordUndoForNewDatabase = Ky::arxData().undoEnabled;
}

CSetEnableRecordUndo::~CSetEnableRecordUndo()
{
    t_recordUndoForNewDatabase = false;
}

bool CSetEnableRecordUndo::IsRecordUndoForNewDatabase()
{
    return t_recordUndoForNewDatabase;
}
