/*
 * Gives the reactor base empty handlers and returns the shared document manager from the arx data.
 * sendStringToExecute resolves a document, using the current one when none is given, and hands the
 * command to the command-run director. curDocument and document map the active arx document, or a
 * database, to its KcApDocument. The Fire methods pass each event to the reactors through
 * notifyReactors.
 */
#include "KcApDocManagerImp.h"

#include "ArxData.h"
#include "CCmdRunDirector.h"
#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyResbufList.h"

// Every hook is a no-op, so a reactor overrides only the events it handles.
KcApDocManagerReactor::~KcApDocManagerReactor() = default;
void KcApDocManagerReactor::documentCreateStarted(KcApDocument*) {}
void KcApDocManagerReactor::documentCreated(KcApDocument*) {}
void KcApDocManagerReactor::documentToBeDestroyed(KcApDocument*) {}
void KcApDocManagerReactor::documentDestroyed(const char*) {}
void KcApDocManagerReactor::documentCreateCanceled(KcApDocument*) {}
void KcApDocManagerReactor::documentBecameCurrent(KcApDocument*) {}
void KcApDocManagerReactor::documentToBeActivated(KcApDocument*) {}
void KcApDocManagerReactor::documentToBeDeactivated(KcApDocument*) {}
void KcApDocManagerReactor::documentActivationModified(bool) {}
void KcApDocManagerReactor::documentActivated(KcApDocument*) {}

KcApDocManager* KcApDocManager::kcDocManager()
{
    return Ky::arxData().docManager;
}

KcApDocManagerImp::~KcApDocManagerImp()
{
    // Releases the command parameter list the manager holds.
    Ky::kcutRelRb(m_commandParams);
}

Kcad::ErrorStatus KcApDocManagerImp::sendStringToExecute(KcApDocument* doc, const char* command, bool activate,
                                                         bool /*wrapUpInactive*/, resbuf* params, bool flag)
{
    // When no document is given and none is current, params are released here and eNoDocument is
    // returned; activate is applied only to a document the caller named, since a resolved current
    // one is already active.
    if (!doc) {
        doc = curDocument();
        if (!doc) {
            Ky::kcutRelRb(params);
            return Kcad::eNoDocument;
        }
    } else if (activate) {
        Ky::SetActiveDoc(doc->arxDoc());
    }
    // A null command is sent as an empty string; wrapUpInactive is not used.
    CCmdRunDirector::getInstance(true)->runCmd(doc->arxDoc(), command ? command : "", flag, params, false);
    return Kcad::eOk;
}

void KcApDocManagerImp::setCommandReturn(const KyStringA& text)
{
    m_commandReturn = text;
    // Double quotes in the stored return text become single quotes.
    m_commandReturn.Replace("\"", "'");
}

KcApDocument* KcApDocManagerImp::curDocument()
{
    KyDocArx* doc = Ky::ActiveArxDoc();
    return doc ? doc->KcApDoc() : nullptr;
}

KcApDocument* KcApDocManagerImp::document(KcDbDatabase* database)
{
    return database ? database->GetDocument() : nullptr;
}

void KcApDocManagerImp::FireDocumentCreatedEvent(KcApDocument* doc)
{
    notifyReactors([doc](KcApDocManagerReactor* reactor) { reactor->documentCreated(doc); });
}

void KcApDocManagerImp::FireDocumentBeDestroyedEvent(KcApDocument* doc)
{
    notifyReactors([doc](KcApDocManagerReactor* reactor) { reactor->documentToBeDestroyed(doc); });
}

void KcApDocManagerImp::FireDocumentDestroyedEvent(const char* fileName)
{
    notifyReactors([fileName](KcApDocManagerReactor* reactor) { reactor->documentDestroyed(fileName); });
}
