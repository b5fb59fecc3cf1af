#pragma once

#include "KcGePoint3d.h"

class KyBianH;

// Axis-aligned box. Empty means every minimum is the largest double and every
// maximum its negative, so the first point added sets both.
class KyFw
{
public:
    KyFw();
    virtual ~KyFw();

    void reset();
    void addPoint(const KcGePoint3d& p);
    // Adds `p` mapped by `transform`, or `p` itself when the transform is null.
    // Returns the transform's status (0 without one); nothing is added on error.
    int addPointTransformed(const KcGePoint3d& p, const KyBianH* transform);
    void addBox(const KyFw& other);
    // Moves every side outwards by `tol`; an empty box stays empty.
    void grow(double tol);
    // Strictly inside in X and Y, and in Z unless `flat`: a point on the
    // boundary is outside.
    bool containsStrictly(const KcGePoint3d& p, bool flat) const;
    // Overlap with a slack of 1e-6 in X and Y, and in Z unless `flat`.
    bool intersects(const KyFw& other, bool flat) const;

    double xmin;
    double xmax;
    double ymin;
    double ymax;
    double zmin;
    double zmax;

private:
    void extend(double x0, double x1, double y0, double y1, double z0, double z1);
};
