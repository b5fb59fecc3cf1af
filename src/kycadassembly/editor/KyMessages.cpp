/*
 * Wraps touches as messages whose points are flattened to z 0. KyMessage reads its touch's current
 * or previous location, in drawing or view coordinates. KyMessages builds one KyMessage per touch
 * of its set on the first getMessage call, deletes them when destroyed, and passes point and mouse
 * queries on to the set.
 */
#include "KyMessages.h"

#include "KyTouch.h"

namespace
{
// Only z changes, so (3, 4, 7) becomes (3, 4, 0).
KcGePoint3d messageFlat(KcGePoint3d point)
{
    point.z = 0.0;
    return point;
}
} // namespace

KcGePoint3d KyMessage::getPoint() const
{
    // Without a touch the result is a default-constructed point.
    return m_touch ? messageFlat(m_touch->getKcGeLocation()) : KcGePoint3d();
}

KcGePoint3d KyMessage::getPointInView() const
{
    return m_touch ? messageFlat(m_touch->getKcGeLocationInView()) : KcGePoint3d();
}

KcGePoint3d KyMessage::getPrePoint() const
{
    return m_touch ? messageFlat(m_touch->getKcGePreviousLocation()) : KcGePoint3d();
}

KcGePoint3d KyMessage::getPrePointInView() const
{
    return m_touch ? messageFlat(m_touch->getKcGePreviousLocationInView()) : KcGePoint3d();
}

KyMessages::~KyMessages()
{
    for (KyMessage* message : m_messages)
        delete message;
}

const std::vector<KyMessage*>& KyMessages::getMessage()
{
    // Built once: m_built is set even without a touch set, so every later call returns the same
    // list, empty in that case.
    if (!m_built && m_touches)
        for (KyTouch* touch : *m_touches)
            m_messages.push_back(new KyMessage(touch));
    m_built = true;
    return m_messages;
}

bool KyMessages::getPoint(KcGePoint3d& point) const
{
    return m_touches && m_touches->getPoint(point);
}

bool KyMessages::getPointInView(KcGePoint3d& point) const
{
    return m_touches && m_touches->getPointInView(point);
}

bool KyMessages::getPrePoint(KcGePoint3d& point) const
{
    return m_touches && m_touches->getPrePoint(point);
}

bool KyMessages::getPrePointInView(KcGePoint3d& point) const
{
    return m_touches && m_touches->getPrePointInView(point);
}

int KyMessages::mouseAction() const
{
    // -1 stands for having no touch set.
    return m_touches ? m_touches->mouseAction() : -1;
}

int KyMessages::mouseButton() const
{
    return m_touches ? m_touches->mouseButton() : -1;
}
