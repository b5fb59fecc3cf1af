#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyDrawOsnapManager.h"
#include "KyExport.h"
#include "KySemaphore.h"

class KyDocArx;

// What a running jig, its drawing and its snap worker share: the pending
// request (state lock), the published result with the snap settings of the
// request and the far centres met during the drag (result lock), and a
// counting semaphore with a mutex of its own. No operation holds two of the
// three mutexes at once, and none calls out while it holds one.
// thread: any.
class KYCAD_API KcEdJigOsnapThreadData
{
public:
    KcEdJigOsnapThreadData() = default;
    virtual ~KcEdJigOsnapThreadData() = default;
    KcEdJigOsnapThreadData(const KcEdJigOsnapThreadData&) = delete;
    KcEdJigOsnapThreadData& operator=(const KcEdJigOsnapThreadData&) = delete;

    // The semaphore: release adds one and wakes one waiter; acquire takes
    // one, waiting while there is none.
    void release() { m_semaphore.notify(); }
    void acquire() { m_semaphore.wait(); }

    // Stop or interrupt is set: the running search must end.
    bool isInterrupted();
    // The touch offset in use: the zero vector while the offset mode is 0.
    KcGeVector3d offsetVector();
    // A copy of the far centres met during the drag.
    std::map<KcDbObjectId, KcGePoint3d> getRememberedCentres();
    // Clears the published result and forgets the request point it was
    // computed for, so that the worker searches that point again.
    // Takes the result lock.
    void clearResult();

    // Guarded by m_stateLock.
    KcGePoint3d m_cursorPoint;
    KcGeVector3d m_offsetVector;
    KcGePoint3d m_requestPoint;
    bool m_hasRequest = false;
    bool m_stop = false;
    bool m_interrupt = false;
    int32_t m_offsetMode = -1;   // -1 not set, 0 off, 1 on
    std::mutex m_stateLock;

    KySemaphore m_semaphore;

    // Guarded by m_resultLock.
    KcDbObjectId m_resultId;
    KcGePoint3d m_resultPoint;
    KcGePoint3d m_resultSnapPoint;
    KcGePoint3d m_resultBasePoint;
    int32_t m_resultMode = 0;
    KcGePoint3d m_lastPoint;
    bool m_hasLastPoint = false;
    int32_t m_osmode = 0;
    std::map<KcDbObjectId, KcGePoint3d> m_rememberedCentres;
    // The request point of the last search whose outcome was published.
    KcGePoint3d m_computedPoint;
    bool m_hasComputedPoint = false;
    std::mutex m_resultLock;
};

// The snap worker of a running jig: sleeps on the semaphore, serves the
// latest request with the search of the document's object snap (on a copy
// of its own, with the jig's rules), and publishes the outcome unless a
// newer request or a stop came meanwhile. A far centre met once is later
// snapped without a search when the cursor comes within half the aperture.
// thread: run on the worker thread; the rest on the jig's thread.
class KYCAD_API KcEdJigOsnapThread
{
public:
    // The aperture in pixels of every jig's snap.
    static constexpr double c_dAperturePixels = 20.0;

    // Searches the units of `display` (the jig's) of `doc` (may be null:
    // no instanced blocks are hit-tested); `data` is not owned.
    KcEdJigOsnapThread(void* display, double aperturePixels, KcEdJigOsnapThreadData* data, KyDocArx* doc);
    // Joins a thread still running (after the caller set stop).
    virtual ~KcEdJigOsnapThread();
    KcEdJigOsnapThread(const KcEdJigOsnapThread&) = delete;
    KcEdJigOsnapThread& operator=(const KcEdJigOsnapThread&) = delete;

    bool hasThread() const { return m_thread != nullptr; }
    // Starts the thread running `run`.
    void startThread();
    // Waits for the thread to end; nothing without one.
    void join();

    // The worker loop; returns once stop is set and the semaphore released.
    void run();
    // The snap at `request`: a remembered centre within half the aperture,
    // else the search of the display. True with a result; `farCentres`
    // receives the far centres met.
    virtual bool getOsnapData(const KcGePoint3d& request, KcDbObjectId& id, KcGePoint3d& point, int32_t& mode,
                              KcGePoint3d& snapPoint, std::map<KcDbObjectId, KcGePoint3d>& farCentres);

    KcEdJigOsnapThreadData* data() const { return m_data; }

private:
    // The object snap of the document with the jig's rules.
    class JigSearch : public KyDrawOsnapManager
    {
    public:
        JigSearch() : KyDrawOsnapManager(nullptr, JigRules()) {}
    };

    std::thread* m_thread = nullptr;
    KcEdJigOsnapThreadData* m_data;
    KyDocArx* m_doc;
    JigSearch m_search;
    void* m_display;
    double m_aperturePixels;
};
