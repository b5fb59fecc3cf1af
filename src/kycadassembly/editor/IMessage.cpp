/*
 * Default input handlers for IMessage: each ignores its arguments and returns 0, so a subclass
 * overrides only the input it uses.
 */
#include "IMessage.h"

int64_t IMessage::TouchesBegan(KyTouchSet*, KyEvent*)
{
    return 0;
}

int64_t IMessage::TouchesMoved(KyTouchSet*, KyEvent*)
{
    return 0;
}

int64_t IMessage::TouchesEnded(KyTouchSet*, KyEvent*)
{
    return 0;
}

int64_t IMessage::TouchesCancelled(KyTouchSet*, KyEvent*)
{
    return 0;
}

int64_t IMessage::mouseEvent(KyTouchSet*, KyEvent*)
{
    return 0;
}

int64_t IMessage::mouseMove(KyTouchSet*, KyEvent*)
{
    return 0;
}

int64_t IMessage::mouseScroll(KyTouchSet*, KyEvent*)
{
    return 0;
}

int64_t IMessage::keyCallback(KyTouchSet*, KyEvent*)
{
    return 0;
}
