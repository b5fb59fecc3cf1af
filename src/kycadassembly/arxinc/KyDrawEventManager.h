#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KyExport.h"
#include "KyStringA.h"

class KyDocBase;

// Payload of an engine event: the document it concerns (null for engine-wide
// events) and event-specific data.
struct KYCAD_API KyDrawEventData
{
    KyDocBase* doc = nullptr;
    void* data = nullptr;
};

// Payload of the command events 4 and 5: also the command's name.
struct KYCAD_API KyDrawEventCommandData : KyDrawEventData
{
    std::string commandName;
};

// One listener of a numbered engine event.
class KYCAD_API KyDrawEvent
{
public:
    enum Type : int32_t
    {
        kInitialized = 0,        // engine initialised
        kUnInitialized = 1,      // engine shutting down
        kBeforePaint = 2,        // before a view paints its scene
        kAfterPaint = 3,         // after a view painted its scene
        kCommandStart = 4,       // command started (KyDrawEventCommandData)
        kCommandEnd = 5,         // command ended (KyDrawEventCommandData)
        kJigCommand = 6,         // a jig's drag ended
        kViewOperation = 7,      // the view was zoomed or panned
        kTypeCount = 8
    };
    using Callback = std::function<int(KyDrawEventData*)>;

    explicit KyDrawEvent(Type type);
    KyDrawEvent(const KyDrawEvent&) = default;
    KyDrawEvent& operator=(const KyDrawEvent&) = default;
    // A creator-owned listener unregisters itself here, on the OpenGL thread as
    // addListener does; after KyDrawEventManager::destroyInstance it does nothing.
    ~KyDrawEvent();

    // A new, unregistered listener. ownedByCreator true: the creator deletes it,
    // which unregisters it. false: the manager deletes it when it is removed.
    // `doc` limits the listener to one document; null hears every document.
    static KyDrawEvent* create(Type type, Callback callback, bool ownedByCreator, KyDocBase* doc);

    // Registers this listener with the manager; returns this. Off the OpenGL
    // thread the registration runs there through the installed application
    // hooks and has happened when this returns; without hooks it runs here.
    // thread: any but the command thread, where it is ignored without hooks.
    // Off the OpenGL thread this (and a creator-owned listener's destructor)
    // waits for that thread: a caller holding something the OpenGL thread
    // waits for would never return.
    KyDrawEvent* addListener();

    bool isAutoRelease() const { return m_autoRelease; }
    bool isRemoveOnDestroy() const { return m_removeOnDestroy; }
    Type type() const { return m_type; }
    KyDocBase* document() const { return m_doc; }

private:
    friend class KyDrawEventManager;

    Callback m_callback;
    Type m_type;
    uint32_t m_stamp = 0;
    KyDocBase* m_doc = nullptr;
    bool m_autoRelease = true;
    bool m_removeOnDestroy = true;
};

// The process-wide registry and dispatcher of engine events. Listeners are
// added and removed on the OpenGL thread; calls from the command thread are
// ignored. Each listener runs at most once per dispatch, even when listeners
// are added or removed by a callback during the walk, and a dispatch started
// from a callback leaves the walk of the one around it as it was. The command
// events may be dispatched on the command thread while the OpenGL thread
// dispatches others: each thread keeps its own record of running dispatches.
class KYCAD_API KyDrawEventManager
{
public:
    // thread: any; lifetime: until destroyInstance.
    static KyDrawEventManager* getInstance();
    // Whether the manager exists; never creates it.
    static bool hasInstance();
    // Deletes the manager and every manager-owned listener; creator-owned
    // listeners are only forgotten (their creators still delete them).
    static void destroyInstance();

    // Appends `listener` to the list of its type (twice when added twice); a
    // listener added to the type being dispatched is called in that dispatch.
    void addEventListener(KyDrawEvent* listener);
    // Takes every occurrence of `listener` out of its list; an auto-release
    // listener is then deleted, registered or not.
    void removeEvent(KyDrawEvent* listener);
    bool isAddListener(const KyDrawEvent* listener) const;
    // The listeners of one event type, in registration order.
    const std::vector<KyDrawEvent*>& listeners(KyDrawEvent::Type type) const;
    // The type the calling thread's innermost running dispatch sends;
    // kTypeCount when none runs on it.
    int32_t currentType() const;
    // Makes `stamp` the stamp of the last dispatch, so the next one uses the
    // stamp after it (1 after 999999). For tests of the stamp's wrap.
    void placeStamp(uint32_t stamp) { m_stamp.store(stamp); }

    void dispatch(KyDocBase* doc, KyDrawEvent::Type type);
    void dispatchOnBackGroundPaint(KyDocBase* doc, void* data);
    void dispatchOnPaint(KyDocBase* doc, void* data);
    void dispatchOnViewOperation(KyDocBase* doc);
    void dispatchOnCommand(KyDocBase* doc, const KyStringA& name, KyDrawEvent::Type type,
                           bool ignoreOnCommandThread);
    void dispatchEvent(KyDrawEvent::Type type, KyDrawEventData* data, bool ignoreOnCommandThread);

private:
    KyDrawEventManager();
    ~KyDrawEventManager();
    KyDrawEventManager(const KyDrawEventManager&) = delete;
    KyDrawEventManager& operator=(const KyDrawEventManager&) = delete;

    friend class KyDrawEvent;
    struct Dispatch;
    class ActiveDispatch;

    // The innermost dispatch running on the calling thread; the others follow
    // through each one's outer dispatch. Null when none runs on it.
    static Dispatch*& innermostDispatch();
    uint32_t nextStamp();
    static void setStamp(KyDrawEvent* listener, uint32_t stamp);
    static bool hasCalled(const Dispatch& dispatch, const KyDrawEvent* listener);

    static KyDrawEventManager* s_pInstance;

    std::vector<KyDrawEvent*> m_lists[KyDrawEvent::kTypeCount];
    // Advanced by every change of the list of the same type, so that a walk
    // sees changes made by its own callbacks and by work they hand to the
    // OpenGL thread and wait for.
    uint32_t m_listVersions[KyDrawEvent::kTypeCount] = {};
    std::atomic<uint32_t> m_stamp;
};
