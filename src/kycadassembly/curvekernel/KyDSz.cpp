/*
 * Array of 3D points stored as packed 24-byte records, grown and shrunk through the base storage
 * helpers by element size. Besides plain indexed access it offers cyclic access, where indexes
 * wrap modulo the count, for closed point sequences. It also writes a byte image, tests the points
 * for coplanarity and projects them onto a plane into a new point array.
 */
#include "curvekernel/KyDSz.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "curvekernel/KyByteImage.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelIndex.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KyPm.h"

namespace
{
constexpr std::size_t kPointSize = sizeof(KcGePoint3d);
static_assert(kPointSize == 24, "points are three packed doubles");

KcGeVector3d difference(const KcGePoint3d& a, const KcGePoint3d& b)
{
    return KcGeVector3d(a.x - b.x, a.y - b.y, a.z - b.z);
}
} // namespace

KyDSz::KyDSz() = default;

KyDSz::KyDSz(int32_t n, int& status)
{
    status = KyKernel::kOk;
    // A count below 1 gives an empty array with status 0.
    if (n < 1)
        return;
    status = reallocate(n, kPointSize);
    // m_count is set only after storage succeeds, so a failed array stays empty.
    if (status == KyKernel::kOk)
        m_count = n;
}

KyDSz::KyDSz(const KyDSz& other, int& status)
{
    status = KyKernel::kOk;
    if (other.m_count < 1)
        return;
    status = reallocate(other.m_count, kPointSize);
    if (status != KyKernel::kOk)
        return;
    // Points are plain doubles, so a byte copy reproduces them exactly.
    std::memcpy(m_data, other.m_data, std::size_t(other.m_count) * kPointSize);
    m_count = other.m_count;
}

KyDSz::~KyDSz() = default;

KcGePoint3d* KyDSz::at(int32_t index) const
{
    // An out-of-range index gives null instead of a reference.
    if (index < 0 || index >= m_count)
        return nullptr;
    return points() + index;
}

int KyDSz::append(const KcGePoint3d& point)
{
    // Copied first: `point` may be an element of this array, which the growth moves.
    const KcGePoint3d value = point;
    const int32_t index = m_count;
    const int status = makeRoom(index, 1);
    if (status == KyKernel::kOk)
        points()[index] = value;
    return status;
}

int KyDSz::makeRoom(int32_t index, int32_t n)
{
    return openRoom(index, n, kPointSize);
}

void KyDSz::removeAt(int32_t index, int32_t n)
{
    closeRange(index, n, kPointSize);
}

void KyDSz::clear()
{
    releaseStorage();
}

int KyDSz::compact()
{
    return compactTo(kPointSize);
}

void KyDSz::reverse()
{
    reverseElements(kPointSize);
}

int KyDSz::writeTo(unsigned char*& cursor) const
{
    KyKernel::writeInt32(cursor, m_count);
    for (int32_t i = 0; i < m_count; ++i)
        writePoint3(points()[i], cursor);
    return KyKernel::kOk;
}

int32_t KyDSz::writeSize() const
{
    // Four bytes for the count plus three 8-byte coordinates per point, so 10 points need 244
    // bytes.
    return 4 + 24 * m_count;
}

int32_t KyDSz::wrapIndexCyclic(int32_t index) const
{
    // An empty array maps every index to 0; with 5 points, index 7 maps to 2.
    return m_count > 0 ? KyKernel::wrapModulo(index, m_count) : 0;
}

KcGePoint3d& KyDSz::atCyclic(int32_t index)
{
    // Requires a nonempty array, as setAtCyclic checks before calling it.
    return points()[wrapIndexCyclic(index)];
}

const KcGePoint3d& KyDSz::atCyclic(int32_t index) const
{
    return points()[wrapIndexCyclic(index)];
}

void KyDSz::setAtCyclic(int32_t index, const KcGePoint3d& point)
{
    if (m_count > 0)
        atCyclic(index) = point;
}

int KyDSz::insertAtCyclic(const KcGePoint3d& point, int32_t index)
{
    const KcGePoint3d value = point;
    const int32_t at = wrapIndexCyclic(index);
    const int status = makeRoom(at, 1);
    if (status == KyKernel::kOk)
        points()[at] = value;
    return status;
}

