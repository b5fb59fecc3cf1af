#pragma once

#include <cstdint>

#include "KcArray.h"

// An ascending array of doubles with a tolerance: the knots of the implementation
// NURBS curves. Element access is unchecked; callers keep indices in range.
class KgeKnotVector
{
public:
    explicit KgeKnotVector(double tolerance = 1e-9);
    KgeKnotVector(int count, const double* values, double tolerance = 1e-9);
    KgeKnotVector(const KgeKnotVector&) = default;
    KgeKnotVector& operator=(const KgeKnotVector&) = default;

    // Replaces the contents by `count` values and sets the tolerance.
    KgeKnotVector& set(int count, const double* values, double tolerance);
    KgeKnotVector& setTolerance(double tolerance)
    {
        m_tolerance = tolerance;
        return *this;
    }
    double tolerance() const { return m_tolerance; }

    int length() const { return m_values.length(); }
    bool isEmpty() const { return m_values.isEmpty(); }

    double& operator[](int index) { return m_values[index]; }
    double operator[](int index) const { return m_values[index]; }
    // Null when empty.
    const double* data() const { return m_values.isEmpty() ? nullptr : m_values.asArrayPtr(); }
    double* data() { return m_values.isEmpty() ? nullptr : m_values.asArrayPtr(); }
    double first() const { return m_values.first(); }
    double last() const { return m_values.last(); }

    KgeKnotVector& reserve(int count);
    // Inserts before the first value not below `value`, so an equal value goes in
    // front of the existing ones. Returns the index of the new value.
    int insert(double value);
    // Negative or out-of-range indices do nothing.
    KgeKnotVector& removeAt(int index);
    // True when the value just below or at the insertion place of `value` is
    // strictly closer to it than the tolerance.
    bool contains(double value) const;

private:
    int lowerBoundIndex(double value) const;

    KcArray<double> m_values;
    double m_tolerance;
};
