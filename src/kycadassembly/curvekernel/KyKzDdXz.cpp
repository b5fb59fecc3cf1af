/*
 * Control points held with 1 to 4 coordinates, combined through a matrix. KyKzDdXz owns an array
 * of KyDuanD. combine builds a new array in which each row is a weighted sum of consecutive source
 * points, and extract copies a run back into points and weights. In both, indices wrap modulo the
 * count, so a run may pass the last point and continue from the first.
 */
#include "curvekernel/KyKzDdXz.h"

#include <algorithm>
#include <new>

#include "curvekernel/KyDSz.h"
#include "curvekernel/KyJz.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelIndex.h"
#include "curvekernel/KySxXz.h"

// The dimension is clamped: 0 becomes 1 and 7 becomes 4. All four coordinates start at 0.
KyDuanD::KyDuanD(int32_t dimension) : m_coords{0.0, 0.0, 0.0, 0.0}, m_dimension(std::clamp(dimension, 1, 4)) {}

KyDuanD::~KyDuanD() = default;

Ky3DD::Ky3DD(const KcGePoint3d& point) : KyDuanD(3)
{
    (*this)[0] = point.x;
    (*this)[1] = point.y;
    (*this)[2] = point.z;
}

Ky3DD::~Ky3DD() = default;

// The point is stored as given, with the weight as the fourth coordinate; nothing is multiplied
// here.
Ky4DD::Ky4DD(const KcGePoint3d& weightedPoint, double weight) : KyDuanD(4)
{
    (*this)[0] = weightedPoint.x;
    (*this)[1] = weightedPoint.y;
    (*this)[2] = weightedPoint.z;
    (*this)[3] = weight;
}

Ky4DD::~Ky4DD() = default;

KyKzDdXz::KyKzDdXz(int32_t count, int32_t dimension, int& status)
    : m_points(nullptr), m_count(0), m_dimension(std::clamp(dimension, 1, 4))
{
    status = KyKernel::kOk;
    if (count <= 0)
        return;
    m_points = new (std::nothrow) KyDuanD[std::size_t(count)];
    if (m_points == nullptr) {
        status = KyKernel::kNoMemory;
        return;
    }
    // The count is recorded only after the allocation succeeded, so on failure the loops below and
    // in the delegating constructor run zero times.
    m_count = count;
    for (int32_t i = 0; i < count; ++i)
        m_points[i] = KyDuanD(m_dimension);
}

KyKzDdXz::KyKzDdXz(const KyDSz& points, const KySxXz* weights, int& status)
    : KyKzDdXz(points.count(), weights != nullptr ? 4 : 3, status)
{
    for (int32_t i = 0; i < m_count; ++i) {
        if (weights != nullptr)
            m_points[i] = Ky4DD(points[i], (*weights)[i]);
        else
            m_points[i] = Ky3DD(points[i]);
    }
}

KyKzDdXz::~KyKzDdXz()
{
    delete[] m_points;
}

KyKzDdXz* KyKzDdXz::combine(const KyJz& matrix, int& status) const
{
    const int32_t rows = matrix.rows();
    // The result's rows start at zero, so the += below accumulates from 0.
    KyKzDdXz* result = new (std::nothrow) KyKzDdXz(rows, m_dimension, status);
    if (result == nullptr) {
        status = KyKernel::kNoMemory;
        return nullptr;
    }
    // An empty source also yields null, since wrapModulo needs a positive count; status then stays
    // as the constructor set it.
    if (status != KyKernel::kOk || m_count <= 0) {
        delete result;
        return nullptr;
    }
    // Column 0 holds the first source index stored as a double; columns 1 onward hold factors.
    // Worked example: row {5, 0.25, 0.5, 0.25} over 6 points gives 0.25 p5 + 0.5 p0 + 0.25 p1.
    const int32_t terms = matrix.columns() - 1;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t first = int32_t(matrix.at(i, 0));
        KyDuanD& out = (*result)[i];
        for (int32_t k = 0; k < terms; ++k) {
            const double factor = matrix.at(i, k + 1);
            if (factor == 0.0)
                continue;
            const KyDuanD& in = m_points[KyKernel::wrapModulo(first + k, m_count)];
            for (int32_t c = 0; c < m_dimension; ++c)
                out[c] += factor * in[c];
        }
    }
    return result;
}

void KyKzDdXz::extract(int32_t first, int32_t n, KyDSz& points, KySxXz* weights) const
{
    // points, and weights when given, must already hold n entries; the source must not be empty,
    // since wrapModulo needs a positive count.
    for (int32_t i = 0; i < n; ++i) {
        const KyDuanD& in = m_points[KyKernel::wrapModulo(first + i, m_count)];
        points[i].set(in[0], in[1], in[2]);
        if (weights != nullptr)
            (*weights)[i] = m_dimension > 3 ? in[3] : 1.0;
    }
}
