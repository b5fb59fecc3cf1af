/*
 * Holds the lazily made process-wide host state. instance creates it on first call, while
 * existingInstance and isLiveControl only read the global, so they never create it.
 * destroyInstance deletes it and nulls the global, so a later instance call builds a fresh one
 * with a new file format object. init makes the allocator and registers fileImp with IKyFile;
 * release deletes the controls before the file format object.
 */
#include "host/KyDrawData.h"

#include <algorithm>

#include "ArxData.h"
#include "IKyDraw.h"
#include "KyOcxObject.h"
#include "fileformat/KyFileImp.h"

namespace
{
KyDrawData* g_instance = nullptr;
} // namespace

KyDrawData::KyDrawData() : fileImp(new KyFileImp()) {}

KyDrawData::~KyDrawData()
{
    // release nulls fileImp and callback whenever it deletes them, so the deletes below act only
    // on what release left; deleting null does nothing.
    release();
    delete fileImp;
    delete callback;
}

KyDrawData* KyDrawData::instance()
{
    if (!g_instance)
        g_instance = new KyDrawData();
    return g_instance;
}

KyDrawData* KyDrawData::existingInstance()
{
    return g_instance;
}

bool KyDrawData::isLiveControl(const KyOcxObject* control)
{
    if (!control || !g_instance || !g_instance->allocator)
        return false;
    const std::list<KyOcxObject*>& controls = g_instance->allocator->objects();
    return std::find(controls.begin(), controls.end(), control) != controls.end();
}

void KyDrawData::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

void KyDrawData::init()
{
    if (initialized)
        return;
    allocator = new KyOcxObjectObjectAlloc();
    IKyFile::Init(fileImp);
}

void KyDrawData::release()
{
    if (allocator) {
        allocator->releaseAll();
        delete allocator;
        allocator = nullptr;
    }
    if (!initialized)
        return;
    initialized = false;
    // The engine state must not keep the format object once it is gone.
    if (Ky::arxData().fileInterface == fileImp)
        IKyFile::Init(nullptr);
    delete fileImp;
    fileImp = nullptr;
    delete callback;
    callback = nullptr;
}
