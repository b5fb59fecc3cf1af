// KyYtx, the kernel's B-spline and NURBS curve (see KyYtx.h): its
// construction and validation, evaluation by basis functions or de Boor,
// transforms, reversal, projection onto a plane and the byte image. The
// rest of the class lives in KyYtxQueries.cpp (closest points, break and
// corner parameters, arc length, self-intersection, line crossings),
// KySplineTessellation.cpp (tessellation, samples, box) and
// KySplineFitting.cpp (approximating another curve, knot insertion,
// ranges and trimming).
//
// The spline owns its knots, control points and weights; a constructor
// that fails releases them and its status tells the caller to delete the
// spline, so no member ever runs on an invalid one. Rational control points
// are stored multiplied by their weight: read them through controlPointAt
// and write them through setCartesianPoint. Only an affine transform is
// applied to the control points; anything else answers kFailed.
#include "curvekernel/KyYtx.h"

#include <new>
#include <utility>

#include "curvekernel/KyBianH.h"
#include "curvekernel/KyByteImage.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyCcq.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelIndex.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KySxXz.h"

using KyKernel::kFailed;
using KyKernel::kOk;
using KyKernel::kParamTol;

namespace
{
// Degree 9 is the largest a knot vector allows: at most 10 points per span.
constexpr int32_t kMaxSpanPoints = 10;
} // namespace

// Blends the p + 1 homogeneous points of one span in place with de Boor's scheme, leaving the
// curve point in points[p]. `knots` holds the 2p knots that start at index span - p + 1.
void deBoorBlend(int32_t degree, const double* knots, double (*points)[4], double t, double result[4])
{
    const int32_t p = degree;
    // Point j of the span belongs to knot index j - 1 of `knots`; level r
    // blends it with its left neighbour over the knots j - 1 .. j + p - r,
    // an interval that holds the (non-empty) span, so no divisor is zero.
    for (int32_t r = 1; r <= p; ++r) {
        // j runs downwards so that points[j - 1] still holds the previous level's value when it is
        // blended into points[j].
        for (int32_t j = p; j >= r; --j) {
            const double lo = knots[j - 1];
            const double a = (t - lo) / (knots[j + p - r] - lo);
            for (int c = 0; c < 4; ++c)
                points[j][c] = (1.0 - a) * points[j - 1][c] + a * points[j][c];
        }
    }
    // The fourth component is the blended weight. For a non-rational spline, all weights are 1.0,
    // so it stays 1.
    for (int c = 0; c < 4; ++c)
        result[c] = points[p][c];
}

// Sums the basis values and their first and second derivatives against the span's homogeneous
// points, giving the point and up to two derivatives. out must hold three vectors whatever the
// caller needs. A null basis array leaves its sum at zero.
int blendDerivatives(int32_t degree, const double* values, const double* firstDerivs, const double* secondDerivs,
                     const double (*homogeneous)[4], bool rational, KcGeVector3d out[3])
{
    double sum[3][4] = {};
    const double* basis[3] = {values, firstDerivs, secondDerivs};
    for (int d = 0; d < 3; ++d) {
        if (basis[d] == nullptr)
            continue;
        for (int32_t k = 0; k <= degree; ++k)
            for (int c = 0; c < 4; ++c)
                sum[d][c] += basis[d][k] * homogeneous[k][c];
    }
    const auto vec = [](const double* s) { return KcGeVector3d(s[0], s[1], s[2]); };
    if (!rational) {
        for (int d = 0; d < 3; ++d)
            out[d] = vec(sum[d]);
        return kOk;
    }
    // The rational case divides out the weight with the quotient rule: C = A/w, C' = (A' - C
    // w')/w, C'' = (A'' - 2 C' w' - C w'')/w.
    const double w = sum[0][3];
    // A blended weight below kParamTol has no usable quotient, so kZeroVector is returned and out
    // is left unwritten.
    if (w < kParamTol)
        return KyKernel::kZeroVector;
    const double w1 = sum[1][3];
    const double w2 = sum[2][3];
    out[0] = vec(sum[0]) / w;
    out[1] = (vec(sum[1]) - out[0] * w1) / w;
    out[2] = (vec(sum[2]) - out[1] * (2.0 * w1) - out[0] * w2) / w;
    return kOk;
}

// Zeroes the range and drops the three array pointers without deleting them. The planar flag
// starts at 1.
void KyYtx::clearFields()
{
    m_start = 0.0;
    m_end = 0.0;
    m_period = 0.0;
    m_planar = 1;
    m_knots = nullptr;
    m_points = nullptr;
    m_weights = nullptr;
}

