/*
 * Wraps a circular arc implementation object behind the 2D curve facade. Most queries read the
 * arc's centre, axes, angle offset and start and end parameters straight through. Bounds and
 * arc-to-arc intersection first turn the arc into a counter-clockwise span of absolute angles.
 * Intersections with other arcs and with lines retry with radii nudged by the point tolerance, so
 * tangent or touching cases that rounding would miss still count.
 */
#include "KcGeCircArc2d.h"

#include <cmath>

#include "KyNumeric.h"
#include "geometry/KcGeArcFacadeRules.h"
#include "geometry/KgeCircArc.h"
#include "geometry/KgeLinear.h"
#include "KyMathConstants.h"

namespace
{
using KcGeArcFacadeRules::intoOneTurn;

// The facade always holds a KgeCircArc here, so the cast is unchecked.
const KgeCircArc& arcOf(const KgeCurve* imp)
{
    return *static_cast<const KgeCircArc*>(imp);
}

// The arc as a counter-clockwise span of absolute angles a0..a1.
void counterClockwiseSpan(const KgeEllipArc& arc, double& a0, double& a1)
{
    const double g = arc.majorAxis().angle();
    const double o = arc.angleOffset();
    if (KcGeArcFacadeRules::isClockWise(arc))
    {
        // A clockwise arc is mirrored about its major axis angle. Its end parameter becomes the
        // low bound, so a0 is still less than a1 before folding.
        a0 = g - (o + arc.endAngle());
        a1 = g - (o + arc.startAngle());
    }
    else
    {
        a0 = o + arc.startAngle() + g;
        a1 = o + arc.endAngle() + g;
    }
}

KcGePoint2d pointOnCircle(const KcGePoint2d& c, double r, double angle)
{
    return KcGePoint2d(c.x + r * std::cos(angle), c.y + r * std::sin(angle));
}

// The copy's radius becomes |radius|; a negative value turns the arc round.
void setRadiusKeepingSign(KgeCircArc& arc, double radius)
{
    // Negating both axes leaves their cross product unchanged, so the turning sense stays the same
    // while every point moves to the opposite side of the centre.
    if (radius < 0.0)
        arc.setAxes(-arc.majorAxis(), -arc.minorAxis());
    arc.setRadius(std::fabs(radius));
}
} // namespace

KcGeCircArc2d::KcGeCircArc2d() : KcGeCurve2d(new KgeCircArc()) {}

KcGeCircArc2d::KcGeCircArc2d(const KcGePoint2d& startPoint, const KcGePoint2d& pnt, const KcGePoint2d& endPoint)
    : KcGeCurve2d(new KgeCircArc(startPoint, pnt, endPoint))
{
}

// The base is default-constructed and m_imp is assigned in the body. A bulge or height within 1e-9
// of zero becomes +1e-9, even when it was slightly negative.
KcGeCircArc2d::KcGeCircArc2d(const KcGePoint2d& startPoint, const KcGePoint2d& endPoint, double value, bool isHeight)
{
    if (std::fabs(value) <= 1e-9)
        value = 1e-9;
    // Coincident ends would leave the implementation at its default circle.
    const KcGePoint2d end = startPoint.isEqualTo(endPoint, KcGeContext::gTol)
                                ? startPoint + KcGeVector2d(1e-9, 1e-9)
                                : endPoint;
    m_imp = new KgeCircArc(startPoint, end, value, isHeight);
}

KcGeCircArc2d::KcGeCircArc2d(const KcGePoint2d& cent, double radius) : KcGeCurve2d(new KgeCircArc(cent, radius)) {}

KcGeCircArc2d::KcGeCircArc2d(const KcGePoint2d& cent, double radius, double startAngle, double endAngle,
                             const KcGeVector2d& refVec, bool isClockWise)
    : KcGeCurve2d(new KgeCircArc(cent, radius, startAngle, endAngle, refVec, isClockWise))
{
}

