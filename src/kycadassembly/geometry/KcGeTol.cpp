/*
 * Process-wide geometry tolerances and two scoped guards that override them. KcGeTolTmpSet
 * replaces equalVector and/or equalPoint of gTol for its lifetime, and CKyExGeoTol does the same
 * for gExtraTol. Each guard restores what it saved, so nested guards must end in reverse order of
 * creation.
 */
#include "KcGeTol.h"

KcGeTol KcGeContext::gTol;
KcGeTol KcGeContext::gZeroTol(0.0);
double KcGeContext::gExtraTol = 1e-11;

KcGeTolTmpSet::KcGeTolTmpSet(double equalVector, double equalPoint)
    : mSavedEqualVector(-1.0), mSavedEqualPoint(-1.0)
{
    if (equalVector > 0.0) {
        mSavedEqualVector = KcGeContext::gTol.equalVector();
        KcGeContext::gTol.setEqualVector(equalVector);
    }
    if (equalPoint > 0.0) {
        mSavedEqualPoint = KcGeContext::gTol.equalPoint();
        KcGeContext::gTol.setEqualPoint(equalPoint);
    }
}

KcGeTolTmpSet::~KcGeTolTmpSet()
{
    if (mSavedEqualVector > 0.0)
        KcGeContext::gTol.setEqualVector(mSavedEqualVector);
    if (mSavedEqualPoint > 0.0)
        KcGeContext::gTol.setEqualPoint(mSavedEqualPoint);
}

CKyExGeoTol::CKyExGeoTol(double tolerance) : mSavedTolerance(KcGeContext::gExtraTol)
{
    KcGeContext::gExtraTol = tolerance;
}

CKyExGeoTol::~CKyExGeoTol()
{
    KcGeContext::gExtraTol = mSavedTolerance;
}
