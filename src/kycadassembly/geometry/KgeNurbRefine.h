#pragma once

#include "KcArray.h"
#include "KcGePoint3d.h"

class KgeKnotVector;
struct KgeNurbData;

// Changes of a NURBS definition that keep its shape (knot refinement, clamping,
// trimming to a range) and the normalisation of surplus end knots that every new
// definition of the implementation NURBS curve goes through. A definition is the
// degree p, the knots, the control points and the weights (empty for a
// non-rational curve); its domain is [knots[p], knots[n]] for n control points.
// Every routine either completes or leaves its inputs as they were; a definition
// whose counts do not agree (knots = points + p + 1, points >= p + 1, weights
// empty or one per point) is refused the same way.

// Inserts each of `values` lying in the domain up to `mults[i]` times, never
// beyond multiplicity p (p + 1 at the domain ends, within `tol`), counting the
// copies of a value that the list names more than once. True also when
// nothing had to be inserted; false, with nothing changed, when the two lists
// differ in length.
bool refineKnots(int p, KgeKnotVector& knots, KcArray<KcGePoint3d>& points, KcArray<double>& weights,
                 const KcArray<double>& values, const KcArray<int>& mults, double tol);

// Replaces the definition by the clamped definition of the same curve on
// [u0, u1] (tolerance: the knot vector's). True at once for an already clamped
// curve asked for its own domain. False, unchanged, when u1 - u0 is not above the
// tolerance or the range leaves the domain by more than it.
bool trimToInterval(int p, KgeKnotVector& knots, KcArray<KcGePoint3d>& points, KcArray<double>& weights, double u0,
                    double u1);

// trimToInterval on the curve's own domain: unclamped ends become clamped.
bool clampEnds(int p, KgeKnotVector& knots, KcArray<KcGePoint3d>& points, KcArray<double>& weights);

// Drops surplus end knots: a start run longer than p + 1 loses its first knots
// and as many control points; the definition is cut after the first run of more
// than p equal knots (an over-full end, or an interior knot of multiplicity
// p + 1 or more). A clamped end of exactly p + 1 knots stays.
void normaliseEnds(int p, KgeKnotVector& knots, KcArray<KcGePoint3d>& points, KcArray<double>& weights);

// Fills `out`, which must carry an allocator, with the clamped definition of the
// piece of `curve` over [r0, r1]. When the range is the whole domain of a curve
// clamped at both ends, `out` becomes a view of the curve's arrays if
// `allowView`, else a deep copy. False when r1 - r0 is not above `tol`, the
// range misses the domain, the record is not a curve, or storage cannot be had.
bool extractSubCurve(const KgeNurbData& curve, double r0, double r1, KgeNurbData& out, bool allowView, double tol);

// The values of two ascending arrays in one ascending array.
KcArray<double> mergeSorted(const KcArray<double>& a, const KcArray<double>& b);
