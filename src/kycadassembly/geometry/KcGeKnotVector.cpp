/*
 * Knot sequence stored in a growable array together with a tolerance. Copies take both the knots
 * and the tolerance.
 */
#include "KcGeKnotVector.h"

KcGeKnotVector::KcGeKnotVector() : mKnots(0, kGrowLength), mTolerance(kDefaultTolerance)
{
}

KcGeKnotVector::KcGeKnotVector(const KcArray<double>& knots, double tolerance)
    : mKnots(knots.length(), kGrowLength), mTolerance(tolerance)
{
    // If the reservation did not provide enough storage, the knot vector stays empty but keeps the
    // given tolerance.
    if (mKnots.physicalLength() < knots.length())
        return;   // no storage: left empty
    for (int32_t i = 0; i < knots.length(); ++i)
        mKnots.append(knots[i]);
}

KcGeKnotVector::KcGeKnotVector(const KcGeKnotVector& src) : mKnots(src.mKnots), mTolerance(src.mTolerance)
{
}

KcGeKnotVector::~KcGeKnotVector() = default;

KcGeKnotVector& KcGeKnotVector::operator=(const KcGeKnotVector& src)
{
    mKnots = src.mKnots;
    mTolerance = src.mTolerance;
    return *this;
}

int KcGeKnotVector::append(double knot)
{
    mKnots.append(knot);
    // Returns the knot count after the append.
    return mKnots.length();
}
