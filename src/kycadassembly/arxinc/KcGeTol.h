#pragma once

#include "KyExport.h"

// The pair of tolerances of the geometry library. equalPoint bounds the distance
// of two equal points (and the squared difference of two equal vectors);
// equalVector bounds lengths, angles, dot products and matrix elements.
class KYCAD_API KcGeTol
{
public:
    constexpr KcGeTol() : mEqualVector(1e-7), mEqualPoint(1e-7) {}
    // Both tolerances set to `tolerance`.
    constexpr explicit KcGeTol(double tolerance) : mEqualVector(tolerance), mEqualPoint(tolerance) {}

    double equalVector() const { return mEqualVector; }
    double equalPoint() const { return mEqualPoint; }
    void setEqualVector(double value) { mEqualVector = value; }
    void setEqualPoint(double value) { mEqualPoint = value; }

private:
    double mEqualVector;
    double mEqualPoint;
};

// The process-wide tolerances.
//
// thread: none of them is synchronised. A KcGeTolTmpSet or CKyExGeoTol on one
// thread changes the value every thread sees while the guard lives; code on other
// threads that relies on the defaults must not run geometry meanwhile.
struct KYCAD_API KcGeContext
{
    // The default tolerance of every geometry query, (1e-7, 1e-7) at load.
    static KcGeTol gTol;
    // Both tolerances 0: only the fixed 1e-10 floor of the equality tests remains.
    static KcGeTol gZeroTol;
    // The extra geometry tolerance read by the segment intersection of straight
    // lines, 1e-11 at load; CKyExGeoTol overrides it for a scope.
    static double gExtraTol;
};

// Overrides the positive fields of KcGeContext::gTol for the life of the guard.
// A non-positive argument leaves that field alone and restores nothing for it.
// Guards nest: destroy them in reverse order of construction (locals do).
class KYCAD_API KcGeTolTmpSet
{
public:
    explicit KcGeTolTmpSet(double equalVector = -1.0, double equalPoint = -1.0);
    virtual ~KcGeTolTmpSet();

private:
    double mSavedEqualVector;   // -1 when nothing was saved
    double mSavedEqualPoint;    // -1 when nothing was saved
};

// Replaces KcGeContext::gExtraTol by `tolerance` for the life of the guard and
// puts the previous value back when destroyed.
class KYCAD_API CKyExGeoTol
{
public:
    explicit CKyExGeoTol(double tolerance);
    virtual ~CKyExGeoTol();

private:
    double mSavedTolerance;
};
