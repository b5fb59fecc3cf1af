/*
 * Keeps a real polynomial as a vector of coefficients in ascending powers and finds its real
 * roots. `roots` trims near-zero leading coefficients and hands the array to the quadratic, cubic
 * or quartic closed form. The quartic solves a resolvent cubic, and both the cubic and the quartic
 * drop one degree when the constant term vanishes. `rootsInInterval` instead recurses on the
 * derivative to split [a, b] into monotone pieces and bisects each one. The arithmetic helpers
 * edit the same vector, and a free function solves x cos t + y sin t + c = 0.
 */
#include "curvekernel/KyDxs.h"

#include <cmath>
#include <new>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KySxXz.h"

using KyKernel::kLengthTol;

namespace
{
// Real cube root with the sign kept.
double realCubeRoot(double x)
{
    // pow is taken on the magnitude because a negative base with a fractional exponent gives NaN;
    // the sign is put back after, so x = -8 gives r = 2 and returns -2.
    const double r = std::pow(std::fabs(x), 1.0 / 3.0);
    return x < 0.0 ? -r : r;
}

// Appends 0 unless a root already in the list from `first` on lies within
// 1e-6 of it: the factor x taken out of a polynomial with no constant term.
void appendZeroRoot(KySxXz& list, int32_t first)
{
    // Only roots appended by the current solver call are checked, so earlier entries of a shared
    // list do not hide the zero root.
    for (int32_t i = first; i < list.count(); ++i) {
        if (std::fabs(list[i]) <= kLengthTol)
            return;
    }
    list.append(0.0);
}
} // namespace

KyDxs::KyDxs() = default;

KyDxs::KyDxs(double c0, double c1, double c2) : m_c{c0, c1, c2} {}

KyDxs::KyDxs(double c0, double c1, double c2, double c3, double c4) : m_c{c0, c1, c2, c3, c4} {}

KyDxs::~KyDxs() = default;

double KyDxs::evaluate(double x) const
{
    double value = 0.0;
    // Runs from the highest coefficient down: for 1 + 2x + 3x^2 at x = 2 the value goes 3, then
    // 3*2 + 2 = 8, then 8*2 + 1 = 17.
    for (size_t i = m_c.size(); i-- > 0;)
        value = value * x + m_c[i];
    return value;
}

void KyDxs::setDegree(int32_t n)
{
    m_c.resize(size_t(n < -1 ? 0 : n + 1), 0.0);
}

int32_t KyDxs::degree() const
{
    return int32_t(m_c.size()) - 1;
}

KyDxs* KyDxs::derivative() const
{
    KyDxs* d = new (std::nothrow) KyDxs();
    if (d == nullptr)
        return nullptr;
    // Coefficient i becomes i * c_i at power i - 1, so 1 + 2x + 3x^2 gives 2 + 6x; a constant or
    // empty polynomial yields the empty polynomial.
    for (size_t i = 1; i < m_c.size(); ++i)
        d->m_c.push_back(double(i) * m_c[i]);
    return d;
}

bool KyDxs::roots(KySxXz& list)
{
    list.clear();
    // The trim is done in place, so the polynomial keeps the lower degree after the call.
    while (!m_c.empty() && std::fabs(m_c.back()) <= kLengthTol)
        m_c.pop_back();
    switch (degree()) {
    case 2:
        quadraticRoots(m_c.data(), list);
        break;
    case 3:
        cubicRoots(m_c.data(), list);
        break;
    case 4:
        quarticRoots(m_c.data(), list);
        break;
    default:
        return false;
    }
    return list.count() > 0;
}

bool KyDxs::quadraticRoots(const double* c, KySxXz& list)
{
    if (std::fabs(c[2]) <= kLengthTol) {
        if (std::fabs(c[1]) <= kLengthTol)
            return false;
        list.append(-c[0] / c[1]);
        return true;
    }
    // Example c = {2, -3, 1}: disc = 9 - 8 = 1, and the roots come out as (1 + 3)/2 = 2, then (3 -
    // 1)/2 = 1.
    double disc = c[1] * c[1] - 4.0 * c[2] * c[0];
    // A discriminant within 1e-6 of zero counts as a double root, which is listed once.
    if (std::fabs(disc) < kLengthTol)
        disc = 0.0;
    if (disc > 0.0) {
        const double root = std::sqrt(disc);
        list.append((root - c[1]) / (2.0 * c[2]));
        list.append((-c[1] - root) / (2.0 * c[2]));
        return true;
    }
    if (disc == 0.0) {
        list.append(-c[1] / (2.0 * c[2]));
        return true;
    }
    return false;
}

