#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>

#include "KyExport.h"
#include "KyStringA.h"

class ArxClassHierarchy;
class IKyDwbFile;
class IKyDwg;
class IKyFile;
class KcApDocManagerImp;
class KcEdCommandStack;
class KcRxClass;
class KcRxDictionary;
class KyArxSystemEventReactor;
class KyFreeJsObjectManager;
class KyObjectSideTables;
namespace ODDRAWING
{
struct stuODDrawingEntityGLExchangeData;
}

// Whether the engine is inside an operation of its own on a drawing: a flag
// that every thread holds on its own (a thread that sets it sees it, other
// threads do not). Reads and writes as a bool.
class KYCAD_API KyInteriorOperationFlag
{
public:
    KyInteriorOperationFlag() = default;
    KyInteriorOperationFlag(const KyInteriorOperationFlag&) = delete;
    KyInteriorOperationFlag& operator=(const KyInteriorOperationFlag&) = delete;

    operator bool() const;
    KyInteriorOperationFlag& operator=(bool value);
};

// The engine's one process-wide state: the class tree, the system registry,
// the document manager and command stack, the colour tables shared by every
// database, the plug-in interface slots and the global flags that the scope
// guards change. It is not synchronised: one thread at a time uses it (the
// host's thread, or the command thread while it runs a command).
class KYCAD_API ArxData
{
public:
    // Only the flags, the two managers and the one scratch drawing record:
    // the rest comes with init().
    ArxData();
    virtual ~ArxData();
    ArxData(const ArxData&) = delete;
    ArxData& operator=(const ArxData&) = delete;

    // Creates the run-time members: the system-event reactor (registered with
    // the system-event manager), the class tree with its root "KcRxObject", the
    // system registry, the RGB-to-index and colour-name tables, the
    // anonymous-name set and the command stack.
    void init();
    // The engine's own class registrations, in table order (parents first),
    // with the upgrade flags and the raster image's regeneration type.
    void registerEngineClasses();
    // Deletes what init() and the constructor created and empties every cached
    // class descriptor, so that init() may start the engine again.
    void release();

    // The name of a colour index ("Red", "Bylayer", ...), or "" when it has none.
    KyStringA colorName(int32_t index) const;
    // 7 for black (0); else the lowest colour index whose palette entry is the
    // 24-bit value (red in the low byte), or -1.
    int32_t rgbToColorIndex(uint32_t rgb) const;
    // True for names kept in the anonymous-name set (besides names beginning with "*").
    bool isAnonymousName(const KyStringA& name) const;

    ArxClassHierarchy* classHierarchy = nullptr;
    bool assertWrite = true;
    std::map<uint32_t, int32_t> rgbToIndex;
    bool calledFromRead = false;
    bool autoTextAlignment = true;
    int32_t defaultOsnapMode = 16383;
    bool addObjectDefaults = true;
    std::map<int32_t, KyStringA> colorNames;
    KcApDocManagerImp* docManager = nullptr;
    KcRxDictionary* sysRegistry = nullptr;
    std::set<KyStringA> anonymousNames;
    bool undoEnabled = false;
    bool fastIntersection = false;
    std::function<bool()> fastIntersectionCallback;
    IKyFile* fileInterface = nullptr;
    IKyDwbFile* dwbFileInterface = nullptr;
    IKyDwg* dwgInterface = nullptr;
    int32_t priorityDwgDxfLib = 0;
    bool closeOption = true;
    bool assertRead = true;
    int32_t dimDragStatus = 0;
    int32_t dimDragSubStatus = 1;
    bool suppressDimTransformCheck = false;
    // The engine is building a database or reading or writing a file on
    // the calling thread; plug-ins ask it. Per thread, so that drawings
    // read on two threads at once never leave it set for good.
    KyInteriorOperationFlag interiorOperation;
    bool forbidSetModified = false;
    int32_t dragBlockRefDisplayLimit = 500;
    int32_t dragBlockRefDisplayCount = 0;
    KyArxSystemEventReactor* systemEventReactor = nullptr;
    int32_t hatchBoundaryLimit = 8000;
    KyFreeJsObjectManager* freeJsObjectManager = nullptr;
    bool customEntityRelationDisabled = false;
    bool supportTrueTypeFont = true;
    uint32_t flagBits = 0;
    // Extended data, extension dictionary ids and polyline caches of the
    // objects, keyed by implementation object; made by init().
    KyObjectSideTables* sideTables = nullptr;
    uint8_t addOrEraseEventMode = 0;
    bool forbidEntityModifyEvents = false;
    // Scratch records for the entities' ready-made render data; the
    // constructor gives the list one zeroed record.
    std::list<ODDRAWING::stuODDrawingEntityGLExchangeData*>* extraDrawingRecords = nullptr;
    KcEdCommandStack* commandStack = nullptr;
    int32_t snapModeShown = 0;
    int32_t lastPointSnapped = 0;
    double touchOffsetMm = 16.0;
    int32_t cursorColor = -1;
    double offsetArrowWidthMm = -1.0;
    int32_t cursorDotStyle = 1;

    // Every class descriptor cache that holds a descriptor of the current class
    // tree (Ky::kcrxKeepDescCache); release() empties them. Classes look
    // themselves up from any thread (databases are built on several at once),
    // so the set is only touched under its lock.
    std::set<KcRxClass**> descCaches;
    std::mutex descCachesLock;
};

namespace Ky
{
// The engine state. thread: one at a time; lifetime: until the library unloads.
KYCAD_API ArxData& arxData();
} // namespace Ky
