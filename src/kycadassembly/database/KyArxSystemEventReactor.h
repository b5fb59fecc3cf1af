#pragma once

#include "KySystemEventReactor.h"

// The engine's own system-event reactor, created and registered by
// ArxData::init and removed again by ArxData::release.
class KyArxSystemEventReactor : public KySystemEventReactor
{
public:
    // Commands whose flags carry this bit leave no command mark for undo.
    static constexpr int32_t kNoUndoMark = 0x1000000;

protected:
    // Marks the start of the command in the undo recorder of the document's
    // database, so that undo takes back the command as one step. Nothing for
    // a document that is not an engine document with a drawing database.
    void startRunCommand(KyDocBase* doc, const KcEdCommandEvent* event) override;
};
