/*
 * MessagProcessor owns a KyTransparentCommandImp that it creates in its constructor and deletes in
 * its destructor. The command registers with the document's KyMessageManager, either on the
 * manager itself or on its running or waiting strategy. Each event it receives is wrapped in a
 * KyMessages on the stack and handed to the matching MessagProcessor handler, whose result is
 * returned. The command remembers the registration kind so that unRegist removes it from the same
 * place, and its destructor unregisters it before it is freed.
 */
#include "MessagProcessor.h"

#include "COcxDoc.h"
#include "KyMessageManager.h"
#include "KyMessages.h"
#include "editor/KyTransparentCommandImp.h"

namespace
{
// The KyMessages lives only for the handler call, so handlers must not keep its address.
template <class Handler>
int64_t transparentForward(KyTouchSet* touches, KyEvent* event, Handler handler)
{
    KyMessages messages(touches, event);
    return handler(&messages);
}
} // namespace

// doc may be null, in which case regist fails and unRegist does nothing.
KyTransparentCommandImp::KyTransparentCommandImp(COcxDoc* doc, MessagProcessor* processor)
    : IIntelliCmd(doc), m_doc(doc), m_processor(processor)
{
}

KyTransparentCommandImp::~KyTransparentCommandImp()
{
    unRegist();
}

int64_t KyTransparentCommandImp::TouchesBegan(KyTouchSet* touches, KyEvent* event)
{
    return transparentForward(touches, event, [&](KyMessages* m) { return m_processor->TouchesBegan(m); });
}

int64_t KyTransparentCommandImp::TouchesMoved(KyTouchSet* touches, KyEvent* event)
{
    return transparentForward(touches, event, [&](KyMessages* m) { return m_processor->TouchesMoved(m); });
}

int64_t KyTransparentCommandImp::TouchesEnded(KyTouchSet* touches, KyEvent* event)
{
    return transparentForward(touches, event, [&](KyMessages* m) { return m_processor->TouchesEnded(m); });
}

int64_t KyTransparentCommandImp::TouchesCancelled(KyTouchSet* touches, KyEvent* event)
{
    // A cancelled touch is reported to the processor as an ended one.
    return TouchesEnded(touches, event);
}

int64_t KyTransparentCommandImp::mouseEvent(KyTouchSet* touches, KyEvent* event)
{
    return transparentForward(touches, event, [&](KyMessages* m) { return m_processor->MouseEvent(m); });
}

int64_t KyTransparentCommandImp::TouchesEvent(KyTouchSet* touches, KyEvent* event)
{
    return transparentForward(touches, event, [&](KyMessages* m) { return m_processor->TouchesEvent(m); });
}

bool KyTransparentCommandImp::regist(int kind)
{
    KyMessageManager* manager = m_doc ? m_doc->MsgManager() : nullptr;
    // A second regist fails until unRegist runs. For example, regist(kRegistRunning) followed by
    // regist(kRegistWaiting) returns false.
    if (!manager || m_kind != -1)
        return false;
    switch (kind) {
    case MessagProcessor::kRegistBoth:
        manager->RegistIntelliCmd(this);
        break;
    case MessagProcessor::kRegistRunning:
        manager->RuningStrategy()->RegistIntelliCmd(this);
        break;
    case MessagProcessor::kRegistWaiting:
        manager->WaitStrategy()->RegistIntelliCmd(this);
        break;
    default:
        return false;
    }
    // The kind is stored only after a successful registration, so unRegist knows where to remove
    // from.
    m_kind = kind;
    return true;
}

void KyTransparentCommandImp::unRegist()
{
    KyMessageManager* manager = m_doc ? m_doc->MsgManager() : nullptr;
    if (!manager || m_kind == -1)
        return;
    // kRegistBoth registered on the manager itself; the other kinds registered on the matching
    // strategy.
    if (m_kind == MessagProcessor::kRegistBoth) {
        manager->unRegistIntelliCmd(this);
    } else {
        IMessagePorc* strategy =
            m_kind == MessagProcessor::kRegistRunning ? manager->RuningStrategy() : manager->WaitStrategy();
        if (strategy)
            strategy->RemoveIntelliCmd(this);
    }
    // Reset even when the strategy is null, which allows registering again.
    m_kind = -1;
}

// The command keeps a non-owning pointer back to this processor, and this processor owns the
// command.
MessagProcessor::MessagProcessor(COcxDoc* doc) : m_command(new KyTransparentCommandImp(doc, this)) {}

MessagProcessor::~MessagProcessor()
{
    delete m_command;
}

bool MessagProcessor::Regist(int kind)
{
    return m_command->regist(kind);
}

void MessagProcessor::UnRegist()
{
    m_command->unRegist();
}

void MessagProcessor::NotifyUpDisplay()
{
    // Without a document or a message manager, this does nothing.
    if (COcxDoc* doc = m_command->document())
        if (KyMessageManager* manager = doc->MsgManager())
            manager->notifyUpDisplay();
}

COcxDoc* MessagProcessor::document() const
{
    return m_command->document();
}
