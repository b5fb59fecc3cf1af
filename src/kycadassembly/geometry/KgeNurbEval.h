#pragma once

#include "KcGePoint3d.h"
#include "geometry/KgeBox.h"

class KgeKnotVector;
struct KgeNurbData;

// Evaluation of NURBS definitions held as flat arrays (KgeNurbData). These are
// the numeric core under the implementation NURBS curves; they know nothing of
// dimension (a 2D curve is a 3D one with z = 0) and allocate nothing for cubics
// with up to three derivatives.

// Span index of `u` among knots[0 .. count-1] for `degree`: the first knot above
// u + tol among indices degree+1 .. count-degree-2, minus one (the last span when
// none is above). `mult` counts the knots within `tol` of u around that place, so
// the clamped end of a curve gets the last span and multiplicity degree + 1.
// Needs count >= 2 * (degree + 1); otherwise `span` is -1 and `mult` 0.
void findSpanMult(double u, int degree, const double* knots, int count, int& span, int& mult, double tol);

// The span of `u` on the domain [knots[degree], knots[count-degree-1]] with
// knots[span] <= u < knots[span+1]. A u within 1e-10 of the domain end (else of
// its start) is snapped onto it; the domain end gives the last span. -1 when u
// lies outside the domain or the knots are too few for the degree.
int findSpanSnapped(double u, const double* knots, int count, int degree);
int findSpanSnapped(double u, const KgeKnotVector& knots, int degree);

// The basis functions that are non-zero on `span` and their derivatives at u:
// row k, column j of the row-major table (rows x columns) holds the k-th
// derivative of basis function span - degree + j. Rows above the degree are zero.
// The knots are the record's. False, with the table untouched, when the table is
// smaller than (order + 1) x (degree + 1) or the span does not fit the knots.
bool basisDerivs(double u, int degree, int order, int span, const KgeNurbData& curve, double* table, int rows,
                 int columns);

// The point (out[0]) and the derivatives of orders 1 .. count-1 (out[k]) of the
// curve at u, rational or not. u is not clamped to the domain; `tol` is the knot
// tolerance of the span search. On an empty span (u at a full knot with knots
// beyond it) the span below is used. False, with every entry zero, for a record whose
// counts do not make a curve (KgeNurbData::isEvaluable) or whose weight at u
// vanishes.
bool evalDerivs(const KgeNurbData& curve, double u, KcGePoint3d* out, int count, double tol);

// The binomial coefficient; 0 when k < 0 or k > n.
double binomial(int n, int k);

// The axis-aligned box of the points; the empty box for none. A NURBS curve lies
// in the convex hull of its control points, so this encloses it (not tightly).
KgeBox3d controlBox(const KcGePoint3d* points, int count);
