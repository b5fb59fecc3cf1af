#pragma once

#include "CReactorControl.h"
#include "KcApDocManager.h"
#include "KyExport.h"

// The engine's document manager; the engine state owns the one instance.
// Events go to the reactors in registration order over the list as it was
// when the event began, so a hook may add or remove reactors.
// thread: the host's (OpenGL) thread.
class KYCAD_API KcApDocManagerImp : public KcApDocManager, public CReactorControl<KcApDocManagerReactor>
{
public:
    KcApDocManagerImp() = default;
    // Frees the command parameters; the reactors are not deleted.
    ~KcApDocManagerImp() override;
    KcApDocManagerImp(const KcApDocManagerImp&) = delete;
    KcApDocManagerImp& operator=(const KcApDocManagerImp&) = delete;

    Kcad::ErrorStatus sendStringToExecute(KcApDocument* doc, const char* command, bool activate,
                                          bool wrapUpInactive, resbuf* params, bool flag) override;
    resbuf* getCommandParam() override { return m_commandParams; }
    const KyStringA& getCommandReturn() override { return m_commandReturn; }
    void setCommandReturn(const KyStringA& text) override;
    void addReactor(KcApDocManagerReactor* reactor) override { RegisterReactor(reactor); }
    void removeReactor(KcApDocManagerReactor* reactor) override { RemoveReactor(reactor); }
    KcApDocument* curDocument() override;
    KcApDocument* document(KcDbDatabase* database) override;

    void FireDocumentCreatedEvent(KcApDocument* doc);
    void FireDocumentBeDestroyedEvent(KcApDocument* doc);
    void FireDocumentDestroyedEvent(const char* fileName);

private:
    resbuf* m_commandParams = nullptr;
    KyStringA m_commandReturn;
};
