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

std::vector<KcGePoint3d> SampleCircularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                                           const KcGeVector3d& startVector, double sweepAngle, double tolerance)
{
    std::vector<KcGePoint3d> points;
    const double normalLength = normal.length();
    if (!std::isfinite(radius) || !std::isfinite(sweepAngle) || !std::isfinite(normalLength) ||
        normalLength == 0.0)
        return points;
    const KcGeVector3d n = normal / normalLength;
    // Only the part of the start vector in the arc's plane counts.
    KcGeVector3d along = startVector - n * n.dotProduct(startVector);
    const double alongLength = along.length();
    if (!std::isfinite(alongLength) || alongLength <= 1e-12 * std::max(1.0, startVector.length()))
        return points;
    along *= std::fabs(radius) / alongLength;
    const KcGeVector3d across = n.crossProduct(along);
    const double sweep = std::clamp(sweepAngle, -kTwoPi, kTwoPi);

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
