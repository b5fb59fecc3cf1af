#include "KyNumeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "KyMathConstants.h"
#include "KyStringUtils.h"

namespace
{
// pi and pi/2 as this family writes them, to 11 decimals.
constexpr double kPi11 = 3.14159265358;
constexpr double kHalfPi11 = 1.57079632679;
} // namespace

double safeAtan2(double y, double x)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax < 1e-300) {
        if (ay < 1e-300)
            return 0.0;
        return y > 0 ? kHalfPi11 : -kHalfPi11;
    }
    if (ay >= 1e-300 && std::log10(ay) - std::log10(ax) > 300)
        return y > 0 ? kHalfPi11 : -kHalfPi11;
    double a = std::atan(y / x);
    if (x < 0)
        a += (y >= 0) ? kPi11 : -kPi11;
    return a;
}

namespace
{
// One way of writing a whole turn and the multiples of it that reduce large
// angles first.
struct TurnConstants
{
    double turn;
    double bigTurns;
    double someTurns;
};
// 2pi as the drawing-file family writes it, to 11 decimals.
constexpr TurnConstants kTurns11{6.28318530716, 628318.530716, 6283.18530716};
// 2pi to the precision of a double.
constexpr TurnConstants kTurnsPrecise{KyMath::kTwoPi, 628318.5307179586, 6283.185307179586};
constexpr double kTwoPi11 = kTurns11.turn;
constexpr double kAngleTolerance = 1e-10;
// Angles beyond this magnitude are not reduced but set to 0.
constexpr double kLargestAngle = 1000000.0;

// Brings an angle of magnitude at most kLargestAngle into [0, turn), with the
// 1e-10 tolerance at both ends: a value just below 0 or just at a turn stays.
void reduceAngle(double& angle, const TurnConstants& turns)
{
    for (const double many : {turns.bigTurns, turns.someTurns}) {
        while (angle > many)
            angle -= many;
        while (angle < -many)
            angle += many;
    }
    if (angle + kAngleTolerance < 0) {
        while (angle + kAngleTolerance < 0)
            angle += turns.turn;
    } else {
        while (angle - kAngleTolerance >= turns.turn)
            angle -= turns.turn;
    }
}

// Brings one angle into [0, 2pi); false (the angle set to 0) when it is not a
// valid real or exceeds 1e6 in magnitude.
bool normalizeOneAngle(double& angle)
{
    if (!KyT::IsValidReal(angle) || std::fabs(angle) > kLargestAngle) {
        angle = 0.0;
        return false;
    }
    reduceAngle(angle, kTurns11);
    return true;
}

// Reduces the angle with the precise turn; false when the angle stops the
// normalisation instead: NaN, infinities and subnormals (`usable` false) and
// finite angles beyond 1e6 (`usable` true) become 0.
bool reducePreciseAngle(double& angle, bool& usable)
{
    usable = KyT::isFiniteReal(angle);
    if (!usable || std::fabs(angle) > kLargestAngle) {
        angle = 0.0;
        return false;
    }
    reduceAngle(angle, kTurnsPrecise);
    return true;
}

// Whether the point's angle about the centre lies in the arc's span.
bool arcSpanHolds(double centerX, double centerY, double start, double end, double x, double y)
{
    double angle = safeAtan2(y - centerY, x - centerX);
    KyT::NormalizerAng(&start, &angle);
    return start <= angle && angle <= end;
}
} // namespace

