/*
 * Helpers for the Google Test geometry tests. The PrintTo overloads sit in the global namespace
 * beside the Kc types, so Google Test finds them by argument lookup and prints coordinates in
 * failure messages instead of raw bytes. The matrix builders fill `entry` row by row from a brace
 * list. The `near` overloads compare within a tolerance: matrices through their own isEqualTo, and
 * points and vectors by Euclidean distance.
 */
#pragma once

#include <initializer_list>
#include <ostream>

#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"

// Readable failure messages for the geometry values.
inline void PrintTo(const KcGePoint2d& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const KcGeVector2d& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const KcGePoint3d& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}
inline void PrintTo(const KcGeVector3d& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const KcGeMatrix3d& m, std::ostream* os)
{
    // Four rows, each starting on a new indented line, so the matrix prints as a block under the
    // failed assertion.
    for (int r = 0; r < 4; ++r)
        *os << "\n  [" << m.entry[r][0] << ", " << m.entry[r][1] << ", " << m.entry[r][2] << ", " << m.entry[r][3]
            << "]";
}
inline void PrintTo(const KcGeMatrix2d& m, std::ostream* os)
{
    for (int r = 0; r < 3; ++r)
        *os << "\n  [" << m.entry[r][0] << ", " << m.entry[r][1] << ", " << m.entry[r][2] << "]";
}

// A matrix from its elements, row by row (an N x N matrix of `entry`).
template <class Matrix, int N>
Matrix matrixRows(std::initializer_list<double> elements)
{
    // The list should hold at most N*N values; any entries it does not reach keep what the default
    // constructor gave them.
    Matrix m;
    int i = 0;
    for (double e : elements) {
        // Element i goes to row i / N, column i % N: with N = 4, the sixth value (i = 5) lands in
        // entry[1][1].
        m.entry[i / N][i % N] = e;
        ++i;
    }
    return m;
}

inline KcGeMatrix3d matrix3dRows(std::initializer_list<double> elements)
{
    return matrixRows<KcGeMatrix3d, 4>(elements);
}

inline KcGeMatrix2d matrix2dRows(std::initializer_list<double> elements)
{
    return matrixRows<KcGeMatrix2d, 3>(elements);
}

// Element-wise nearness, for results that carry rounding.
inline bool near(const KcGeMatrix3d& a, const KcGeMatrix3d& b, double tolerance = 1e-12)
{
    // How the tolerance is applied to each entry is isEqualTo's rule.
    return a.isEqualTo(b, KcGeTol(tolerance));
}
inline bool near(const KcGeMatrix2d& a, const KcGeMatrix2d& b, double tolerance = 1e-12)
{
    return a.isEqualTo(b, KcGeTol(tolerance));
}
inline bool near(const KcGePoint3d& a, const KcGePoint3d& b, double tolerance = 1e-12)
{
    // The test is inclusive: points exactly `tolerance` apart still count as near.
    return a.distanceTo(b) <= tolerance;
}
inline bool near(const KcGePoint2d& a, const KcGePoint2d& b, double tolerance = 1e-12)
{
    return a.distanceTo(b) <= tolerance;
}
inline bool near(const KcGeVector3d& a, const KcGeVector3d& b, double tolerance = 1e-12)
{
    return (a - b).length() <= tolerance;
}
inline bool near(const KcGeVector2d& a, const KcGeVector2d& b, double tolerance = 1e-12)
{
    return (a - b).length() <= tolerance;
}
