/*
 * Parameter interval with separate lower and upper values and a flag for each bound. A new
 * interval starts at 0..0, unbounded on both sides, with the global point tolerance.
 */
#include "KcGeInterval.h"

#include "KcGeTol.h"

KcGeInterval::KcGeInterval()
    : mTolerance(KcGeContext::gTol.equalPoint()), mUpper(0.0), mLower(0.0), mBoundedAbove(false), mBoundedBelow(false)
{
}

KcGeInterval& KcGeInterval::set(double lower, double upper)
{
    // The bounded flags are left as they were, so on a new interval set alone still reads as
    // unbounded.
    mLower = lower;
    mUpper = upper;
    return *this;
}

KcGeInterval& KcGeInterval::setBounded(double lower, double upper)
{
    // Both bounds are marked as bounded before the values are stored.
    mBoundedBelow = true;
    mBoundedAbove = true;
    return set(lower, upper);
}

bool KcGeInterval::isPeriodicallyOn(double, double&) const
{
    return false;
}
