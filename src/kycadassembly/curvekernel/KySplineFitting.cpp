// The control-point computations of the B-spline (KySplineFitting.h):
// the Oslo refinement matrix, the fit of control points to another curve at
// their Greville abscissae, periodic cubic interpolation and splitting; and
// the members of KyYtx built on them: the constructor that approximates a
// curve, insertKnot, extractRange and trimTo. The rest of KyYtx lives in
// KyYtx.cpp (fields, evaluation, transforms), KyYtxQueries.cpp and
// KySplineTessellation.cpp.
//
// A fit solves through FitMatrix: a full matrix for few unknowns, banded
// for an open spline, banded inside a cyclic border for a periodic one.
// Pieces of a periodic spline are cut from a clamped copy of one period
// (clampedPeriod), never from the stored knots. Every spline handed back
// belongs to the caller and is null on failure. KyYtx::trimTo hands back a
// new piece and deletes the spline it was called on: the caller continues
// with `result` only.
#include "curvekernel/KySplineFitting.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyCsSz.h"
#include "curvekernel/KyDzSz.h"
#include "curvekernel/KyJz.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelIndex.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KyKzDdXz.h"
#include "curvekernel/KyQbSqSz.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"

using KyKernel::kFailed;
using KyKernel::kNoMemory;
using KyKernel::kOk;
using KyKernel::kParamTol;

namespace
{
constexpr int32_t kMaxSpanPoints = 10;

// The matrix of a fit of m control points: full for few unknowns, banded for
// an open spline, banded inside a cyclic border for a periodic one. The
// cyclic matrix refers to its inner banded matrix, so both are kept and the
// cyclic one goes first.
class FitMatrix
{
public:
    FitMatrix(int32_t m, int32_t degree, bool periodic, int& status)
    {
        if (m < 2 * degree + 1) {
            m_full = new (std::nothrow) KyQbSqSz(m, status);
            m_matrix = m_full;
        } else {
            const int32_t wrap = periodic ? degree : 0;
            m_inner = new (std::nothrow) KyDzSz(m - wrap, degree, status);
            m_matrix = m_inner;
            if (m_inner != nullptr && status == kOk && periodic) {
                m_cyclic = new (std::nothrow) KyCsSz(m_inner, wrap, status);
                m_matrix = m_cyclic;
            }
        }
        if (m_matrix == nullptr)
            status = kNoMemory;
    }
    ~FitMatrix()
    {
        delete m_cyclic;
        delete m_inner;
        delete m_full;
    }
    FitMatrix(const FitMatrix&) = delete;
    FitMatrix& operator=(const FitMatrix&) = delete;

