/*
 * Implements KyXianL, a double vector of any length kept in KySxXz storage, with value operations
 * on it, and Ky3X, a three-entry form that converts to and from kernel points and vectors.
 * Conversions need at least three entries and fall back to the input point or a zero vector.
 */
#include "curvekernel/KyXianL.h"

#include <algorithm>
#include <cmath>

#include "curvekernel/KyKernelConstants.h"

KyXianL::KyXianL() = default;

// The base is default-constructed rather than copied; assign then copies the elements.
KyXianL::KyXianL(const KyXianL& other) : KySxXz()
{
    assign(other);
}

KyXianL& KyXianL::operator=(const KyXianL& other)
{
    assign(other);
    return *this;
}

KyXianL::~KyXianL() = default;

void KyXianL::setFromPoint(const KcGePoint3d& point)
{
    // If setCount cannot reach 3, the entries are left unwritten.
    setCount(3);
    if (count() != 3)
        return;
    double* a = data();
    a[0] = point.x;
    a[1] = point.y;
    a[2] = point.z;
}

bool KyXianL::equals(const KyXianL& other) const
{
    if (count() != other.count())
        return false;
    for (int32_t i = 0; i < count(); ++i) {
        if ((*this)[i] != other[i])
            return false;
    }
    return true;
}

double KyXianL::dot(const KyXianL& other) const
{
    // Vectors of different length are multiplied over their common prefix only.
    const int32_t n = std::min(count(), other.count());
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
        sum += (*this)[i] * other[i];
    return sum;
}

void KyXianL::scale(double s)
{
    double* a = data();
    for (int32_t i = 0; i < count(); ++i)
        a[i] *= s;
}

void KyXianL::divide(double s)
{
    double* a = data();
    for (int32_t i = 0; i < count(); ++i)
        a[i] /= s;
}

double KyXianL::length() const
{
    return std::sqrt(dot(*this));
}

double KyXianL::angleTo(const KyXianL& other) const
{
    const double cosine = dot(other) / (length() * other.length());
    // Clamping keeps acos defined when rounding pushes the quotient slightly past ±1.
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

void KyXianL::normalize()
{
    normalizeGetLength();
}

double KyXianL::normalizeGetLength()
{
    const double len = length();
    // A vector no longer than kLengthTol is left unchanged, but its length is still returned.
    if (len > KyKernel::kLengthTol)
        divide(len);
    return len;
}

KyXianL KyXianL::normalized() const
{
    KyXianL copy(*this);
    copy.normalize();
    return copy;
}

Ky3X KyXianL::negated() const
{
    Ky3X result;
    // Only the first three entries are negated into the result; any that the source lacks stay
    // zero.
    for (int32_t i = 0; i < 3 && i < count() && i < result.count(); ++i)
        result[i] = -(*this)[i];
    return result;
}

KcGePoint3d KyXianL::addToPoint(const KcGePoint3d& p) const
{
    if (count() < 3)
        return p;
    return KcGePoint3d(p.x + (*this)[0], p.y + (*this)[1], p.z + (*this)[2]);
}

Ky3X::Ky3X() : Ky3X(0.0, 0.0, 0.0) {}

Ky3X::Ky3X(const KcGePoint3d& point) : Ky3X(point.x, point.y, point.z) {}

Ky3X::Ky3X(const KcGeVector3d& vector) : Ky3X(vector.x, vector.y, vector.z) {}

Ky3X::Ky3X(double x, double y, double z)
{
    setFromPoint(KcGePoint3d(x, y, z));
}

Ky3X::~Ky3X() = default;

Ky3X Ky3X::cross(const Ky3X& other) const
{
    const KcGeVector3d u = asVector();
    const KcGeVector3d v = other.asVector();
    // Right-handed cross product of the first three entries; through asVector, a shorter operand
    // acts as the zero vector.
    return Ky3X(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

KcGeVector3d Ky3X::asVector() const
{
    if (count() < 3)
        return KcGeVector3d();
    return KcGeVector3d((*this)[0], (*this)[1], (*this)[2]);
}