// The arrays are taken over at once, so with a null argument the other array is deleted by
// release. Validation then sets the range from the knots.
KyYtx::KyYtx(KyCZSz* knots, KyKzDXz* points, int& status)
{
    clearFields();
    m_knots = knots;
    m_points = points;
    if (knots == nullptr || points == nullptr) {
        release();
        status = KyKernel::kInvalidInput;
        return;
    }
    m_planar = points->isCoplanar() ? 1 : 0;
    finishConstruction(status);
}

KyYtx::KyYtx(KyCZSz* knots, KyDSz* points, KySxXz* weights, int& status)
{
    clearFields();
    // Unlike the first constructor, a null argument leaves both arrays with the caller, because
    // none is stored yet.
    if (knots == nullptr || points == nullptr) {
        status = KyKernel::kInvalidInput;
        return;
    }
    m_knots = knots;
    m_points = points;
    m_weights = weights;
    // validate later replaces this range with the one that getRange reports from the knots.
    m_period = knots->period();
    m_start = knots->knotAt(0);
    m_end = m_start + knots->rangeLength();
    m_planar = points->isCoplanar() ? 1 : 0;
    finishConstruction(status);
}

KyYtx::KyYtx(KyCZSz* knots, KyDSz* points, KySxXz* weights, double start, double end, double period, int& status)
{
    clearFields();
    if (knots == nullptr || points == nullptr) {
        status = KyKernel::kInvalidInput;
        return;
    }
    m_knots = knots;
    m_points = points;
    m_weights = weights;
    // These explicit values are also overwritten by validate's getRange; projectOnPlane restores
    // them afterwards.
    m_start = start;
    m_end = end;
    m_period = period;
    m_planar = points->isCoplanar() ? 1 : 0;
    finishConstruction(status);
}

KyYtx::KyYtx(const KyYtx& other, int& status) : KyQx(other)
{
    clearFields();
    m_start = other.m_start;
    m_end = other.m_end;
    m_period = other.m_period;
    m_planar = other.m_planar;
    status = kOk;
    // Each array is copied in turn and copying stops at the first failure. Any failure is reported
    // as kNoMemory and releases the partial copies, so the caller only deletes the shell.
    if (other.m_knots != nullptr) {
        m_knots = new (std::nothrow) KyCZSz(*other.m_knots, status);
        if (m_knots == nullptr)
            status = KyKernel::kNoMemory;
    }
    if (status == kOk && other.m_points != nullptr) {
        m_points = new (std::nothrow) KyKzDXz(*other.m_points, status);
        if (m_points == nullptr)
            status = KyKernel::kNoMemory;
    }
    if (status == kOk && other.m_weights != nullptr) {
        m_weights = new (std::nothrow) KySxXz(*other.m_weights, status);
        if (m_weights == nullptr)
            status = KyKernel::kNoMemory;
    }
    if (status != kOk) {
        status = KyKernel::kNoMemory;
        release();
    }
}

KyYtx::~KyYtx()
{
    release();
}

// On failure the arrays are released, which leaves the spline empty; the caller must then delete
// it without calling any other member.
void KyYtx::finishConstruction(int& status)
{
    status = validate();
    if (status != kOk)
        release();
}

int KyYtx::validate()
{
    if (m_knots == nullptr || m_points == nullptr)
        return KyKernel::kInvalidInput;
    const int32_t n = m_knots->count();
    // The knot object's count must equal the number of control points before the knot vector
    // itself is checked.
    if (m_points->count() != n || m_knots->validate() != kOk)
        return KyKernel::kBadSizeOrDegree;
    if (m_weights != nullptr) {
        if (m_weights->count() != n)
            return KyKernel::kBadSizeOrDegree;
        // Every weight must be at least kParamTol, which rules out zero and negative weights.
        for (int32_t i = 0; i < n; ++i)
            if ((*m_weights)[i] < kParamTol)
                return KyKernel::kBadSizeOrDegree;
    }
    m_knots->getRange(m_start, m_end, m_period);

    if (m_weights != nullptr) {
        // Example: if every weight is 2, a stored point (2, 4, 6) becomes (1, 2, 3) and the spline
        // is no longer rational.
        const double w = (*m_weights)[0];
        bool allEqual = true;
        for (int32_t i = 1; i < n && allEqual; ++i)
            allEqual = (*m_weights)[i] == w;
        if (allEqual) {
            // Equal weights cancel out of the rational form.
            for (int32_t i = 0; i < n; ++i)
                (*m_points)[i] = (*m_points)[i] / w;
            delete m_weights;
            m_weights = nullptr;
        } else {
            const int status = m_weights->compact();
            if (status != kOk)
                return status;
        }
    }
    // The points are compacted first; the knots are compacted only if that succeeds.
    int status = m_points->compact();
    if (status == kOk)
        status = m_knots->compact();
    return status;
}