    KySxSqXz& operator*() { return *m_matrix; }

private:
    KySxSqXz* m_matrix = nullptr;
    KyQbSqSz* m_full = nullptr;
    KyDzSz* m_inner = nullptr;
    KyCsSz* m_cyclic = nullptr;
};

// A new spline of `n` control points taken from `points` from `first` on
// (cyclic), on `knots` (which it takes over), with the given range.
int makePiece(KyCZSz* knots, const KyKzDdXz& points, int32_t first, int32_t n, double start, double end,
              double period, KyYtx*& piece)
{
    piece = nullptr;
    int status = kOk;
    KyKzDXz* stored = new (std::nothrow) KyKzDXz(n, status);
    KySxXz* weights = nullptr;
    if (stored != nullptr && status == kOk && points.dimension() > 3) {
        weights = new (std::nothrow) KySxXz(n, status);
        if (weights == nullptr)
            status = kNoMemory;
    }
    if (stored == nullptr || status != kOk) {
        delete stored;
        delete weights;
        delete knots;
        return stored == nullptr ? kNoMemory : status;
    }
    points.extract(first, n, *stored, weights);
    KyYtx* spline = new (std::nothrow) KyYtx(knots, stored, weights, start, end, period, status);
    if (spline == nullptr) {
        delete stored;
        delete weights;
        delete knots;
        return kNoMemory;
    }
    if (status != kOk) {
        delete spline;
        return status;
    }
    piece = spline;
    return kOk;
}

// A copy of `spline` into `out`; 2 when it cannot be had.
int copySpline(const KyYtx& spline, KyYtx*& out)
{
    out = static_cast<KyYtx*>(spline.clone());
    return out != nullptr ? kOk : kNoMemory;
}

// Raises the multiplicity of x in the knots `u` of the control points `q` to
// at least p by single insertions (Boehm), the curve staying as it is. Knots
// within 1e-9 of x count as x. x must lie at least p spans inside `u`.
void raiseKnotTo(std::vector<double>& u, std::vector<KyDuanD>& q, int32_t p, double x)
{
    int32_t multiplicity = 0;
    for (double& knot : u) {
        if (std::fabs(knot - x) <= kParamTol) {
            knot = x;
            ++multiplicity;
        }
    }
    for (; multiplicity < p; ++multiplicity) {
        int32_t k = p;
        while (k + 1 < int32_t(u.size()) && u[std::size_t(k) + 1] <= x)
            ++k;
        std::vector<KyDuanD> next;
        next.reserve(q.size() + 1);
        for (int32_t i = 0; i <= int32_t(q.size()); ++i) {
            if (i <= k - p) {
                next.push_back(q[std::size_t(i)]);
            } else if (i > k) {
                next.push_back(q[std::size_t(i) - 1]);
            } else {
                const double alpha = (x - u[std::size_t(i)]) / (u[std::size_t(i + p)] - u[std::size_t(i)]);
                KyDuanD point(q[std::size_t(i)].dimension());
                for (int32_t d = 0; d < point.dimension(); ++d)
                    point[d] = (1.0 - alpha) * q[std::size_t(i) - 1][d] + alpha * q[std::size_t(i)][d];
                next.push_back(point);
            }
        }
        q.swap(next);
        u.insert(u.begin() + k + 1, x);
    }
}

// The clamped spline that runs like the periodic `spline` over one period
// from c0. Pieces of a periodic spline cannot be cut out of its stored
// knots, whose control points wrap round: the window of the bi-infinite
// knot sequence around the period gets c0 and c0 + period raised to
// multiplicity p, which leaves the control points of that period alone.
int clampedPeriod(const KyYtx& spline, double c0, KyYtx*& out)
{
    out = nullptr;
    const KyCZSz& knots = *spline.knots();
    const int32_t p = knots.degree();
    const int32_t n = knots.count();
    const double period = knots.period();
    int status = kOk;
    const KyKzDdXz source(*spline.points(), spline.weights(), status);
    if (status != kOk)
        return status;
    // The span of c0 in the extended numbering; c0 lies within a few periods.
    int32_t k0 = 0;
    for (int32_t guard = 0; guard < 16 * n && knots.knotAt(k0 + 1) <= c0; ++guard)
        ++k0;
    for (int32_t guard = 0; guard < 16 * n && knots.knotAt(k0) > c0; ++guard)
        --k0;
    const int32_t first = k0 - p;
    std::vector<double> u;
    std::vector<KyDuanD> q;
    for (int32_t j = first; j <= k0 + n + p + 1; ++j)
        u.push_back(knots.knotAt(j));
    for (int32_t i = first; i <= k0 + n; ++i)
        q.push_back(source[KyKernel::wrapModulo(i, n)]);
    const double c1 = c0 + period;
    raiseKnotTo(u, q, p, c0);
    raiseKnotTo(u, q, p, c1);
    // The point at c0 is the control point p before the last copy of c0; the
    // one at c1 comes just before the first copy of c1.
    int32_t lastC0 = 0;
    while (lastC0 + 1 < int32_t(u.size()) && u[std::size_t(lastC0) + 1] <= c0)
        ++lastC0;
    int32_t firstC1 = lastC0 + 1;
    while (firstC1 < int32_t(u.size()) && u[std::size_t(firstC1)] < c1)
        ++firstC1;
    const int32_t firstPoint = lastC0 - p;
    const int32_t count = firstC1 - firstPoint;
    if (firstPoint < 0 || firstC1 >= int32_t(u.size()) || count <= p)
        return kFailed;
    KyKzDdXz points(count, source.dimension(), status);
    KyCZSz* clamped = status == kOk ? new (std::nothrow) KyCZSz(p, count, status) : nullptr;
    if (clamped == nullptr)
        return kNoMemory;
    if (status != kOk) {
        delete clamped;
        return status;
    }
    for (int32_t i = 0; i < count; ++i) {
        points[i] = q[std::size_t(firstPoint + i)];
        clamped->setKnot(i, i <= p ? c0 : u[std::size_t(lastC0 + i - p)]);
    }
    clamped->setKnot(count, c1);
    return makePiece(clamped, points, 0, count, c0, c1, 0.0, out);
}
} // namespace

