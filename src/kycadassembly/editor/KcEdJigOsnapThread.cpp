/*
 * Runs the object-snap search for a jig on a worker thread and hands the result back through a
 * shared data object. The caller stores a request point and wakes the worker. run takes the
 * request, skips it if it matches the last computed point, and searches via getOsnapData. It then
 * publishes the id, points and mode under the result lock, unless an interrupt arrived in the
 * meantime. Two mutexes split the shared data: the state lock guards the stop, interrupt and
 * request fields, and the result lock guards results, remembered centres and snap settings.
 * Centres found away from the cursor are remembered, and a later request near one of them takes it
 * without a fresh search.
 */
#include "KcEdJigOsnapThread.h"

#include <cmath>
#include <exception>
#include <string>

#include "CCmdRunDirector.h"
#include "KyDocArx.h"
#include "KyLayoutViewport.h"
#include "KyNewLog.h"
#include "KyViewData.h"

// ---------------------------------------------------------------- shared data

bool KcEdJigOsnapThreadData::isInterrupted()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_stop || m_interrupt;
}

KcGeVector3d KcEdJigOsnapThreadData::offsetVector()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    // An offset mode of 0 means no offset, so callers get a zero vector rather than the stored
    // one.
    return m_offsetMode == 0 ? KcGeVector3d() : m_offsetVector;
}

std::map<KcDbObjectId, KcGePoint3d> KcEdJigOsnapThreadData::getRememberedCentres()
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    // Returns a copy, so the caller can walk it without holding the lock.
    return m_rememberedCentres;
}

void KcEdJigOsnapThreadData::clearResult()
{
    std::lock_guard<std::mutex> lock(m_resultLock);
    // Dropping the computed-point flag forces the worker to search again, even if the next request
    // repeats the last point.
    m_resultMode = 0;
    m_hasComputedPoint = false;
}

// ---------------------------------------------------------------- worker

KcEdJigOsnapThread::KcEdJigOsnapThread(void* display, double aperturePixels, KcEdJigOsnapThreadData* data,
                                       KyDocArx* doc)
    : m_data(data), m_doc(doc), m_display(display), m_aperturePixels(aperturePixels)
{
}

KcEdJigOsnapThread::~KcEdJigOsnapThread()
{
    // Blocks until run returns, which happens only after it sees m_stop at the top of its loop.
    // The stop flag must therefore be set, and the worker let past acquire, before destruction.
    join();
}

void KcEdJigOsnapThread::startThread()
{
    // Only one thread is started at a time; once join resets m_thread, a later call may start a
    // new one.
    if (!m_thread)
        m_thread = new std::thread([this] { run(); });
}

void KcEdJigOsnapThread::join()
{
    if (!m_thread)
        return;
    if (m_thread->joinable())
        m_thread->join();
    delete m_thread;
    m_thread = nullptr;
}

