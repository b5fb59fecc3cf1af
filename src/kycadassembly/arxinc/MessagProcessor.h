#pragma once

#include <cstdint>

#include "KyExport.h"

class COcxDoc;
class KyMessages;
class KyTransparentCommandImp;

// An editor tool that is not a command and receives a document's input
// through a transparent command: an input handler registered with the
// document's message manager that wraps each event in KyMessages and hands
// it to the operations below (non-zero: the event was used; the base uses
// none). Touches cancelled arrive as TouchesEnded.
// thread: the OpenGL thread.
class KYCAD_API MessagProcessor
{
public:
    // Registration kinds: both strategies, the running-command strategy
    // only, the waiting strategy only.
    enum RegistKind : int32_t
    {
        kRegistBoth = 0,
        kRegistRunning = 1,
        kRegistWaiting = 2,
    };

    // `doc` (may be null: nothing is ever registered) is not owned.
    explicit MessagProcessor(COcxDoc* doc);
    // Unregisters.
    virtual ~MessagProcessor();
    MessagProcessor(const MessagProcessor&) = delete;
    MessagProcessor& operator=(const MessagProcessor&) = delete;

    virtual int64_t TouchesBegan(KyMessages*) { return 0; }
    virtual int64_t TouchesMoved(KyMessages*) { return 0; }
    virtual int64_t TouchesEnded(KyMessages*) { return 0; }
    virtual int64_t TouchesCancelled(KyMessages*) { return 0; }
    virtual int64_t TouchesEvent(KyMessages*) { return 0; }
    virtual int64_t MouseEvent(KyMessages*) { return 0; }

    // Registers once with the strategies of `kind`; false for an unknown
    // kind, a second registration or no document.
    bool Regist(int kind);
    void UnRegist();
    // Asks the document's message manager for one repaint after the event.
    void NotifyUpDisplay();

    COcxDoc* document() const;

private:
    KyTransparentCommandImp* m_command;
};