int refinementMatrix(const KyCZSz& oldKnots, const KyCZSz& refinedKnots, int32_t order, KyJz*& matrix)
{
    matrix = nullptr;
    const int32_t p = order - 1;
    const int32_t rows = refinedKnots.count();
    const int32_t oldCount = oldKnots.count();
    KyJz* m = new (std::nothrow) KyJz(rows, order + 1, 0.0);
    if (m == nullptr || m->rows() != rows) {
        delete m;
        return kNoMemory;
    }
    const auto t = [&oldKnots](int32_t j) { return oldKnots.knotAt(j); };
    for (int32_t i = 0; i < rows; ++i) {
        const double tau = refinedKnots.knotAt(i);
        // A knot past every old span keeps to the last one, so the row stays
        // an affine combination of old points.
        int32_t span = oldCount - 1;
        for (int32_t j = 0; j < oldCount; ++j) {
            if (t(j) <= tau && tau < t(j + 1)) {
                span = j;
                break;
            }
        }
        m->at(i, 0) = span - p;
        m->at(i, order) = 1.0;
    }
    for (int32_t r = 2; r <= order; ++r) {
        for (int32_t i = 0; i < rows; ++i) {
            const int32_t f = int32_t(m->at(i, 0));
            const double tau = refinedKnots.knotAt(i + r - 1);
            // Ascending m reads a_{m+1} before it is updated to this order.
            for (int32_t mm = f; mm <= f + p; ++mm) {
                const int32_t column = mm - f + 1;
                const double left = t(mm + r - 1) - t(mm);
                double value = left == 0.0 ? 0.0 : (tau - t(mm)) / left * m->at(i, column);
                if (column < order) {
                    const double right = t(mm + r) - t(mm + 1);
                    if (right != 0.0)
                        value += (t(mm + r) - tau) / right * m->at(i, column + 1);
                }
                m->at(i, column) = value;
            }
        }
    }
    matrix = m;
    return kOk;
}

