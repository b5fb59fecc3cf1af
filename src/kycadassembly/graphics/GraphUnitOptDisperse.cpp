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
#include "graphics/KyPointRuns.h"

int32_t GraphUnitOpt::kCurrentDisperseCircleMaxRadius = 1001;

namespace
{
using KyDisperseAngles::firstVertexAngle;
using KyDisperseAngles::kDegree;
using KyDisperseAngles::kPi;
using KyDisperseAngles::tableIndex;
constexpr int kTableSize = 1001;
// View radius per view unit of radius.
constexpr double kViewRadiusPerViewUnit = 1.2;
// The kernel's density factor: 1.0, which nothing changes.
constexpr double kDensityFactor = 1.0;
// Points a walk of at most one turn can make (start, 360 whole degrees, end),
// with room to spare; also ends walks whose angle stops growing.
constexpr size_t kMaxWalkPoints = 364;
// The least step of the fine mode, in degrees.
constexpr double kMinFineStep = 0.01;
// Chords below which an arc walks in fine mode.
constexpr double kMinChords = 10.0;
// Guards the view-radius index of a point at exactly the curve's radius
// against rounding down across a band edge.
constexpr double kIndexSlack = 1e-9;

int32_t clampedBound()
{
    return std::clamp(GraphUnitOpt::kCurrentDisperseCircleMaxRadius, int32_t(1), int32_t(kTableSize));
}

// A table index from k x length, or -1 outside 0..1000.
int ellipseIndex(double k, double length)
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
};

// The arc walk over [a0, a1] (radians) with `step` degrees: the start and
// every vertex, as unit-circle positions. A span above one turn is reduced by
// whole turns into (0, 360]. Nothing for angles that are not finite.
void walkArc(double a0, double a1, int step, ArcTables tables, std::vector<ArcPoint>& out)
{
    double d0 = a0 / kDegree;
    double d1 = a1 / kDegree;
    if (!std::isfinite(d0) || !std::isfinite(d1) || step <= 0)
        return;
    if (d0 > d1)
        d1 += 360.0;
    double span = d1 - d0;
    if (span > 360.0) {
        span = std::fmod(span, 360.0);
        if (span == 0.0)
            span = 360.0;
        d1 = d0 + span;
    }
    double s = step;
    const bool fine = span / s < kMinChords;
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
        if (!fine)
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

template <typename Record>
Record* newRecord()
{
    return static_cast<Record*>(std::calloc(1, sizeof(Record)));
}

// Runs of the chords through the points, or null without a store.
SpaceData::stuProperyUnit* runsOf(SpaceData* store, const std::vector<double>& xs, const std::vector<double>& ys)
{
    if (!store || xs.size() < 2)
        return nullptr;
    KyPointRuns runs(*store, xs.size());
    for (size_t i = 1; i < xs.size(); ++i)
        runs.addChord(xs[i - 1], ys[i - 1], xs[i], ys[i]);
    return runs.finish();
}

// A quarter record's offset arrays; false when memory runs out.
template <typename Record>
bool fillQuarter(Record* record, const std::vector<int32_t>& xs, const std::vector<int32_t>& ys)
{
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
    const int32_t bound = clampedBound();
    const double unit = m_pViewData ? m_pViewData->VlongToDlong(1.0) : m_dViewUnitLength;
    const double value =
        radius / unit * kViewRadiusPerViewUnit * kDensityFactor + KernelData::get().arcDisplayDensity;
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
    return c_aryDisperseCircleAngle[std::clamp(viewRadius, 0, kTableSize - 1)];
}

double GraphUnitOpt::CalceSamplePointsApproxPrecision(double radius) const
{
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(radius));
    return (1.0 - std::cos(step * kDegree / 2.0)) * radius;
}

double GraphUnitOpt::ToolCalcDisperseApproxEps(double radius) const
{
    const double length = std::max(m_dViewUnitLength, radius);
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(length));
    return (1.0 - std::cos(step * kDegree / 2.0)) * length;
}

double GraphUnitOpt::CalcArcLen(double radius, double startAngle, double endAngle)
{
    if (startAngle > endAngle)
        endAngle += 2.0 * kPi;
    return (endAngle - startAngle) * radius;
}

// ---------------------------------------------------------------- arcs and circles

