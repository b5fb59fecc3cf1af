#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "GraphUnitOpt.h"
#include "graphics/KyDisperseAngles.h"

// The chord walks of the dispersion, shared by the plain and the dashed
// curves: vertices of arcs and ellipses by the step table of GraphUnitOpt.
namespace KyDisperseWalks
{
using KyDisperseAngles::firstVertexAngle;
using KyDisperseAngles::kDegree;
using KyDisperseAngles::tableIndex;
constexpr int kTableSize = 1001;

// Points a walk of at most one turn can make (start, 360 whole degrees, end),
// with room to spare; also ends walks whose angle stops growing.
inline constexpr size_t kMaxWalkPoints = 364;
// The least step of the fine mode, in degrees.
inline constexpr double kMinFineStep = 0.01;
// Chords below which an arc walks in fine mode.
inline constexpr double kMinChords = 10.0;
// Guards the view-radius index of a point at exactly the curve's radius
// against rounding down across a band edge.
inline constexpr double kIndexSlack = 1e-9;

// A table index from k x length, or -1 outside 0..1000.
inline int ellipseIndex(double k, double length)
{
    const double value = std::floor(k * length + kIndexSlack);
    if (!(value >= 0.0 && value < double(kTableSize)))
        return -1;
    return int(value);
}

// A point of the walk: where it lies on the unit circle of its angle.
struct ArcPoint
{
    double cosine;
    double sine;
};

// How the vertices of an arc walk below its end take their positions.
enum class ArcTables
{
    // Whole-degree mode rounds the angle and reads the tables (the drawing form).
    kRoundedTables,
    // Exact up to 360 degrees, the tables beyond (the record form).
    kBeyondTurn,
    // Whole-degree steps however short the arc, unrounded, the tables from
    // the start angle on (the dashed record form).
    kWholeDegreesOnly,
};

// The start and end of an arc over [a0, a1] (radians) in degrees, the end
// raised by a turn when below the start and a span above one turn reduced by
// whole turns into (0, 360]. False for angles that are not finite.
inline bool arcSpanDegrees(double a0, double a1, double& d0, double& d1)
{
    d0 = a0 / kDegree;
    d1 = a1 / kDegree;
    if (!std::isfinite(d0) || !std::isfinite(d1))
        return false;
    if (d0 > d1)
        d1 += 360.0;
    double span = d1 - d0;
    if (span > 360.0) {
        span = std::fmod(span, 360.0);
        if (span == 0.0)
            span = 360.0;
        d1 = d0 + span;
    }
    return true;
}

// The arc walk over [a0, a1] (radians) with `step` degrees: the start and
// every vertex, as unit-circle positions. A span above one turn is reduced by
// whole turns into (0, 360]. Nothing for angles that are not finite.
inline void walkArc(double a0, double a1, int step, ArcTables tables, std::vector<ArcPoint>& out)
{
    double d0 = 0.0, d1 = 0.0;
    if (!arcSpanDegrees(a0, a1, d0, d1) || step <= 0)
        return;
    const double span = d1 - d0;
    double s = step;
    const bool fine = tables != ArcTables::kWholeDegreesOnly && span / s < kMinChords;
    if (fine)
        s = std::max(kMinFineStep, span / kMinChords);
    double t = firstVertexAngle(d0, s);
    if (tables == ArcTables::kRoundedTables && !fine) {
        const double whole = std::floor(t);
        t = whole + (t - whole > 0.5 ? 1.0 : 0.0);
    }
    out.push_back({std::cos(a0), std::sin(a0)});
    while (t <= d1 + s && out.size() < kMaxWalkPoints) {
        if (t >= d1) {
            out.push_back({std::cos(d1 * kDegree), std::sin(d1 * kDegree)});
            break;
        }
        bool fromTables = false;
        if (tables == ArcTables::kWholeDegreesOnly)
            fromTables = t > 360.0 || std::floor(t) >= d0;
        else if (!fine)
            fromTables = tables == ArcTables::kRoundedTables || t > 360.0;
        if (fromTables) {
            const int index = tableIndex(t);
            out.push_back({GraphUnitOpt::c_aryCosValue[index], GraphUnitOpt::c_arySinValue[index]});
        } else {
            out.push_back({std::cos(t * kDegree), std::sin(t * kDegree)});
        }
        t += s;
    }
}

// The ellipse walk: M x (major cos t, minor sin t) with the step of the
// local view radius k x |p|; `emit` gets each point after the first, in
// order. False when the start index falls outside the table.
template <typename Emit>
bool walkEllipse(double cx, double cy, double major, double minor, double rotation, double viewRadius,
                 Emit&& emit)
{
    const double radius = std::max(major, minor);
    const double k = viewRadius / radius;
    const int first = ellipseIndex(k, major);
    if (first < 0)
        return false;
    const double c = std::cos(rotation), s = std::sin(rotation);
    auto place = [&](double px, double py) { emit(cx + c * px - s * py, cy + s * px + c * py); };
    place(major, 0.0);
    double t = GraphUnitOpt::c_aryDisperseCircleAngle[first];
    bool reachedTurn = false;
    for (size_t count = 1; count < kMaxWalkPoints; ++count) {
        if (!(t == t))
            break;
        const double px = major * std::cos(t * kDegree), py = minor * std::sin(t * kDegree);
        const int index = ellipseIndex(k, std::sqrt(px * px + py * py));
        if (index < 0)
            break;
        place(px, py);
        t += GraphUnitOpt::c_aryDisperseCircleAngle[index];
        if (t >= 360.0) {
            if (reachedTurn)
                break;
            reachedTurn = true;
            t = 360.0;
        }
    }
    return true;
}

} // namespace KyDisperseWalks
