/*
 * Builds the chain of clipped point runs that the header describes. addChord grows two vectors of
 * logical coordinates, closeRun copies them into C-heap arrays and links a new run at the tail,
 * and finish hands out the head while this object keeps nothing. Runs still linked at destruction
 * are released with freeRuns, which frees both arrays of each run and then the run.
 */
#include "graphics/KyPointRuns.h"

#include <cstdlib>
#include <cstring>

KyPointRuns::KyPointRuns(SpaceData& store, size_t expectedPoints) : m_store(store)
{
    // The vectors are cleared, not shrunk, after each run, so this capacity carries over to later
    // runs.
    m_x.reserve(expectedPoints);
    m_y.reserve(expectedPoints);
}

KyPointRuns::~KyPointRuns()
{
    freeRuns(m_pFirst);
}

void KyPointRuns::addChord(double x1, double y1, double x2, double y2)
{
    uint32_t ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
    uint8_t code1 = 0, code2 = 0;
    // A chord with nothing visible ends the current run, so the next visible chord starts a new
    // one.
    if (!m_store.LineClipNoModifyParam(x1, y1, x2, y2, ox1, oy1, ox2, oy2, code1, code2)) {
        closeRun();
        return;
    }
    // Only an empty run takes the chord's start; otherwise the start is taken as the previous
    // chord's end, already stored.
    if (m_x.empty()) {
        m_x.push_back(ox1);
        m_y.push_back(oy1);
    }
    m_x.push_back(ox2);
    m_y.push_back(oy2);
    if (code2 != 0)
        closeRun();
}

void KyPointRuns::closeRun()
{
    if (m_x.empty())
        return;
    const size_t count = m_x.size();
    auto* run = static_cast<SpaceData::stuProperyUnit*>(std::calloc(1, sizeof(SpaceData::stuProperyUnit)));
    auto* xs = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
    auto* ys = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
    // If any allocation fails the gathered points are dropped, but the vectors are still cleared
    // so the next run starts empty.
    if (run && xs && ys) {
        std::memcpy(xs, m_x.data(), count * sizeof(uint32_t));
        std::memcpy(ys, m_y.data(), count * sizeof(uint32_t));
        run->uiCount = uint32_t(count);
        run->puiX = xs;
        run->puiY = ys;
        // Appending at the tail keeps runs in the order they were closed.
        if (m_pLast)
            m_pLast->pNext = run;
        else
            m_pFirst = run;
        m_pLast = run;
    } else {
        std::free(run);
        std::free(xs);
        std::free(ys);
    }
    m_x.clear();
    m_y.clear();
}

SpaceData::stuProperyUnit* KyPointRuns::finish()
{
    closeRun();
    SpaceData::stuProperyUnit* first = m_pFirst;
    // Reset so the destructor does not free the chain the caller now owns.
    m_pFirst = m_pLast = nullptr;
    return first;
}

void KyPointRuns::freeRuns(SpaceData::stuProperyUnit* first)
{
    while (first) {
        SpaceData::stuProperyUnit* next = first->pNext;
        std::free(first->puiX);
        std::free(first->puiY);
        std::free(first);
        first = next;
    }
}
