#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class KySxXz;

// Real polynomial c0 + c1 x + ... + cn x^n with its real-root solvers (closed
// forms up to degree 4, bisection within an interval). The kernel's
// intersection and ellipse code reduce their questions to these. Root lists
// are owned by the caller; `roots` empties its list, the other solvers append.
class KyDxs
{
public:
    // The empty polynomial (degree -1).
    KyDxs();
    KyDxs(double c0, double c1, double c2);
    KyDxs(double c0, double c1, double c2, double c3, double c4);
    virtual ~KyDxs();

    KyDxs(const KyDxs&) = default;
    KyDxs& operator=(const KyDxs&) = default;

    // Horner's scheme; 0 for the empty polynomial.
    virtual double evaluate(double x) const;
    // Lowering the degree drops the coefficients above n; raising it adds
    // zero coefficients. Every degree from -1 up gets storage for its
    // coefficients, so setDegree(0) on an empty polynomial gives the constant 0.
    virtual void setDegree(int32_t n);
    virtual int32_t degree() const;
    // A new polynomial; null when it cannot be had.
    virtual KyDxs* derivative() const;
    // All real roots (repeated roots may appear more than once). The
    // polynomial first drops leading coefficients of magnitude at most 1e-6;
    // only degrees 2, 3 and 4 are solved. True when a root was found.
    virtual bool roots(KySxXz& list);
    // Roots in [a, b] by bisection of the pieces between the derivative's
    // roots. False for degree 1 without a root and for degree below 1;
    // true otherwise.
    virtual bool rootsInInterval(KySxXz& list, double a, double b) const;
    // Same degree and exactly equal coefficients.
    virtual bool isEqual(const KyDxs& other) const;
    virtual bool isNotEqual(const KyDxs& other) const;
    virtual void assign(const KyDxs& other);
    virtual void scale(double x);
    // Becomes the product; a product with the empty polynomial is empty.
    virtual void multiply(const KyDxs& other);

    double coefficient(int32_t i) const { return m_c[std::size_t(i)]; }
    void setCoefficient(int32_t i, double value) { m_c[std::size_t(i)] = value; }

    // Closed-form solvers on coefficient arrays in ascending powers; each
    // appends what it finds and returns whether it appended anything.
    // c0 + c1 x + c2 x^2; a leading coefficient within 1e-6 of 0 makes it linear.
    static bool quadraticRoots(const double* c, KySxXz& list);
    // c0 + c1 x + c2 x^2 + c3 x^3 (Cardano).
    static bool cubicRoots(const double* c, KySxXz& list);
    // c0 + ... + c4 x^4 (Ferrari). False with nothing appended when the
    // resolvent cubic has no root.
    static bool quarticRoots(const double* c, KySxXz& list);
    // A root of a monotone piece [a, b] by halving down to 1e-6. False when
    // both ends have the same sign and neither is within 1e-6 of 0.
    bool bisect(double a, double b, double& root) const;

private:
    std::vector<double> m_c;
};

// Solutions of x cos t + y sin t + c = 0: count 0, 1 (t1) or 2 (t1 < t2 by
// the arc cosine). -1 when hypot(x, y) <= 1e-9; otherwise 0, also when there
// is no solution.
int solveCosSinEquation(double x, double y, double c, int& count, double& t1, double& t2);