int fitControlPoints(KyYtx& spline, const KyQx& curve, int32_t first, int32_t n)
{
    KyCZSz& knots = *spline.m_knots;
    KyDSz& points = *spline.m_points;
    KySxXz* weights = spline.m_weights;
    const int32_t p = knots.degree();
    const int32_t count = points.count();
    const int32_t m = std::min(n, count);
    if (m <= 0)
        return kOk;

    int status = kOk;
    FitMatrix matrix(m, p, knots.period() != 0.0, status);
    if (status != kOk)
        return status;
    KyKzDXz rhs(m, status);
    if (status != kOk)
        return status;
    KySxXz rhsWeights(weights != nullptr ? m : 0, status);
    if (status != kOk)
        return status;

    double greville = 0.0;
    for (int32_t j = 1; j <= p; ++j)
        greville += knots.knotAt(first + j);
    for (int32_t i = 0; i < m; ++i) {
        if (i > 0)
            greville += knots.knotAt(first + i + p) - knots.knotAt(first + i);
        const double u = greville / p;
        KcGePoint3d target;
        double weight = 1.0;
        status = weights != nullptr ? curve.evalPointWeight(u, target, weight) : curve.evalPoint(u, target);
        if (status != kOk)
            return status;
        int32_t span = 0;
        status = knots.findSpan(u, span);
        if (status != kOk)
            return status;
        double basis[kMaxSpanPoints];
        knots.basisFunctions(span, u, basis, nullptr, nullptr);
        for (int32_t k = 0; k <= p; ++k) {
            const int32_t c = span - p + k;
            const int32_t column = KyKernel::wrapModulo(c - first, count);
            if (column < m) {
                (*matrix).at(i, column) += basis[k];
            } else {
                // A control point that stays fixed moves to the right-hand side.
                target -= points.atCyclic(c).asVector() * basis[k];
                weight -= basis[k] * spline.weightAt(c);
            }
        }
        rhs[i] = target;
        if (weights != nullptr)
            rhsWeights[i] = weight;
    }
    status = (*matrix).decompose();
    if (status == kOk)
        status = (*matrix).solvePoints(rhs);
    if (status == kOk && weights != nullptr)
        status = (*matrix).solveValues(rhsWeights);
    if (status != kOk)
        return status;
    for (int32_t i = 0; i < m; ++i) {
        points.setAtCyclic(first + i, rhs[i]);
        if (weights != nullptr)
            (*weights)[KyKernel::wrapModulo(first + i, count)] = rhsWeights[i];
    }
    return kOk;
}

KyYtx::KyYtx(const KyQx* curve, double tol, int& status)
{
    clearFields();
    if (curve == nullptr || !curve->isBounded()) {
        status = KyKernel::kInvalidInput;
        return;
    }
    m_planar = curve->isPlanar() ? 1 : 0;
    status = curve->approximationKnots(tol, m_knots);
    if (status != kOk)
        return;
    status = m_knots->validate();
    const int32_t n = m_knots->count();
    if (status == kOk) {
        m_points = new (std::nothrow) KyKzDXz(n, status);
        if (m_points == nullptr)
            status = kNoMemory;
    }
    if (status == kOk && m_knots->period() != 0.0) {
        status = fitControlPoints(*this, *curve, 0, n);
    } else if (status == kOk) {
        // Clamped ends: the end points and end tangents of the curve fix the
        // first two and the last two control points of the cubic.
        const double start = curve->startParam();
        const double end = curve->endParam();
        KcGePoint3d p0;
        KcGePoint3d p1;
        KcGeVector3d d0;
        KcGeVector3d d1;
        status = curve->evalPointDeriv(start, p0, d0);
        if (status == kOk)
            status = curve->evalPointDeriv(end, p1, d1);
        if (status == kOk) {
            KyDSz& points = *m_points;
            points[0] = p0;
            points[1] = p0 + d0 * ((m_knots->knotAt(4) - start) / 3.0);
            points[n - 1] = p1;
            points[n - 2] = p1 + d1 * ((m_knots->knotAt(n - 1) - end) / 3.0);
            if (n > 4)
                status = fitControlPoints(*this, *curve, 2, n - 4);
        }
    }
    if (status == kOk)
        status = validate();
    if (status != kOk)
        release();
}