// Takes the given pointer as its implementation. It must point to a KgeCircArc, and the facade
// deletes it on destruction.
KcGeCircArc2d::KcGeCircArc2d(void* imp) : KcGeCurve2d(static_cast<KgeCircArc*>(imp)) {}

// Deep copy used by the base copy constructor and assignment.
KgeCurve* KcGeCircArc2d::cloneImpObject() const
{
    return new KgeCircArc(arcOf(m_imp));
}

KcGeCurve2d& KcGeCircArc2d::transformBy(const KcGeMatrix2d& mat)
{
    m_imp->transformBy(mat);
    return *this;
}

KcGePoint2d KcGeCircArc2d::center() const
{
    return arcOf(m_imp).centre();
}

double KcGeCircArc2d::radius() const
{
    return arcOf(m_imp).radius();
}

KcGeVector2d KcGeCircArc2d::refVec() const
{
    return arcOf(m_imp).majorAxis();
}

double KcGeCircArc2d::startAng() const
{
    // This gives an absolute angle, offset plus parameter. startPoint, by contrast, evaluates at
    // the bare parameter, because the implementation applies the offset itself.
    return arcOf(m_imp).angleOffset() + arcOf(m_imp).startAngle();
}

double KcGeCircArc2d::endAng() const
{
    return arcOf(m_imp).angleOffset() + arcOf(m_imp).endAngle();
}

KcGePoint2d KcGeCircArc2d::startPoint() const
{
    return KcGeArcFacadeRules::pointAt(arcOf(m_imp), arcOf(m_imp).startAngle());
}

KcGePoint2d KcGeCircArc2d::endPoint() const
{
    return KcGeArcFacadeRules::pointAt(arcOf(m_imp), arcOf(m_imp).endAngle());
}

bool KcGeCircArc2d::isClockWise() const
{
    return KcGeArcFacadeRules::isClockWise(arcOf(m_imp));
}

// Starts from the two end points of the counter-clockwise span and adds each point where the
// circle crosses a multiple of half pi strictly inside it, since those are the only places x or y
// reach an extreme. For example, a0 = 0.5 and a1 = 2.0 add the top of the circle at 1.5708, and
// the loop stops at 3.1416.
KcGeBoundBlock2d KcGeCircArc2d::orthoBoundBlock() const
{
    const KgeCircArc& arc = arcOf(m_imp);
    const KcGePoint2d c = arc.centre();
    const double r = arc.radius();
    KcGeBoundBlock2d block;
    const double o = arc.angleOffset();
    const double g = arc.majorAxis().angle();
    // Any NaN angle gives a degenerate box at the centre instead of NaN bounds.
    if (std::isnan(o + arc.startAngle()) || std::isnan(o + arc.endAngle()) || std::isnan(g))
        return block.set(c, c);

    double a0 = 0.0;
    double a1 = 0.0;
    counterClockwiseSpan(arc, a0, a1);
    a0 = intoOneTurn(a0);
    if (KcGeArcFacadeRules::isFullTurn(arc))
    {
        // A full circle keeps its end a whole turn past the start, so the loop visits all four
        // quarter points.
        a1 = a0 + KyMath::kTwoPi;
    }
    else
    {
        a1 = intoOneTurn(a1);
        // A span that wraps through zero, such as a0 = 5.5 and a1 = 0.5, becomes 5.5..6.783, so
        // the loop runs upward across the 2 pi crossing.
        if (a0 > a1)
            a1 += KyMath::kTwoPi;
    }

    KcGePoint2d first = pointOnCircle(c, r, a0);
    double minX = first.x, minY = first.y, maxX = first.x, maxY = first.y;
    auto add = [&](const KcGePoint2d& p) {
        minX = std::fmin(minX, p.x);
        minY = std::fmin(minY, p.y);
        maxX = std::fmax(maxX, p.x);
        maxY = std::fmax(maxY, p.y);
    };
    // floor(a0 / h + 1) * h is the first multiple of half pi above a0. When a0 is already a
    // multiple, this skips to the next one. The quarter > a0 test guards against rounding.
    for (double quarter = std::floor(a0 / KyMath::kHalfPi + 1.0) * KyMath::kHalfPi; quarter < a1;
         quarter += KyMath::kHalfPi) {
        if (quarter > a0)
            add(pointOnCircle(c, r, quarter));
    }
    add(pointOnCircle(c, r, a1));
    return block.set(minX, minY, maxX, maxY);
}

