/*
 * Keeps knot values in sorted order with one binary search that serves both insertion and lookup.
 * Only contains reads the tolerance.
 */
#include "geometry/KgeKnotVector.h"

#include <cmath>

KgeKnotVector::KgeKnotVector(double tolerance) : m_tolerance(tolerance) {}

KgeKnotVector::KgeKnotVector(int count, const double* values, double tolerance) : m_tolerance(tolerance)
{
    set(count, values, tolerance);
}

KgeKnotVector& KgeKnotVector::set(int count, const double* values, double tolerance)
{
    m_tolerance = tolerance;
    m_values.removeAll();
    // Invalid input still clears the old values and keeps the new tolerance.
    if (count <= 0 || !values)
        return *this;
    m_values.setLogicalLength(count);
    // After a failed allocation the array stays empty.
    for (int i = 0; i < m_values.length(); ++i)
        m_values[i] = values[i];
    return *this;
}

KgeKnotVector& KgeKnotVector::reserve(int count)
{
    // This only grows the capacity; a smaller count is ignored.
    if (count > m_values.physicalLength())
        m_values.setPhysicalLength(count);
    return *this;
}

int KgeKnotVector::lowerBoundIndex(double value) const
{
    int low = 0;
    int high = m_values.length();
    // Finds the first index whose value is not below value, or the length when every value is
    // below it. Example: {0, 1, 1, 2} with value 1 gives 1.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (m_values[mid] < value)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int KgeKnotVector::insert(double value)
{
    // Ascending order is kept only when the values were ascending already; set copies its input
    // unsorted.
    const int index = lowerBoundIndex(value);
    m_values.insertAt(index, value);
    return index;
}

KgeKnotVector& KgeKnotVector::removeAt(int index)
{
    if (index >= 0 && index < m_values.length())
        m_values.removeAt(index);
    return *this;
}

bool KgeKnotVector::contains(double value) const
{
    const int index = lowerBoundIndex(value);
    // Example: {0, 1} with value 1 - 1e-12 gives index 1, and the value 1 there matches within the
    // tolerance.
    if (index < m_values.length() && std::fabs(m_values[index] - value) < m_tolerance)
        return true;
    return index > 0 && std::fabs(m_values[index - 1] - value) < m_tolerance;
}
