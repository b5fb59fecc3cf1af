/*
 * Vector, matrix, interval and angle routines shared by the implementation curves. Lengths go
 * through KcGe::safeLength. The normalise family is built on normaliseGetLength2d/3d, whose zero
 * return marks a vector too short to scale. The matrix routines work on the full 4x4 element by
 * element, and lineMirrorMatrix chains perpendicular3d, a coordinate frame and matrixProduct. The
 * elliptical-arc boxes evaluate the arc at its ends and at the per-axis extrema that wrapIntoRange
 * brings into the sweep; the 2D box is taken from the 3D one.
 */
#include "geometry/KgeGeometryHelpers.h"

#include <cmath>
#include <initializer_list>

#include "KyBase.h"
#include "geometry/KcGeValueRules.h"
#include "geometry/KgeLine3d.h"

namespace
{
// Moves `angle` by whole turns so that it is no longer above `upper`, then no
// longer below `lower`. Counts turns instead of stepping one at a time, so huge
// angles cannot keep the loop running.
double wrapIntoRange(double angle, double lower, double upper)
{
    // Example: angle 7.0 and upper 3.0 give ceil(4.0 / 2pi) = 1 turn, so the angle becomes 7.0 -
    // 6.283 = 0.717.
    if (angle > upper)
        angle -= std::ceil((angle - upper) / KyBase::k2PI) * KyBase::k2PI;
    // This runs after the upper step, so a range narrower than a turn can still leave the result
    // above upper. The caller tests the range again.
    if (angle < lower)
        angle += std::ceil((lower - angle) / KyBase::k2PI) * KyBase::k2PI;
    return angle;
}
} // namespace

const KcGeTol& kgeZeroTol()
{
    // A function-local static is built on the first call, and every caller then gets the same
    // object.
    static const KcGeTol zero(1e-10);
    return zero;
}

KcGeInterval kgeUnboundedInterval()
{
    KcGeInterval interval;
    interval.setTolerance(1e-12);
    return interval;
}

double safeLength2d(const KcGeVector2d& vec)
{
    return KcGe::safeLength(vec.x, vec.y, 0.0);
}

double safeLength3d(const KcGeVector3d& vec)
{
    return KcGe::safeLength(vec.x, vec.y, vec.z);
}

bool isZeroLength2d(const KcGeVector2d& vec, double tol)
{
    // Comparing squares avoids a square root. A negative tol acts the same as its absolute value.
    return tol * tol >= vec.x * vec.x + vec.y * vec.y;
}

bool isZeroLength3d(const KcGeVector3d& vec, double tol)
{
    return tol * tol >= vec.x * vec.x + vec.y * vec.y + vec.z * vec.z;
}

KcGeVector2d& normalise2d(KcGeVector2d& vec, double tol)
{
    normaliseGetLength2d(vec, tol);
    return vec;
}

KcGeVector2d& normalise2dStatus(KcGeVector2d& vec, double tol, int& status)
{
    // normaliseGetLength2d returns 0 exactly when it did not scale the vector, so a zero length is
    // the failure signal.
    status = normaliseGetLength2d(vec, tol) > 0.0 ? 0 : 1;
    return vec;
}

KcGeVector3d& normalise3dStatus(KcGeVector3d& vec, double tol, int& status)
{
    status = normaliseGetLength3d(vec, tol) > 0.0 ? 0 : 1;
    return vec;
}

double normaliseGetLength2d(KcGeVector2d& vec, double tol)
{
    const double len = safeLength2d(vec);
    // Written as !(len > tol) so that a NaN length also counts as too short and leaves the vector
    // untouched.
    if (!(len > tol))
        return 0.0;
    vec.x /= len;
    vec.y /= len;
    return len;
}

double normaliseGetLength3d(KcGeVector3d& vec, double tol)
{
    const double len = safeLength3d(vec);
    if (!(len > tol))
        return 0.0;
    vec.x /= len;
    vec.y /= len;
    vec.z /= len;
    return len;
}

