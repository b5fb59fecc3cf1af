#pragma once

#include "IMessage.h"
#include "KyExport.h"

class KyDocBase;

// A short-lived input mode that takes a document's input ahead of everything
// else until it ends: by its manager's EndCmd, by setting its exit flag in a
// handler, by Escape, by a later RunCmd or with its manager.
// thread: the OpenGL thread.
class KYCAD_API CTempMessageCommand : public IMessage
{
public:
    explicit CTempMessageCommand(KyDocBase* doc = nullptr) : IMessage(doc) {}

    void SetExitCmd(bool exit) { m_exit = exit; }
    bool IsExitCmd() const { return m_exit; }
    // Asks the document's message manager for one repaint after the running
    // dispatch.
    void NotifyUpDisplay();

    virtual void OnBeginCommand() {}
    // `destroyed` is true only when the manager itself goes.
    virtual void OnEndCommand(bool destroyed) { (void)destroyed; }

private:
    bool m_exit = false;
};

// The holder of a document's temporary message command: at most one is
// installed, owned here. Not copied. thread: the OpenGL thread.
class KYCAD_API CTempMessageCommandManager
{
public:
    explicit CTempMessageCommandManager(KyDocBase* doc) : m_doc(doc) {}
    // Ends an installed command with OnEndCommand(true) and deletes it.
    virtual ~CTempMessageCommandManager();
    CTempMessageCommandManager(const CTempMessageCommandManager&) = delete;
    CTempMessageCommandManager& operator=(const CTempMessageCommandManager&) = delete;

    // Each hands the event to the installed command (0 when none) and ends
    // the command when its exit flag is set afterwards.
    virtual int64_t TouchesBegan(KyTouchSet* touches, KyEvent* event);
    virtual int64_t TouchesMoved(KyTouchSet* touches, KyEvent* event);
    virtual int64_t TouchesEnded(KyTouchSet* touches, KyEvent* event);
    virtual int64_t TouchesCancelled(KyTouchSet* touches, KyEvent* event);
    virtual int64_t mouseEvent(KyTouchSet* touches, KyEvent* event);
    virtual int64_t mouseMove(KyTouchSet* touches, KyEvent* event);
    virtual int64_t mouseScroll(KyTouchSet* touches, KyEvent* event);
    // Escape pressed ends the command (with a repaint) and Escape released is
    // swallowed, both without calling it; other keys, and Escape repeated,
    // reach the command.
    virtual int64_t keyCallback(KyTouchSet* touches, KyEvent* event);

    // Ends the installed command, then installs `command`, taking it (the
    // caller's pointer becomes null), and begins it. Null ends the installed
    // one only.
    void RunCmd(CTempMessageCommand*& command);
    // Ends the installed command with OnEndCommand(false) and deletes it.
    void EndCmd();
    bool IsRuningCommand() const { return m_command != nullptr; }
    // lifetime: until the command ends.
    CTempMessageCommand* GetCommand() const { return m_command; }
    KyDocBase* GetDoc() const { return m_doc; }

protected:
    // Begins the installed command again.
    void StartCmd();

private:
    int64_t offer(int64_t (IMessage::*handler)(KyTouchSet*, KyEvent*), KyTouchSet* touches, KyEvent* event);
    void requestRedraw() const;

    CTempMessageCommand* m_command = nullptr;
    KyDocBase* m_doc;
};
