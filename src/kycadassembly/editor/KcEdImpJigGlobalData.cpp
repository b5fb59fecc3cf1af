/*
 * Holds the jig values shared across threads and drags: whether and where a touch last ended, the
 * base point, the OSMODE value and a snap-disable flag, each read and written under one mutex.
 * startCommand clears the base point and the disable flag but keeps OSMODE and the touch-ended
 * values. KcEdImpJigOsnapTmpDisable turns snapping off for its lifetime and then restores the flag
 * it found.
 */
#include "KcEdImpJigGlobalData.h"

#include "editor/KyProcessInstance.h"

namespace
{
KyProcessInstance<KcEdImpJigGlobalData> g_jigGlobalData;
} // namespace

KcEdImpJigGlobalData* KcEdImpJigGlobalData::getInstance()
{
    return g_jigGlobalData.get([] { return new KcEdImpJigGlobalData(); });
}

void KcEdImpJigGlobalData::destroyInstance()
{
    g_jigGlobalData.destroy();
}

void KcEdImpJigGlobalData::setTouchEnded(const KcGePoint3d& point)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_touchEnded = true;
    m_lastTouchEnded = point;
}

bool KcEdImpJigGlobalData::isTouchEnded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_touchEnded;
}

KcGePoint3d KcEdImpJigGlobalData::lastTouchEndedPoint() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastTouchEnded;
}

void KcEdImpJigGlobalData::setBasePoint(const KcGePoint3d& point)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_basePoint = point;
    m_hasBasePoint = true;
}

void KcEdImpJigGlobalData::clearBasePoint()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasBasePoint = false;
}

bool KcEdImpJigGlobalData::hasBasePoint() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hasBasePoint;
}

KcGePoint3d KcEdImpJigGlobalData::basePoint() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_basePoint;
}

void KcEdImpJigGlobalData::setOsmode(int osmode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_osmode = osmode;
}

int KcEdImpJigGlobalData::osmode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_osmode;
}

void KcEdImpJigGlobalData::setSnapDisabled(bool disabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_snapDisabled = disabled;
}

bool KcEdImpJigGlobalData::isSnapDisabled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_snapDisabled;
}

// Snapping is on only for a nonzero OSMODE with bit 0x4000 clear and snapping not disabled.
bool KcEdImpJigGlobalData::isOsnapActive() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_osmode != 0 && (m_osmode & 0x4000) == 0 && !m_snapDisabled;
}

void KcEdImpJigGlobalData::startCommand()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasBasePoint = false;
    m_snapDisabled = false;
}

// Nesting works: an outer guard saves false and an inner one saves true, so the inner end restores
// true and the outer end restores false.
KcEdImpJigOsnapTmpDisable::KcEdImpJigOsnapTmpDisable()
    : m_previous(KcEdImpJigGlobalData::getInstance()->isSnapDisabled())
{
    KcEdImpJigGlobalData::getInstance()->setSnapDisabled(true);
}

KcEdImpJigOsnapTmpDisable::~KcEdImpJigOsnapTmpDisable()
{
    KcEdImpJigGlobalData::getInstance()->setSnapDisabled(m_previous);
}
