#include "KcGePolyline2d.h"

#include <cmath>

#include "KyBase.h"

namespace
{
// The included angle of the arc through three distinct points and its turning
// sense, as the three-point arc construction finds them: the centre is the
// meeting point of the two chord bisectors; without one (collinear points) the
// arc is the counter-clockwise half circle on the first and last point.
void threePointArcSweep(const KcGePoint2d& p1, const KcGePoint2d& p2, const KcGePoint2d& p3, double& sweep,
                        bool& clockwise)
{
    const KcGePoint2d o1((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0);
    const KcGePoint2d o2((p2.x + p3.x) / 2.0, (p2.y + p3.y) / 2.0);
    const KcGeVector2d d1(-(p2.y - p1.y), p2.x - p1.x);
    const KcGeVector2d d2(-(p3.y - p2.y), p3.x - p2.x);
    const double c = d2.x * d1.y - d2.y * d1.x;
    if (c * c <= 0.0) {
        sweep = KyBase::kPI;
        clockwise = false;
        return;
    }
    const double t = ((o2.y - o1.y) * d2.x - (o2.x - o1.x) * d2.y) / c;
    const KcGePoint2d centre(o1.x + t * d1.x, o1.y + t * d1.y);

    KcGeVector2d u = p1 - centre;
    const double length = std::sqrt(u.x * u.x + u.y * u.y);
    if (length > 1e-300)
        u = KcGeVector2d(u.x / length, u.y / length);
    const double s = (p2.y - p1.y) * (p1.x - p3.x) - (p2.x - p1.x) * (p1.y - p3.y);
    const double sense = s > 0.0 ? 1.0 : (s < 0.0 ? -1.0 : 0.0);
    clockwise = sense < 0.0;

    const KcGeVector2d w = p3 - centre;
    const double cross = u.x * w.y - u.y * w.x;
    const double angle = std::atan2(std::fabs(cross), u.x * w.x + u.y * w.y);
    sweep = sense * cross < 0.0 ? KyBase::k2PI - angle : angle;
}
} // namespace

namespace KyT
{
bool GetArcBulge(KcGePoint2d start, KcGePoint2d middle, KcGePoint2d end, double& bulge)
{
    bulge = 0.0;
    if (start.isEqualTo(middle) || start.isEqualTo(end) || middle.isEqualTo(end))
        return false;
    double sweep = 0.0;
    bool clockwise = false;
    threePointArcSweep(start, middle, end, sweep, clockwise);
    bulge = std::tan(sweep / 4.0);
    if (clockwise)
        bulge = -bulge;
    return true;
}
} // namespace KyT
