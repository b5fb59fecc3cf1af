#pragma once

#include <cstdint>

#include "KcGePoint3d.h"

class KgeAllocation;
class KgeKnotVector;

// A (pointer, count) pair over doubles that someone else owns.
struct KgeDoubleView
{
    const double* values = nullptr;
    int32_t count = 0;
};

// The knots of `knots` as a view; valid while the knot vector is not changed.
KgeDoubleView knotView(const KgeKnotVector& knots);

// One NURBS definition as flat arrays: knots, control points and optional
// weights (count 0 for a non-rational curve, else one per control point). The
// degree is not stored: it is the knot count minus the control-point count minus 1.
//
// With an allocator the record owns its three arrays and gives them back through
// it; without one it is a view of arrays held elsewhere, valid only while they
// are not changed. An owning record must be cleared before it goes away: hold a
// KgeNurbDataGuard beside it.
struct KgeNurbData
{
    const double* knots = nullptr;
    int32_t numKnots = 0;
    const KcGePoint3d* points = nullptr;
    int32_t numPoints = 0;
    const double* weights = nullptr;
    int32_t numWeights = 0;
    KgeAllocation* allocator = nullptr;

    KgeNurbData() = default;
    explicit KgeNurbData(KgeAllocation* owner) : allocator(owner) {}
    KgeNurbData(const KgeNurbData&) = delete;
    KgeNurbData& operator=(const KgeNurbData&) = delete;

    // Releases owned arrays first, then becomes a view of the given ones.
    void setView(const double* knotValues, int32_t knotCount, const KcGePoint3d* pointValues, int32_t pointCount,
                 const double* weightValues, int32_t weightCount);
    // Releases owned arrays and zeroes the three pairs; the allocator stays.
    void clear();
    // A deep copy of `source` through this record's own allocator. False, with the
    // record cleared, when it has no allocator or storage cannot be had.
    bool copyFrom(const KgeNurbData& source);
    // Allocates `knotCount` knots, `pointCount` points and `weightCount` weights
    // (uninitialised) through the allocator, after releasing what the record
    // held; the counts are stored. False, with the record cleared, on failure.
    bool allocate(int32_t knotCount, int32_t pointCount, int32_t weightCount);

    int degree() const { return numKnots - numPoints - 1; }
    bool isRational() const { return numWeights > 0; }
    // Counts that an evaluator may trust: at least one control point, as many
    // knots as points + order, at least order points, weights absent or one per
    // point, and the arrays present.
    bool isEvaluable() const;

    // Writable access to the arrays of an owning record, for the routines that
    // fill it.
    double* ownedKnots() const { return const_cast<double*>(knots); }
    KcGePoint3d* ownedPoints() const { return const_cast<KcGePoint3d*>(points); }
    double* ownedWeights() const { return const_cast<double*>(weights); }
};

// Clears an owning record on every path out of the scope that made it.
class KgeNurbDataGuard
{
public:
    explicit KgeNurbDataGuard(KgeNurbData& data) : m_data(data) {}
    ~KgeNurbDataGuard() { m_data.clear(); }
    KgeNurbDataGuard(const KgeNurbDataGuard&) = delete;
    KgeNurbDataGuard& operator=(const KgeNurbDataGuard&) = delete;

private:
    KgeNurbData& m_data;
};
