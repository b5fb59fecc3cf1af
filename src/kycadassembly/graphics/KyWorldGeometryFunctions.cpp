#include "KyWorldGeometryFunctions.h"

#include <algorithm>
#include <cmath>

#include "KcGeCircArc2d.h"
#include "KcGeVector2d.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"

namespace
{
constexpr double kTwoPi = 2.0 * KyMath::kPi;
// Ends of an ellipse span that make it whole.
constexpr double kWholeStartTolerance = 1e-10;
constexpr double kWholeEndTolerance = 0.0001;
// No arc is sampled finer than this many chords per turn, nor coarser than a
// right angle per chord.
constexpr double kMinChordsPerTurn = 4.0;
constexpr double kMaxChordsPerTurn = 3600.0;
} // namespace

namespace Ky
{
double WorldDrawAngle(double angle)
{
    if (angle > kTwoPi)
        return std::fmod(angle, kTwoPi);
    if (angle < 0.0)
        return std::fmod(angle, kTwoPi) + kTwoPi;
    return angle;
}

void EllipseDrawSpan(double& start, double& end)
{
    // Brought into one turn, a whole turn from anywhere but 0 would span nothing.
    if (KyT::IsWholeTurnSpan(start, end, kWholeEndTolerance)) {
        start = 0.0;
        end = kTwoPi;
        return;
    }
    end = WorldDrawAngle(end);
    start = WorldDrawAngle(start);
    if (std::fabs(start) <= kWholeStartTolerance && std::fabs(end - kTwoPi) <= kWholeEndTolerance) {
        start = 0.0;
        end = kTwoPi;
    }
}

void CounterClockwiseArcAngles(const KcGeCircArc2d& arc, double& start, double& end)
{
    const double reference = arc.refVec().angle();
    if (arc.isClockWise()) {
        start = reference - arc.endAng();
        end = reference - arc.startAng();
    } else {
        start = reference + arc.startAng();
        end = reference + arc.endAng();
    }
}

void TransformedArcAngles(const KcGeCircArc2d& arc, double& start, double& end)
{
    CounterClockwiseArcAngles(arc, start, end);
    start = WorldDrawAngle(start);
    end = WorldDrawAngle(end);
}

} // namespace Ky

namespace
{
// The circular arc of a primitive as the point center + along cos(a) +
// across sin(a) for a from 0 to sweep; false when it has none.
struct PlacedArc
{
    KcGeVector3d along;
    KcGeVector3d across;
    double sweep = 0.0;
};

bool placeCircularArc(double radius, const KcGeVector3d& normal, const KcGeVector3d& startVector,
                      double sweepAngle, PlacedArc& arc)
{
    const double normalLength = normal.length();
    if (!std::isfinite(radius) || !std::isfinite(sweepAngle) || !std::isfinite(normalLength) ||
        normalLength == 0.0)
        return false;
    const KcGeVector3d n = normal / normalLength;
    // Only the part of the start vector in the arc's plane counts.
    KcGeVector3d along = startVector - n * n.dotProduct(startVector);
    const double alongLength = along.length();
    if (!std::isfinite(alongLength) || alongLength <= 1e-12 * std::max(1.0, startVector.length()))
        return false;
    arc.along = along * (std::fabs(radius) / alongLength);
    arc.across = n.crossProduct(arc.along);
    arc.sweep = std::clamp(sweepAngle, -kTwoPi, kTwoPi);
    return true;
}
} // namespace

namespace Ky
{
bool CircularArcBox(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                    const KcGeVector3d& startVector, double sweepAngle, KcGePoint3d& low, KcGePoint3d& high)
{
    PlacedArc arc;
    if (!placeCircularArc(radius, normal, startVector, sweepAngle, arc))
        return false;
    const double first = std::min(0.0, arc.sweep);
    const double last = std::max(0.0, arc.sweep);
    low = high = center + arc.along;
    const auto take = [&](double a) {
        const KcGePoint3d p = center + arc.along * std::cos(a) + arc.across * std::sin(a);
        low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    };
    take(arc.sweep);
    // Each coordinate is along_i cos(a) + across_i sin(a), extreme where a
    // is the angle of (along_i, across_i) or half a turn from it.
    for (int i = 0; i < 3; ++i) {
        const double extreme = std::atan2(arc.across[i], arc.along[i]);
        for (double a = extreme - 2.0 * kTwoPi; a <= last; a += KyMath::kPi)
            if (a >= first)
                take(a);
    }
    return true;
}

std::vector<KcGePoint3d> SampleCircularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                                           const KcGeVector3d& startVector, double sweepAngle, double tolerance)
{
    std::vector<KcGePoint3d> points;
    PlacedArc arc;
    if (!placeCircularArc(radius, normal, startVector, sweepAngle, arc))
        return points;
    const KcGeVector3d& along = arc.along;
    const KcGeVector3d& across = arc.across;
    const double sweep = arc.sweep;

    // The chord angle whose sagitta is the tolerance: r (1 - cos(a / 2)).
    double step = kTwoPi / kMinChordsPerTurn;
    if (std::fabs(radius) > 0.0 && tolerance > 0.0 && tolerance < std::fabs(radius))
        step = std::min(step, 2.0 * std::acos(1.0 - tolerance / std::fabs(radius)));
    step = std::max(step, kTwoPi / kMaxChordsPerTurn);
    const int chords = std::max(1, int(std::ceil(std::fabs(sweep) / step)));
    points.reserve(size_t(chords) + 1);
    for (int i = 0; i <= chords; ++i) {
        const double a = sweep * double(i) / double(chords);
        points.push_back(center + along * std::cos(a) + across * std::sin(a));
    }
    return points;
}

double LongestGapOfDashes(const std::vector<double>& dashes)
{
    double smallest = 0.0;
    for (const double dash : dashes)
        smallest = std::min(smallest, dash);
    return std::fabs(smallest);
}
} // namespace Ky