namespace KyT
{
float FloatBelow(double value)
{
    if (value >= double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::max();
    if (value <= -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    const float rounded = float(value);
    return double(rounded) > value ? std::nextafter(rounded, -std::numeric_limits<float>::infinity()) : rounded;
}

float FloatAbove(double value)
{
    if (value <= -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::max();
    if (value >= double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    const float rounded = float(value);
    return double(rounded) < value ? std::nextafter(rounded, std::numeric_limits<float>::infinity()) : rounded;
}

bool IsValidReal(double value)
{
    return value == 0.0 || std::isnormal(value);
}

bool IsNumerical(const char* text)
{
    return isNumericText(text ? text : "");
}

bool isFiniteReal(double value)
{
    return IsValidReal(value);
}

bool NormalizeAngPrecise(double& angle, double* second)
{
    bool usable = false;
    if (!reducePreciseAngle(angle, usable) || !second)
        return usable;
    if (!reducePreciseAngle(*second, usable))
        return usable;
    if (*second < angle)
        *second += kTurnsPrecise.turn;
    return usable;
}

double NormalizeAngWithinTurn(double angle)
{
    NormalizeAngPrecise(angle);
    if (angle < kAngleTolerance || angle + kAngleTolerance >= kTurnsPrecise.turn)
        return 0.0;
    return angle;
}

void NormalizerAng(double* start, double* end)
{
    if (!start || !normalizeOneAngle(*start) || !end || !normalizeOneAngle(*end))
        return;
    if (*end < *start)
        *end += kTwoPi11;
}

bool IsWholeTurnSpan(double start, double end, double tolerance)
{
    const double raw = end - start;
    if (!std::isfinite(raw))
        return false;
    const double turn = kTurnsPrecise.turn;
    double sweep = std::fmod(raw, turn);
    if (sweep < 0.0)
        sweep += turn;
    return sweep >= turn - tolerance || (sweep <= tolerance && raw >= turn - tolerance);
}

void ComputerEllipseArcAng(double angle, double& result, double radius1, double radius2, int16_t flag)
{
    NormalizerAng(&angle, nullptr);
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    double v = flag != 0 ? c * radius1 / std::sqrt(radius1 * radius1 * c * c + radius2 * radius2 * s * s)
                         : c * radius2 / std::sqrt(radius1 * radius1 * s * s + radius2 * radius2 * c * c);
    v = std::clamp(v, -1.0, 1.0);
    const double a = std::acos(v);
    result = angle > kPi11 ? kTwoPi11 - a : a;
}

int ComputerIntersectArcAndArc(double centerX1, double centerY1, double radius1, double startAngle1,
    double endAngle1, double centerX2, double centerY2, double radius2, double startAngle2, double endAngle2,
    double& x1, double& y1, double& x2, double& y2)
{
    const double r1 = std::fabs(radius1);
    const double r2 = std::fabs(radius2);
    const double dx = centerX2 - centerX1;
    const double dy = centerY2 - centerY1;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (r1 < kAngleTolerance || r2 < kAngleTolerance || d - kAngleTolerance > r1 + r2 ||
        d + kAngleTolerance < std::fabs(r1 - r2) || d < kAngleTolerance)
        return -1;
    // k is (d^2 + r1^2 - r2^2) / (2 d r1), written to lose less to cancellation.
    const double k = (d + r1 - r2) * (d + r1 + r2) / (2 * d * r1) - 1;
    if (std::fabs(k) > 1.0000000001)
        return -1;
    const double m = r1 * k / d;
    const double u = std::sqrt(std::max(0.0, r1 * r1 - (k * r1) * (k * r1))) / d;
    x1 = centerX1 + m * dx - u * dy;
    y1 = centerY1 + m * dy + u * dx;
    x2 = centerX1 + m * dx + u * dy;
    y2 = centerY1 + m * dy - u * dx;

    NormalizerAng(&startAngle1, &endAngle1);
    NormalizerAng(&startAngle2, &endAngle2);
    int result = 0;
    if (arcSpanHolds(centerX1, centerY1, startAngle1, endAngle1, x1, y1))
        result |= 1;
    if (arcSpanHolds(centerX2, centerY2, startAngle2, endAngle2, x1, y1))
        result |= 2;
    if (arcSpanHolds(centerX1, centerY1, startAngle1, endAngle1, x2, y2))
        result |= 4;
    if (arcSpanHolds(centerX2, centerY2, startAngle2, endAngle2, x2, y2))
        result |= 8;
    return result;
}
} // namespace KyT
