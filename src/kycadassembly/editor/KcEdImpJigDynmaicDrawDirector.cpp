/*
 * Keeps the set of objects drawn over the view after each paint during a drag, such as the
 * input-point marker and the object snap. draw copies the set under the mutex and draws the copy
 * without it, counting draws in progress; unRegist and clearAll wait until that count is zero, so
 * once they return no draw still uses a removed object. KcEdImpJigInputPointDraw holds the base
 * and current points under its own mutex, as the command thread sets them while paint draws.
 */
#include "KcEdImpJigDynmaicDrawDirector.h"

#include <vector>

#include "editor/KyProcessInstance.h"

namespace
{
KyProcessInstance<KcEdImpJigDynmaicDrawDirector> g_jigDynamicDrawDirector;
} // namespace

KcEdImpJigDynmaicDrawDirector* KcEdImpJigDynmaicDrawDirector::getInstance()
{
    return g_jigDynamicDrawDirector.get([] { return new KcEdImpJigDynmaicDrawDirector(); });
}

void KcEdImpJigDynmaicDrawDirector::destroyInstance()
{
    g_jigDynamicDrawDirector.destroy();
}

void KcEdImpJigDynmaicDrawDirector::regist(KcEdImpJigDynmaicDrawObject* object)
{
    if (!object)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_objects.insert(object);
}

void KcEdImpJigDynmaicDrawDirector::unRegist(KcEdImpJigDynmaicDrawObject* object)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_objects.erase(object);
    waitForDraws(lock);
}

void KcEdImpJigDynmaicDrawDirector::clearAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_objects.clear();
    waitForDraws(lock);
}

void KcEdImpJigDynmaicDrawDirector::draw()
{
    std::vector<KcEdImpJigDynmaicDrawObject*> objects;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The copy lets objects be registered or removed while drawing goes on.
        objects.assign(m_objects.begin(), m_objects.end());
        ++m_drawing;
        m_drawingThread = std::this_thread::get_id();
    }
    for (KcEdImpJigDynmaicDrawObject* object : objects)
        object->draw();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_drawing == 0)
            m_drawingThread = std::thread::id();
    }
    // Wakes any unRegist or clearAll waiting for the draws to end.
    m_drawEnded.notify_all();
}

// Must be called with lock owning m_mutex; the wait releases it while draws finish.
void KcEdImpJigDynmaicDrawDirector::waitForDraws(std::unique_lock<std::mutex>& lock)
{
    // An object's own draw may take objects out; it must not wait for itself.
    if (m_drawingThread == std::this_thread::get_id())
        return;
    m_drawEnded.wait(lock, [this] { return m_drawing == 0; });
}

void KcEdImpJigInputPointDraw::draw()
{
    std::lock_guard<std::mutex> lock(m_mutex);
}

void KcEdImpJigInputPointDraw::setBasePoint(const KcGePoint3d& point)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_basePoint = point;
    m_hasBasePoint = true;
}

void KcEdImpJigInputPointDraw::setCurrentPoint(const KcGePoint3d& point)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_currentPoint = point;
    m_hasCurrentPoint = true;
}

// Returns whether a base point was ever set; the stored point is copied out either way.
bool KcEdImpJigInputPointDraw::getBasePoint(KcGePoint3d& point) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    point = m_basePoint;
    return m_hasBasePoint;
}

bool KcEdImpJigInputPointDraw::getCurrentPoint(KcGePoint3d& point) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    point = m_currentPoint;
    return m_hasCurrentPoint;
}
