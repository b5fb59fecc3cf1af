/*
 * Passes the starting command's name to the undo recorder of the document's database, except for
 * kNoUndoMark commands and non-engine documents.
 */
#include "database/KyArxSystemEventReactor.h"

#include "KcDbDatabase.h"
#include "KyDocArx.h"
#include "KyUndo.h"

void KyArxSystemEventReactor::startRunCommand(KyDocBase* doc, const KcEdCommandEvent* event)
{
    if (!event || (event->flags & kNoUndoMark) != 0)
        return;
    auto* arxDoc = dynamic_cast<KyDocArx*>(doc);
    if (!arxDoc)
        return;
    if (KyUndo* undo = arxDoc->DataBase().undoController())
        undo->InCmdFlag(event->name, 0);
}
