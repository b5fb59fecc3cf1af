#pragma once

#include "KyExport.h"

// A parameter range of a curve: a tolerance, an upper and a lower bound and the
// two bounded flags, which the curves set together.
class KYCAD_API KcGeInterval
{
public:
    // Both bounds 0, unbounded; the tolerance is the equalPoint of
    // KcGeContext::gTol at the time of construction.
    KcGeInterval();

    // Stores the bounds as given (not reordered); the flags are left as they are.
    KcGeInterval& set(double lower, double upper);
    // Stores the bounds as given and marks both ends bounded.
    KcGeInterval& setBounded(double lower, double upper);

    double lowerBound() const { return mLower; }
    double upperBound() const { return mUpper; }
    bool isBoundedBelow() const { return mBoundedBelow; }
    bool isBoundedAbove() const { return mBoundedAbove; }

    double tolerance() const { return mTolerance; }
    KcGeInterval& setTolerance(double tolerance)
    {
        mTolerance = tolerance;
        return *this;
    }

    // Has no effect: always false, `val` untouched. Periodic membership is not
    // asked of intervals by any operation of the library.
    bool isPeriodicallyOn(double period, double& val) const;

private:
    double mTolerance;
    double mUpper;
    double mLower;
    bool mBoundedAbove;
    bool mBoundedBelow;
};