KcGeVector3d normalisedCopy3d(const KcGeVector3d& vec, double tol)
{
    KcGeVector3d copy = vec;
    normaliseGetLength3d(copy, tol);
    return copy;
}

KcGeVector3d perpendicular3d(const KcGeVector3d& vec)
{
    const KcGeVector3d unit = normalisedCopy3d(vec, 1e-10);
    // The 0.01 test is on the unit vector, so the scale of the input does not matter. Example: (0,
    // 0, 5) gives (1, 0, 0), and (3, 4, 0) gives (-0.8, 0.6, 0).
    if (std::fabs(unit.x) < 0.01 && std::fabs(unit.y) < 0.01)
        return KcGeVector3d(unit.z, 0.0, -unit.x);
    return KcGeVector3d(-unit.y, unit.x, 0.0);
}

bool isPerpendicular3d(const KcGeVector3d& a, const KcGeVector3d& b, double tol)
{
    KcGeVector3d ua = a;
    KcGeVector3d ub = b;
    if (!(normaliseGetLength3d(ua, tol) > 0.0) || !(normaliseGetLength3d(ub, tol) > 0.0))
        return true;
    return std::fabs(ua.dotProduct(ub)) <= tol;
}

double angle2d(const KcGeVector2d& vec)
{
    double angle = std::atan2(vec.y, vec.x);
    // atan2 gives exactly 0 when y is zero and x is not negative, and that includes the zero
    // vector. Only an x with magnitude above 1e-10 keeps the X-axis answer; the rest fall to a
    // quarter turn chosen by y.
    if (angle == 0.0) {
        if (std::fabs(vec.x) > 1e-10)
            return vec.x < 0.0 ? KyBase::kPI : 0.0;
        return vec.y <= 1e-10 ? 3.0 * KyBase::kPIDiv2 : KyBase::kPIDiv2;
    }
    // Shifts (-pi, 0) up by a full turn, so -pi/2 becomes 3pi/2.
    if (angle < 0.0)
        angle += KyBase::k2PI;
    return angle;
}

bool isFinitePoint(const KcGePoint3d& pnt)
{
    return std::isfinite(pnt.x) && std::isfinite(pnt.y) && std::isfinite(pnt.z);
}

bool isFinitePoint2d(const KcGePoint2d& pnt)
{
    return std::isfinite(pnt.x) && std::isfinite(pnt.y);
}

bool isFiniteVector2d(const KcGeVector2d& vec)
{
    return std::isfinite(vec.x) && std::isfinite(vec.y);
}

bool pointsEqual2d(const KcGePoint2d& p, const KcGePoint2d& q, const KcGeTol& tol)
{
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy) <= tol.equalPoint();
}

bool vectorsEqual2d(const KcGeVector2d& a, const KcGeVector2d& b, const KcGeTol& tol)
{
    return safeLength2d(a - b) <= tol.equalVector();
}

bool pointsEqual3d(const KcGePoint3d& p, const KcGePoint3d& q, const KcGeTol& tol)
{
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    const double dz = p.z - q.z;
    // Squared distance is compared with squared tolerance, which skips the square root that
    // pointsEqual2d takes.
    return dx * dx + dy * dy + dz * dz <= tol.equalPoint() * tol.equalPoint();
}

KcGePoint3d transformPointProjective(const KcGePoint3d& pnt, const KcGeMatrix3d& mat)
{
    double row[4];
    for (unsigned r = 0; r < 4; ++r)
        row[r] = mat(r, 0) * pnt.x + mat(r, 1) * pnt.y + mat(r, 2) * pnt.z + mat(r, 3);
    // Row 3 gives the homogeneous weight, and dividing by it turns the result back into a point.
    // For a pure translation the weight is 1.
    return KcGePoint3d(row[0] / row[3], row[1] / row[3], row[2] / row[3]);
}

