#pragma once

#include <string>
#include <vector>

#include "KyExport.h"

class IKyDraw;
class KyFileImp;
class KyOcxObject;
class KyOcxObjectObjectAlloc;

// The host API's process-wide state: whether the engine is started, the
// allocator of every drawing control, the engine's file format object, the
// host's callback object and the fonts every preloading answer names.
// thread: the host's (OpenGL) thread; not locked.
class KYCAD_API KyDrawData
{
public:
    // The one instance, made (not started, with a new file format object) on
    // first use. lifetime: until destroyInstance.
    static KyDrawData* instance();
    // The instance when one exists; never makes one.
    static KyDrawData* existingInstance();
    // Deletes the instance.
    static void destroyInstance();
    // Whether `control` is one of the controls of the started engine; a
    // stale pointer is only compared, never read.
    static bool isLiveControl(const KyOcxObject* control);

    virtual ~KyDrawData();
    KyDrawData(const KyDrawData&) = delete;
    KyDrawData& operator=(const KyDrawData&) = delete;

    // Once: makes the control allocator and registers the file format.
    void init();
    // Deletes every control left and the allocator; when started, also
    // withdraws and deletes the file format object and deletes the callback
    // object, and marks the state not started.
    void release();

    bool initialized = false;
    KyOcxObjectObjectAlloc* allocator = nullptr;
    KyFileImp* fileImp = nullptr;
    IKyDraw* callback = nullptr;
    std::vector<std::string> initializationFonts;

private:
    KyDrawData();
};
