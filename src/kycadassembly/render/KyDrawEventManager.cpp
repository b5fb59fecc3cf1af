#include "KyDrawEventManager.h"

#include <algorithm>
#include <utility>

#include "KyAppFunctionAbstract.h"
#include "KyThreadLocal.h"

namespace
{
constexpr int32_t kNoDispatch = KyDrawEvent::kTypeCount;
constexpr uint32_t kStampWrap = 1000000;

bool validType(int32_t type)
{
    return type >= 0 && type < KyDrawEvent::kTypeCount;
}

// Listeners are registered and unregistered on the OpenGL thread: from any
// other thread the change is handed there and waited for. Without installed
// hooks there is no OpenGL thread to hand it to, so it runs here.
void runOnOpenGlThread(const std::function<void()>& change)
{
    KyAppFunctionAbstract* hooks = KyAppFunctionAbstract::getInstance();
    if (!hooks || KyThreadLocal::isOpenGlThread())
        change();
    else
        hooks->callMain(change, false);
}
} // namespace

// One running dispatch. Its own stamp marks the listeners it called; when a
// nested dispatch or the stamp's wrap overwrites the stamp of one of them, the
// listener is kept in `restamped` so that this walk still knows it called it.
struct KyDrawEventManager::Dispatch
{
    int32_t type;
    uint32_t stamp;
    uint32_t listVersion;   // the version of the list that the walk has taken in
    std::vector<KyDrawEvent*> restamped;
    Dispatch* outer = nullptr;   // the dispatch on the same thread that this one runs inside
};

// Makes a dispatch the calling thread's innermost one for the length of a
// scope.
class KyDrawEventManager::ActiveDispatch
{
public:
    explicit ActiveDispatch(Dispatch& dispatch) : m_dispatch(dispatch)
    {
        m_dispatch.outer = std::exchange(innermostDispatch(), &m_dispatch);
    }
    ~ActiveDispatch() { innermostDispatch() = m_dispatch.outer; }
    ActiveDispatch(const ActiveDispatch&) = delete;
    ActiveDispatch& operator=(const ActiveDispatch&) = delete;

private:
    Dispatch& m_dispatch;
};

KyDrawEvent::KyDrawEvent(Type type) : m_type(type) {}

KyDrawEvent::~KyDrawEvent()
{
    if (!m_removeOnDestroy || !KyDrawEventManager::s_pInstance)
        return;
    // Removing must not delete this object again.
    m_autoRelease = false;
    runOnOpenGlThread([this] {
        if (KyDrawEventManager::s_pInstance)
            KyDrawEventManager::s_pInstance->removeEvent(this);
    });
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
    runOnOpenGlThread([this] { KyDrawEventManager::getInstance()->addEventListener(this); });
    return this;
}

KyDrawEventManager* KyDrawEventManager::s_pInstance = nullptr;

KyDrawEventManager::KyDrawEventManager() : m_stamp(0) {}

KyDrawEventManager::~KyDrawEventManager() = default;

KyDrawEventManager* KyDrawEventManager::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new KyDrawEventManager();
    return s_pInstance;
}

bool KyDrawEventManager::hasInstance()
{
    return s_pInstance != nullptr;
}

void KyDrawEventManager::destroyInstance()
{
    KyDrawEventManager* manager = std::exchange(s_pInstance, nullptr);
    if (!manager)
        return;
    // With the instance already forgotten, creator-owned listeners no longer try
    // to unregister themselves; only the manager's own listeners are deleted.
    // The others leave without this manager's stamp, so that a later manager,
    // whose stamps start again from the first, does not take them for called.
    for (std::vector<KyDrawEvent*>& list : manager->m_lists) {
        std::vector<KyDrawEvent*> owned;
        for (KyDrawEvent* listener : list) {
            if (!listener->m_autoRelease)
                listener->m_stamp = 0;
            else if (std::find(owned.begin(), owned.end(), listener) == owned.end())
                owned.push_back(listener);
        }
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
    ++m_listVersions[listener->m_type];
    m_lists[listener->m_type].push_back(listener);
}

void KyDrawEventManager::removeEvent(KyDrawEvent* listener)
{
    if (!listener || !validType(listener->m_type) || KyThreadLocal::isCommandThread())
        return;
    ++m_listVersions[listener->m_type];
    std::vector<KyDrawEvent*>& list = m_lists[listener->m_type];
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    // A listener may be freed after this: no running dispatch may keep its
    // address, which a new listener could receive.
    for (Dispatch* dispatch = innermostDispatch(); dispatch; dispatch = dispatch->outer) {
        std::vector<KyDrawEvent*>& restamped = dispatch->restamped;
        restamped.erase(std::remove(restamped.begin(), restamped.end(), listener), restamped.end());
    }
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

    Dispatch dispatch{type, nextStamp(), m_listVersions[type], {}, nullptr};
    ActiveDispatch active(dispatch);
    KyDocBase* doc = data ? data->doc : nullptr;
    std::vector<KyDrawEvent*>& list = m_lists[type];

    // The stamp is set before the call: a callback may remove (and so delete)
    // its own listener, and must not be run twice in one dispatch.
    auto callOnce = [&](KyDrawEvent* listener) {
        if ((listener->m_doc && listener->m_doc != doc) || hasCalled(dispatch, listener))
            return;
        setStamp(listener, dispatch.stamp);
        const KyDrawEvent::Callback callback = listener->m_callback;
        if (callback)
            callback(data);
    };

    auto listChanged = [&] { return m_listVersions[type] != dispatch.listVersion; };

    for (size_t i = 0; i < list.size() && !listChanged(); ++i)
        callOnce(list[i]);
    // The list changed under the walk: finish on copies, calling only
    // listeners that are still registered, until a pass changes nothing.
    while (listChanged()) {
        dispatch.listVersion = m_listVersions[type];
        const std::vector<KyDrawEvent*> copy = list;
        for (KyDrawEvent* listener : copy)
            if (std::find(list.begin(), list.end(), listener) != list.end())
                callOnce(listener);
    }
}

int32_t KyDrawEventManager::currentType() const
{
    const Dispatch* innermost = innermostDispatch();
    return innermost ? innermost->type : kNoDispatch;
}

KyDrawEventManager::Dispatch*& KyDrawEventManager::innermostDispatch()
{
    static thread_local Dispatch* innermost = nullptr;
    return innermost;
}

uint32_t KyDrawEventManager::nextStamp()
{
    uint32_t last = m_stamp.load();
    uint32_t next = 0;
    do
        next = last >= kStampWrap - 1 ? 1 : last + 1;
    while (!m_stamp.compare_exchange_weak(last, next));
    if (next == 1 && last != 0) {
        // Clearing every stamp first keeps a listener last called under the
        // stamp that comes round again from being skipped.
        for (std::vector<KyDrawEvent*>& list : m_lists)
            for (KyDrawEvent* listener : list)
                setStamp(listener, 0);
    }
    return next;
}

void KyDrawEventManager::setStamp(KyDrawEvent* listener, uint32_t stamp)
{
    for (Dispatch* dispatch = innermostDispatch(); dispatch; dispatch = dispatch->outer)
        if (listener->m_stamp == dispatch->stamp && stamp != dispatch->stamp)
            dispatch->restamped.push_back(listener);
    listener->m_stamp = stamp;
}

bool KyDrawEventManager::hasCalled(const Dispatch& dispatch, const KyDrawEvent* listener)
{
    return listener->m_stamp == dispatch.stamp ||
           std::find(dispatch.restamped.begin(), dispatch.restamped.end(), listener) != dispatch.restamped.end();
}