void KyYtx::release()
{
    delete m_points;
    delete m_knots;
    delete m_weights;
    m_points = nullptr;
    m_knots = nullptr;
    m_weights = nullptr;
}

// i wraps cyclically. For a rational spline, the stored homogeneous point is divided by its weight
// to give the Cartesian point.
void KyYtx::controlPointAt(KcGePoint3d& point, int32_t i) const
{
    point = m_points->atCyclic(i);
    if (m_weights != nullptr)
        point = point / weightAt(i);
}

// Without weights every weight reads as 1.0, which lets the rational and non-rational code share
// their paths.
double KyYtx::weightAt(int32_t i) const
{
    if (m_weights == nullptr || m_weights->count() <= 0)
        return 1.0;
    return (*m_weights)[KyKernel::wrapModulo(i, m_weights->count())];
}

// Stores the point multiplied by its weight, the inverse of controlPointAt.
void KyYtx::setCartesianPoint(int32_t i, const KcGePoint3d& point)
{
    m_points->atCyclic(i) = point * weightAt(i);
}

int32_t KyYtx::degree() const
{
    return m_knots != nullptr ? m_knots->degree() : 0;
}

int KyYtx::findSpan(double t, int32_t& span) const
{
    return m_knots->findSpan(t, span);
}

int32_t KyYtx::controlPointCount() const
{
    return m_points != nullptr ? m_points->count() : 0;
}

// Gathers the p + 1 points span - p .. span with their weights as a fourth coordinate. Cyclic
// access lets periodic splines wrap around.
void KyYtx::spanPoints(int32_t span, double (*homogeneous)[4]) const
{
    const int32_t p = m_knots->degree();
    for (int32_t k = 0; k <= p; ++k) {
        const int32_t j = span - p + k;
        const KcGePoint3d& point = m_points->atCyclic(j);
        homogeneous[k][0] = point.x;
        homogeneous[k][1] = point.y;
        homogeneous[k][2] = point.z;
        homogeneous[k][3] = weightAt(j);
    }
}

KyQx* KyYtx::clone() const
{
    int status = kOk;
    KyYtx* copy = new (std::nothrow) KyYtx(*this, status);
    if (copy != nullptr && status != kOk) {
        delete copy;
        copy = nullptr;
    }
    return copy;
}

int KyYtx::evalDerivatives(double t, int order, KcGeVector3d* out) const
{
    // Only orders up to 2 are offered. The arrays below limit the degree to 9.
    if (order > 2)
        return kFailed;
    int32_t span = 0;
    const int status = m_knots->findSpan(t, span);
    if (status != kOk)
        return status;
    double values[kMaxSpanPoints];
    double first[kMaxSpanPoints];
    double second[kMaxSpanPoints];
    // The derivative arrays are filled for all three orders whatever `order` asks for.
    m_knots->basisFunctions(span, t, values, first, second);
    double homogeneous[kMaxSpanPoints][4];
    spanPoints(span, homogeneous);
    return blendDerivatives(m_knots->degree(), values, first, second, homogeneous, isRational(), out);
}

int KyYtx::evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const
{
    int32_t span = 0;
    int status = m_knots->findSpan(t, span);
    if (status != kOk)
        return status;
    double values[kMaxSpanPoints];
    double first[kMaxSpanPoints];
    m_knots->basisFunctions(span, t, values, first, nullptr);
    double homogeneous[kMaxSpanPoints][4];
    spanPoints(span, homogeneous);
    KcGeVector3d out[3];
    status = blendDerivatives(m_knots->degree(), values, first, nullptr, homogeneous, isRational(), out);
    if (status == kOk) {
        point = out[0].asPoint();
        firstDeriv = out[1];
    }
    return status;
}

