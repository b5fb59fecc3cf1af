#pragma once

#include <vector>

#include "KcGePoint3d.h"
#include "KyExport.h"

class KyEvent;
class KyTouch;
class KyTouchSet;

// One touch of an input event, read-only; z of every point is 0.
// lifetime: the touch's (not owned).
class KYCAD_API KyMessage
{
public:
    explicit KyMessage(KyTouch* touch) : m_touch(touch) {}
    KyMessage(const KyMessage&) = default;
    KyMessage& operator=(const KyMessage&) = default;
    virtual ~KyMessage() = default;

    // The touch's current location in drawing or view coordinates, and the
    // previous one; the origin for a message without touch.
    KcGePoint3d getPoint() const;
    KcGePoint3d getPointInView() const;
    KcGePoint3d getPrePoint() const;
    KcGePoint3d getPrePointInView() const;

private:
    KyTouch* m_touch;
};

// An input event as a MessagProcessor sees it: the touch set and the gesture
// event (neither owned) and one KyMessage per touch, built on first request.
// Not copied.
class KYCAD_API KyMessages
{
public:
    KyMessages(KyTouchSet* touches, KyEvent* event) : m_touches(touches), m_event(event) {}
    virtual ~KyMessages();
    KyMessages(const KyMessages&) = delete;
    KyMessages& operator=(const KyMessages&) = delete;

    // One message per touch, in the touch set's order.
    // lifetime: this object's.
    const std::vector<KyMessage*>& getMessage();
    // The first touch's values (KyTouchSet); false or -1 without touches.
    bool getPoint(KcGePoint3d& point) const;
    bool getPointInView(KcGePoint3d& point) const;
    bool getPrePoint(KcGePoint3d& point) const;
    bool getPrePointInView(KcGePoint3d& point) const;
    int mouseAction() const;
    int mouseButton() const;

    KyTouchSet* touches() const { return m_touches; }
    KyEvent* event() const { return m_event; }

private:
    KyTouchSet* m_touches;
    KyEvent* m_event;
    std::vector<KyMessage*> m_messages;
    bool m_built = false;
};
