/*
 * Runs at most one temporary command for a document and passes input to it. RunCmd ends any
 * running command, takes ownership of the new one (nulling the caller's pointer), gives it the
 * document and starts it. Each input method forwards to the command through offer and ends the
 * command once it has set its exit flag. Escape is handled here: its press ends the command with a
 * redraw, and its release is swallowed. Ending calls OnEndCommand and then deletes the command;
 * the destructor passes true, and EndCmd passes false.
 */
#include "CTempMessageCommandManager.h"

#include "KyDocBase.h"
#include "KyMessageManager.h"

namespace
{
// Values compared with KyTouch::key and keyAction.
constexpr int kEscapeKey = 256;
constexpr int kKeyRelease = 0;
constexpr int kKeyPress = 1;
} // namespace

void CTempMessageCommand::NotifyUpDisplay()
{
    if (GetDoc() && GetDoc()->MsgManager())
        GetDoc()->MsgManager()->notifyUpDisplay();
}

CTempMessageCommandManager::~CTempMessageCommandManager()
{
    CTempMessageCommand* command = m_command;
    m_command = nullptr;
    if (command) {
        // Only this path passes true; EndCmd passes false.
        command->OnEndCommand(true);
        delete command;
    }
}

void CTempMessageCommandManager::RunCmd(CTempMessageCommand*& command)
{
    EndCmd();
    m_command = command;
    // From here the manager owns the command, and the caller's pointer is nulled so the caller
    // cannot delete it too.
    command = nullptr;
    if (!m_command)
        return;
    // The document is set before OnBeginCommand, so the command can reach it while starting.
    m_command->SetDoc(m_doc);
    StartCmd();
}

void CTempMessageCommandManager::StartCmd()
{
    if (!m_command)
        return;
    // Cleared before OnBeginCommand; offer checks the flag only after each handler returns.
    m_command->SetExitCmd(false);
    m_command->OnBeginCommand();
}

void CTempMessageCommandManager::EndCmd()
{
    // Taken out first: OnEndCommand may reach the manager again.
    CTempMessageCommand* command = m_command;
    m_command = nullptr;
    if (!command)
        return;
    command->OnEndCommand(false);
    delete command;
}

void CTempMessageCommandManager::requestRedraw() const
{
    if (m_doc && m_doc->MsgManager())
        m_doc->MsgManager()->notifyUpDisplay();
}

int64_t CTempMessageCommandManager::offer(int64_t (IMessage::*handler)(KyTouchSet*, KyEvent*), KyTouchSet* touches,
                                          KyEvent* event)
{
    if (!m_command)
        return 0;
    // Called through a member pointer, so the command's override of that handler runs.
    const int64_t result = (m_command->*handler)(touches, event);
    // m_command is checked again because the handler may have ended the command through the
    // manager, which nulls it.
    if (m_command && m_command->IsExitCmd())
        EndCmd();
    return result;
}

int64_t CTempMessageCommandManager::TouchesBegan(KyTouchSet* touches, KyEvent* event)
{
    return offer(&IMessage::TouchesBegan, touches, event);
}

int64_t CTempMessageCommandManager::TouchesMoved(KyTouchSet* touches, KyEvent* event)
{
    return offer(&IMessage::TouchesMoved, touches, event);
}

int64_t CTempMessageCommandManager::TouchesEnded(KyTouchSet* touches, KyEvent* event)
{
    return offer(&IMessage::TouchesEnded, touches, event);
}

int64_t CTempMessageCommandManager::TouchesCancelled(KyTouchSet* touches, KyEvent* event)
{
    return offer(&IMessage::TouchesCancelled, touches, event);
}

int64_t CTempMessageCommandManager::mouseEvent(KyTouchSet* touches, KyEvent* event)
{
    return offer(&IMessage::mouseEvent, touches, event);
}

int64_t CTempMessageCommandManager::mouseMove(KyTouchSet* touches, KyEvent* event)
{
    return offer(&IMessage::mouseMove, touches, event);
}

int64_t CTempMessageCommandManager::mouseScroll(KyTouchSet* touches, KyEvent* event)
{
    return offer(&IMessage::mouseScroll, touches, event);
}

int64_t CTempMessageCommandManager::keyCallback(KyTouchSet* touches, KyEvent* event)
{
    if (!m_command)
        return 0;
    // Only the first touch of the set is checked for Escape.
    const KyTouch* first = touches && !touches->empty() ? *touches->begin() : nullptr;
    if (first && first->key() == kEscapeKey) {
        // The release of Escape returns 1 and never reaches the command.
        if (first->keyAction() == kKeyRelease)
            return 1;
        if (first->keyAction() == kKeyPress) {
            // The press ends the command before it sees the key.
            m_command->SetExitCmd(true);
            requestRedraw();
            EndCmd();
            return 1;
        }
    }
    const int64_t result = m_command->keyCallback(touches, event);
    // Unlike offer, an exit after a key also requests a redraw.
    if (m_command && m_command->IsExitCmd()) {
        requestRedraw();
        EndCmd();
    }
    return result;
}