void KcEdJigOsnapThread::run()
{
    KcEdJigOsnapThreadData& data = *m_data;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(data.m_stateLock);
            if (data.m_stop)
                return;
        }
        // This is the wait point between requests. The stop check above runs before each wait, and
        // the interrupt flag is cleared right after, so only interrupts raised during this search
        // count.
        data.acquire();
        KcGePoint3d request;
        {
            std::lock_guard<std::mutex> lock(data.m_stateLock);
            data.m_interrupt = false;
            if (!data.m_hasRequest)
                continue;
            request = data.m_requestPoint;
        }
        {
            std::lock_guard<std::mutex> lock(data.m_resultLock);
            // A request at the same point as the last published result needs no new search.
            if (data.m_hasComputedPoint && request.isEqualTo(data.m_computedPoint))
                continue;
        }

        KcDbObjectId id;
        KcGePoint3d point;
        KcGePoint3d snapPoint;
        int32_t mode = 0;
        std::map<KcDbObjectId, KcGePoint3d> farCentres;
        // When the work belongs to the main thread, no search runs and an empty result (null id,
        // mode 0) is published.
        if (!CCmdRunDirector::isWorkToBeDoneByTheMainThread(m_doc)) {
            try {
                if (!getOsnapData(request, id, point, mode, snapPoint, farCentres)) {
                    id = KcDbObjectId();
                    // A failed search publishes an empty result rather than leaving the previous
                    // one in place.
                    point = snapPoint = KcGePoint3d();
                    mode = 0;
                }
            } catch (const std::exception& error) {
                Ky::writeLog((std::string("jig snap search failed: ") + error.what()).c_str(), Ky::kLogError);
                id = KcDbObjectId();
                point = snapPoint = KcGePoint3d();
                mode = 0;
                farCentres.clear();
            } catch (...) {
                Ky::writeLog("jig snap search failed", Ky::kLogError);
                id = KcDbObjectId();
                point = snapPoint = KcGePoint3d();
                mode = 0;
                farCentres.clear();
            }
        }
        // A new request or a stop arrived during the search, so this result is stale and is
        // dropped.
        if (data.isInterrupted())
            continue;
        std::lock_guard<std::mutex> lock(data.m_resultLock);
        data.m_resultId = id;
        // The result point is flattened to z = 0, while the snap point keeps its z.
        data.m_resultPoint = KcGePoint3d(point.x, point.y, 0.0);
        data.m_resultSnapPoint = snapPoint;
        data.m_resultBasePoint = request;
        data.m_resultMode = mode;
        // emplace keeps any existing entry, so a centre remembered earlier for the same id is not
        // replaced.
        for (const auto& centre : farCentres)
            data.m_rememberedCentres.emplace(centre);
        data.m_computedPoint = request;
        data.m_hasComputedPoint = true;
    }
}

bool KcEdJigOsnapThread::getOsnapData(const KcGePoint3d& request, KcDbObjectId& id, KcGePoint3d& point,
                                      int32_t& mode, KcGePoint3d& snapPoint,
                                      std::map<KcDbObjectId, KcGePoint3d>& farCentres)
{
    KyViewData* live = m_display ? KyLayoutViewport::ViewDataOf(m_display) : nullptr;
    if (!live)
        return false;
    // The search works on a copy of the live view, so it does not read view data that may change
    // in the meantime.
    KyViewData view(nullptr, 1.0, 1.0, 0);
    live->copySnapshot(view);
    // Example: 0.5 drawing units per pixel and a 10-pixel aperture give half = 2.5 and a search
    // width of 10 units.
    const double unitsPerPixel = view.VlongToDlong(1.0);
    const double half = unitsPerPixel * m_aperturePixels * 0.5;

    // Remembered centres are tried first, in id order. The first one within half the aperture wins
    // as a centre snap, even if it is not the nearest.
    for (const auto& centre : m_data->getRememberedCentres()) {
        if (std::hypot(request.x - centre.second.x, request.y - centre.second.y) < half) {
            id = centre.first;
            mode = KcDb::kOsModeCen;
            point = KcGePoint3d(centre.second.x, centre.second.y, 0.0);
            snapPoint = centre.second;
            return true;
        }
    }

    int32_t osmode = 0;
    bool hasLastPoint = false;
    KcGePoint3d lastPoint;
    {
        // Snap mode and last point are read together under the lock, so the search sees a
        // consistent pair.
        std::lock_guard<std::mutex> lock(m_data->m_resultLock);
        osmode = m_data->m_osmode;
        hasLastPoint = m_data->m_hasLastPoint;
        lastPoint = m_data->m_lastPoint;
    }
    KcGePoint2d point2d;
    KcDb::OsnapMode found = KcDb::OsnapMode(0);
    // The callback lets the search stop early when a new request or a stop is flagged.
    if (!m_search.searchDisplay(m_display, m_doc ? m_doc->GetViewArx() : nullptr, request, osmode,
                                hasLastPoint ? &lastPoint : nullptr, m_aperturePixels * 2.0 * unitsPerPixel,
                                [this] { return m_data->isInterrupted(); }, id, point2d, found, snapPoint,
                                farCentres))
        return false;
    point = KcGePoint3d(point2d.x, point2d.y, 0.0);
    mode = int32_t(found);
    return true;
}
