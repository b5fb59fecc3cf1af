#pragma once

#include <cstdint>

// The implementation geometry objects that the public curve classes own.
//
// Every object carries a kind code that says which concrete class it is; equality
// tests compare it first and the conversions to kernel curves dispatch on it.
namespace Kge
{
// The exception type the public facades guard their implementation calls with.
// No implementation operation throws it: failures travel through boolean results
// and neutral answers, so the facades' handlers are defensive only.
enum ErrorType : int32_t
{
    kErrorUnknown = 1,
    kErrorInvalidInput = 2,
    kErrorDegenerateGeometry = 3
};

// Kind codes of the implementation classes. Circular arcs (whatever their class)
// are 7, true elliptical arcs 11; unbounded lines and rays 15 and segments 17.
enum KindCode : int32_t
{
    kKindObject = 0,
    kKindCircArc = 7,
    kKindEllipArc = 11,
    kKindLinearLegacy = 13,   // carried by no class; still accepted as linear
    kKindLinear = 15,
    kKindLineSeg = 17,
    kKindPlane = 19,
    kKindLinearOther = 21,    // carried by no class; still accepted as linear
    kKindSurface = 23,
    kKindNurbCurve = 25
};

// True for the kind codes that the arc-line intersection reads as linear.
inline bool isLinearKind(int32_t kind)
{
    return kind == kKindLinearLegacy || kind == kKindLinear || kind == kKindLineSeg || kind == kKindLinearOther;
}
} // namespace Kge

// Root of the implementation geometry. Objects are owned by whoever created them
// and are destroyed through this virtual destructor.
class KgeObjectBase
{
public:
    explicit KgeObjectBase(int32_t kind = Kge::kKindObject) : m_kind(kind) {}
    virtual ~KgeObjectBase() = default;

    // A new object of the same concrete class, owned by the caller; null for the
    // classes that cannot copy themselves (the root among them).
    virtual KgeObjectBase* copy() const { return nullptr; }

    int32_t kind() const { return m_kind; }

protected:
    KgeObjectBase(const KgeObjectBase&) = default;
    KgeObjectBase& operator=(const KgeObjectBase&) = default;

    void setKind(int32_t kind) { m_kind = kind; }

private:
    int32_t m_kind;
};

// Base of the 2D implementation objects.
class KgeObject2d : public KgeObjectBase
{
public:
    KgeObject2d* copy() const override { return nullptr; }

protected:
    KgeObject2d() = default;
    KgeObject2d(const KgeObject2d&) = default;
    KgeObject2d& operator=(const KgeObject2d&) = default;
};

// Base of the 3D implementation objects.
class KgeObject3d : public KgeObjectBase
{
public:
    KgeObject3d* copy() const override { return nullptr; }

protected:
    KgeObject3d() = default;
    KgeObject3d(const KgeObject3d&) = default;
    KgeObject3d& operator=(const KgeObject3d&) = default;
};