bool KyDxs::cubicRoots(const double* c, KySxXz& list)
{
    const int32_t first = list.count();
    // A zero constant term makes x a factor: the quadratic c1 + c2 x + c3 x^2 is solved on the
    // shifted array, then 0 is added unless already present. This path returns true even when the
    // quadratic gives nothing.
    if (std::fabs(c[0]) <= kLengthTol) {
        quadraticRoots(c + 1, list);
        appendZeroRoot(list, first);
        return true;
    }
    double a = c[0];
    double b = c[1];
    double s = c[2];
    // Makes the cubic monic, x^3 + s x^2 + b x + a, with a the constant, b the linear and s the
    // quadratic coefficient.
    if (std::fabs(c[3]) > kLengthTol) {
        a /= c[3];
        b /= c[3];
        s /= c[3];
    }
    // Substituting x = t - s/3 gives t^3 + p t + q, and the sign of delta picks one real root,
    // three distinct ones, or a repeated pair. For x^3 - 6x^2 + 11x - 6, p = -1, q = 0, delta =
    // -1/27 and shift = -2.
    const double p = (3.0 * b - s * s) / 3.0;
    const double q = (2.0 * s * s * s - 9.0 * b * s + 27.0 * a) / 27.0;
    const double delta = p * p * p / 27.0 + q * q / 4.0;
    const double shift = s / 3.0;
    if (std::fabs(delta) > kLengthTol && delta > 0.0) {
        const double root = std::sqrt(delta);
        list.append(realCubeRoot(root - q / 2.0) + realCubeRoot(-q / 2.0 - root) - shift);
    } else if (delta < -kLengthTol) {
        // In that example phi = pi/2, g = 1/sqrt(3) and cs = sn = sqrt(3)/2, which gives the roots
        // 3, 1 and 2.
        const double g = std::sqrt(-p / 3.0);
        const double phi = std::atan2(std::sqrt(-delta), -q / 2.0);
        const double cs = std::cos(phi / 3.0);
        const double sn = std::sqrt(3.0) * std::sin(phi / 3.0);
        list.append(2.0 * g * cs - shift);
        list.append(-shift - g * (cs + sn));
        list.append(-shift - g * (cs - sn));
    } else {
        // Delta within 1e-6 of zero: a simple root and a double root, with the double one listed
        // once.
        const double g = -realCubeRoot(q / 2.0);
        list.append(2.0 * g - shift);
        list.append(-g - shift);
    }
    return true;
}

bool KyDxs::quarticRoots(const double* c, KySxXz& list)
{
    const int32_t first = list.count();
    double a = c[0];
    // As in the cubic, a vanishing constant term factors out x; the cubic c1 .. c4 is solved and 0
    // is added.
    if (std::fabs(a) <= kLengthTol) {
        cubicRoots(c + 1, list);
        appendZeroRoot(list, first);
        return true;
    }
    double b = c[1];
    double s = c[2];
    double d = c[3];
    const double e = c[4];
    // Normalised to x^4 + d x^3 + s x^2 + b x + a, with a the constant and b the linear
    // coefficient.
    if (std::fabs(e) > kLengthTol) {
        a /= e;
        b /= e;
        s /= e;
        d /= e;
    }

    KySxXz resolvent;
    // The resolvent is y^3 - s y^2 + (bd - 4a) y + (4as - a d^2 - b^2) in ascending order; only
    // its first listed root is used to split the quartic into two quadratics.
    const double cubic[4] = {4.0 * a * s - a * d * d - b * b, b * d - 4.0 * a, -s, 1.0};
    cubicRoots(cubic, resolvent);
    if (resolvent.count() == 0)
        return false;
    const double y = resolvent[0];
    const double quarter = d / 4.0;
    // A positive r2 gives two quadratics whose discriminants d2 and e2 are snapped to 0 within
    // 1e-6, so a double root survives rounding. An r2 near zero uses y^2 - 4a instead, and a
    // clearly negative r2 adds nothing.
    const double r2 = d * d / 4.0 - s + y;
    const auto snap = [](double v) { return std::fabs(v) <= kLengthTol ? 0.0 : v; };

    if (r2 > kLengthTol) {
        const double r = std::sqrt(r2);
        const double q = (4.0 * d * s - 8.0 * b - d * d * d) / (4.0 * r);
        const double d2 = snap(3.0 * d * d / 4.0 - r2 - 2.0 * s + q);
        const double e2 = snap(3.0 * d * d / 4.0 - r2 - 2.0 * s - q);
        if (d2 >= 0.0) {
            const double dd = std::sqrt(d2);
            list.append((r + dd) / 2.0 - quarter);
            list.append((r - dd) / 2.0 - quarter);
        }
        if (e2 >= 0.0) {
            const double ee = std::sqrt(e2);
            list.append((ee - r) / 2.0 - quarter);
            list.append(-quarter - (ee + r) / 2.0);
        }
    } else if (r2 >= -kLengthTol) {
        const double f = y * y - 4.0 * a;
        if (f >= -kLengthTol) {
            const double t = std::sqrt(std::fmax(0.0, f));
            // A zero square root adds one root rather than a repeated pair.
            const auto appendPair = [&](double sq) {
                if (sq < -kLengthTol)
                    return;
                const double half = std::sqrt(std::fmax(0.0, sq)) / 2.0;
                list.append(-quarter + half);
                if (half != 0.0)
                    list.append(-quarter - half);
            };
            appendPair(3.0 * d * d / 4.0 - 2.0 * s + 2.0 * t);
            appendPair(3.0 * d * d / 4.0 - 2.0 * s - 2.0 * t);
        }
    }
    // Counts only what this call appended, so a list that already held entries does not by itself
    // make the result true.
    return list.count() > first;
}

