#include "render/KyOrient2d.h"

#include <cmath>
#include <mutex>

// Floating-point expansions: a value is held as a sum of doubles whose
// components do not overlap, smallest magnitude first. Every step below is an
// error-free transformation of IEEE double arithmetic with round-to-nearest.
namespace
{
struct PredicateConstants
{
    double epsilon = 1.0;  // half an ulp of 1.0
    double splitter = 1.0; // 2^ceil(p/2) + 1, splits a double into two halves
    double resultErrBound = 0.0;
    double ccwErrBoundA = 0.0;
    double ccwErrBoundB = 0.0;
    double ccwErrBoundC = 0.0;
};

PredicateConstants g_constants;
std::once_flag g_constantsOnce;

// Measured on the running arithmetic rather than assumed, so that the bounds
// hold for the precision the machine really uses.
void InitialiseConstants()
{
    PredicateConstants k;
    bool everyOther = true;
    double check = 1.0;
    double lastCheck = 0.0;
    do {
        lastCheck = check;
        k.epsilon *= 0.5;
        if (everyOther) {
            k.splitter *= 2.0;
        }
        everyOther = !everyOther;
        check = 1.0 + k.epsilon;
    } while (check != 1.0 && check != lastCheck);
    k.splitter += 1.0;
    const double e = k.epsilon;
    k.resultErrBound = (3.0 + 8.0 * e) * e;
    k.ccwErrBoundA = (3.0 + 16.0 * e) * e;
    k.ccwErrBoundB = (2.0 + 12.0 * e) * e;
    k.ccwErrBoundC = (9.0 + 64.0 * e) * e * e;
    g_constants = k;
}

const PredicateConstants& Constants()
{
    std::call_once(g_constantsOnce, InitialiseConstants);
    return g_constants;
}

// sum + err == a + b exactly.
inline void TwoSum(double a, double b, double& sum, double& err)
{
    sum = a + b;
    const double bVirtual = sum - a;
    const double aVirtual = sum - bVirtual;
    err = (a - aVirtual) + (b - bVirtual);
}

// The rounding error of diff = a - b, given diff.
inline double TwoDiffTail(double a, double b, double diff)
{
    const double bVirtual = a - diff;
    const double aVirtual = diff + bVirtual;
    return (a - aVirtual) + (bVirtual - b);
}

inline void TwoDiff(double a, double b, double& diff, double& err)
{
    diff = a - b;
    err = TwoDiffTail(a, b, diff);
}

// hi + lo == a, each half with at most half the significand bits.
inline void Split(double a, double splitter, double& hi, double& lo)
{
    const double c = splitter * a;
    const double big = c - a;
    hi = c - big;
    lo = a - hi;
}

// product + err == a * b exactly.
inline void TwoProduct(double a, double b, double splitter, double& product, double& err)
{
    product = a * b;
    double aHi, aLo, bHi, bLo;
    Split(a, splitter, aHi, aLo);
    Split(b, splitter, bHi, bLo);
    const double err1 = product - aHi * bHi;
    const double err2 = err1 - aLo * bHi;
    const double err3 = err2 - aHi * bLo;
    err = aLo * bLo - err3;
}

// The four-component expansion of (a1 + a0) - (b1 + b0), smallest first.
inline void TwoTwoDiff(double a1, double a0, double b1, double b0, double out[4])
{
    // (a1 + a0) - b0
    double mid, x2, x1;
    TwoDiff(a0, b0, mid, out[0]);
    TwoSum(a1, mid, x2, x1);
    // ... - b1
    double mid2;
    TwoDiff(x1, b1, mid2, out[1]);
    TwoSum(x2, mid2, out[3], out[2]);
}

double Estimate(const double* e, int length)
{
    double sum = 0.0;
    for (int i = 0; i < length; ++i) {
        sum += e[i];
    }
    return sum;
}

// h := e + f, merged by increasing magnitude with zero components dropped.
// h must hold elen + flen components; returns the number written (at least 1).
int ExpansionSumZeroElim(const double* e, int elen, const double* f, int flen, double* h)
{
    int ei = 0;
    int fi = 0;
    auto takeSmaller = [&]() {
        if (fi >= flen || (ei < elen && std::fabs(e[ei]) < std::fabs(f[fi]))) {
            return e[ei++];
        }
        return f[fi++];
    };
    int hi = 0;
    double q = takeSmaller();
    while (ei < elen || fi < flen) {
        double sum, err;
        TwoSum(q, takeSmaller(), sum, err);
        q = sum;
        if (err != 0.0) {
            h[hi++] = err;
        }
    }
    if (q != 0.0 || hi == 0) {
        h[hi++] = q;
    }
    return hi;
}

// The slow path: exact differences first, then as many correction terms as the
// sign needs. `detSum` is |detLeft| + |detRight| of the fast evaluation.
double Orient2dAdaptive(const Ky2dPoint& a, const Ky2dPoint& b, const Ky2dPoint& c, double detSum)
{
    const PredicateConstants& k = Constants();
    const double acx = a.x - c.x;
    const double bcx = b.x - c.x;
    const double acy = a.y - c.y;
    const double bcy = b.y - c.y;

    double detLeft, detLeftTail, detRight, detRightTail;
    TwoProduct(acx, bcy, k.splitter, detLeft, detLeftTail);
    TwoProduct(acy, bcx, k.splitter, detRight, detRightTail);
    double det0[4];
    TwoTwoDiff(detLeft, detLeftTail, detRight, detRightTail, det0);

    double det = Estimate(det0, 4);
    double errBound = k.ccwErrBoundB * detSum;
    if (det >= errBound || -det >= errBound) {
        return det;
    }

    const double acxTail = TwoDiffTail(a.x, c.x, acx);
    const double bcxTail = TwoDiffTail(b.x, c.x, bcx);
    const double acyTail = TwoDiffTail(a.y, c.y, acy);
    const double bcyTail = TwoDiffTail(b.y, c.y, bcy);
    if (acxTail == 0.0 && acyTail == 0.0 && bcxTail == 0.0 && bcyTail == 0.0) {
        // The differences were exact, so det0 is the exact determinant.
        return det;
    }

    errBound = k.ccwErrBoundC * detSum + k.resultErrBound * std::fabs(det);
    det += (acx * bcyTail + bcy * acxTail) - (acy * bcxTail + bcx * acyTail);
    if (det >= errBound || -det >= errBound) {
        return det;
    }

    // Exact: det0 + the three groups of tail products.
    double s1, s0, t1, t0, u[4];
    double c1[8], c2[12], d[16];
    TwoProduct(acxTail, bcy, k.splitter, s1, s0);
    TwoProduct(acyTail, bcx, k.splitter, t1, t0);
    TwoTwoDiff(s1, s0, t1, t0, u);
    const int c1Length = ExpansionSumZeroElim(det0, 4, u, 4, c1);

    TwoProduct(acx, bcyTail, k.splitter, s1, s0);
    TwoProduct(acy, bcxTail, k.splitter, t1, t0);
    TwoTwoDiff(s1, s0, t1, t0, u);
    const int c2Length = ExpansionSumZeroElim(c1, c1Length, u, 4, c2);

    TwoProduct(acxTail, bcyTail, k.splitter, s1, s0);
    TwoProduct(acyTail, bcxTail, k.splitter, t1, t0);
    TwoTwoDiff(s1, s0, t1, t0, u);
    const int dLength = ExpansionSumZeroElim(c2, c2Length, u, 4, d);

    // The largest component carries the sign of the whole expansion.
    return d[dLength - 1];
}
} // namespace

double KyOrient2d(const Ky2dPoint& a, const Ky2dPoint& b, const Ky2dPoint& c)
{
    const double detLeft = (a.x - c.x) * (b.y - c.y);
    const double detRight = (a.y - c.y) * (b.x - c.x);
    const double det = detLeft - detRight;

    // Products of opposite signs (or a zero one) cannot cancel: the sign is right.
    double detSum;
    if (detLeft > 0.0) {
        if (detRight <= 0.0) {
            return det;
        }
        detSum = detLeft + detRight;
    } else if (detLeft < 0.0) {
        if (detRight >= 0.0) {
            return det;
        }
        detSum = -detLeft - detRight;
    } else {
        return det;
    }

    const double errBound = Constants().ccwErrBoundA * detSum;
    if (det >= errBound || -det >= errBound) {
        return det;
    }
    return Orient2dAdaptive(a, b, c, detSum);
}
