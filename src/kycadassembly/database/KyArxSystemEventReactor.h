#pragma once

#include "KySystemEventReactor.h"

// The engine's own system-event reactor, registered by the engine state.
// The drawing database gives these notifications their work.
class KyArxSystemEventReactor : public KySystemEventReactor
{
protected:
    void databaseModify(KyDocBase*) override {}
    void startRunCommand(KyDocBase*, const KcEdCommandEvent*) override {}
    void endRunCommand(KyDocBase*, const KcEdCommandEvent*) override {}
    void dragWillEnd(KyDocBase*) override {}
    void objectModified_Erase_Add(KyDocBase*, const char*, KyHandleKindArray*) override {}
};
