#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SpaceData.h"

// Gathers the visible parts of a chain of chords, in logical coordinates,
// into runs of unsigned points (SpaceData::stuProperyUnit): each chord is
// clipped to the store's range; a visible chord extends the current run (an
// empty run takes both ends, a non-empty one the second); a chord whose far
// end lay outside the range, or one with nothing visible, closes the run.
// Runs are allocated on the C heap, as the property records own them.
class KyPointRuns
{
public:
    KyPointRuns(SpaceData& store, size_t expectedPoints);
    // Frees the runs that finish() did not hand out.
    ~KyPointRuns();
    KyPointRuns(const KyPointRuns&) = delete;
    KyPointRuns& operator=(const KyPointRuns&) = delete;

    void addChord(double x1, double y1, double x2, double y2);
    // Closes the current run and hands out the chain (null when nothing showed).
    SpaceData::stuProperyUnit* finish();
    static void freeRuns(SpaceData::stuProperyUnit* first);

private:
    void closeRun();

    SpaceData& m_store;
    std::vector<uint32_t> m_x;
    std::vector<uint32_t> m_y;
    SpaceData::stuProperyUnit* m_pFirst = nullptr;
    SpaceData::stuProperyUnit* m_pLast = nullptr;
};
