#pragma once

#include <cstdint>

#include "curvekernel/KyXlLj.h"
#include "curvekernel/KyZzJj.h"

// The tracer of hatch boundaries. Calling order: construct with the
// tolerance and the sink; per source object beginPath(0, 0, data), addCurve
// for each of its curves, flushPath; then prepare(0, ...) and run, during
// which every region reaches the sink; then delete the tracer.
//
// A region is a counter-clockwise outer loop with the clockwise loops that
// lie in it as holes; loops that fit in no region (the outline around the
// whole figure) are kept back, and duplicates of a piece between the same
// two junctions count once.
class KyPd : public KyZzJj
{
public:
    KyPd(double tol, KyCcq* sink);
    ~KyPd() override;

    // Any flags are taken.
    int beginPath(int32_t closedFlag, int32_t loopFlag, void* data) override;
    // Cuts only; no orientation or removal.
    int splitCurrentSet(int64_t tag) override;
    // Cuts every path at its crossings with itself and all the others.
    int prepare(int64_t tag, int32_t, int32_t) override;
    // A single-curve path lying on the single curve of another path between
    // the same two junctions (either way round) is deleted as a duplicate.
    int attachPath(KyZzJjPath* path, KyJj* junction) override;
    // Graph, reversed twins, loops, nesting and emission, stopping at the
    // first failure. Nothing happens without paths.
    int run() override;
    // Hands every region to the sink: beginRegion, each loop (outer first),
    // endRegion(context, 1, 0).
    virtual int emitRegions();

    // Counter-clockwise loops become regions, loops of no area are dropped,
    // clockwise loops become holes of the innermost region a test ray finds
    // around them (up to 49 attempts), or unplaced loops.
    int nestLoops();

    KyXlLjLb& regions() { return m_regions; }
    KyXlLjLb& unplacedLoops() { return m_unplaced; }

private:
    // Each entry lists its outer loop first, then its holes.
    KyXlLjLb m_regions;
    KyXlLjLb m_unplaced;
};
