#pragma once

#include "KyExport.h"
#include "KyTouch.h"

// One input event stored to be handled later, on another thread or tick: its
// type, a deep copy of its touches and its gesture event (code 6 when it came
// without one). Whoever takes a message out of a queue deletes it.
class KYCAD_API CKyMessage
{
public:
    // The handler each type is delivered to.
    enum Type : int32_t
    {
        kTouchesBegan = 0,
        kTouchesMoved = 1,
        kTouchesEnded = 2,
        kTouchesCancelled = 3,
        kTouchesEvent = 4,
        kMouseEvent = 5,
        kMouseMove = 6,
        kMouseScroll = 7,
        kKeyCallback = 8,
    };

    CKyMessage(Type type, const KyTouchSet& touches, const KyEvent* event);
    CKyMessage(const CKyMessage&) = default;
    CKyMessage& operator=(const CKyMessage&) = default;
    virtual ~CKyMessage() = default;

    Type type() const { return m_type; }
    // lifetime of both: as long as the message.
    KyTouchSet* getTouchSet() { return &m_touches; }
    KyEvent* event() { return &m_event; }

private:
    Type m_type;
    KyTouchSet m_touches;
    KyEvent m_event;
};