// Returns the homogeneous point and its weight, found with de Boor rather than with basis
// functions.
int KyYtx::evalPointWeight(double t, KcGePoint3d& point, double& weight) const
{
    int32_t span = 0;
    const int status = m_knots->findSpan(t, span);
    if (status != kOk)
        return status;
    const int32_t p = m_knots->degree();
    // 2p knots are needed, at most 18 for degree 9, which fits the 20 slots.
    double knots[2 * kMaxSpanPoints];
    for (int32_t j = 0; j < 2 * p; ++j)
        knots[j] = m_knots->knotAt(span - p + 1 + j);
    double homogeneous[kMaxSpanPoints][4];
    spanPoints(span, homogeneous);
    double result[4];
    deBoorBlend(p, knots, homogeneous, t, result);
    point.set(result[0], result[1], result[2]);
    weight = result[3];
    return kOk;
}

// For a non-rational spline, the weight from de Boor is 1 and the homogeneous point is the point
// itself.
int KyYtx::evalPoint(double t, KcGePoint3d& point) const
{
    double weight = 1.0;
    KcGePoint3d homogeneous;
    const int status = evalPointWeight(t, homogeneous, weight);
    if (status != kOk)
        return status;
    if (!isRational()) {
        point = homogeneous;
        return kOk;
    }
    // A blended weight below kParamTol cannot be divided out.
    if (weight < kParamTol)
        return KyKernel::kZeroVector;
    point = homogeneous / weight;
    return kOk;
}

int KyYtx::kind() const
{
    return KyCurveKind::kSpline;
}

// Example: degree 3 with 10 control points gives 12 * 9 * 10 = 1080.
int KyYtx::complexity() const
{
    const int32_t p = degree();
    return 12 * p * p * controlPointCount();
}

bool KyYtx::canTransformInPlace() const
{
    return true;
}

// which == -1 moves the first control point; any other value moves the last one. An empty spline
// is left as it is.
int KyYtx::setEndPoint(int which, const KcGePoint3d& point)
{
    const int32_t n = controlPointCount();
    if (n <= 0)
        return kOk;
    setCartesianPoint(which == -1 ? 0 : n - 1, point);
    return kOk;
}

// A periodic knot vector counts as closed. Otherwise the first and last Cartesian control points
// are compared.
bool KyYtx::isClosed() const
{
    if (m_period != 0.0)
        return true;
    const int32_t n = controlPointCount();
    if (n < 2)
        return false;
    KcGePoint3d first;
    KcGePoint3d last;
    controlPointAt(first, 0);
    controlPointAt(last, n - 1);
    return vecIsEqual3(first, last);
}

int KyYtx::setParamRange(double start, double end)
{
    // The negated test also rejects NaN ends. The ends must lie more than kLengthTol apart.
    if (!(start < end - KyKernel::kLengthTol))
        return kFailed;
    m_start = start;
    m_end = end;
    return kOk;
}

int KyYtx::setStartParam(double t)
{
    // The new start may equal the end, which gives an empty range; setEndParam keeps the same
    // rule.
    if (t > m_end)
        return kFailed;
    m_start = t;
    return kOk;
}

int KyYtx::setEndParam(double t)
{
    if (t < m_start)
        return kFailed;
    m_end = t;
    return kOk;
}

int KyYtx::transformBy(const KyBianH& transform)
{
    // Only an affine map carries the curve along with its control points.
    if (!transform.canApplyDirectly())
        return kFailed;
    // Every point is moved into a temporary list first, so a failure part-way leaves the curve
    // unchanged.
    const int32_t n = controlPointCount();
    int status = kOk;
    KyKzDXz moved(n, status);
    if (status != kOk)
        return status;
    for (int32_t i = 0; i < n && status == kOk; ++i) {
        KcGePoint3d point;
        controlPointAt(point, i);
        status = transform.transformPoint(point, moved[i]);
    }
    if (status != kOk)
        return status;
    // The moved Cartesian points are weighted again as they are stored.
    for (int32_t i = 0; i < n; ++i)
        setCartesianPoint(i, moved[i]);
    return kOk;
}

// The Cartesian points are shifted and then weighted again, so the weights themselves are left
// unchanged.
int KyYtx::translateBy(const KcGeVector3d& offset)
{
    const int32_t n = controlPointCount();
    for (int32_t i = 0; i < n; ++i) {
        KcGePoint3d point;
        controlPointAt(point, i);
        setCartesianPoint(i, point + offset);
    }
    return kOk;
}

