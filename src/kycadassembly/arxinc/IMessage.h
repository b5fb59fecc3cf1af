#pragma once

#include <cstdint>

#include "KyExport.h"
#include "KyTouch.h"

class KyDocBase;

// An input handler of a document. Each handler returns non-zero when it
// consumed the event, and the caller then offers it to nobody else; every
// handler of this base returns 0. The event is null for window input.
// thread: the OpenGL thread, unless a subclass says otherwise.
class KYCAD_API IMessage
{
public:
    explicit IMessage(KyDocBase* doc = nullptr) : m_doc(doc) {}
    IMessage(const IMessage&) = default;
    IMessage& operator=(const IMessage&) = default;
    virtual ~IMessage() = default;

    virtual int64_t TouchesBegan(KyTouchSet* touches, KyEvent* event);
    virtual int64_t TouchesMoved(KyTouchSet* touches, KyEvent* event);
    virtual int64_t TouchesEnded(KyTouchSet* touches, KyEvent* event);
    virtual int64_t TouchesCancelled(KyTouchSet* touches, KyEvent* event);
    virtual int64_t mouseEvent(KyTouchSet* touches, KyEvent* event);
    virtual int64_t mouseMove(KyTouchSet* touches, KyEvent* event);
    virtual int64_t mouseScroll(KyTouchSet* touches, KyEvent* event);
    virtual int64_t keyCallback(KyTouchSet* touches, KyEvent* event);

    // Not owned.
    void SetDoc(KyDocBase* doc) { m_doc = doc; }
    KyDocBase* GetDoc() const { return m_doc; }

private:
    KyDocBase* m_doc;
};

// A tool that registers with a document's message manager and sees the events
// that no temporary message command and no waiting jig took (the pan and zoom
// tool, transparent commands).
class KYCAD_API IIntelliCmd : public IMessage
{
public:
    explicit IIntelliCmd(KyDocBase* doc = nullptr) : IMessage(doc) {}
};