int KyDSz::insertRoomCyclic(int32_t index, int32_t n)
{
    return makeRoom(wrapIndexCyclic(index), n);
}

int KyDSz::removeCyclic(int32_t index, int32_t n)
{
    if (m_count <= 0 || n <= 0)
        return KyKernel::kOk;
    // Asking for more than the count removes the whole array.
    n = std::min(n, m_count);
    const int32_t a = wrapIndexCyclic(index);
    // wrapped counts the elements that fall past the end and are taken from the front: 6 points,
    // index 4 and n = 4 give wrapped = 2.
    const int32_t wrapped = a + n - m_count;
    removeAt(a, n);
    if (wrapped > 0)
        removeAt(0, wrapped);
    return KyKernel::kOk;
}

int KyDSz::rotateStart(int32_t n)
{
    if (m_count <= 0)
        return KyKernel::kOk;
    // n is reduced modulo the count, so rotating by count + 1 moves one point; each step moves the
    // first point to the end.
    n = wrapIndexCyclic(n);
    for (int32_t i = 0; i < n; ++i) {
        // append copies its argument before growing, so passing the first element of this same
        // array is allowed.
        const int status = append(points()[0]);
        if (status != KyKernel::kOk)
            return status;
        removeAt(0, 1);
    }
    return KyKernel::kOk;
}

bool KyDSz::isCoplanar() const
{
    if (m_count < 3)
        return true;
    const KcGePoint3d* p = points();
    const KcGeVector3d first = difference(p[0], p[1]);
    KcGeVector3d normal;
    bool found = false;
    // A normal is formed from p0 to p1 and the first p0 to pk that is not parallel to it; if every
    // point is collinear or coincident, the set counts as coplanar.
    for (int32_t k = 2; k < m_count && !found; ++k) {
        normal = vecCross3(first, difference(p[0], p[k]));
        found = vecNormalizeAbove3(normal, KyKernel::kLengthTol) > KyKernel::kLengthTol;
    }
    if (!found)
        return true;
    // Each edge from p[2] onward is normalised and must be perpendicular to the normal within
    // kLengthTol.
    for (int32_t r = 2; r <= m_count - 2; ++r) {
        KcGeVector3d edge = difference(p[r], p[r + 1]);
        vecNormalizeAbove3(edge, KyKernel::kLengthTol);
        if (std::fabs(edge.dotProduct(normal)) > KyKernel::kLengthTol)
            return false;
    }
    return true;
}

KyKzDXz* KyDSz::projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const
{
    int status = KyKernel::kOk;
    // The result has one entry per point; a failed allocation or failed construction returns null.
    auto* result = new (std::nothrow) KyKzDXz(m_count, status);
    if (result == nullptr)
        return nullptr;
    if (status != KyKernel::kOk) {
        delete result;
        return nullptr;
    }
    KcGeVector3d along;
    const KcGeVector3d* d = direction;
    if (d == nullptr) {
        const int axis = plane.axisPlane();
        // For a plane that axisPlane reports as an axis plane, each point goes through
        // projectOntoAxisPlane; otherwise projection runs along the negated plane normal.
        if (axis != 3) {
            for (int32_t i = 0; i < m_count; ++i)
                (*result)[i] = projectOntoAxisPlane(axis, points()[i], planeCoords);
            return result;
        }
        along = vecNegate3(plane.normal());
        d = &along;
    }
    for (int32_t i = 0; i < m_count; ++i) {
        KcGePoint3d projected;
        if (plane.projectAlong(points()[i], *d, projected, planeCoords) != KyKernel::kOk) {
            // A direction parallel to the plane cannot reach it; the point
            // keeps its place in the result as its foot on the plane.
            double u = 0, v = 0, w = 0;
            plane.projectPoint(points()[i], projected, u, v, w);
            // In plane coordinates the foot keeps u and v and sets the third coordinate to 0.
            if (planeCoords)
                projected = KcGePoint3d(u, v, 0.0);
        }
        (*result)[i] = projected;
    }
    return result;
}