bool KyDxs::bisect(double a, double b, double& root) const
{
    double fa = evaluate(a);
    const double fb = evaluate(b);
    if (std::fabs(fa) <= kLengthTol) {
        root = a;
        return true;
    }
    if (std::fabs(fb) <= kLengthTol) {
        root = b;
        return true;
    }
    if (fa * fb > 0.0)
        return false;
    // An interval already shorter than 1e-6 gets no halving: its midpoint is
    // as good as any point of it.
    const double width = b - a;
    // The count is log2(width / 1e-6) rounded up: width 1 gives ceil(19.93) = 20 halvings and a
    // final interval about 9.5e-7 long.
    const int halvings = width < kLengthTol ? 0 : int(std::ceil((std::log(width) + 6.0 * std::log(10.0)) / std::log(2.0)));
    double lo = a;
    double hi = b;
    double m = (lo + hi) / 2.0;
    for (int i = 0; i < halvings; ++i) {
        m = (lo + hi) / 2.0;
        const double fm = evaluate(m);
        if (std::fabs(fm) <= kLengthTol)
            break;
        // fa always holds the value at lo, so the sign change stays inside [lo, hi].
        if (fm * fa < 0.0) {
            hi = m;
        } else {
            lo = m;
            fa = fm;
        }
    }
    root = m;
    return true;
}

bool KyDxs::rootsInInterval(KySxXz& list, double a, double b) const
{
    const int32_t n = degree();
    if (n < 1)
        return false;
    double root = 0.0;
    if (n == 1) {
        if (!bisect(a, b, root))
            return false;
        list.append(root);
        return true;
    }
    KySxXz turns;
    KyDxs* d = derivative();
    if (d != nullptr) {
        // The derivative's roots in [a, b] are the turning points. Between them the polynomial is
        // monotone, so each piece holds at most one root. The recursion stops at degree 1, and
        // without a derivative the whole interval is one piece.
        d->rootsInInterval(turns, a, b);
        delete d;
    }
    double lo = a;
    // This gives turns.count() + 1 pieces, from a to b through each turning point in order. A
    // piece without a sign change adds nothing but does not make the result false.
    for (int32_t i = 0; i <= turns.count(); ++i) {
        const double hi = i < turns.count() ? turns[i] : b;
        if (bisect(lo, hi, root))
            list.append(root);
        lo = hi;
    }
    return true;
}

bool KyDxs::isEqual(const KyDxs& other) const
{
    // Vector comparison also checks sizes, so {1, 0} and {1} are not equal.
    return m_c == other.m_c;
}

bool KyDxs::isNotEqual(const KyDxs& other) const
{
    return !isEqual(other);
}

void KyDxs::assign(const KyDxs& other)
{
    m_c = other.m_c;
}

void KyDxs::scale(double x)
{
    for (double& c : m_c)
        c *= x;
}

void KyDxs::multiply(const KyDxs& other)
{
    if (m_c.empty() || other.m_c.empty()) {
        m_c.clear();
        return;
    }
    // Sizes m and n give m + n - 1 coefficients by convolution: {1, 1} times {1, -1} gives {1, 0,
    // -1}.
    std::vector<double> product(m_c.size() + other.m_c.size() - 1, 0.0);
    for (size_t i = 0; i < m_c.size(); ++i) {
        for (size_t j = 0; j < other.m_c.size(); ++j)
            product[i + j] += m_c[i] * other.m_c[j];
    }
    m_c.swap(product);
}

int solveCosSinEquation(double x, double y, double c, int& count, double& t1, double& t2)
{
    count = 0;
    // x cos t + y sin t equals r cos(t - t1), with r = hypot(x, y) and t1 = atan2(y, x), so every
    // solution has cos(t - t1) = -c / r.
    const double r = std::hypot(x, y);
    if (r <= KyKernel::kParamTol)
        return KyKernel::kFailed;
    t1 = std::atan2(y, x);
    // When |c| exceeds r, with 1e-9 slack, there is no solution: count stays 0, but t1 has already
    // been written.
    if (std::fabs(c / r) > 1.000000001)
        return KyKernel::kOk;
    count = 1;
    const double k = -c / r;
    // A k within 1e-9 of +1 or -1 gives the single tangent solution, t1 or t1 + pi.
    if (k > 0.999999999)
        return KyKernel::kOk;
    if (k < -0.999999999) {
        t1 += KyKernel::kPi;
        return KyKernel::kOk;
    }
    count = 2;
    // Example x = 1, y = 0, c = 0: t1 = 0, k = 0 and alpha = pi/2, so t1 becomes -pi/2 and t2
    // becomes pi/2.
    const double alpha = std::acos(k);
    t2 = t1 + alpha;
    t1 -= alpha;
    return KyKernel::kOk;
}
