/*
 * Checks the polynomial class KyDxs, the cosine-sine equation solver, the Newton iteration of the
 * scalar-function base KySxHs and the linear function KyXxHs. Root lists come back in a KySxXz,
 * which toVector copies into a std::vector so that expectRoots and the sorted comparisons can
 * check them value by value. Parabola fills in the evaluation hooks of KySxHs with t^2 - 4 and
 * counts its own evaluations, so the Newton tests can check both where the iteration stopped and
 * how many steps it took.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvekernel/KyDxs.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KySxHs.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyXxHs.h"

namespace
{
// Copies the list in index order; an empty list gives an empty vector.
std::vector<double> toVector(const KySxXz& list)
{
    std::vector<double> v;
    for (int32_t i = 0; i < list.count(); ++i)
        v.push_back(list[i]);
    return v;
}

// Compares in the list's own order, so the expected roots must be given in the order the solver
// produces them.
void expectRoots(const KySxXz& list, std::vector<double> expected, double tol = 1e-9)
{
    std::vector<double> got = toVector(list);
    // Stopping on a size mismatch keeps the loop below from indexing past the end of either
    // vector.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], tol) << "root " << i;
}

// f(t) = t^2 - 4 on a range of the caller's choice: roots at -2 and 2.
class Parabola : public KySxHs
{
public:
    // setRange fixes the interval the Newton tests clamp against; a period of 0, the default, is
    // used by every test except the wrapping one.
    Parabola(double start, double end, double period = 0.0) : m_period(period) { setRange(start, end); }
    double period() const override { return m_period; }
    int evaluateWithDerivative(double t, double& value, double& derivative) const override
    {
        // The count is kept here, not in evaluate, because evaluate forwards to this method, so
        // every evaluation is counted once.
        ++evaluations;
        value = t * t - 4.0;
        derivative = 2.0 * t;
        return 0;
    }
    int evaluate(double t, double& value) const override
    {
        double d = 0;
        return evaluateWithDerivative(t, value, d);
    }
    // Mutable because the const evaluation overrides increment it.
    mutable int evaluations = 0;

private:
    double m_period;
};
} // namespace

// Coefficients run from the constant term up to x^4, so {2, -3, 1, 0, 0} is 2 - 3x + x^2 with
// roots 1 and 2; x^3 + x gives only 0 because x^2 + 1 has no real root, and the double root of (x
// - 1)^2 is reported once.
TEST(Polynomial, RootsOfQuadraticsCubicsAndQuarticsInSolverOrder)
{
    struct Case
    {
        const char* name;
        std::vector<double> c;
        bool found;
        std::vector<double> roots;
    };
    const std::vector<Case> cases = {
        {"2 - 3x + x^2", {2, -3, 1, 0, 0}, true, {2, 1}},
        {"1 + x + x^2", {1, 1, 1, 0, 0}, false, {}},
        {"1 - 2x + x^2 (double root)", {1, -2, 1, 0, 0}, true, {1}},
        {"x^3 - x", {0, -1, 0, 1, 0}, true, {1, -1, 0}},
        {"x^3 + x", {0, 1, 0, 1, 0}, true, {0}},
        {"(x - 1)(x - 2)(x - 3)", {-6, 11, -6, 1, 0}, true, {3, 1, 2}},
        {"x^3 - 8", {-8, 0, 0, 1, 0}, true, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyDxs p(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4]);
        KySxXz roots;
        // A sentinel: the expected counts only match if roots() empties the list before filling
        // it, including when no root is found.
        roots.append(99.0);  // emptied first
        EXPECT_EQ(p.roots(roots), c.found);
        std::vector<double> got = toVector(roots);
        std::vector<double> want = c.roots;
        // Sorting both sides makes the check independent of the order in which the solver reports
        // roots.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9);
    }
}

TEST(Polynomial, QuarticGivesAllFourRoots)
{
    // x^4 - 5x^2 + 4 = (x^2 - 1)(x^2 - 4), with roots -2, -1, 1 and 2.
    KyDxs p(4, 0, -5, 0, 1);
    KySxXz roots;
    ASSERT_TRUE(p.roots(roots));
    std::vector<double> got = toVector(roots);
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), 4u);
    const double want[4] = {-2, -1, 1, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[size_t(i)], want[i], 1e-9);

    // A shifted quartic with no constant-term shortcut: (x-1)(x-2)(x-3)(x-4).
    KyDxs q(24, -50, 35, -10, 1);
    // The same list is reused, so a count of four also shows the earlier roots were cleared.
    ASSERT_TRUE(q.roots(roots));
    got = toVector(roots);
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), 4u);
    // After sorting, index i holds root i + 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[size_t(i)], i + 1.0, 1e-7);
}

TEST(Polynomial, TinyLeadingCoefficientIsTrimmedAwayLeavingUnsolvedLinear)
{
    // -2 + x + 1e-7 x^2: the test expects the tiny x^2 coefficient to be dropped, leaving degree
    // 1, and roots() to return false with an empty list for the remaining linear.
    KyDxs p(-2, 1, 1e-7);
    KySxXz roots;
    EXPECT_FALSE(p.roots(roots));
    EXPECT_EQ(roots.count(), 0);
    EXPECT_EQ(p.degree(), 1);
}

TEST(Polynomial, QuadraticSolverAloneHandlesLinearInput)
{
    // 2 + 4x with a zero x^2 coefficient: quadraticRoots still solves the linear, giving -2 / 4 =
    // -0.5.
    const double c[3] = {2, 4, 0};
    KySxXz roots;
    EXPECT_TRUE(KyDxs::quadraticRoots(c, roots));
    expectRoots(roots, {-0.5});
    // A nonzero constant with no x terms has no root: false and an empty list.
    const double none[3] = {2, 0, 0};
    KySxXz empty;
    EXPECT_FALSE(KyDxs::quadraticRoots(none, empty));
    EXPECT_EQ(empty.count(), 0);
}

TEST(Polynomial, RootsInIntervalBisectMonotonePieces)
{
    // x^2 - 2 changes sign once on [0, 2], at the square root of 2.
    KyDxs p(-2, 0, 1);
    KySxXz roots;
    EXPECT_TRUE(p.rootsInInterval(roots, 0, 2));
    ASSERT_EQ(roots.count(), 1);
    EXPECT_NEAR(roots[0], std::sqrt(2.0), 1e-6);

    KySxXz none;
    // No sign change on [2, 3], so nothing is appended.
    p.rootsInInterval(none, 2, 3);
    EXPECT_EQ(none.count(), 0);

    // Both roots on [-3, 3]: the derivative's root at 0 splits the interval.
    KySxXz both;
    EXPECT_TRUE(p.rootsInInterval(both, -3, 3));
    ASSERT_EQ(both.count(), 2);
    EXPECT_NEAR(both[0], -std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(both[1], std::sqrt(2.0), 1e-6);

    // A sign change inside an interval already shorter than 1e-6 reports
    // its midpoint.
    const double a = std::sqrt(2.0) - 3e-7;
    const double b = std::sqrt(2.0) + 4e-7;
    KySxXz tight;
    // Same root as p, with every coefficient scaled by 1e6.
    KyDxs steep(-2e6, 0, 1e6);
    EXPECT_TRUE(steep.rootsInInterval(tight, a, b));
    ASSERT_EQ(tight.count(), 1);
    // An exact match shows no refinement step moved the result off the midpoint.
    EXPECT_DOUBLE_EQ(tight[0], (a + b) / 2);

    KyDxs linear(-1, 2, 0);
    // setDegree(1) turns -1 + 2x into a linear; its root 0.5 lies in [0, 1] but not in [1, 2],
    // where false is returned.
    linear.setDegree(1);
    KySxXz lin;
    EXPECT_TRUE(linear.rootsInInterval(lin, 0, 1));
    EXPECT_NEAR(lin[0], 0.5, 1e-6);
    EXPECT_FALSE(linear.rootsInInterval(lin, 1, 2));
}

TEST(Polynomial, DegreeChangesDerivativeProductAndComparison)
{
    // After setDegree(-1) the value is 0, and raising the degree back to 0 still gives 0 at 5, so
    // the dropped constant 1 is not restored.
    KyDxs empty(1, 2, 3);
    empty.setDegree(-1);
    EXPECT_EQ(empty.degree(), -1);
    EXPECT_EQ(empty.evaluate(3.0), 0.0);
    empty.setDegree(0);
    EXPECT_EQ(empty.degree(), 0);
    EXPECT_EQ(empty.evaluate(5.0), 0.0);

    KyDxs p(1, 2, 3);
    // Raising the degree keeps 1 + 2x + 3x^2: at 2 that is 1 + 4 + 12 = 17; lowering it to 1 drops
    // the x^2 term, giving 1 + 4 = 5.
    p.setDegree(4);
    EXPECT_EQ(p.degree(), 4);
    EXPECT_EQ(p.evaluate(2.0), 1 + 4 + 12);
    p.setDegree(1);
    EXPECT_EQ(p.evaluate(2.0), 5.0);

    // derivative() returns a heap object that the caller deletes; for 1 + 2x + 3x^2 it is 2 + 6x,
    // degree 1, worth 8 at 1.
    KyDxs* d = KyDxs(1, 2, 3).derivative();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->degree(), 1);
    EXPECT_EQ(d->evaluate(1.0), 2 + 6);
    delete d;

    KyDxs a(1, 1, 0);
    a.setDegree(1);
    KyDxs b(-1, 1, 0);
    b.setDegree(1);
    // (1 + x)(-1 + x) = x^2 - 1, compared against the degree-2 form; isNotEqual catches the
    // differing x^2 coefficient.
    a.multiply(b);  // x^2 - 1
    EXPECT_TRUE(a.isEqual(KyDxs(-1, 0, 1)));
    EXPECT_TRUE(a.isNotEqual(KyDxs(-1, 0, 2)));
    // 2x^2 - 2 at 3 is 18 - 2 = 16.
    a.scale(2);
    EXPECT_EQ(a.evaluate(3.0), 16.0);
    // Multiplying by a default-constructed polynomial leaves degree -1.
    a.multiply(KyDxs());
    EXPECT_EQ(a.degree(), -1);
    a.assign(b);
    EXPECT_TRUE(a.isEqual(b));
}

TEST(CosSinEquation, SolutionsByCase)
{
    struct Case
    {
        double x, y, c;
        int status;
        int count;
        double t1, t2;
    };
    const double pi = KyKernel::kPi;
    // Read against the check below, each row solves x cos t + y sin t + c = 0: cos t = 0 gives
    // -pi/2 and pi/2, cos t = -2 has no solution, cos t = 1 gives only 0, cos t = -1 gives only
    // pi, and x = y = 0 fails with status -1 and count 0.
    const Case cases[] = {
        {1, 0, 0, 0, 2, -std::acos(0.0), std::acos(0.0)},
        {1, 0, 2, 0, 0, 0, 0},
        {1, 0, -1, 0, 1, 0, 0},
        {1, 0, 1, 0, 1, pi, 0},
        {0, 0, 1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.c);
        // Seeded with -7 so the test sees count written on every path, failure included.
        int count = -7;
        double t1 = 0, t2 = 0;
        EXPECT_EQ(solveCosSinEquation(c.x, c.y, c.c, count, t1, t2), c.status);
        EXPECT_EQ(count, c.count);
        if (c.count >= 1) {
            EXPECT_NEAR(t1, c.t1, 1e-12);
        }
        if (c.count == 2) {
            EXPECT_NEAR(t2, c.t2, 1e-12);
        }
    }
    // Every reported angle solves the equation.
    int count = 0;
    double t1 = 0, t2 = 0;
    // The amplitude sqrt(3^2 + 4^2) = 5 exceeds |2|, so two angles exist; each is checked by
    // substitution rather than against fixed values.
    ASSERT_EQ(solveCosSinEquation(3, -4, 2, count, t1, t2), 0);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(3 * std::cos(t1) - 4 * std::sin(t1) + 2, 0, 1e-12);
    EXPECT_NEAR(3 * std::cos(t2) - 4 * std::sin(t2) + 2, 0, 1e-12);
}

TEST(ScalarFunction, NewtonFindsRootInsideRange)
{
    // One Newton run from 3 on [0, 5] reaches the root 2.
    Parabola f(0, 5);
    double t = 0;
    EXPECT_EQ(f.solveNewton(3.0, t), 0);
    EXPECT_NEAR(t, 2.0, 1e-12);
}

TEST(ScalarFunction, NewtonClampsTwiceAtOneEndWhenRootLiesOutsideRange)
{
    // The root 2 lies beyond [3, 5]: every step heads below 3.
    Parabola f(3, 5);
    double t = 0;
    // From 4: 4 - 12/8 = 2.5 lies below 3 and is clamped to 3; from 3: 3 - 5/6 is about 2.17,
    // below the same end again, so the iteration stops with kNoResult at t = 3.
    EXPECT_EQ(f.solveNewton(4.0, t), KyKernel::kNoResult);
    EXPECT_EQ(t, 3.0);
    // Evaluated at the start and once at the clamped end, then stopped.
    EXPECT_EQ(f.evaluations, 2);
}

TEST(ScalarFunction, NewtonWrapsPeriodicFunctionIntoRange)
{
    // Period 3 over [2.5, 5.5]: the first step from 3 lands near 2.17 and
    // wraps by a period instead of stopping at the start.
    Parabola f(2.5, 5.5, 3.0);
    double t = 0;
    // From 3 the step gives 3 - 5/6, about 2.17, below 2.5; adding the period 3 gives about 5.17,
    // inside the range, so iteration continues past two evaluations.
    f.solveNewton(3.0, t);
    EXPECT_GT(f.evaluations, 2);
    EXPECT_GE(t, 2.5 - 1e-9);
    EXPECT_LE(t, 5.5 + 1e-9);
}

TEST(ScalarFunction, BaseFunctionEvaluatesNothing)
{
    KySxHs f;
    double v = 0, d = 0;
    // The base hooks return -1, so solveNewton fails on its first evaluation and clone gives null.
    EXPECT_EQ(f.evaluate(0, v), -1);
    EXPECT_EQ(f.evaluateWithDerivative(0, v, d), -1);
    EXPECT_EQ(f.clone(), nullptr);
    double t = 0;
    EXPECT_EQ(f.solveNewton(1, t), -1);
}

TEST(ScalarFunction, ReciprocalRefusesValuesNearZero)
{
    Parabola f(-5, 5);
    double r = 123;
    // f(0) = -4, so the reciprocal is -0.25.
    EXPECT_EQ(f.evalReciprocal(0.0, r), 0);
    EXPECT_DOUBLE_EQ(r, -0.25);
    r = 123;
    // f(2) = 0: the call fails with -1 and leaves r untouched.
    EXPECT_EQ(f.evalReciprocal(2.0, r), -1);
    EXPECT_EQ(r, 123);
}

TEST(LinearFunction, MapsAndExtrapolatesAndRefusesNoExtent)
{
    // Maps [0, 4] onto [10, 20]: slope 10 / 4 = 2.5, so 1 maps to 12.5, and 8, outside the range,
    // extrapolates to 10 + 8 * 2.5 = 30.
    KyXxHs f(0, 4, 10, 20);
    double v = 0, d = 0;
    EXPECT_EQ(f.evaluateWithDerivative(1, v, d), 0);
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_EQ(f.evaluate(8, v), 0);
    EXPECT_DOUBLE_EQ(v, 30);

    // The clone keeps both range and mapping (2 maps to 15) and is deleted by the caller.
    KySxHs* copy = f.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->startParam(), 0);
    EXPECT_EQ(copy->endParam(), 4);
    EXPECT_EQ(copy->evaluate(2, v), 0);
    EXPECT_DOUBLE_EQ(v, 15);
    delete copy;

    KyXxHs flat(3, 3, 7, 9);
    // With a zero-length range the calls return -1 yet still set the value to the start output 7
    // and the derivative to 0.
    EXPECT_EQ(flat.evaluateWithDerivative(3, v, d), -1);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(flat.evaluate(5, v), -1);
    EXPECT_EQ(v, 7);
}
