#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "curvekernel/KyJhDx.h"

class KyDSz;
class KyJz;
class KySxXz;

// A point of dimension d: 3 for the stored points of a non-rational spline,
// 4 for the homogeneous points of a rational one (x w, y w, z w, w).
// Knot refinement blends them all alike.
class KyDuanD
{
public:
    // d coordinates of 0 (d is kept within 1..4).
    explicit KyDuanD(int32_t dimension = 3);
    // Copies the coordinates and takes over the dimension.
    KyDuanD(const KyDuanD& other) = default;
    KyDuanD& operator=(const KyDuanD& other) = default;
    virtual ~KyDuanD();

    int32_t dimension() const { return m_dimension; }
    double& operator[](int32_t i) { return m_coords[i]; }
    double operator[](int32_t i) const { return m_coords[i]; }

private:
    double m_coords[4];
    int32_t m_dimension;
};

// A stored control point of a non-rational spline.
class Ky3DD : public KyDuanD
{
public:
    explicit Ky3DD(const KcGePoint3d& point);
    ~Ky3DD() override;
};

// A stored (weighted) control point of a rational spline and its weight.
class Ky4DD : public KyDuanD
{
public:
    Ky4DD(const KcGePoint3d& weightedPoint, double weight);
    ~Ky4DD() override;
};

// Owned array of points of one dimension: a spline's control points in the
// form knot refinement works on.
class KyKzDdXz : public KyJhDx
{
public:
    // `count` zero points of `dimension`; status `kNoMemory` (and an empty array)
    // without storage.
    KyKzDdXz(int32_t count, int32_t dimension, int& status);
    // The stored points, with the weights as the fourth coordinate when
    // `weights` is given (it must hold as many entries as there are points).
    KyKzDdXz(const KyDSz& points, const KySxXz* weights, int& status);
    ~KyKzDdXz() override;

    KyKzDdXz(const KyKzDdXz&) = delete;
    KyKzDdXz& operator=(const KyKzDdXz&) = delete;

    int32_t count() const { return m_count; }
    int32_t dimension() const { return m_dimension; }
    KyDuanD& operator[](int32_t i) { return m_points[i]; }
    const KyDuanD& operator[](int32_t i) const { return m_points[i]; }

    // A new array whose point i is sum over k of matrix[i][k + 1] times point
    // matrix[i][0] + k (read cyclically), one row of a refinement matrix per
    // point. Null, with status `kNoMemory`, without storage.
    KyKzDdXz* combine(const KyJz& matrix, int& status) const;
    // Writes `n` points from `first` (read cyclically) into `points` as stored
    // points and, when `weights` is given, their fourth coordinates there.
    // Both must hold at least n entries.
    void extract(int32_t first, int32_t n, KyDSz& points, KySxXz* weights) const;

private:
    KyDuanD* m_points;
    int32_t m_count;
    int32_t m_dimension;
};