KcGeMatrix3d matrixProduct(const KcGeMatrix3d& a, const KcGeMatrix3d& b)
{
    // Every element is written below, so the starting value of product does not matter.
    KcGeMatrix3d product;
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (unsigned k = 0; k < 4; ++k)
                sum += a(r, k) * b(k, c);
            product(r, c) = sum;
        }
    return product;
}

KcGeMatrix3d translationMatrix(const KcGeVector3d& vec)
{
    KcGeMatrix3d mat;
    mat(0, 3) = vec.x;
    mat(1, 3) = vec.y;
    mat(2, 3) = vec.z;
    return mat;
}

bool invertInPlace(KcGeMatrix3d& mat)
{
    KcGeMatrix3d inverse;
    // The inverse goes into a temporary first, so a failed inversion leaves mat untouched.
    if (!mat.inverse(inverse, 1e-300))
        return false;
    mat = inverse;
    return true;
}

bool hasPerspective(const KcGeMatrix3d& mat, double tol)
{
    // Only the bottom row's first three entries are tested. m33 is not looked at.
    return std::fabs(mat(3, 0)) > tol || std::fabs(mat(3, 1)) > tol || std::fabs(mat(3, 2)) > tol;
}

bool isSimilarity(const KcGeMatrix3d& mat, double tol)
{
    KcGeVector3d cols[3];
    double lengths[3];
    for (unsigned c = 0; c < 3; ++c) {
        // Columns 0 to 2 of the upper 3x3 block are used; the translation column is ignored.
        cols[c] = KcGeVector3d(mat(0, c), mat(1, c), mat(2, c));
        lengths[c] = safeLength3d(cols[c]);
    }
    // All three pairs are tested because closeness within tol does not chain. Lengths 1, 1 + tol
    // and 1 + 2tol pass both neighbouring tests but fail the first-to-last one.
    if (std::fabs(lengths[0] - lengths[1]) > tol || std::fabs(lengths[1] - lengths[2]) > tol ||
        std::fabs(lengths[2] - lengths[0]) > tol)
        return false;
    return isPerpendicular3d(cols[0], cols[1], tol) && isPerpendicular3d(cols[1], cols[2], tol) &&
           isPerpendicular3d(cols[2], cols[0], tol);
}

KcGeMatrix3d lineMirrorMatrix(const KgeLine3d& line)
{
    const KcGeVector3d d = line.direction();
    // u is perpendicular to d and w to both, so setCoordSystem puts the frame's X axis along the
    // line.
    const KcGeVector3d u = perpendicular3d(d);
    const KcGeVector3d w = d.crossProduct(u);
    KcGeMatrix3d frame;
    frame.setCoordSystem(line.pointOnLine(), d, u, w);
    KcGeMatrix3d toFrame;
    // A line without direction has no frame; mirroring about it changes nothing.
    if (!frame.inverse(toFrame, 1e-300))
        return KcGeMatrix3d();
    KcGeMatrix3d halfTurn;
    halfTurn(1, 1) = -1.0;
    halfTurn(2, 2) = -1.0;
    // Applied to a point, toFrame runs first, then halfTurn negates the frame's Y and Z, then
    // frame maps the result back.
    return matrixProduct(matrixProduct(frame, halfTurn), toFrame);
}

double clampToInterval(double param, const KcGeInterval& interval)
{
    // An unbounded side leaves the parameter free there. The upper clamp runs last, so it wins if
    // the bounds are crossed.
    if (interval.isBoundedBelow() && param < interval.lowerBound())
        param = interval.lowerBound();
    if (interval.isBoundedAbove() && param > interval.upperBound())
        param = interval.upperBound();
    return param;
}

bool intervalsEqual(const KcGeInterval& a, const KcGeInterval& b)
{
    // Bound values are compared even on unbounded sides, so two unbounded intervals that hold
    // different stored numbers are unequal.
    return a.isBoundedBelow() == b.isBoundedBelow() && a.isBoundedAbove() == b.isBoundedAbove() &&
           std::fabs(a.lowerBound() - b.lowerBound()) <= 1e-10 && std::fabs(a.upperBound() - b.upperBound()) <= 1e-10;
}

