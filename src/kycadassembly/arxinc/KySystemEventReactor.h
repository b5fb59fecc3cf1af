#pragma once

#include <cstdint>

#include "KcArray.h"
#include "KyExport.h"
#include "KyStringA.h"

class KyDocBase;
class KySystemEventManager;

// The command passed to reactors when it starts and when it ends.
class KYCAD_API KcEdCommandEvent
{
public:
    KcEdCommandEvent() = default;
    KcEdCommandEvent(int32_t flagWord, const KyStringA& commandName) : flags(flagWord), name(commandName) {}

    int32_t flags = 0;   // 0 when the engine fires the command events
    KyStringA name;      // the command's name
};

// One object that was added, erased or modified: its handle and the kind of
// change, which the drawing database defines.
struct KyHandleKind
{
    int64_t handle = 0;
    int32_t kind = 0;

    bool operator==(const KyHandleKind& other) const { return handle == other.handle && kind == other.kind; }
};

using KyHandleKindArray = KcArray<KyHandleKind>;

// A listener of system events. Derive from it, override what you need and
// register it with KySystemEventManager; remove it again before deleting it.
// thread: notifications arrive on the thread that fires them.
class KYCAD_API KySystemEventReactor
{
public:
    virtual ~KySystemEventReactor() = default;

protected:
    friend class KySystemEventManager;

    // A document's database became modified.
    virtual void databaseModify(KyDocBase* doc);
    // A command starts; `event` lives for the call only.
    virtual void startRunCommand(KyDocBase* doc, const KcEdCommandEvent* event);
    // A command ended; `event` lives for the call only.
    virtual void endRunCommand(KyDocBase* doc, const KcEdCommandEvent* event);
    // A drag is about to end.
    virtual void dragWillEnd(KyDocBase* doc);
    // Objects were added, erased or modified; `reason` names why, `objects`
    // lists each one. Both live for the call only.
    virtual void objectModified_Erase_Add(KyDocBase* doc, const char* reason, KyHandleKindArray* objects);
};
