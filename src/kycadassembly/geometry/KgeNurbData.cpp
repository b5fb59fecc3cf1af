/*
 * Implements the flat NURBS record. The three routines that fill it (setView, allocate and
 * copyFrom) all start with clear, so a record never keeps arrays from an earlier use. Storage from
 * allocate or copyFrom is owned until clear hands it back to the allocator. setView drops the
 * allocator and only borrows.
 */
#include "geometry/KgeNurbData.h"

#include <climits>
#include <cstring>

#include "geometry/KgeKnotVector.h"
#include "geometry/KgeLCAllocator.h"

namespace
{
// Bytes for `count` elements of `size`, or -1 when that does not fit an int.
int blockBytes(int32_t count, size_t size)
{
    // The product is formed in 64 bits so it cannot wrap. For example, 300,000,000 doubles need
    // 2,400,000,000 bytes, which exceeds INT_MAX, so the result is -1 and allocate refuses.
    const long long bytes = static_cast<long long>(count) * static_cast<long long>(size);
    return bytes > INT_MAX ? -1 : static_cast<int>(bytes);
}
} // namespace

KgeDoubleView knotView(const KgeKnotVector& knots)
{
    KgeDoubleView view;
    view.values = knots.data();
    view.count = knots.length();
    return view;
}

void KgeNurbData::setView(const double* knotValues, int32_t knotCount, const KcGePoint3d* pointValues,
                          int32_t pointCount, const double* weightValues, int32_t weightCount)
{
    clear();
    // With the allocator gone, a later clear leaves the borrowed arrays alone. Until an allocator
    // is set again, allocate and copyFrom fail.
    allocator = nullptr;
    knots = knotValues;
    numKnots = knotCount;
    points = pointValues;
    numPoints = pointCount;
    weights = weightValues;
    numWeights = weightCount;
}

void KgeNurbData::clear()
{
    if (allocator) {
        allocator->release(ownedKnots());
        allocator->release(ownedPoints());
        allocator->release(ownedWeights());
    }
    knots = nullptr;
    numKnots = 0;
    points = nullptr;
    numPoints = 0;
    weights = nullptr;
    numWeights = 0;
}

bool KgeNurbData::allocate(int32_t knotCount, int32_t pointCount, int32_t weightCount)
{
    clear();
    if (!allocator || knotCount < 0 || pointCount < 0 || weightCount < 0)
        return false;
    const int knotBytes = blockBytes(knotCount, sizeof(double));
    const int pointBytes = blockBytes(pointCount, sizeof(KcGePoint3d));
    const int weightBytes = blockBytes(weightCount, sizeof(double));
    if (knotBytes < 0 || pointBytes < 0 || weightBytes < 0)
        return false;
    // A zero count allocates nothing and leaves that pointer null, which isEvaluable and copyFrom
    // accept as an empty array.
    knots = static_cast<const double*>(knotCount > 0 ? allocator->allocate(knotBytes) : nullptr);
    points = static_cast<const KcGePoint3d*>(pointCount > 0 ? allocator->allocate(pointBytes) : nullptr);
    weights = static_cast<const double*>(weightCount > 0 ? allocator->allocate(weightBytes) : nullptr);
    // If any block failed, clear returns the ones that succeeded, so the record is never
    // half-allocated.
    if ((knotCount > 0 && !knots) || (pointCount > 0 && !points) || (weightCount > 0 && !weights)) {
        clear();
        return false;
    }
    numKnots = knotCount;
    numPoints = pointCount;
    numWeights = weightCount;
    return true;
}

bool KgeNurbData::copyFrom(const KgeNurbData& source)
{
    if (&source == this)
        return allocator != nullptr;
    // A source that reports elements but has no array is not copied; the target ends up empty.
    if ((source.numKnots > 0 && !source.knots) || (source.numPoints > 0 && !source.points) ||
        (source.numWeights > 0 && !source.weights)) {
        clear();
        return false;
    }
    if (!allocate(source.numKnots, source.numPoints, source.numWeights))
        return false;
    if (numKnots > 0)
        std::memcpy(ownedKnots(), source.knots, sizeof(double) * static_cast<size_t>(numKnots));
    if (numPoints > 0)
        std::memcpy(static_cast<void*>(ownedPoints()), source.points, sizeof(KcGePoint3d) * static_cast<size_t>(numPoints));
    if (numWeights > 0)
        std::memcpy(ownedWeights(), source.weights, sizeof(double) * static_cast<size_t>(numWeights));
    return true;
}

bool KgeNurbData::isEvaluable() const
{
    // The order is the knot count minus the point count. For example, 7 knots and 4 points give
    // order 3 (degree 2), which also needs at least 3 points.
    const int order = numKnots - numPoints;
    if (numPoints < 1 || order < 1 || numPoints < order || !knots || !points)
        return false;
    return numWeights == 0 || (numWeights == numPoints && weights);
}