SpaceData::stuUnitDoubleArray* GraphUnitOpt::CreateDisperseArc_WebNew(const KcGePoint2d& center, double radius,
                                                                      double startAngle, double endAngle) const
{
    if (!(startAngle == startAngle))
        return nullptr;
    std::vector<ArcPoint> walk;
    walk.reserve(kMaxWalkPoints);
    walkArc(startAngle, endAngle, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)),
            ArcTables::kRoundedTables, walk);
    if (walk.size() < 2)
        return nullptr;
    std::vector<double> xs(walk.size()), ys(walk.size());
    for (size_t i = 0; i < walk.size(); ++i) {
        xs[i] = center.x + radius * walk[i].cosine;
        ys[i] = center.y + radius * walk[i].sine;
    }
    return newDoubleArray(xs, ys);
}

SpaceData::stuDisperseArcPropery* GraphUnitOpt::CreateDisperseArc(const KcGePoint2d& center, double radius,
                                                                  double startAngle, double endAngle) const
{
    auto* record = newRecord<SpaceData::stuDisperseArcPropery>();
    if (!record)
        return nullptr;
    std::vector<ArcPoint> walk;
    walk.reserve(kMaxWalkPoints);
    walkArc(startAngle, endAngle, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)), ArcTables::kBeyondTurn,
            walk);
    const double cx = m_pViewData ? m_pViewData->DxToLxDouble(center.x) : center.x;
    const double cy = m_pViewData ? m_pViewData->DyToLyDouble(center.y) : center.y;
    const double r = radius * (m_pViewData ? m_pViewData->DlongToLlongDouble(1.0) : 1.0);
    std::vector<double> xs(walk.size()), ys(walk.size());
    for (size_t i = 0; i < walk.size(); ++i) {
        xs[i] = cx + r * walk[i].cosine;
        ys[i] = cy + r * walk[i].sine;
    }
    record->pUnit = runsOf(m_pSpaceData, xs, ys);
    return record;
}

SpaceData::stuUnitDoubleArray* GraphUnitOpt::CreateDisperseCircle_WebNew(const KcGePoint3d& center,
                                                                         double radius) const
{
    const int step = DisperseStepOfViewRadius(CalcDisperseViewRadius(radius));
    std::vector<double> xs, ys;
    xs.reserve(361);
    ys.reserve(361);
    for (int k = 0; k <= 360; k += step) {
        xs.push_back(center.x + radius * c_aryCosValue[k]);
        ys.push_back(center.y + radius * c_arySinValue[k]);
    }
    return newDoubleArray(xs, ys);
}

void GraphUnitOpt::CreateDisperseCircleToPointArray(const KcGePoint3d& center, double radius,
                                                    std::vector<KcGePoint3d>& points) const
{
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
    const double viewRadius = CalcDisperseViewRadius(std::max(majorRadius, minorRadius));
    std::vector<double> xs, ys;
    xs.reserve(kMaxWalkPoints);
    ys.reserve(kMaxWalkPoints);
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
    const double viewRadius = CalcDisperseViewRadius(std::max(majorRadius, minorRadius) / scale);
    std::vector<double> xs, ys;
    xs.reserve(kMaxWalkPoints);
    ys.reserve(kMaxWalkPoints);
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
    record->iCenterX = KyT::TruncatedInt32(center.x);
    record->iCenterY = KyT::TruncatedInt32(center.y);
    std::vector<int32_t> xs, ys;
    for (int k = 0; k <= 90; k += step) {
        xs.push_back(KyT::TruncatedInt32(radius * c_aryCosValue[k]));
        ys.push_back(KyT::TruncatedInt32(radius * c_arySinValue[k]));
    }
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
    while (xs.size() < 92) {
        store(t);
        const double ox = xs.back(), oy = ys.back();
        const int index = ellipseIndex(k, std::sqrt(ox * ox + oy * oy));
        if (index < 0)
            break;
        t += c_aryDisperseCircleAngle[index];
        if (!(t == t))
            break;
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
    GraphUnitOpt::kCurrentDisperseCircleMaxRadius = std::clamp(int32_t(maxRadius), int32_t(1), int32_t(kTableSize));
}

GraphUnitOptTempSetDisperseCircleMaxRadius::~GraphUnitOptTempSetDisperseCircleMaxRadius()
{
    GraphUnitOpt::kCurrentDisperseCircleMaxRadius = m_saved;
}
