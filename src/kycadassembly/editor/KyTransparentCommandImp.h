#pragma once

#include "IMessage.h"

class COcxDoc;
class MessagProcessor;

// The input handler behind a MessagProcessor: registered with its document's
// message manager, it forwards each event, wrapped in KyMessages for the
// call, to the processor. Moves of the mouse, the wheel and keys are not
// forwarded. thread: the OpenGL thread.
class KyTransparentCommandImp : public IIntelliCmd
{
public:
    KyTransparentCommandImp(COcxDoc* doc, MessagProcessor* processor);
    ~KyTransparentCommandImp() override;
    KyTransparentCommandImp(const KyTransparentCommandImp&) = delete;
    KyTransparentCommandImp& operator=(const KyTransparentCommandImp&) = delete;

    int64_t TouchesBegan(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesMoved(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesEnded(KyTouchSet* touches, KyEvent* event) override;
    int64_t TouchesCancelled(KyTouchSet* touches, KyEvent* event) override;
    int64_t mouseEvent(KyTouchSet* touches, KyEvent* event) override;
    int64_t mouseMove(KyTouchSet*, KyEvent*) override { return 0; }
    int64_t mouseScroll(KyTouchSet*, KyEvent*) override { return 0; }
    int64_t keyCallback(KyTouchSet*, KyEvent*) override { return 0; }
    virtual int64_t TouchesEvent(KyTouchSet* touches, KyEvent* event);

    bool regist(int kind);
    void unRegist();
    COcxDoc* document() const { return m_doc; }

private:
    COcxDoc* m_doc;
    MessagProcessor* m_processor;
    int m_kind = -1;
};
