#pragma once

#include <cmath>

#include "KyMathConstants.h"

// Angles of the dispersion walks, which read the whole-degree sine and cosine
// tables of GraphUnitOpt.
namespace KyDisperseAngles
{
constexpr double kDegree = KyMath::kPi / 180.0;
// Lets an angle a rounding error below a whole degree read that degree.
constexpr double kWholeDegreeSlack = 1e-9;

// The table slot of the whole degree of `degrees`: 0..360 as it stands,
// any other whole degree reduced into 0..359.
inline int tableIndex(double degrees)
{
    double whole = std::floor(degrees + kWholeDegreeSlack);
    if (whole > 360.0 || whole < 0.0) {
        whole = std::fmod(whole, 360.0);
        if (whole < 0.0)
            whole += 360.0;
    }
    return int(whole);
}

// The first vertex angle of a walk from `d0` in steps of `step` degrees: the
// first multiple of the step above d0 (d0 + step when d0 is one). The
// remainder is taken towards minus infinity, so that a start below 0 does not
// skip a multiple and leave a first chord longer than the step.
inline double firstVertexAngle(double d0, double step)
{
    double remainder = std::fmod(d0, step);
    if (remainder < 0.0)
        remainder += step;
    return d0 + step - remainder;
}
} // namespace KyDisperseAngles
