#pragma once

#include "KcGeInterval.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "geometry/KgeBox.h"

class KgeLine3d;

// Small geometry routines shared by the implementation curves and surfaces.
// Tolerances passed as one double bound a length; all bounds are inclusive unless
// a routine says otherwise.

// The fixed pair (1e-10, 1e-10) that the implementation classes call the zero
// tolerance: a vector is zero, or two points coincide, within 1e-10.
const KcGeTol& kgeZeroTol();

// The interval a caller starts from before asking a curve for its own: tolerance
// 1e-12, both bounds 0 and neither bound set. A curve with no bounded interval
// writes nothing into it, so it then reads as unbounded.
KcGeInterval kgeUnboundedInterval();

// Length of a vector. Above a sum of squares of 1e300 the largest component is
// factored out first, so huge vectors do not overflow.
double safeLength2d(const KcGeVector2d& vec);
double safeLength3d(const KcGeVector3d& vec);

// tol squared >= the sum of squares.
bool isZeroLength2d(const KcGeVector2d& vec, double tol);
bool isZeroLength3d(const KcGeVector3d& vec, double tol);

// Divides `vec` by its length when that length is greater than `tol`; otherwise
// the vector is left as it was. Returns `vec`.
KcGeVector2d& normalise2d(KcGeVector2d& vec, double tol);
// As normalise2d; `status` is 0 when the vector was normalised, 1 when its length
// was not above `tol`.
KcGeVector2d& normalise2dStatus(KcGeVector2d& vec, double tol, int& status);
KcGeVector3d& normalise3dStatus(KcGeVector3d& vec, double tol, int& status);
// Normalises `vec` and returns its former length when that is greater than `tol`;
// otherwise returns 0 and leaves the vector.
double normaliseGetLength2d(KcGeVector2d& vec, double tol);
double normaliseGetLength3d(KcGeVector3d& vec, double tol);
// A copy of `vec`, normalised when its length is greater than `tol`.
KcGeVector3d normalisedCopy3d(const KcGeVector3d& vec, double tol);

// A vector perpendicular to `vec` (not normalised): with (x, y, z) the unit
// vector of `vec`, (z, 0, -x) when it lies within 0.01 of the Z axis in x and y,
// otherwise (-y, x, 0).
KcGeVector3d perpendicular3d(const KcGeVector3d& vec);
// True when either vector is no longer than `tol`, or when the dot product of
// their unit vectors is within `tol` of 0.
bool isPerpendicular3d(const KcGeVector3d& a, const KcGeVector3d& b, double tol);
// Direction of `vec` in [0, 2pi). A vector on the Y axis, the zero vector
// included, is 3pi/2 unless y is above 1e-10.
double angle2d(const KcGeVector2d& vec);

// Every coordinate is a number other than an infinity.
bool isFinitePoint(const KcGePoint3d& pnt);
bool isFinitePoint2d(const KcGePoint2d& pnt);
bool isFiniteVector2d(const KcGeVector2d& vec);

// Distance at most tol.equalPoint().
bool pointsEqual2d(const KcGePoint2d& p, const KcGePoint2d& q, const KcGeTol& tol);
// Length of the difference at most tol.equalVector().
bool vectorsEqual2d(const KcGeVector2d& a, const KcGeVector2d& b, const KcGeTol& tol);
// Squared distance at most tol.equalPoint() squared.
bool pointsEqual3d(const KcGePoint3d& p, const KcGePoint3d& q, const KcGeTol& tol);

// `pnt` through the full 4x4 matrix, divided by the homogeneous coordinate (no
// test for 0). Without perspective this is the affine transform.
KcGePoint3d transformPointProjective(const KcGePoint3d& pnt, const KcGeMatrix3d& mat);

// The plain 4x4 product a * b, with no identity short cut.
KcGeMatrix3d matrixProduct(const KcGeMatrix3d& a, const KcGeMatrix3d& b);
// The identity with the last column (vec, 1).
KcGeMatrix3d translationMatrix(const KcGeVector3d& vec);
// Replaces `mat` by its affine inverse (determinant tolerance 1e-300). A singular
// matrix is left as it was and the answer is false.
bool invertInPlace(KcGeMatrix3d& mat);
// True when any of m30, m31, m32 differs from 0 by more than `tol`.
bool hasPerspective(const KcGeMatrix3d& mat, double tol);
// True when the three columns of the linear part have lengths within `tol` of
// each other and are pairwise perpendicular (isPerpendicular3d with `tol`).
bool isSimilarity(const KcGeMatrix3d& mat, double tol);
// The half turn about `line`: the component along the line stays, the two across
// it change sign. For a line in the XY plane this is the 2D mirror about the line.
// A line without direction gives the identity.
KcGeMatrix3d lineMirrorMatrix(const KgeLine3d& line);

// `param` moved onto the bounded ends of `interval` when it lies beyond them.
double clampToInterval(double param, const KcGeInterval& interval);
// Same bounded flags, and both bounds within 1e-10.
bool intervalsEqual(const KcGeInterval& a, const KcGeInterval& b);
// The common part of `a` and `b`. False when both are unbounded on the same side
// or when they do not overlap; otherwise `out` gets the bounds with both flags set
// (its tolerance is not written).
bool intersectIntervals(const KcGeInterval& a, const KcGeInterval& b, KcGeInterval& out);
// Both unbounded: true; one unbounded: false; else within the larger tolerance.
bool lowerBoundsEqual(const KcGeInterval& a, const KcGeInterval& b);
bool upperBoundsEqual(const KcGeInterval& a, const KcGeInterval& b);

// `angle` moved by whole periods into [reference - period/2, reference + period/2).
double normaliseAngle(double angle, double reference, double period);

// Box of the elliptical arc centre + a * u * cos(t) + b * v * sin(t), t from t0 to
// t1, optionally mapped by `mat` first (the centre projectively, the axes by the
// linear part).
KgeBox3d ellipseArcBox3d(const KcGePoint3d& centre, const KcGeVector3d& u, const KcGeVector3d& v, double a, double b,
                         double t0, double t1, const KcGeMatrix3d* mat);
// The same in the plane z = 0; the 2D matrix acts as the coordinate system with
// its origin and axes and the Z axis.
KgeBox2d ellipseArcBox2d(const KcGePoint2d& centre, const KcGeVector2d& u, const KcGeVector2d& v, double a, double b,
                         double t0, double t1, const KcGeMatrix2d* mat);

// Where the line through `linePoint` along `lineDir` meets the plane through
// `planePoint` with normal `planeNormal`. A line parallel to the plane (|dir . n|
// below equalVector) answers whether it lies in the plane (within equalPoint)
// through both `inPlane` and the result, and leaves `out` unwritten.
bool intersectLinePlane(const KcGePoint3d& planePoint, const KcGeVector3d& planeNormal, const KcGePoint3d& linePoint,
                        const KcGeVector3d& lineDir, bool& inPlane, KcGePoint3d& out, const KcGeTol& tol);
