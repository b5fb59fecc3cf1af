#include "ArxData.h"

#include <atomic>

#include "KcCmColor.h"
#include "KcEdCommandStack.h"
#include "KcRxDictionary.h"
#include "KySystemEventManager.h"
#include "database/ArxClassHierarchy.h"
#include "database/KyArxSystemEventReactor.h"
#include "database/KyColorPalette.h"
#include "database/KyObjectSideTables.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"

namespace
{
thread_local bool t_interiorOperation = false;
} // namespace

KyInteriorOperationFlag::operator bool() const
{
    return t_interiorOperation;
}

KyInteriorOperationFlag& KyInteriorOperationFlag::operator=(bool value)
{
    t_interiorOperation = value;
    return *this;
}
#include "KyFreeJsObjectManager.h"
#include "KcApDocManagerImp.h"

namespace
{
std::list<ODDRAWING::stuODDrawingEntityGLExchangeData*>* newExtraDrawingRecords()
{
    return new std::list<ODDRAWING::stuODDrawingEntityGLExchangeData*>{new ODDRAWING::stuODDrawingEntityGLExchangeData()};
}
} // namespace

ArxData::ArxData()
    : docManager(new KcApDocManagerImp()), freeJsObjectManager(new KyFreeJsObjectManager()),
      extraDrawingRecords(newExtraDrawingRecords())
{
}

ArxData::~ArxData()
{
    release();
}

void ArxData::init()
{
    // The managers and the scratch record come with the constructor; a restart
    // after release() needs them again.
    if (!docManager)
        docManager = new KcApDocManagerImp();
    if (!freeJsObjectManager)
        freeJsObjectManager = new KyFreeJsObjectManager();
    if (!extraDrawingRecords)
        extraDrawingRecords = newExtraDrawingRecords();

    if (!sideTables)
        sideTables = new KyObjectSideTables();
    if (!systemEventReactor) {
        systemEventReactor = new KyArxSystemEventReactor();
        KySystemEventManager::getInstance()->RegisterReactor(systemEventReactor);
    }
    if (!classHierarchy)
        classHierarchy = new ArxClassHierarchy(KyStringA("KcRxObject"));
    if (!sysRegistry)
        sysRegistry = new KcRxDictionary();

    // In index order, so a value that occurs twice keeps its lowest index.
    for (int index = 0; index < KyColorPalette::kSize; ++index)
        rgbToIndex.emplace(Ky::kcedGetRGB(index), index);

    static const struct
    {
        int32_t index;
        const char* name;
    } kColorNames[] = {{0, "Byblock"}, {256, "Bylayer"}, {1, "Red"},     {2, "Yellow"}, {3, "Green"},
                       {4, "Cyan"},    {5, "Blue"},      {6, "Magenta"}, {7, "White"}};
    for (const auto& entry : kColorNames)
        colorNames.emplace(entry.index, KyStringA(entry.name));

    anonymousNames.insert(KyStringA("KyDrawLinetypeShp"));

    if (!commandStack)
        commandStack = new KcEdCommandStack();
}

void ArxData::release()
{
    delete classHierarchy;
    classHierarchy = nullptr;
    // The descriptors are gone; a class must look itself up (or register) again.
    {
        std::lock_guard<std::mutex> lock(descCachesLock);
        for (KcRxClass** cache : descCaches)
            *cache = nullptr;
        descCaches.clear();
    }
    delete sysRegistry;
    sysRegistry = nullptr;
    delete docManager;
    docManager = nullptr;
    if (systemEventReactor) {
        // A manager that outlives the engine state must not keep a pointer to a
        // deleted reactor; one already destroyed is not made again.
        if (KySystemEventManager* manager = KySystemEventManager::existingInstance())
            manager->RemoveReactor(systemEventReactor);
        delete systemEventReactor;
        systemEventReactor = nullptr;
    }
    delete freeJsObjectManager;
    freeJsObjectManager = nullptr;
    delete sideTables;
    sideTables = nullptr;
    delete commandStack;
    commandStack = nullptr;
    if (extraDrawingRecords) {
        for (ODDRAWING::stuODDrawingEntityGLExchangeData* record : *extraDrawingRecords)
            delete record;
        delete extraDrawingRecords;
        extraDrawingRecords = nullptr;
    }
}

KyStringA ArxData::colorName(int32_t index) const
{
    const auto found = colorNames.find(index);
    return found == colorNames.end() ? KyStringA() : found->second;
}

int32_t ArxData::rgbToColorIndex(uint32_t rgb) const
{
    if (rgb == 0)
        return 7;
    const auto found = rgbToIndex.find(rgb);
    return found == rgbToIndex.end() ? -1 : found->second;
}

bool ArxData::isAnonymousName(const KyStringA& name) const
{
    return anonymousNames.count(name) != 0;
}

namespace
{
// The engine state once made: asked for on most calls, it is read without
// passing the guard of the local static.
std::atomic<ArxData*> madeArxData{nullptr};

ArxData& makeArxData()
{
    static ArxData data;
    madeArxData.store(&data, std::memory_order_release);
    return data;
}
} // namespace

namespace Ky
{
ArxData& arxData()
{
    if (ArxData* data = madeArxData.load(std::memory_order_acquire))
        return *data;
    return makeArxData();
}
} // namespace Ky
