#pragma once

#include "KcArray.h"
#include "KyExport.h"

// A growable array of knots (or of any per-vertex doubles) with a knot tolerance.
// When storage cannot be had the knot vector is left empty; no error is reported.
class KYCAD_API KcGeKnotVector
{
public:
    // Empty, grow length 8, tolerance 1e-9.
    KcGeKnotVector();
    // The knots of `knots` in a buffer of exactly their number.
    explicit KcGeKnotVector(const KcArray<double>& knots, double tolerance = kDefaultTolerance);
    // Same capacity, grow length, knots and tolerance as `src`.
    KcGeKnotVector(const KcGeKnotVector& src);
    virtual ~KcGeKnotVector();

    // Keeps the buffer when it can hold the source's knots, otherwise replaces it
    // by one of exactly that length. The tolerance is always copied.
    KcGeKnotVector& operator=(const KcGeKnotVector& src);

    int length() const { return mKnots.length(); }
    // `i` is not checked.
    double& operator[](int i) { return mKnots.asArrayPtr()[i]; }
    double operator[](int i) const { return mKnots.asArrayPtr()[i]; }

    // Appends with the array's growth rule; returns the number of knots after it.
    int append(double knot);

    double tolerance() const { return mTolerance; }
    // The underlying array (capacity and grow length included).
    const KcArray<double>& getArray() const { return mKnots; }

private:
    static constexpr double kDefaultTolerance = 1e-9;
    static constexpr int32_t kGrowLength = 8;

    KcArray<double> mKnots;
    double mTolerance;
};
