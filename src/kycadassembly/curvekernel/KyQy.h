#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "curvekernel/KyJhDxSz.h"

class KyXlLj;

// A region: an owning list of chains used as boundary loops.
class KyQy : public KyJhDxSz
{
public:
    KyQy() = default;
    ~KyQy() override;

    KyXlLj* loopAt(int32_t index) const;
    // result 0 outside, 1 on the boundary (within max(tol, 1e-6) of a loop
    // that is not skipped), 2 inside (an odd count of crossings of a
    // pseudo-random test ray; a ray that meets a vertex or runs along a curve
    // is discarded, at most 5 are tried). Status 0. Reseeds the engine
    // generator with 0 first, so the result repeats for the same call; two
    // classifications must not run on two threads at once when that matters.
    int classifyPoint(const KcGePoint3d& point, double tol, int& result) const;
};
