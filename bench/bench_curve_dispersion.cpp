/*
 * Measures the dispersion of 100,000 arcs and circles in two forms: filed into a new display's
 * spatial store as graph units, and built as drawing-coordinate point chains. A generator with a
 * fixed seed makes the same curve set on every call, scaled by the display's view unit length. The
 * store benchmark resets the store untimed each round and gives every curve a fresh id through
 * ReInitOptEnt before DispersingBuilder::file makes its record and unit. The point benchmark frees
 * each chain right after counting its points.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "GraphUnitOpt.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
constexpr int kCurves = 100000;
constexpr double kPi = 3.14159265358979323846;

// The engine's own generator: 0..32767.
class Generator
{
public:
    uint32_t next()
    {
        // The state starts at 4711 for every new Generator, so every call of curves gets the same
        // sequence. Shifting by 16 and masking with 0x7FFF keeps 15 bits, so unit() spans 0 to 1
        // inclusive.
        m_state = m_state * 214013u + 2531011u;
        return (m_state >> 16) & 0x7FFFu;
    }
    double unit() { return next() / 32767.0; }

private:
    uint32_t m_state = 4711;
};

struct Curve
{
    double x, y, radius, start, end;
    bool circle;
};

// Arcs and circles in the visible square of a new display, radii spread
// evenly on a log scale from 0.5 to 900 view units.
std::vector<Curve> curves(double viewUnit)
{
    Generator generator;
    std::vector<Curve> made;
    made.reserve(kCurves);
    for (int i = 0; i < kCurves; ++i) {
        // The radius is 0.5·1800^u: u=0 gives 0.5, u=1 gives 900, and u=0.5 gives about 21.2 view
        // units. Centres fall within ±500 view units, sweeps run up to one full turn, and even i
        // marks a circle.
        const double radius = 0.5 * std::pow(1800.0, generator.unit()) * viewUnit;
        const double x = (generator.unit() - 0.5) * 1000 * viewUnit;
        const double y = (generator.unit() - 0.5) * 1000 * viewUnit;
        const double start = generator.unit() * 2 * kPi;
        made.push_back({x, y, radius, start, start + generator.unit() * 2 * kPi, i % 2 == 0});
    }
    return made;
}

// Files dispersed curves as property units of the store.
class DispersingBuilder : public GraphUnitOptForSearchSpace
{
public:
    explicit DispersingBuilder(void* handle) : GraphUnitOptForSearchSpace(handle) {}

    void file(const Curve& c)
    {
        // Circles always take the full 0 to 2π range, whatever start and end angles were drawn for
        // them.
        const double start = c.circle ? 0.0 : c.start;
        const double end = c.circle ? 2 * kPi : c.end;
        SpaceData::stuDisperseArcPropery* record = CreateDisperseArc(KcGePoint2d(c.x, c.y), c.radius, start, end);
        KyViewData* view = GetViewData();
        // The radius and centre go into logical coordinates, so the square from lx-r to lx+r and
        // from ly-r to ly+r bounds the graph unit.
        const double r = view->DlongToLlongDouble(c.radius);
        const double lx = view->DxToLxDouble(c.x), ly = view->DyToLyDouble(c.y);
        SpaceData::stuGraphUnit* unit = nullptr;
        // When the record has no unit or no graph unit can be built, the record is freed and the
        // curve skipped; otherwise a circle's record is read as a circle property.
        if (!record->pUnit ||
            !GetSpaceData()->BulidGraphUnit(GetDisplayParam(), false, nullptr, 0, nullptr, view, 0, unit, lx - r,
                                            ly - r, lx + r, ly + r, GetExData(), true, nullptr, false, 0, false,
                                            false)) {
            SpaceData::FreePropDataDisperseArc(record);
            return;
        }
        if (c.circle)
            SpaceData::BulidDisperseCircle(unit, nullptr,
                                           reinterpret_cast<SpaceData::stuDisperseCirclePropery*>(record));
        else
            SpaceData::BulidDisperseArc(unit, nullptr, record);
        AddGraphUnitData(unit);
    }
};

void BM_DisperseArcsAndCirclesIntoAStore(benchmark::State& state)
{
    void* handle = KyDisplay::InitDisplay(nullptr);
    DispersingBuilder builder(handle);
    // The default parameters live on this frame for the whole benchmark, which outlives every use
    // of the builder.
    const Ky::stuDisplayParam param;
    builder.SetDisplayParam(&param);
    const std::vector<Curve> all = curves(builder.GetViewUnitLength());
    SpaceData* store = builder.GetSpaceData();
    for (auto _ : state) {
        state.PauseTiming();
        store->ReSet();
        state.ResumeTiming();
        // Ids restart at 1 each round, matching the store that was just reset.
        int64_t id = 1;
        for (const Curve& c : all) {
            builder.ReInitOptEnt(id++);
            builder.file(c);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
    KyDisplay::Release(handle);
}
BENCHMARK(BM_DisperseArcsAndCirclesIntoAStore)->Unit(benchmark::kMillisecond);

// The drawing-coordinate points the GPU path builds its objects from.
void BM_DisperseArcsAndCirclesToDrawingPoints(benchmark::State& state)
{
    void* handle = KyDisplay::InitDisplay(nullptr);
    GraphUnitOptForSearchSpace builder(handle);
    const std::vector<Curve> all = curves(builder.GetViewUnitLength());
    for (auto _ : state) {
        size_t points = 0;
        for (const Curve& c : all) {
            SpaceData::stuUnitDoubleArray* chain =
                c.circle ? builder.CreateDisperseCircle_WebNew(KcGePoint3d(c.x, c.y, 0), c.radius)
                         : builder.CreateDisperseArc_WebNew(KcGePoint2d(c.x, c.y), c.radius, c.start, c.end);
            // A null chain counts as zero points.
            points += chain ? chain->uiCount : 0;
            SpaceData::FreeUnitDoubleArray(chain);
        }
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
    KyDisplay::Release(handle);
}
BENCHMARK(BM_DisperseArcsAndCirclesToDrawingPoints)->Unit(benchmark::kMillisecond);
} // namespace
