#pragma once

#include <cstdint>
#include <vector>

#include "IMessage.h"
#include "KyExport.h"

class CKyMessage;
class KyDocBase;

// An input strategy of a document: it hands each event to its registered
// tools, newest first, until one takes it. Key events never reach the tools.
// The tools are not owned. thread: the OpenGL thread.
class KYCAD_API IMessagePorc : public IMessage
{
public:
    explicit IMessagePorc(KyDocBase* doc = nullptr) : IMessage(doc) {}
    ~IMessagePorc() override = default;
    IMessagePorc(const IMessagePorc&) = delete;
    IMessagePorc& operator=(const IMessagePorc&) = delete;

    // Puts `tool` at the front of the list: 1, or 0 when it is listed
    // already (or null).
    int RegistIntelliCmd(IIntelliCmd* tool);
    // Removes `tool`: 1, or 0 when it is not listed.
    int RemoveIntelliCmd(IIntelliCmd* tool);
    // front first.
    const std::vector<IIntelliCmd*>& intelliCmds() const { return m_tools; }

    int64_t TouchesBegan(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesMoved(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesEnded(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesCancelled(KyTouchSet* touches, KyEvent* event) override;
    int64_t mouseEvent(KyTouchSet* touches, KyEvent* event) override;
    int64_t mouseMove(KyTouchSet* touches, KyEvent* event) override;
    int64_t mouseScroll(KyTouchSet* touches, KyEvent* event) override;

protected:
    // Each walks the tools from the front, reading the list's size again
    // before each step so that a tool may unregister itself (or another)
    // while it handles the event; 1 when a tool took it, else 0.
    int64_t TouchesBeganToIntelliCmd(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesMovedToIntelliCmd(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesEndedToIntelliCmd(KyTouchSet* touches, KyEvent* event);
    int64_t TouchesCancelledToIntelliCmd(KyTouchSet* touches, KyEvent* event);
    int64_t mouseEventToIntelliCmd(KyTouchSet* touches, KyEvent* event);
    int64_t mouseMoveToIntelliCmd(KyTouchSet* touches, KyEvent* event);
    int64_t mouseScrollToIntelliCmd(KyTouchSet* touches, KyEvent* event);

private:
    int64_t toIntelliCmd(int64_t (IMessage::*handler)(KyTouchSet*, KyEvent*), KyTouchSet* touches,
                         KyEvent* event);

    std::vector<IIntelliCmd*> m_tools;
};

// The strategy used while a command runs.
class KYCAD_API KcRuningMsgProcStrategy : public IMessagePorc
{
public:
    explicit KcRuningMsgProcStrategy(KyDocBase* doc = nullptr) : IMessagePorc(doc) {}
};

// The strategy used while no command runs.
class KYCAD_API KcWaitMsgProcStrategy : public IMessagePorc
{
public:
    explicit KcWaitMsgProcStrategy(KyDocBase* doc = nullptr) : IMessagePorc(doc) {}
};

// The message manager of a document, to which its view passes every input
// event. Each event is wrapped in a touch set and offered, in this order, to
// the document's temporary message command, to the message cycle of a jig
// waiting on the command thread and to the current strategy; the first that
// returns non-zero ends the dispatch. A receiver may ask for a repaint
// (notifyUpDisplay); the view is then invalidated once when the dispatch is
// over. Not copied. thread: the OpenGL thread.
class KYCAD_API KyMessageManager
{
public:
    // Takes ownership of both strategies (either may be null).
    KyMessageManager(IMessagePorc* waiting, IMessagePorc* running, KyDocBase* doc);
    virtual ~KyMessageManager();
    KyMessageManager(const KyMessageManager&) = delete;
    KyMessageManager& operator=(const KyMessageManager&) = delete;

    // The window's entry points; each returns the result of the receiver
    // that took the event, 0 when none did. A touch entry point with a count
    // of 0 or less, or with a missing array, and any entry point given a
    // position or wheel amount that is not finite, dispatch nothing and
    // return 0.
    int64_t handleTouchesBegin(int count, int ids[], float xs[], float ys[]);
    int64_t handleTouchesMove(int count, int ids[], float xs[], float ys[]);
    int64_t handleTouchesEnd(int count, int ids[], float xs[], float ys[]);
    int64_t handleTouchesCancel(int count, int ids[], float xs[], float ys[]);
    int64_t mouseEvent(int button, int action, double x, double y);
    int64_t mouseMove(double x, double y);
    int64_t mouseScroll(double delta, double x, double y);
    int64_t keyCallback(int key, int action);

    // Hands a message that the command thread did not use to the current
    // strategy only: touch, mouse and wheel messages; gesture and key
    // messages are dropped. The caller keeps the message.
    void postMessage(CKyMessage* message);

    // The running strategy while a temporary message command is installed
    // or the command runner runs a command, else the waiting one.
    IMessagePorc* CurStrategy() const;
    IMessagePorc* WaitStrategy() const { return m_waiting; }
    IMessagePorc* RuningStrategy() const { return m_running; }
    KyDocBase* GetDoc() const { return m_doc; }

    // Makes `tool` a tool of this manager's document and registers it with
    // both strategies.
    void RegistIntelliCmd(IIntelliCmd* tool);
    // Removes `tool` from both strategies.
    void unRegistIntelliCmd(IIntelliCmd* tool);

    // Asks for one repaint when the running dispatch is over.
    void notifyUpDisplay() { m_redraw = true; }

    // The handler an event goes to.
    enum class Kind;

private:
    int64_t handleTouches(Kind kind, int count, int ids[], float xs[], float ys[]);
    int64_t dispatch(Kind kind, KyTouchSet& touches);

    IMessagePorc* m_waiting;
    IMessagePorc* m_running;
    KyDocBase* m_doc;
    bool m_redraw = false;
};
