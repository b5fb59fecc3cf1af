/*
 * Turns circular arcs, circles and ellipses into point samples at an angular step picked from the
 * curve's size in view units. CalcDisperseViewRadius converts a radius into a table index, bounded
 * by kCurrentDisperseCircleMaxRadius and the table size. DisperseStepOfViewRadius reads the degree
 * step stored at that index, and each builder walks its curve at that step. The _WebNew builders
 * return C-heap coordinate arrays, the other builders return zeroed C-heap records whose runs are
 * built in m_pSpaceData, and the quartered builders store integer offsets of one quadrant from a
 * truncated centre. All walks on a thread share one scratch set, and
 * GraphUnitOptTempSetDisperseCircleMaxRadius changes the bound for a scope and restores it when it
 * is destroyed.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "GraphUnitOpt.h"
#include "KernelData.h"
#include "KyNumeric.h"
#include "KyViewData.h"
#include "graphics/KyDisperseAngles.h"
#include "graphics/KyDisperseWalks.h"
#include "graphics/KyPointRuns.h"
#include "KyMathConstants.h"

// Shared bound on the view radius. It is clamped into [1, kTableSize] each time it is read, so any
// value stored here gives a usable table index.
int32_t GraphUnitOpt::kCurrentDisperseCircleMaxRadius = 1001;

namespace
{
using KyDisperseAngles::firstVertexAngle;
using KyDisperseAngles::kDegree;
using KyDisperseAngles::tableIndex;
using KyDisperseWalks::ArcPoint;
using KyDisperseWalks::ArcTables;
using KyDisperseWalks::ellipseIndex;
using KyDisperseWalks::kTableSize;
using KyDisperseWalks::walkArc;
using KyDisperseWalks::walkEllipse;
// View radius per view unit of radius.
constexpr double kViewRadiusPerViewUnit = 1.2;
// The kernel's density factor: 1.0, which nothing changes.
constexpr double kDensityFactor = 1.0;

int32_t clampedBound()
{
    // The builders call this on every use, so a bound set by the scope guard takes effect at once.
    return std::clamp(GraphUnitOpt::kCurrentDisperseCircleMaxRadius, int32_t(1), int32_t(kTableSize));
}

// Copies the points into one zeroed array record and two malloc'd coordinate arrays. Either all
// three allocations succeed or none is kept, so the caller gets a complete record or null. ys must
// hold at least as many values as xs.
SpaceData::stuUnitDoubleArray* newDoubleArray(const std::vector<double>& xs, const std::vector<double>& ys)
{
    if (xs.empty())
        return nullptr;
    const size_t count = xs.size();
    auto* array = static_cast<SpaceData::stuUnitDoubleArray*>(std::calloc(1, sizeof(SpaceData::stuUnitDoubleArray)));
    auto* px = static_cast<double*>(std::malloc(count * sizeof(double)));
    auto* py = static_cast<double*>(std::malloc(count * sizeof(double)));
    if (!array || !px || !py) {
        std::free(array);
        std::free(px);
        std::free(py);
        return nullptr;
    }
    std::memcpy(px, xs.data(), count * sizeof(double));
    std::memcpy(py, ys.data(), count * sizeof(double));
    array->uiCount = uint32_t(count);
    array->pdX = px;
    array->pdY = py;
    return array;
}

// A zeroed record on the C heap, or null when calloc fails.
template <typename Record>
Record* newRecord()
{
    return static_cast<Record*>(std::calloc(1, sizeof(Record)));
}

// The scratch arrays of this thread's walks below. A walk calls nothing that
// walks again, so one set serves them all, and dispersing a curve allocates
// only the arrays it hands out.
struct WalkScratch
{
    std::vector<ArcPoint> walk;
    std::vector<double> xs;
    std::vector<double> ys;
};

// Clears the thread's scratch before handing it out. The references stay valid only until the next
// call on the same thread, so a builder must copy its points out, as newDoubleArray does, before
// anything else takes the scratch.
WalkScratch& emptyWalkScratch()
{
    thread_local WalkScratch scratch;
    scratch.walk.clear();
    scratch.xs.clear();
    scratch.ys.clear();
    return scratch;
}

// Runs of the chords through the points, or null without a store.
SpaceData::stuProperyUnit* runsOf(SpaceData* store, const std::vector<double>& xs, const std::vector<double>& ys)
{
    if (!store || xs.size() < 2)
        return nullptr;
    // n points give n-1 chords: 3 points add the chords 0–1 and 1–2.
    KyPointRuns runs(*store, xs.size());
    for (size_t i = 1; i < xs.size(); ++i)
        runs.addChord(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    return runs.finish();
}

// A quarter record's offset arrays; false when memory runs out.
template <typename Record>
bool fillQuarter(Record* record, const std::vector<int32_t>& xs, const std::vector<int32_t>& ys)
{
    // On failure nothing is stored in the record, and the caller frees the record itself.
    const size_t count = xs.size();
    auto* px = static_cast<int32_t*>(std::malloc(count * sizeof(int32_t)));
    auto* py = static_cast<int32_t*>(std::malloc(count * sizeof(int32_t)));
    if (!px || !py) {
        std::free(px);
        std::free(py);
        return false;
    }
    std::memcpy(px, xs.data(), count * sizeof(int32_t));
    std::memcpy(py, ys.data(), count * sizeof(int32_t));
    record->uiCount = uint32_t(count);
    record->piX = px;
    record->piY = py;
    return true;
}
} // namespace

// ---------------------------------------------------------------- common operations

int GraphUnitOpt::CalcDisperseViewRadius(double radius) const
{
    // The whole result lies in [0, bound-1], so it can index the step table directly.
    const int32_t bound = clampedBound();
    // Length of one view unit in drawing units, taken from the view when there is one and
    // otherwise from m_dViewUnitLength.
    const double unit = m_pViewData ? m_pViewData->VlongToDlong(1.0) : m_dViewUnitLength;
    // Example: radius 10 with a view unit of 0.5 gives 10/0.5*1.2 = 24, plus the kernel's arc
    // display density, then truncation to int.
    const double value =
        radius / unit * kViewRadiusPerViewUnit * kDensityFactor + KernelData::get().arcDisplayDensity;
    // A NaN value, such as one from a zero unit length, maps to index 0.
    if (!(value == value))
        return 0;
    if (value >= double(bound))
        return bound - 1;
    if (value < 0.0)
        return 0;
    return int(value);
}

int GraphUnitOpt::DisperseStepOfViewRadius(int viewRadius)
{
    // Out-of-range view radii are clamped to the table ends. Callers use the entry as a step in
    // whole degrees.
    return c_aryDisperseCircleAngle[std::clamp(viewRadius, 0, kTableSize - 1)];
}

double GraphUnitOpt::CalceSamplePointsApproxPrecision(double radius) const
{
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(radius));
    // Largest gap between the arc and a chord spanning one step, r(1 - cos(step/2)). Example: step
    // 10°, radius 100 gives 100 × (1 - cos 5°) ≈ 0.38.
    return (1.0 - std::cos(step * kDegree / 2.0)) * radius;
}

double GraphUnitOpt::ToolCalcDisperseApproxEps(double radius) const
{
    // Radii smaller than one view unit are raised to it, so tiny curves never get a tolerance
    // below that of a one-unit circle.
    const double length = std::max(m_dViewUnitLength, radius);
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(length));
    return (1.0 - std::cos(step * kDegree / 2.0)) * length;
}

double GraphUnitOpt::CalcArcLen(double radius, double startAngle, double endAngle)
{
    // When the start angle is past the end angle, the sweep wraps through 0. Example: start 3π/2,
    // end π/2 makes end 5π/2, a sweep of π and a length of πr.
    if (startAngle > endAngle)
        endAngle += 2.0 * KyMath::kPi;
    return (endAngle - startAngle) * radius;
}

// ---------------------------------------------------------------- arcs and circles

SpaceData::stuUnitDoubleArray* GraphUnitOpt::CreateDisperseArc_WebNew(const KcGePoint2d& center, double radius,
                                                                      double startAngle, double endAngle) const
{
    // A NaN start angle yields no array.
    if (!(startAngle == startAngle))
        return nullptr;
    WalkScratch& scratch = emptyWalkScratch();
    std::vector<ArcPoint>& walk = scratch.walk;
    walkArc(startAngle, endAngle, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)),
            ArcTables::kRoundedTables, walk);
    // A single point is not a curve, so the caller gets null.
    if (walk.size() < 2)
        return nullptr;
    std::vector<double>& xs = scratch.xs;
    std::vector<double>& ys = scratch.ys;
    xs.resize(walk.size());
    ys.resize(walk.size());
    for (size_t i = 0; i < walk.size(); ++i) {
        xs[i] = center.x + radius * walk[i].cosine;
        ys[i] = center.y + radius * walk[i].sine;
    }
    // The scratch is copied here, so the caller owns the result and frees it from the C heap.
    return newDoubleArray(xs, ys);
}

SpaceData::stuDisperseArcPropery* GraphUnitOpt::CreateDisperseArc(const KcGePoint2d& center, double radius,
                                                                  double startAngle, double endAngle) const
{
    auto* record = newRecord<SpaceData::stuDisperseArcPropery>();
    if (!record)
        return nullptr;
    WalkScratch& scratch = emptyWalkScratch();
    std::vector<ArcPoint>& walk = scratch.walk;
    // The step comes from the radius before view conversion, while the points below are placed in
    // logical coordinates.
    walkArc(startAngle, endAngle, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)), ArcTables::kBeyondTurn,
            walk);
    const double cx = m_pViewData ? m_pViewData->DxToLxDouble(center.x) : center.x;
    const double cy = m_pViewData ? m_pViewData->DyToLyDouble(center.y) : center.y;
    // The radius is scaled by the logical length of one drawing unit. Without a view the
    // coordinates and radius stay in drawing units.
    const double r = radius * (m_pViewData ? m_pViewData->DlongToLlongDouble(1.0) : 1.0);
    std::vector<double>& xs = scratch.xs;
    std::vector<double>& ys = scratch.ys;
    xs.resize(walk.size());
    ys.resize(walk.size());
    for (size_t i = 0; i < walk.size(); ++i) {
        xs[i] = cx + r * walk[i].cosine;
        ys[i] = cy + r * walk[i].sine;
    }
    // pUnit stays null when there is no space data or fewer than two points, but the record is
    // still returned.
    record->pUnit = runsOf(m_pSpaceData, xs, ys);
    return record;
}

SpaceData::stuUnitDoubleArray* GraphUnitOpt::CreateDisperseCircle_WebNew(const KcGePoint3d& center,
                                                                         double radius) const
{
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(radius));
    WalkScratch& scratch = emptyWalkScratch();
    std::vector<double>& xs = scratch.xs;
    std::vector<double>& ys = scratch.ys;
    // k is a whole degree indexing the cos/sin tables. The last sample lands on 360°, back on the
    // first point, only when step divides 360: with step 7 the last sample is at 357°.
    for (int k = 0; k <= 360; k += step) {
        xs.push_back(center.x + radius * c_aryCosValue[k]);
        ys.push_back(center.y + radius * c_arySinValue[k]);
    }
    return newDoubleArray(xs, ys);
}

void GraphUnitOpt::CreateDisperseCircleToPointArray(const KcGePoint3d& center, double radius,
                                                    std::vector<KcGePoint3d>& points) const
{
    // Always appends 361 points at a fixed 1° step, whatever the radius. The point at 360° repeats
    // the one at 0°, and z is 0.
    points.reserve(points.size() + 361);
    for (int k = 0; k <= 360; ++k)
        points.emplace_back(center.x + radius * std::cos(k * kDegree), center.y + radius * std::sin(k * kDegree),
                            0.0);
}

// ---------------------------------------------------------------- ellipses

SpaceData::stuUnitDoubleArray* GraphUnitOpt::CreateDisperseEllipse_WebNew(const KcGePoint2d& center,
                                                                          double majorRadius, double minorRadius,
                                                                          double rotation) const
{
    // The larger radius sets the density for the whole ellipse.
    const double viewRadius = CalcDisperseViewRadius(std::max(majorRadius, minorRadius));
    WalkScratch& scratch = emptyWalkScratch();
    std::vector<double>& xs = scratch.xs;
    std::vector<double>& ys = scratch.ys;
    // A failed walk gives null, even if some points were already collected.
    if (!walkEllipse(center.x, center.y, majorRadius, minorRadius, rotation, viewRadius, [&](double x, double y) {
            xs.push_back(x);
            ys.push_back(y);
        }))
        return nullptr;
    return newDoubleArray(xs, ys);
}

SpaceData::stuDisperseEllipsePropery* GraphUnitOpt::CreateDisperseEllipse(const KcGePoint2d& center,
                                                                          double majorRadius, double minorRadius,
                                                                          double rotation) const
{
    auto* record = newRecord<SpaceData::stuDisperseEllipsePropery>();
    if (!record)
        return nullptr;
    const double scale = m_pViewData ? m_pViewData->DlongToLlongDouble(1.0) : 1.0;
    // Here the larger radius is first divided by the logical length of one unit before the view
    // radius is computed.
    const double viewRadius = CalcDisperseViewRadius(std::max(majorRadius, minorRadius) / scale);
    WalkScratch& scratch = emptyWalkScratch();
    std::vector<double>& xs = scratch.xs;
    std::vector<double>& ys = scratch.ys;
    // The walk's result is not checked: whatever points were collected go to the runs in the
    // coordinates given.
    walkEllipse(center.x, center.y, majorRadius, minorRadius, rotation, viewRadius, [&](double x, double y) {
        xs.push_back(x);
        ys.push_back(y);
    });
    record->pUnit = runsOf(m_pSpaceData, xs, ys);
    return record;
}

// ---------------------------------------------------------------- quarters

SpaceData::stuQuarteredDisperseCirclePropery* GraphUnitOpt::CreateQuarteredDisperseCircle(const KcGePoint3d& center,
                                                                                          double radius) const
{
    auto* record = newRecord<SpaceData::stuQuarteredDisperseCirclePropery>();
    if (!record)
        return nullptr;
    const double scale = m_pViewData ? m_pViewData->DlongToLlongDouble(1.0) : 1.0;
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(radius / scale));
    // The centre is kept as truncated integers, and the points below are offsets from it.
    record->iCenterX = KyT::TruncatedInt32(center.x);
    record->iCenterY = KyT::TruncatedInt32(center.y);
    std::vector<int32_t> xs, ys;
    // Only the first quadrant is sampled. With step 30 the offsets sit at 0°, 30°, 60° and 90°.
    for (int k = 0; k <= 90; k += step) {
        xs.push_back(KyT::TruncatedInt32(radius * c_aryCosValue[k]));
        ys.push_back(KyT::TruncatedInt32(radius * c_arySinValue[k]));
    }
    // If the arrays cannot be allocated, the record is freed so nothing leaks.
    if (!fillQuarter(record, xs, ys)) {
        std::free(record);
        return nullptr;
    }
    return record;
}

SpaceData::stuQuarteredDisperseEllipsePropery* GraphUnitOpt::CreateQuarteredDisperseEllipse(
    const KcGePoint2d& center, double majorRadius, double minorRadius, double rotation) const
{
    auto* record = newRecord<SpaceData::stuQuarteredDisperseEllipsePropery>();
    if (!record)
        return nullptr;
    const double scale = m_pViewData ? m_pViewData->DlongToLlongDouble(1.0) : 1.0;
    const double radius = std::max(majorRadius, minorRadius);
    // View radius per unit of radius. ellipseIndex uses it with each sample's distance from the
    // centre to choose the next step.
    const double k = CalcDisperseViewRadius(radius / scale) / radius;
    record->iCenterX = KyT::TruncatedInt32(center.x);
    record->iCenterY = KyT::TruncatedInt32(center.y);
    const double c = std::cos(rotation), s = std::sin(rotation);
    std::vector<int32_t> xs, ys;
    auto store = [&](double t) {
        const double px = majorRadius * std::cos(t * kDegree), py = minorRadius * std::sin(t * kDegree);
        xs.push_back(KyT::TruncatedInt32(c * px - s * py));
        ys.push_back(KyT::TruncatedInt32(s * px + c * py));
    };
    double t = 0.0;
    // Stops after 92 samples, so the loop ends even if the steps never reach 90°.
    while (xs.size() < 92) {
        store(t);
        const double ox = xs.back(), oy = ys.back();
        // The distance uses the truncated, rotated offset just stored. A negative index ends the
        // walk.
        const int index = ellipseIndex(k, std::sqrt(ox * ox + oy * oy));
        if (index < 0)
            break;
        // t is in degrees and advances by the table step for the local radius, so the step varies
        // along the ellipse.
        t += c_aryDisperseCircleAngle[index];
        if (!(t == t))
            break;
        // The final sample is placed exactly at 90° instead of past it.
        if (t >= 90.0) {
            store(90.0);
            break;
        }
    }
    if (!fillQuarter(record, xs, ys)) {
        std::free(record);
        return nullptr;
    }
    return record;
}

// ---------------------------------------------------------------- guard

GraphUnitOptTempSetDisperseCircleMaxRadius::GraphUnitOptTempSetDisperseCircleMaxRadius(int maxRadius)
    : m_saved(GraphUnitOpt::kCurrentDisperseCircleMaxRadius)
{
    // Saves the previous bound and stores the new one clamped into [1, kTableSize]. Nested guards
    // restore in reverse order.
    GraphUnitOpt::kCurrentDisperseCircleMaxRadius = std::clamp(int32_t(maxRadius), int32_t(1), int32_t(kTableSize));
}

GraphUnitOptTempSetDisperseCircleMaxRadius::~GraphUnitOptTempSetDisperseCircleMaxRadius()
{
    // Puts back whatever bound was in effect when this guard was built.
    GraphUnitOpt::kCurrentDisperseCircleMaxRadius = m_saved;
}