int KyYtx::reverse()
{
    const int32_t n = m_knots->count();
    // Read before reversal, because the knots change below. This is the knot at index n + degree.
    const double a = m_knots->knotAt(n + m_knots->degree());
    const double s0 = m_start;
    const double e0 = m_end;
    const int status = m_knots->reverse();
    if (status != kOk)
        return status;
    m_points->reverse();
    if (m_weights != nullptr)
        m_weights->reverse();
    // The range is mirrored into the reversed knots while its length is kept. Example: with a = 3
    // and a new first knot of 0, [0.5, 2] becomes [1, 2.5].
    m_start = a - e0 + m_knots->knotAt(0);
    m_end = e0 - s0 + m_start;
    m_period = m_knots->period();
    return kOk;
}

int KyYtx::writeTo(unsigned char*& cursor) const
{
    // The weights are not part of the byte image; the kind, the range and the period come before
    // the knots and points.
    KyKernel::writeInt32(cursor, KyCurveKind::kSpline);
    KyKernel::writeDouble(cursor, m_start);
    KyKernel::writeDouble(cursor, m_end);
    KyKernel::writeDouble(cursor, m_period);
    const int status = m_knots->writeTo(cursor);
    if (status != kOk)
        return status;
    return m_points->writeTo(cursor);
}

int KyYtx::writeSize() const
{
    // 28 bytes are the int32 kind plus three doubles (4 + 3 * 8).
    return 28 + m_knots->writeSize() + m_points->writeSize();
}

// The tolerance is ignored, since a spline converts to itself by cloning.
int KyYtx::toSpline(double, KyQx*& spline) const
{
    spline = clone();
    return spline != nullptr ? kOk : KyKernel::kNoMemory;
}

int KyYtx::accept(KyCcq& visitor)
{
    return visitor.visitSplineCurve(*this);
}

int KyYtx::acceptTyped(KyCcq& visitor)
{
    return visitor.visitSpline(*this);
}

KyQx* KyYtx::projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const
{
    const int32_t n = controlPointCount();
    int status = kOk;
    KyKzDXz cartesian(n, status);
    if (status != kOk)
        return nullptr;
    for (int32_t i = 0; i < n; ++i)
        controlPointAt(cartesian[i], i);
    KyKzDXz* projected = cartesian.projectOnPlane(plane, direction, planeCoords);
    if (projected == nullptr)
        return nullptr;
    // The projection is done on Cartesian points; multiplying by the weights turns the results
    // back into the stored homogeneous form.
    for (int32_t i = 0; i < n; ++i)
        (*projected)[i] = (*projected)[i] * weightAt(i);

    // The knots and the weights are copied, so the projection owns its own arrays.
    KyCZSz* knots = new (std::nothrow) KyCZSz(*m_knots, status);
    KySxXz* weights = nullptr;
    if (knots != nullptr && status == kOk && m_weights != nullptr) {
        weights = new (std::nothrow) KySxXz(*m_weights, status);
        if (weights == nullptr)
            status = KyKernel::kNoMemory;
    }
    if (knots == nullptr || status != kOk) {
        delete projected;
        delete knots;
        delete weights;
        return nullptr;
    }
    KyYtx* spline = new (std::nothrow) KyYtx(knots, projected, weights, m_start, m_end, m_period, status);
    // The constructor did not run, so the arrays are still this code's to delete.
    if (spline == nullptr) {
        delete projected;
        delete knots;
        delete weights;
        return nullptr;
    }
    if (status != kOk) {
        // A failing constructor has already released the arrays it took over, so only the shell is
        // deleted.
        delete spline;
        return nullptr;
    }
    // Validation takes the knot range; the projection of a narrowed spline
    // covers the same part of the curve as the spline itself.
    spline->m_start = m_start;
    spline->m_end = m_end;
    spline->m_planar = 1;
    spline->setInPlaneCoords(planeCoords);
    return spline;
}

// Exchanges the range, the flags and the ownership of all three arrays. The KyQx base part is not
// swapped.
void KyYtx::swap(KyYtx& other)
{
    std::swap(m_start, other.m_start);
    std::swap(m_end, other.m_end);
    std::swap(m_period, other.m_period);
    std::swap(m_planar, other.m_planar);
    std::swap(m_knots, other.m_knots);
    std::swap(m_points, other.m_points);
    std::swap(m_weights, other.m_weights);
}

// The arrays are forgotten without being deleted, so whoever holds the pointers owns them.
int KyYtx::reset()
{
    clearFields();
    return kOk;
}
