/*
 * Places a dimension's measured text. The corners of the text box are computed about the text
 * position and crossed with a line through DimIntersectLines, whose returned codes decide which
 * edges are tried next. DimReflectTextAngle turns a text angle by quadrant.
 */
#include "KyDimTextPlacement.h"

#include <cmath>

#include "KyDimGeometry.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"

namespace
{
// The quarter angles as the reflection has always written them.
constexpr double kDimPlacementQuarter = 1.570796326795;
constexpr double kDimPlacementThreeQuarters = 4.712388980385;

enum DimPlacementCorner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

void dimPlacementCorners(const KcDbExtents& box, double angle, const KcGePoint3d& textPosition, double z,
                         KcGePoint3d corners[4])
{
    const KcGePoint3d lo = box.minPoint();
    const KcGePoint3d hi = box.maxPoint();
    // With a box from (0,0) to (4,2), angle 0 and position (10,5), the offsets run from -2 to 2
    // and from -1 to 1. This gives corners (8,6), (12,6), (8,4) and (12,4).
    const double xs[4] = {lo.x, hi.x, lo.x, hi.x};
    const double ys[4] = {hi.y, hi.y, lo.y, lo.y};
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        const double x = xs[i] - hi.x / 2.0;
        const double y = ys[i] - hi.y / 2.0;
        corners[i] = KcGePoint3d(textPosition.x + x * c - y * s, textPosition.y + x * s + y * c, z);
    }
}

bool dimPlacementHit(int16_t code)
{
    // Codes 1 to 3 send the search on to the opposite edge, but only 1 and 3 count as lying on the
    // edge in the result.
    return code >= 1 && code <= 3;
}
} // namespace

bool DimTextBoxLineCrossings(const KcDbExtents& box, double angle, const KcGePoint3d& textPosition,
                             const KcGePoint3d& q1, const KcGePoint3d& q2, KcGePoint3d& crossing1,
                             KcGePoint3d& crossing2, KcGePoint3d corners[4], int16_t& code1, int16_t& code2)
{
    dimPlacementCorners(box, angle, textPosition, 0.0, corners);
    code1 = DimIntersectLines(corners[kTopLeft], corners[kTopRight], q1, q2, crossing1);
    if (dimPlacementHit(code1)) {
        code2 = DimIntersectLines(corners[kBottomLeft], corners[kBottomRight], q1, q2, crossing2);
    } else {
        code1 = DimIntersectLines(corners[kTopLeft], corners[kBottomLeft], q1, q2, crossing1);
        if (dimPlacementHit(code1))
            code2 = DimIntersectLines(corners[kTopRight], corners[kBottomRight], q1, q2, crossing2);
    }
    const bool onBox1 = code1 == 1 || code1 == 3;
    const bool onBox2 = code2 == 1 || code2 == 3;
    return !(onBox1 && onBox2);
}

bool DimTextBoxSegmentCrossings(const KcDbExtents& box, double angle, const KcGePoint3d& textPosition,
                                const KcGePoint3d& q1, const KcGePoint3d& q2, KcGePoint3d& crossing1,
                                KcGePoint3d& crossing2)
{
    KcGePoint3d corners[4];
    dimPlacementCorners(box, angle, textPosition, textPosition.z, corners);
    const auto counts = [&](DimPlacementCorner from, DimPlacementCorner to, KcGePoint3d& out) {
        return DimIntersectLines(corners[from], corners[to], q1, q2, out) == 3;
    };
    // Only code 3 counts here. A top-edge crossing is paired with the left, right or bottom edge;
    // a left-edge crossing with the right or bottom edge; and a right-edge crossing with the
    // bottom edge. A single crossing gives false.
    if (counts(kTopLeft, kTopRight, crossing1)) {
        if (counts(kTopLeft, kBottomLeft, crossing2) || counts(kTopRight, kBottomRight, crossing2))
            return true;
    } else if (counts(kTopLeft, kBottomLeft, crossing1)) {
        if (counts(kTopRight, kBottomRight, crossing2))
            return true;
    } else if (!counts(kTopRight, kBottomRight, crossing1)) {
        return false;
    }
    return counts(kBottomLeft, kBottomRight, crossing2);
}

void DimReflectTextAngle(bool keepAngle, bool flip, double& angle)
{
    const double a = angle;
    if (keepAngle) {
        if (flip)
            angle = a + KyMath::kPi;
    } else if (a > 0.0 && a <= KyMath::kPi / 2.0) {
        // For a = pi/4, flip clear gives 7pi/4 and flip set gives 3pi/4.
        angle = flip ? KyMath::kPi - a : KyMath::kTwoPi - a;
    } else if (a > kDimPlacementQuarter && a <= KyMath::kPi) {
        angle = flip ? kDimPlacementThreeQuarters - (a - kDimPlacementQuarter)
                     : kDimPlacementQuarter - (a - kDimPlacementQuarter);
    } else if (a > KyMath::kPi && a < kDimPlacementThreeQuarters) {
        angle = flip ? KyMath::kPi - (a - KyMath::kPi) : KyMath::kTwoPi - (a - KyMath::kPi);
    } else {
        angle = flip ? kDimPlacementThreeQuarters - (a - kDimPlacementThreeQuarters) : KyMath::kTwoPi - a;
    }
    // Results of 2pi or more wrap around: with keepAngle and flip, 3pi/2 becomes 5pi/2 and then
    // pi/2.
    angle = KyT::NormalizeAngWithinTurn(angle);
}
