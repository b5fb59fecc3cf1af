#pragma once

#include <cmath>

// Angles of the dispersion walks, which read the whole-degree sine and cosine
// tables of GraphUnitOpt.
namespace KyDisperseAngles
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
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
} // namespace KyDisperseAngles