bool intersectIntervals(const KcGeInterval& a, const KcGeInterval& b, KcGeInterval& out)
{
    // The result is always written as bounded, so a side that is open in both inputs has no value
    // to store.
    if (!a.isBoundedBelow() && !b.isBoundedBelow())
        return false;
    if (!a.isBoundedAbove() && !b.isBoundedAbove())
        return false;
    double lower;
    if (a.isBoundedBelow() && b.isBoundedBelow())
        lower = std::fmax(a.lowerBound(), b.lowerBound());
    else
        lower = a.isBoundedBelow() ? a.lowerBound() : b.lowerBound();
    double upper;
    if (a.isBoundedAbove() && b.isBoundedAbove())
        upper = std::fmin(a.upperBound(), b.upperBound());
    else
        upper = a.isBoundedAbove() ? a.upperBound() : b.upperBound();
    // Example: [0, 1] and [2, 3] give lower 2 above upper 1, so out is left unwritten. Touching
    // intervals [0, 1] and [1, 2] give [1, 1].
    if (lower > upper)
        return false;
    out.setBounded(lower, upper);
    return true;
}

namespace
{
bool boundsEqual(bool aSet, double aBound, bool bSet, double bBound, double tol)
{
    // When either side is unbounded the values are not read; only the flags must match.
    if (!aSet || !bSet)
        return aSet == bSet;
    return std::fabs(aBound - bBound) <= tol;
}
} // namespace

bool lowerBoundsEqual(const KcGeInterval& a, const KcGeInterval& b)
{
    // The looser of the two tolerances is used, so the test gives the same answer whichever
    // interval comes first.
    return boundsEqual(a.isBoundedBelow(), a.lowerBound(), b.isBoundedBelow(), b.lowerBound(),
                       std::fmax(a.tolerance(), b.tolerance()));
}

bool upperBoundsEqual(const KcGeInterval& a, const KcGeInterval& b)
{
    return boundsEqual(a.isBoundedAbove(), a.upperBound(), b.isBoundedAbove(), b.upperBound(),
                       std::fmax(a.tolerance(), b.tolerance()));
}

double normaliseAngle(double angle, double reference, double period)
{
    // Without a positive period no window exists, and the stepping below would
    // never end.
    if (!(period > 0.0) || !std::isfinite(period))
        return angle;
    // One fmod brings a far-off angle near the window so the loops take at most a step. Example:
    // reference 0, period 2pi, angle 100: fmod gives about 5.75, and one subtraction gives about
    // -0.53.
    if (std::fabs(angle - reference) > 5.0 * period)
        angle = reference + std::fmod(angle - reference, period);
    // The window is half-open, so an angle exactly at reference + period/2 moves down to reference
    // - period/2.
    while (angle >= reference + period / 2.0)
        angle -= period;
    while (angle < reference - period / 2.0)
        angle += period;
    return angle;
}

