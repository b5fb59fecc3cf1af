#pragma once

#include <cmath>
#include <initializer_list>

#include "KcArray.h"
#include "KcGeInterval.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeTol.h"
#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeKnotVector.h"
#include "geometry/KgeNurbData.h"
#include "geometry/KgeNurbEval.h"

// Small builders and probes for the NURBS tests.

inline KcArray<double> doubles(std::initializer_list<double> values)
{
    KcArray<double> out;
    for (double v : values)
        out.append(v);
    return out;
}

inline KcArray<int> ints(std::initializer_list<int> values)
{
    KcArray<int> out;
    for (int v : values)
        out.append(v);
    return out;
}

inline KcArray<KcGePoint2d> points2d(std::initializer_list<KcGePoint2d> values)
{
    KcArray<KcGePoint2d> out;
    for (const KcGePoint2d& p : values)
        out.append(p);
    return out;
}

inline KgeKnotVector knotsOf(std::initializer_list<double> values, double tolerance = 1e-9)
{
    const KcArray<double> array = doubles(values);
    return KgeKnotVector(array.length(), array.asArrayPtr(), tolerance);
}

inline KcArray<KcGePoint3d> points3d(std::initializer_list<KcGePoint3d> values)
{
    KcArray<KcGePoint3d> out;
    for (const KcGePoint3d& p : values)
        out.append(p);
    return out;
}

// A definition held in growable arrays, as the curve holds it.
struct NurbsArrays
{
    int degree = 3;
    KgeKnotVector knots;
    KcArray<KcGePoint3d> points;
    KcArray<double> weights;

    // `data` becomes a view of these arrays.
    void view(KgeNurbData& data) const
    {
        data.setView(knots.data(), knots.length(), points.asArrayPtr(), points.length(), weights.asArrayPtr(),
                     weights.length());
    }

    KcGePoint3d pointAt(double u) const
    {
        KgeNurbData view;
        this->view(view);
        KcGePoint3d out;
        evalDerivs(view, u, &out, 1, knots.tolerance());
        return out;
    }
};

// The point of a record at u.
inline KcGePoint3d pointOf(const KgeNurbData& data, double u)
{
    KcGePoint3d out;
    evalDerivs(data, u, &out, 1, 1e-9);
    return out;
}

// The cubic with seven control points on a wave and knots 0 0 0 0 1 2 3 4 4 4 4.
inline NurbsArrays waveCubic()
{
    NurbsArrays c;
    c.degree = 3;
    c.knots = knotsOf({0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4});
    c.points = points3d({{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 3, 0}, {4, 0, -1}, {5, 2, 0}, {6, 0, 0}});
    return c;
}

// The rational quarter of the unit circle from (1, 0) to (0, 1).
inline NurbsArrays quarterCircle()
{
    NurbsArrays c;
    c.degree = 2;
    c.knots = knotsOf({0, 0, 0, 1, 1, 1});
    c.points = points3d({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    c.weights = doubles({1.0, std::sqrt(2.0) / 2.0, 1.0});
    return c;
}

// The interval [lower, upper], bounded on both sides.
inline KcGeInterval bounded(double lower, double upper)
{
    KcGeInterval interval = kgeUnboundedInterval();
    interval.setBounded(lower, upper);
    return interval;
}

// The fit points of a 2D or 3D implementation NURBS curve.
template <class Point, class Vector, class Curve>
KcArray<Point> collectFitPoints(const Curve& curve)
{
    KcArray<Point> points;
    KcGeTol tol;
    bool tangents = false;
    Vector start, end;
    curve.getFitData(points, tol, tangents, start, end);
    return points;
}
