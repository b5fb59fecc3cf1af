#include "CKyMessage.h"

// Copies the type and touches, and uses a copy of the given event, or KyEvent(6) when none is
// given.
CKyMessage::CKyMessage(Type type, const KyTouchSet& touches, const KyEvent* event)
    : m_type(type), m_touches(touches), m_event(event ? *event : KyEvent(6))
{
}
