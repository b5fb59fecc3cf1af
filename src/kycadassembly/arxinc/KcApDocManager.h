#pragma once

#include "KcRxObject.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcApDocument;
class KcDbDatabase;
struct resbuf;

// Hears of documents being created and destroyed. Every hook does nothing
// here; the engine fires documentCreated, documentToBeDestroyed and (for
// hosts) documentDestroyed, and nothing fires the others. Remove a reactor
// from the manager before deleting it.
class KYCAD_API KcApDocManagerReactor : public KcRxObject
{
public:
    KcApDocManagerReactor() = default;
    ~KcApDocManagerReactor() override;

    virtual void documentCreateStarted(KcApDocument* doc);
    // A control's document and database exist; its view does not yet.
    virtual void documentCreated(KcApDocument* doc);
    // A control is about to be torn down; everything of it still exists.
    virtual void documentToBeDestroyed(KcApDocument* doc);
    virtual void documentDestroyed(const char* fileName);
    virtual void documentCreateCanceled(KcApDocument* doc);
    virtual void documentBecameCurrent(KcApDocument* doc);
    virtual void documentToBeActivated(KcApDocument* doc);
    virtual void documentToBeDeactivated(KcApDocument* doc);
    virtual void documentActivationModified(bool activated);
    virtual void documentActivated(KcApDocument* doc);
};

// The engine-wide document manager as extension code sees it. It has no
// virtual destructor; the engine state owns the manager.
class KYCAD_API KcApDocManager
{
public:
    // Queues `command` (null: "") for `doc` (null: the active document) on
    // the command runner, taking `params`; activate makes `doc` the active
    // document first. 0 once queued; 11 (params freed) when there is no
    // document. `wrapUpInactive` is not used.
    virtual Kcad::ErrorStatus sendStringToExecute(KcApDocument* doc, const char* command, bool activate,
                                                  bool wrapUpInactive, resbuf* params, bool flag) = 0;
    // The command parameters; the engine sets none. lifetime: the manager's.
    virtual resbuf* getCommandParam() = 0;
    virtual const KyStringA& getCommandReturn() = 0;
    // Stores a copy of `text` with every double quote made a single quote.
    virtual void setCommandReturn(const KyStringA& text) = 0;
    // Appends `reactor` unless it is registered already.
    virtual void addReactor(KcApDocManagerReactor* reactor) = 0;
    // Removes `reactor`; one not registered is ignored.
    virtual void removeReactor(KcApDocManagerReactor* reactor) = 0;
    // The active document's interface; null when none is active.
    virtual KcApDocument* curDocument() = 0;
    // The document `database` belongs to, or null.
    virtual KcApDocument* document(KcDbDatabase* database) = 0;

    // The engine's one document manager; null while the engine is not
    // started. lifetime: until the engine state is released.
    static KcApDocManager* kcDocManager();

protected:
    KcApDocManager() = default;
    ~KcApDocManager() = default;
    KcApDocManager(const KcApDocManager&) = default;
    KcApDocManager& operator=(const KcApDocManager&) = default;
};
