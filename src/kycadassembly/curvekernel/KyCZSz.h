#pragma once

#include "curvekernel/KySxXz.h"

// B-spline knot vector: one period of N stored knots t[0..N-1], the degree p
// (1 to 9) and the length L of the parameter range [t[0], t[0] + L]. The knots
// the basis functions see are the stored ones extended by whole periods:
// knotAt(i) = t[i mod N] + k*L. A vector whose first p + 1 knots are equal is
// clamped (its end t[0] + L then has multiplicity p + 1 too); every other one
// is periodic with period L. A spline has exactly N control points.
class KyCZSz : public KySxXz
{
public:
    // `count` knots of value 0 with L = 0. `status`: `kNoMemory` when storage cannot be
    // had, else `kBadSizeOrDegree` for a negative count, more than 1640 knots or a degree
    // outside 1..9, else 0. A failed vector holds no knots.
    KyCZSz(int32_t degree, int32_t count, int& status);
    // Copy of the knots, degree, span cache and L; status `kNoMemory` without storage.
    KyCZSz(const KyCZSz& other, int& status);
    ~KyCZSz() override;

    int32_t degree() const { return m_degree; }
    double rangeLength() const { return m_rangeLength; }

    // Index N sets L = value - t[0]; indexes 0..N-1 set a stored knot. Others
    // are ignored.
    void setKnot(int32_t index, double value);
    // Knot of the extended sequence; 0.0 for a vector without knots.
    double knotAt(int32_t index) const;
    void paramRange(double& start, double& end) const;
    void getRange(double& start, double& end, double& period) const;
    // L for a periodic vector, 0 for a clamped one.
    double period() const;
    bool isPeriodic() const;

    // Checks the invariants and snaps knots within 1e-9 of the first knot of
    // their run onto it. 0, or `kBadSizeOrDegree` (a failed check may already have snapped).
    int validate();
    // The span holding x in the extended numbering: knotAt(span) <= x <=
    // knotAt(span + 1). `kBadSizeOrDegree` for an empty vector, -1 for a parameter more than
    // 8 periods away from the base period of a periodic vector.
    int findSpan(double x, int32_t& span);
    // The p + 1 non-zero basis functions of the non-empty span `span` at x and
    // their first and second derivatives; any output may be null. Value k
    // belongs to control point span - p + k.
    void basisFunctions(int32_t span, double x, double* values, double* firstDerivs, double* secondDerivs);
    // Snaps x onto a knot within 1e-9 and reports the run of equal knots there
    // (extended indexes) and its multiplicity; off a knot, first = span, last =
    // span + 1 and multiplicity 0. Returns the status of the span search.
    int knotRunAt(double& x, int32_t& first, int32_t& last, int32_t& multiplicity);
    // Raises the multiplicity at x to p - r by inserting `count` copies at
    // `index` (r = 0: the curve passes a control point there; r = -1: p + 1).
    // count 0 and no change when the multiplicity is already there. `kTooManyEntries` when
    // the vector would pass 1640 knots; `kInvalidInput` when the insertion point lies
    // outside the stored knots.
    int insertKnot(double& x, int32_t r, int32_t& index, int32_t& count);
    // Appends to `list` the value of every run of exactly m knots (and the end
    // t[0] + L for m = p + 1 on a clamped vector). Returns the list's count.
    int32_t knotsOfMultiplicity(int32_t m, KySxXz& list) const;
    // A new list of the parameters in [from, to] where the curve may be only
    // C^(c-1). The caller owns it; null with the status when it cannot be had.
    int breakParams(double from, double to, int32_t c, KySxXz*& list) const;
    // Removes n knots from index i (taken modulo N), continuing at index 0 for
    // the part that passes the end. Returns the new count minus n.
    int32_t removeAt(int32_t index, int32_t n) override;
    // Knots are never reordered by the array.
    void sort() override;
    // Reverses the parameter direction; the result starts at 0. Returns 0, or
    // `kNoMemory` without storage.
    int reverse();

    // Byte image: int32 N, int32 p, double L, N doubles; little-endian, no
    // alignment. Advances the cursor; returns 0.
    int writeTo(unsigned char*& cursor) const;
    int32_t writeSize() const;

private:
    double storedKnot(int32_t index) const { return values()[index]; }

    int32_t m_degree;
    int32_t m_spanCache;
    double m_rangeLength;
};