int interpolateSpline(const KyCZSz& knots, const KyDSz& points, KyYtx*& result)
{
    result = nullptr;
    const int32_t a = points.count();
    if (a < 4 || knots.degree() != 3 || knots.count() != a - 1)
        return KyKernel::kInvalidInput;
    int status = kOk;
    KyCZSz* k = new (std::nothrow) KyCZSz(knots, status);
    if (k == nullptr)
        return kNoMemory;
    if (status == kOk && k->validate() != kOk)
        status = KyKernel::kInvalidInput;
    const int32_t n = a - 1;
    for (int32_t j = 0; status == kOk && j < n; ++j)
        if (!(k->knotAt(j) < k->knotAt(j + 1)))
            status = KyKernel::kInvalidInput;
    if (status == kOk && !k->isPeriodic())
        status = KyKernel::kInvalidInput;
    KyKzDXz* solved = nullptr;
    if (status == kOk) {
        solved = new (std::nothrow) KyKzDXz(n, status);
        if (solved == nullptr)
            status = kNoMemory;
    }
    if (status == kOk) {
        // Row r asks for the point at knot r + 2, where the cubic blends
        // control points r - 1, r and r + 1.
        FitMatrix matrix(n, 1, true, status);
        for (int32_t r = 0; status == kOk && r < n; ++r) {
            (*solved)[r] = points[(r + 2) % n];
            const double x = k->knotAt(r + 2);
            double basis[4];
            k->basisFunctions(r + 2, x, basis, nullptr, nullptr);
            (*matrix).at(r, r - 1) = basis[0];
            (*matrix).at(r, r) = basis[1];
            (*matrix).at(r, r + 1) = basis[2];
        }
        if (status == kOk)
            status = (*matrix).decompose();
        if (status == kOk)
            status = (*matrix).solvePoints(*solved);
    }
    if (status != kOk) {
        delete solved;
        delete k;
        return status;
    }
    KyYtx* spline = new (std::nothrow) KyYtx(k, solved, nullptr, status);
    if (spline == nullptr) {
        delete solved;
        delete k;
        return kNoMemory;
    }
    if (status != kOk) {
        delete spline;
        return status;
    }
    result = spline;
    return kOk;
}

int KyYtx::insertKnot(double& t, int32_t r, int32_t& index, int32_t& count)
{
    count = 0;
    int status = kOk;
    KyYtx refined(*this, status);
    if (status != kOk)
        return status;
    status = refined.m_knots->insertKnot(t, r, index, count);
    if (status != kOk || count == 0)
        return status;

    const int32_t oldCount = m_points->count();
    KyDSz& points = *refined.m_points;
    KySxXz* weights = refined.m_weights;
    if (index > 0) {
        status = points.insertRoomCyclic(index - 1, count);
        if (status == kOk && weights != nullptr)
            status = weights->makeRoom(index - 1, count);
    } else {
        // Knots inserted before the first one of a periodic vector shift the
        // whole numbering: every kept control point moves up by `count`, and
        // the one before the insertion (the last) comes round to count - 1.
        status = points.makeRoom(0, count);
        if (status == kOk && weights != nullptr)
            status = weights->makeRoom(0, count);
        for (int32_t j = 0; status == kOk && j < count; ++j) {
            points[j] = points[oldCount + j];
            if (weights != nullptr)
                (*weights)[j] = (*weights)[oldCount + j];
        }
    }
    if (status == kOk)
        status = fitControlPoints(refined, *this, index - refined.degree(), count + refined.degree() - 1);
    if (status != kOk)
        return status;
    swap(refined);
    return kOk;
}

