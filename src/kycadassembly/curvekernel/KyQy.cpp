/*
 * Classifies a point against the region's boundary loops, setting result to 0, 1 or 2. A distance
 * pass over the loops that are not skipped marks a point near one as 1. A ray pass then casts up
 * to five pseudo-random rays in the XY plane and sets 2 when the crossings summed over all loops
 * are odd.
 */
#include "curvekernel/KyQy.h"

#include <algorithm>
#include <cmath>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelRandom.h"
#include "curvekernel/KySx.h"
#include "curvekernel/KyXlLj.h"

using namespace KyKernel;

namespace
{
constexpr int kRayAttempts = 5;
} // namespace

KyQy::~KyQy() = default;

KyXlLj* KyQy::loopAt(int32_t index) const
{
    return static_cast<KyXlLj*>(at(index));
}

int KyQy::classifyPoint(const KcGePoint3d& point, double tol, int& result) const
{
    // Reseeding makes the sequence of ray angles, and so the result, repeat across calls.
    reseedRandom();
    result = 0;
    // A tol of zero still uses kLengthTol as the on-boundary limit.
    const double onLimit = std::max(tol, kLengthTol);
    for (int32_t i = 0; i < count(); ++i) {
        const KyXlLj* loop = loopAt(i);
        if (loop == nullptr || loop->isSkipped())
            continue;
        double distance = kInfinity;
        loop->closestPoint(point, nullptr, &distance, nullptr, nullptr, nullptr);
        if (distance <= onLimit) {
            result = 1;
            break;
        }
    }
    if (count() == 0)
        return kOk;
    for (int attempt = 0; attempt < kRayAttempts; ++attempt) {
        const double theta = kTwoPi * randomUnit();
        // The direction (sin θ, cos θ, 0) is a unit vector in the XY plane; θ = 0 gives +Y.
        const KySx ray(point, KcGeVector3d(std::sin(theta), std::cos(theta), 0.0));
        int crossings = 0;
        bool accepted = true;
        for (int32_t i = 0; i < count() && accepted; ++i) {
            const KyXlLj* loop = loopAt(i);
            // Any loop failing to count its crossings rejects the whole ray, and the next attempt
            // draws a new angle.
            if (loop != nullptr && loop->countLineCrossings(ray, crossings) != kOk)
                accepted = false;
        }
        if (!accepted)
            continue;
        if (crossings % 2 == 1)
            result = 2;
        return kOk;
    }
    return kOk;
}
