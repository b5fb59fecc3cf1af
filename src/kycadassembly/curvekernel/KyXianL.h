#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "curvekernel/KySxXz.h"

class Ky3X;

// Vector of any number of doubles, kept in the array's storage.
class KyXianL : public KySxXz
{
public:
    KyXianL();
    // Copy of the elements, capacity = count. A copy that cannot get storage
    // is empty.
    KyXianL(const KyXianL& other);
    KyXianL& operator=(const KyXianL& other);
    ~KyXianL() override;

    // The vector becomes the 3 elements x, y, z.
    void setFromPoint(const KcGePoint3d& point);
    // Same count and every element exactly equal (two empty vectors are equal).
    bool equals(const KyXianL& other) const;
    // Sum of the element products; elements the other vector lacks count as 0.
    double dot(const KyXianL& other) const;
    void scale(double s);
    void divide(double s);
    // Square root of the sum of squares (no floor).
    double length() const;
    // Angle between the vectors, acos of the normalised dot product (clamped
    // to [-1, 1] against rounding). Not guarded against zero vectors.
    double angleTo(const KyXianL& other) const;
    // Divides by the length only when the length exceeds 1e-6.
    void normalize();
    double normalizeGetLength();
    KyXianL normalized() const;
    // The negated 3-vector.
    Ky3X negated() const;
    // p plus the 3-vector.
    KcGePoint3d addToPoint(const KcGePoint3d& p) const;
};

// A KyXianL of exactly 3 elements: how the kernel passes directions to planes
// and frames.
class Ky3X : public KyXianL
{
public:
    // (0, 0, 0).
    Ky3X();
    explicit Ky3X(const KcGePoint3d& point);
    explicit Ky3X(const KcGeVector3d& vector);
    Ky3X(double x, double y, double z);
    Ky3X(const Ky3X& other) = default;
    Ky3X& operator=(const Ky3X& other) = default;
    ~Ky3X() override;

    // this x other
    Ky3X cross(const Ky3X& other) const;
    KcGeVector3d asVector() const;
};