KgeBox3d ellipseArcBox3d(const KcGePoint3d& centre, const KcGeVector3d& u, const KcGeVector3d& v, double a, double b,
                         double t0, double t1, const KcGeMatrix3d* mat)
{
    // With a matrix, the centre and axes are mapped first and the function runs again without one,
    // so the rest only sees plain geometry.
    if (mat) {
        KcGeVector3d mu = u;
        KcGeVector3d mv = v;
        return ellipseArcBox3d(transformPointProjective(centre, *mat), mu.transformBy(*mat), mv.transformBy(*mat), a, b,
                               t0, t1, nullptr);
    }
    const auto pointAt = [&](double t) {
        const double c = std::cos(t) * a;
        const double s = std::sin(t) * b;
        return KcGePoint3d(centre.x + u.x * c + v.x * s, centre.y + u.y * c + v.y * s, centre.z + u.z * c + v.z * s);
    };
    KgeBox3d box;
    const auto add = [&box](const KcGePoint3d& p) { box.addPoint(p.x, p.y, p.z); };
    add(pointAt(t0));
    add(pointAt(t1));
    // Coordinate i is centre_i + xs[i] cos t + ys[i] sin t. Its derivative vanishes at t =
    // atan2(ys, xs) and half a turn later.
    const double xs[3] = {a * u.x, a * u.y, a * u.z};
    const double ys[3] = {b * v.x, b * v.y, b * v.z};
    const bool longSweep = std::fabs(t1 - t0) > KyBase::kPI;
    for (int i = 0; i < 3; ++i) {
        // An axis pair with no share in this coordinate keeps it at the centre's value. The end
        // points already cover that value.
        if (xs[i] == 0.0 && ys[i] == 0.0)
            continue;
        // The coordinate's derivative changes sign between the ends only when an
        // extremum lies inside a sweep of at most half a turn.
        const double atStart = std::sin(t0) * xs[i] - std::cos(t0) * ys[i];
        const double atEnd = std::sin(t1) * xs[i] - std::cos(t1) * ys[i];
        // A sweep longer than half a turn skips the sign test, because its ends can match in sign
        // and still enclose an extremum.
        if (!longSweep && !((atStart > 0.0 && atEnd < 0.0) || (atStart < 0.0 && atEnd > 0.0)))
            continue;
        const double theta = std::atan2(ys[i], xs[i]);
        // Example: t0 0, t1 pi, xs 0, ys 1. The value pi/2 is kept, while 3pi/2 wraps to -pi/2,
        // then back to 3pi/2, and is dropped.
        for (const double candidate : {theta, theta + KyBase::kPI}) {
            const double t = wrapIntoRange(candidate, t0, t1);
            if (t >= t0 && t <= t1)
                add(pointAt(t));
        }
    }
    return box;
}

KgeBox2d ellipseArcBox2d(const KcGePoint2d& centre, const KcGeVector2d& u, const KcGeVector2d& v, double a, double b,
                         double t0, double t1, const KcGeMatrix2d* mat)
{
    KcGeMatrix3d system;
    // The 2D matrix's two columns and translation become a 3D frame with Z kept, which the 3D
    // routine can apply.
    if (mat)
        system.setCoordSystem(KcGePoint3d((*mat)(0, 2), (*mat)(1, 2), 0.0), KcGeVector3d((*mat)(0, 0), (*mat)(1, 0), 0.0),
                              KcGeVector3d((*mat)(0, 1), (*mat)(1, 1), 0.0), KcGeVector3d(0.0, 0.0, 1.0));
    const KgeBox3d box = ellipseArcBox3d(KcGePoint3d(centre.x, centre.y, 0.0), KcGeVector3d(u.x, u.y, 0.0),
                                         KcGeVector3d(v.x, v.y, 0.0), a, b, t0, t1, mat ? &system : nullptr);
    // Only X and Y are copied; the Z extent of the flat arc is dropped.
    KgeBox2d flat;
    flat.minX = box.minX;
    flat.minY = box.minY;
    flat.maxX = box.maxX;
    flat.maxY = box.maxY;
    return flat;
}

bool intersectLinePlane(const KcGePoint3d& planePoint, const KcGeVector3d& planeNormal, const KcGePoint3d& linePoint,
                        const KcGeVector3d& lineDir, bool& inPlane, KcGePoint3d& out, const KcGeTol& tol)
{
    inPlane = false;
    // Solving (linePoint + s * dir - planePoint) . n = 0 gives s = f / e.
    const double e = lineDir.dotProduct(planeNormal);
    const double f = (planePoint - linePoint).dotProduct(planeNormal);
    // A near-zero e means the line runs parallel to the plane. f then tells whether the line point
    // lies on the plane.
    if (std::fabs(e) < tol.equalVector()) {
        inPlane = std::fabs(f) <= tol.equalPoint();
        return inPlane;
    }
    out = linePoint + lineDir * (f / e);
    return true;
}
