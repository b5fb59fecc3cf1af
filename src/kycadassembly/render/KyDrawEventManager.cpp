#include "KyDrawEventManager.h"

#include <algorithm>
#include <utility>

#include "editor/KyThreadLocal.h"

namespace
{
constexpr int32_t kNoDispatch = KyDrawEvent::kTypeCount;
constexpr uint32_t kStampWrap = 1000000;

bool validType(int32_t type)
{
    return type >= 0 && type < KyDrawEvent::kTypeCount;
}
} // namespace

KyDrawEvent::KyDrawEvent(Type type) : m_type(type) {}

KyDrawEvent::~KyDrawEvent()
{
    if (m_removeOnDestroy && KyDrawEventManager::s_pInstance) {
        // Removing must not delete this object again.
        m_autoRelease = false;
        KyDrawEventManager::s_pInstance->removeEvent(this);
    }
}

KyDrawEvent* KyDrawEvent::create(Type type, Callback callback, bool ownedByCreator, KyDocBase* doc)
{
    KyDrawEvent* listener = new KyDrawEvent(type);
    listener->m_callback = std::move(callback);
    listener->m_doc = doc;
    listener->m_removeOnDestroy = ownedByCreator;
    listener->m_autoRelease = !ownedByCreator;
    return listener;
}

KyDrawEvent* KyDrawEvent::addListener()
{
    KyDrawEventManager::getInstance()->addEventListener(this);
    return this;
}

KyDrawEventManager* KyDrawEventManager::s_pInstance = nullptr;

KyDrawEventManager::KyDrawEventManager() : m_currentType(kNoDispatch), m_stamp(0) {}

KyDrawEventManager::~KyDrawEventManager() = default;

KyDrawEventManager* KyDrawEventManager::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new KyDrawEventManager();
    return s_pInstance;
}

void KyDrawEventManager::destroyInstance()
{
    KyDrawEventManager* manager = std::exchange(s_pInstance, nullptr);
    if (!manager)
        return;
    // With the instance already forgotten, creator-owned listeners no longer try
    // to unregister themselves; only the manager's own listeners are deleted.
    for (std::vector<KyDrawEvent*>& list : manager->m_lists) {
        std::vector<KyDrawEvent*> owned;
        for (KyDrawEvent* listener : list)
            if (listener->m_autoRelease && std::find(owned.begin(), owned.end(), listener) == owned.end())
                owned.push_back(listener);
        list.clear();
        for (KyDrawEvent* listener : owned)
            delete listener;
    }
    delete manager;
}

void KyDrawEventManager::addEventListener(KyDrawEvent* listener)
{
    if (!listener || !validType(listener->m_type) || KyThreadLocal::isCommandThread())
        return;
    if (listener->m_type == m_currentType)
        m_currentType = kNoDispatch;
    m_lists[listener->m_type].push_back(listener);
}

void KyDrawEventManager::removeEvent(KyDrawEvent* listener)
{
    if (!listener || !validType(listener->m_type) || KyThreadLocal::isCommandThread())
        return;
    if (listener->m_type == m_currentType)
        m_currentType = kNoDispatch;
    std::vector<KyDrawEvent*>& list = m_lists[listener->m_type];
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    if (listener->m_autoRelease) {
        listener->m_removeOnDestroy = false;
        delete listener;
    }
}

bool KyDrawEventManager::isAddListener(const KyDrawEvent* listener) const
{
    for (const std::vector<KyDrawEvent*>& list : m_lists)
        if (std::find(list.begin(), list.end(), listener) != list.end())
            return true;
    return false;
}

const std::vector<KyDrawEvent*>& KyDrawEventManager::listeners(KyDrawEvent::Type type) const
{
    static const std::vector<KyDrawEvent*> none;
    return validType(type) ? m_lists[type] : none;
}

void KyDrawEventManager::dispatch(KyDocBase* doc, KyDrawEvent::Type type)
{
    KyDrawEventData data;
    data.doc = doc;
    dispatchEvent(type, &data, true);
}

void KyDrawEventManager::dispatchOnBackGroundPaint(KyDocBase* doc, void* payload)
{
    KyDrawEventData data;
    data.doc = doc;
    data.data = payload;
    dispatchEvent(KyDrawEvent::kBeforePaint, &data, true);
}

void KyDrawEventManager::dispatchOnPaint(KyDocBase* doc, void* payload)
{
    KyDrawEventData data;
    data.doc = doc;
    data.data = payload;
    dispatchEvent(KyDrawEvent::kAfterPaint, &data, true);
}

void KyDrawEventManager::dispatchOnViewOperation(KyDocBase* doc)
{
    dispatch(doc, KyDrawEvent::kViewOperation);
}

void KyDrawEventManager::dispatchOnCommand(KyDocBase* doc, const KyStringA& name, KyDrawEvent::Type type,
                                           bool ignoreOnCommandThread)
{
    KyDrawEventCommandData data;
    data.doc = doc;
    data.commandName = name;
    dispatchEvent(type, &data, ignoreOnCommandThread);
}

void KyDrawEventManager::dispatchEvent(KyDrawEvent::Type type, KyDrawEventData* data, bool ignoreOnCommandThread)
{
    if (!validType(type))
        return;
    if (ignoreOnCommandThread && KyThreadLocal::isCommandThread())
        return;

    m_currentType = type;
    if (++m_stamp >= kStampWrap)
        m_stamp = 1;
    const uint32_t stamp = m_stamp;
    KyDocBase* doc = data ? data->doc : nullptr;
    std::vector<KyDrawEvent*>& list = m_lists[type];

    // The stamp is set before the call: a callback may remove (and so delete)
    // its own listener, and must not be run twice in one dispatch.
    auto callOnce = [&](KyDrawEvent* listener) {
        if ((listener->m_doc && listener->m_doc != doc) || listener->m_stamp == stamp)
            return;
        listener->m_stamp = stamp;
        const KyDrawEvent::Callback callback = listener->m_callback;
        if (callback)
            callback(data);
    };

    for (size_t i = 0; i < list.size(); ++i) {
        callOnce(list[i]);
        if (m_currentType != kNoDispatch)
            continue;
        // The list changed under the walk: finish on snapshots, calling only
        // listeners that are still registered, until a pass changes nothing.
        bool changed = true;
        while (changed) {
            m_currentType = type;
            const std::vector<KyDrawEvent*> snapshot = list;
            for (KyDrawEvent* listener : snapshot)
                if (std::find(list.begin(), list.end(), listener) != list.end())
                    callOnce(listener);
            changed = m_currentType == kNoDispatch;
        }
        break;
    }
    m_currentType = kNoDispatch;
}
