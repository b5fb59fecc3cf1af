/*
 * Tracks an axis-aligned box by widening six bounds. Points, transformed points and other boxes
 * all pass through extend, which takes a low and a high value per axis. The reset state lets the
 * first addition set every bound, and the tests compare bounds with or without the Z axis.
 */
#include "curvekernel/KyFw.h"

#include <algorithm>

#include "curvekernel/KyBianH.h"
#include "curvekernel/KyKernelConstants.h"

KyFw::KyFw()
{
    reset();
}

KyFw::~KyFw() = default;

void KyFw::reset()
{
    xmin = ymin = zmin = KyKernel::kLargestDouble;
    xmax = ymax = zmax = -KyKernel::kLargestDouble;
}

void KyFw::extend(double x0, double x1, double y0, double y1, double z0, double z1)
{
    xmin = std::min(xmin, x0);
    xmax = std::max(xmax, x1);
    ymin = std::min(ymin, y0);
    ymax = std::max(ymax, y1);
    zmin = std::min(zmin, z0);
    zmax = std::max(zmax, z1);
}

void KyFw::addPoint(const KcGePoint3d& p)
{
    // A point is its own low and high on every axis.
    extend(p.x, p.x, p.y, p.y, p.z, p.z);
}

int KyFw::addPointTransformed(const KcGePoint3d& p, const KyBianH* transform)
{
    if (transform == nullptr) {
        addPoint(p);
        return KyKernel::kOk;
    }
    KcGePoint3d mapped;
    const int status = transform->transformPoint(p, mapped);
    if (status == KyKernel::kOk)
        addPoint(mapped);
    return status;
}

void KyFw::addBox(const KyFw& other)
{
    extend(other.xmin, other.xmax, other.ymin, other.ymax, other.zmin, other.zmax);
}

void KyFw::grow(double tol)
{
    // extend sets all three axes at once, so for boxes filled through it the X bounds alone show
    // whether the box is empty.
    if (xmin > xmax)
        return;
    xmin -= tol;
    ymin -= tol;
    zmin -= tol;
    xmax += tol;
    ymax += tol;
    zmax += tol;
}

bool KyFw::containsStrictly(const KcGePoint3d& p, bool flat) const
{
    if (!(xmin < p.x && p.x < xmax && ymin < p.y && p.y < ymax))
        return false;
    return flat || (zmin < p.z && p.z < zmax);
}

bool KyFw::intersects(const KyFw& other, bool flat) const
{
    const double slack = KyKernel::kLengthTol;
    // The slack lets boxes that touch, or lie up to 1e-6 apart, count as overlapping. An empty box
    // fails the X test against any finite box, since its xmin exceeds every finite xmax.
    if (xmax < other.xmin - slack || xmin > other.xmax + slack || other.ymin - slack > ymax ||
        ymin > other.ymax + slack)
        return false;
    if (flat)
        return true;
    return !(zmax < other.zmin - slack || zmin > other.zmax + slack);
}