int splitAt(const KyYtx& spline, double t, int side, KyYtx*& left, KyYtx*& right)
{
    left = nullptr;
    right = nullptr;
    const KyCZSz& knots = *spline.knots();
    double s0 = 0.0;
    double e0 = 0.0;
    knots.paramRange(s0, e0);
    const bool wantLeft = side == -1 || side == 2;
    const bool wantRight = side == 1 || side == 2;
    if (std::fabs(t - s0) < KyKernel::kLengthTol)
        return wantRight ? copySpline(spline, right) : kOk;
    if (std::fabs(t - e0) < KyKernel::kLengthTol)
        return wantLeft ? copySpline(spline, left) : kOk;

    int status = kOk;
    KyCZSz refined(knots, status);
    if (status != kOk)
        return status;
    int32_t index = 0;
    int32_t inserted = 0;
    status = refined.insertKnot(t, 0, index, inserted);
    int32_t first = 0;
    int32_t last = 0;
    int32_t multiplicity = 0;
    if (status == kOk)
        status = refined.knotRunAt(t, first, last, multiplicity);
    if (status != kOk)
        return status;
    const int32_t p = refined.degree();
    // The left piece ends with the p-th knot of the run at t, the right piece
    // starts after the last but p; both are the same control point unless the
    // curve already broke there (a run of p + 1 knots).
    const int32_t leftEnd = first + p - 1;
    const int32_t rightFirst = last - p;
    const int32_t extent = refined.isPeriodic() ? refined.count() : refined.count() + p + 1;

    KyKzDdXz source(*spline.points(), spline.weights(), status);
    if (status != kOk)
        return status;
    KyKzDdXz* combined = nullptr;
    if (inserted > 0) {
        KyJz* matrix = nullptr;
        status = refinementMatrix(knots, refined, p + 1, matrix);
        if (status == kOk)
            combined = source.combine(*matrix, status);
        delete matrix;
        if (status != kOk)
            return status;
    }
    const KyKzDdXz& points = combined != nullptr ? *combined : source;

    if (wantLeft) {
        const int32_t n = leftEnd - p + 1;
        KyCZSz* pieceKnots = new (std::nothrow) KyCZSz(p, n, status);
        if (pieceKnots == nullptr)
            status = kNoMemory;
        if (status == kOk) {
            for (int32_t i = 0; i < n; ++i)
                pieceKnots->setKnot(i, refined.knotAt(i));
            pieceKnots->setKnot(n, refined.knotAt(leftEnd));
            status = makePiece(pieceKnots, points, 0, n, refined.knotAt(0), t, spline.period(), left);
        } else {
            delete pieceKnots;
        }
    }
    if (status == kOk && wantRight) {
        const int32_t n = extent - rightFirst - p - 1;
        KyCZSz* pieceKnots = new (std::nothrow) KyCZSz(p, n, status);
        if (pieceKnots == nullptr)
            status = kNoMemory;
        if (status == kOk) {
            pieceKnots->setKnot(0, refined.knotAt(rightFirst + 1));
            for (int32_t i = 1; i < n; ++i)
                pieceKnots->setKnot(i, refined.knotAt(rightFirst + i));
            pieceKnots->setKnot(n, refined.knotAt(extent - 1));
            status = makePiece(pieceKnots, points, rightFirst, n, t, refined.knotAt(extent - 1), spline.period(),
                               right);
        } else {
            delete pieceKnots;
        }
    }
    delete combined;
    if (status != kOk) {
        delete left;
        delete right;
        left = nullptr;
        right = nullptr;
    }
    return status;
}

int KyYtx::extractRange(double a, double b, KyYtx*& out) const
{
    out = nullptr;
    if (a < m_start - kParamTol || b > m_end + kParamTol)
        return kFailed;
    double s0 = 0.0;
    double e0 = 0.0;
    m_knots->paramRange(s0, e0);
    if (std::fabs(a - s0) <= kParamTol && std::fabs(b - e0) <= kParamTol)
        return copySpline(*this, out);
    if (m_knots->isPeriodic()) {
        KyYtx* window = nullptr;
        int status = clampedPeriod(*this, a, window);
        if (status != kOk)
            return status;
        KyYtx* unused = nullptr;
        if (std::fabs(b - window->endParam()) <= kParamTol) {
            out = window;
            return kOk;
        }
        status = splitAt(*window, b, -1, out, unused);
        delete window;
        delete unused;
        if (status == kOk && out == nullptr)
            return kFailed;
        return status;
    }
    KyYtx* before = nullptr;
    KyYtx* unused = nullptr;
    int status = splitAt(*this, b, -1, before, unused);
    if (status != kOk)
        return status;
    if (before == nullptr)
        return kFailed;
    KyYtx* piece = nullptr;
    status = splitAt(*before, a, 1, unused, piece);
    delete before;
    if (status != kOk)
        return status;
    if (piece == nullptr)
        return kFailed;
    out = piece;
    return kOk;
}

int KyYtx::trimTo(double start, double end, KyQx*& result)
{
    result = nullptr;
    KyYtx* piece = nullptr;
    const int status = extractRange(start, end, piece);
    if (status != kOk)
        return status;
    result = piece;
    // The caller continues with the new piece only.
    delete this;
    return kOk;
}