bool KcGeCircArc2d::intersectWith(const KcGeCircArc2d& other, int& count, KcGePoint2d& p1, KcGePoint2d& p2,
                                  const KcGeTol& tol) const
{
    // count is zero on every failure path, and p1 and p2 are written only for points found.
    count = 0;
    const KgeCircArc& a = arcOf(m_imp);
    const KgeCircArc& b = arcOf(other.m_imp);
    double s1 = 0.0, e1 = 0.0, s2 = 0.0, e2 = 0.0;
    counterClockwiseSpan(a, s1, e1);
    counterClockwiseSpan(b, s2, e2);
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    auto attempt = [&](double ra, double rb) {
        return KyT::ComputerIntersectArcAndArc(a.centre().x, a.centre().y, ra, s1, e1, b.centre().x, b.centre().y, rb,
                                               s2, e2, x1, y1, x2, y2);
    };
    const double eps = tol.equalPoint();
    const double r1 = a.radius();
    const double r2 = b.radius();
    // Each retry runs only while the previous attempt reported no result (a value of zero or
    // less). The radii are tried exact, then the first enlarged, then both enlarged, then both
    // shrunk by the point tolerance.
    int result = attempt(r1, r2);
    if (result <= 0)
        result = attempt(r1 + eps, r2);
    if (result <= 0)
        result = attempt(r1 + eps, r2 + eps);
    if (result <= 0)
        result = attempt(r1 - eps, r2 - eps);
    if (result <= 0)
        return false;
    // Bits 0 and 1 together mark the first returned point as usable, and bits 2 and 3 the second.
    // If only the second is usable, it is stored in p1 with count 1.
    if ((result & 3) == 3)
    {
        p1 = KcGePoint2d(x1, y1);
        count = 1;
    }
    if ((result & 12) == 12)
    {
        if (count == 1)
        {
            p2 = KcGePoint2d(x2, y2);
            count = 2;
        }
        else
        {
            p1 = KcGePoint2d(x2, y2);
            count = 1;
        }
    }
    return count > 0;
}

bool KcGeCircArc2d::intersectWith(const KcGeCurve2d* curve, int& count, KcGePoint2d& p1, KcGePoint2d& p2,
                                  const KcGeTol& tol) const
{
    // Only line, ray and segment implementations are handled. Any other curve, or a null one,
    // gives false with count untouched.
    if (curve == nullptr || curve->impObject() == nullptr || !Kge::isLinearKind(curve->impObject()->kind()))
        return false;
    const KgeLinear& line = *static_cast<const KgeLinear*>(curve->impObject());
    const KgeCircArc& arc = arcOf(m_imp);
    if (arc.intersectWith(line, count, p1, p2, tol))
        return true;
    // A line that just touches the circle may miss it by rounding: try once
    // slightly larger and once slightly smaller.
    KgeCircArc widened(arc);
    setRadiusKeepingSign(widened, arc.radius() + tol.equalPoint());
    if (widened.intersectWith(line, count, p1, p2, tol))
        return true;
    // widened already has radius r + eps, so subtracting 2 eps tries r - eps. If that falls below
    // zero, setRadiusKeepingSign flips the axes and stores the magnitude.
    setRadiusKeepingSign(widened, widened.radius() - 2.0 * tol.equalPoint());
    return widened.intersectWith(line, count, p1, p2, tol);
}
